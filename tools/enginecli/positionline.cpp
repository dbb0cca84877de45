#include "positionline.h"

#include <charconv>
#include <vector>

namespace enginecli {

std::optional<PositionLine> parsePositionLine(std::string_view line, Dice dice, std::string& error) {
    std::vector<int> numbers;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
            continue;
        }
        int value = 0;
        const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
        const std::size_t stop = static_cast<std::size_t>(end - line.data());
        if (ec != std::errc() ||
            (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r')) {
            error = "not a list of integers";
            return std::nullopt;
        }
        numbers.push_back(value);
        at = stop;
    }
    const bool withDice = numbers.size() == 28;
    if (!withDice && (dice == Dice::Required || numbers.size() != 26)) {
        error = std::string(dice == Dice::Required ? "expected 28 integers" : "expected 26 or 28 integers") +
                ", got " + std::to_string(numbers.size());
        return std::nullopt;
    }
    PositionLine result;
    int mover = 0;
    int opponent = 0;
    for (std::size_t i = 0; i < 26; ++i) {
        const int n = numbers[i];
        if (n > CheckersPerSide || n < -CheckersPerSide) {
            error = "more than 15 checkers on index " + std::to_string(i);
            return std::nullopt;
        }
        (n > 0 ? mover : opponent) += n > 0 ? n : -n;
        result.board[i] = static_cast<std::int8_t>(n);
    }
    if (mover > CheckersPerSide) {
        error = "more than 15 checkers for the mover";
        return std::nullopt;
    }
    if (opponent > CheckersPerSide) {
        error = "more than 15 checkers for the opponent";
        return std::nullopt;
    }
    if (result.board[OpponentBar] > 0) {
        error = "a mover's checker on index 0 (the opponent's bar)";
        return std::nullopt;
    }
    if (result.board[MoverBar] < 0) {
        error = "an opponent's checker on index 25 (the mover's bar)";
        return std::nullopt;
    }
    if (withDice) {
        result.die1 = numbers[26];
        result.die2 = numbers[27];
        if (result.die1 < 1 || result.die1 > 6 || result.die2 < 1 || result.die2 > 6) {
            error = "a die outside 1..6";
            return std::nullopt;
        }
    }
    return result;
}

std::string boardText(const TBoard& board) {
    std::string text;
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(board[i]);
    }
    return text;
}

} // namespace enginecli
