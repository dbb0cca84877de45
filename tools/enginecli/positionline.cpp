/*
 * Reads the tool's input lines and writes boards back as text. A line is first split into
 * integers, then their count is compared with the form asked for, and only then are the values
 * checked and copied into the result. The first problem found fills the error text and ends the
 * parse, so a returned position has passed every check.
 */
#include "positionline.h"

#include <charconv>
#include <vector>

namespace enginecli {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// An empty or blank line gives an empty list, not an error; the callers turn it away by its count.
std::optional<std::vector<int>> integersOf(std::string_view line, std::string& error) {
    std::vector<int> numbers;
    std::size_t at = 0;
    while (at < line.size()) {
        if (isBlank(line[at])) {
            ++at;
            continue;
        }
        int value = 0;
        const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
        const std::size_t stop = static_cast<std::size_t>(end - line.data());
        // from_chars stops at the first character that is no part of the number, so "3x" is caught
        // by the test for a blank behind it. A number too large for an int sets ec.
        if (ec != std::errc() || (stop < line.size() && !isBlank(line[stop]))) {
            error = "not a list of integers";
            return std::nullopt;
        }
        numbers.push_back(value);
        at = stop;
    }
    return numbers;
}

// Needs at least 26 numbers, which the caller's count check ensures. The board is filled while it
// is checked, so it is not to be used after a failure.
std::optional<std::string> checkBoard(const std::vector<int>& numbers, TBoard& board) {
    int mover = 0;
    int opponent = 0;
    for (std::size_t i = 0; i < 26; ++i) {
        const int n = numbers[i];
        // Must come before the narrowing below: 256 cut to eight bits would pass as an empty
        // point.
        if (n > CheckersPerSide || n < -CheckersPerSide)
            return "more than 15 checkers on index " + std::to_string(i);
        (n > 0 ? mover : opponent) += n > 0 ? n : -n;
        board[i] = static_cast<std::int8_t>(n);
    }
    if (mover > CheckersPerSide) return "more than 15 checkers for the mover";
    if (opponent > CheckersPerSide) return "more than 15 checkers for the opponent";
    if (board[OpponentBar] > 0) return "a mover's checker on index 0 (the opponent's bar)";
    if (board[MoverBar] < 0) return "an opponent's checker on index 25 (the mover's bar)";
    if (mover == 0) return "the mover has no checker left (the game is over)";
    if (opponent == 0) return "the opponent has no checker left (the game is over)";
    return std::nullopt;
}

std::optional<std::string> checkCubeState(PositionLine& line) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Zero
    // would pass that test, so the lower bound is needed too.
    if (line.cube < 1 || line.cube > 4096 || (line.cube & (line.cube - 1)) != 0)
        return "a cube value that is not a power of two up to 4096";
    if (line.owner < 0 || line.owner > 2) return "a cube owner outside 0..2";
    if (line.length < 0 || line.length > 9999) return "a match length outside 0..9999";
    if (line.length == 0 && (line.moverScore != 0 || line.opponentScore != 0))
        return "scores in a money game (match length 0)";
    // In a match to 5 the highest score is 4, since 5 would have won it.
    if (line.moverScore < 0 || line.opponentScore < 0 ||
        (line.length > 0 && (line.moverScore >= line.length || line.opponentScore >= line.length)))
        return "a score outside the match";
    return std::nullopt;
}

} // namespace

std::optional<PositionLine> parsePositionLine(std::string_view line, Trailer trailer, std::string& error) {
    const auto numbers = integersOf(line, error);
    if (!numbers) return std::nullopt;
    const std::size_t count = numbers->size();
    // A line of 26 counts alone leaves both dice at 0 in the result.
    const bool withDice = count == 28 && trailer != Trailer::CubeState;
    const bool expected = trailer == Trailer::OptionalDice ? count == 26 || count == 28
                          : trailer == Trailer::Dice       ? count == 28
                                                           : count == 31;
    if (!expected) {
        error = std::string(trailer == Trailer::OptionalDice ? "expected 26 or 28 integers"
                            : trailer == Trailer::Dice       ? "expected 28 integers"
                                                             : "expected 31 integers") +
                ", got " + std::to_string(count);
        return std::nullopt;
    }
    PositionLine result;
    // The board comes before the trailer, so a line with faults in both reports the board's.
    if (auto problem = checkBoard(*numbers, result.board)) {
        error = *problem;
        return std::nullopt;
    }
    if (withDice) {
        result.die1 = (*numbers)[26];
        result.die2 = (*numbers)[27];
        if (result.die1 < 1 || result.die1 > 6 || result.die2 < 1 || result.die2 > 6) {
            error = "a die outside 1..6";
            return std::nullopt;
        }
    }
    if (trailer == Trailer::CubeState) {
        result.cube = (*numbers)[26];
        result.owner = (*numbers)[27];
        result.length = (*numbers)[28];
        result.moverScore = (*numbers)[29];
        result.opponentScore = (*numbers)[30];
        if (auto problem = checkCubeState(result)) {
            error = *problem;
            return std::nullopt;
        }
    }
    return result;
}

std::optional<std::array<int, 7>> parseHomeBoardLine(std::string_view line, std::string& error) {
    const auto numbers = integersOf(line, error);
    if (!numbers) return std::nullopt;
    if (numbers->size() != 6) {
        error = "expected 6 integers, got " + std::to_string(numbers->size());
        return std::nullopt;
    }
    std::array<int, 7> counts{};
    int sum = 0;
    // The line starts with point 6, so point 6 is read from position 0 and point 1 from position
    // 5.
    for (int point = 6; point >= 1; --point) {
        const int n = (*numbers)[static_cast<std::size_t>(6 - point)];
        // Limiting each count first keeps the sum at 90 or less.
        if (n < 0 || n > CheckersPerSide) {
            error = "a count outside 0..15";
            return std::nullopt;
        }
        counts[static_cast<std::size_t>(point)] = n;
        sum += n;
    }
    if (sum > CheckersPerSide) {
        error = "more than 15 checkers";
        return std::nullopt;
    }
    return counts;
}

// Writes the counts in the order parsePositionLine reads them, so the text can begin a new input
// line.
std::string boardText(const TBoard& board) {
    std::string text;
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(board[i]);
    }
    return text;
}

} // namespace enginecli
