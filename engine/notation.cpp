#include "engine/notation.h"

#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"

#include <array>

bool& NotationStyle = Settings.Rules.Notation;

namespace {

// Numbers of the texts used here.
constexpr int LowerHalfText = 3; // prefix of points 1..12 (side 1's numbering)
constexpr int UpperHalfText = 4; // prefix of points 13..24, counted from 24 down
constexpr int UnplayedText = 5;

std::string pointName(int point, bool destination, std::uint8_t side) {
    if (NotationStyle) {
        if (side == 2) point = 25 - point;
        if (point <= 0 || point >= 25) return "0";
        if (point <= 12) return Text(LowerHalfText) + std::to_string(point);
        return Text(UpperHalfText) + std::to_string(25 - point);
    }
    if (point <= 0 || point >= 25) return destination ? "0" : "B";
    return std::to_string(point);
}

// The step's text, then the step made on `board` (when it can be made), so that a later step
// landing on the same point is not taken for a second hit.
std::string stepText(TBoard& board, int from, int die, std::uint8_t side) {
    if (from == 0) return Text(UnplayedText) + " ";
    const int to = from - die;
    const bool hit = to > 0 && to <= 25 && board[static_cast<std::size_t>(to)] < 0;
    if (from <= 25) MoveChecker(board, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(die));
    if (NotationStyle)
        return pointName(from, false, side) + (hit ? "x" : "-") + pointName(to, true, side) + " ";
    return pointName(from, false, side) + "/" + pointName(to, true, side) + (hit ? "*" : "") + " ";
}

// 1-based position of c in text, 0 when absent.
int position(const std::string& text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Joins B onto A when B starts where A ends. A hit ends A in "x" (half-board style, which has no "-"
// then) or in "*" (numeric style, whose destination then never equals a start), so a hitting step is
// never continued.
void merge(std::string& a, std::string& b) {
    const int i = position(a, NotationStyle ? '-' : '/');
    int j = position(b, NotationStyle ? '-' : '/');
    if (NotationStyle && j == 0) j = position(b, 'x');
    if (i == 0 || j == 0) return;
    if (TrimBlanks(SubStr(a, i + 1, 3)) != SubStr(b, 1, j - 1)) return;
    a = SubStr(a, 1, i - 1) + TrimBlanks(SubStr(b, j, 4)) + " ";
    b.clear();
}

} // namespace

void MoveNotation(std::uint8_t Side, const TBoard& Board, std::uint8_t From1, std::uint8_t From2,
                  std::uint8_t From3, std::uint8_t From4, std::uint8_t StepDie1, std::uint8_t StepDie2,
                  std::string& Text) {
    TBoard board = Board;
    std::array<std::string, 4> t = {
        stepText(board, From1, StepDie1, Side),
        stepText(board, From2, StepDie2, Side),
        stepText(board, From3, StepDie1, Side),
        stepText(board, From4, StepDie1, Side),
    };
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 4; ++b)
            merge(t[a], t[b]);

    const std::string unplayed = ::Text(UnplayedText) + " ";
    for (std::size_t a = 0; a < 3; ++a) {
        int count = 1;
        for (std::size_t b = a + 1; b < 4; ++b)
            if (t[b] == t[a]) {
                t[b].clear();
                ++count;
            }
        if (count > 1 && !t[a].empty() && t[a] != unplayed) {
            std::string counted(1, '(');
            counted += TrimBlanks(t[a]);
            counted += ")x";
            counted += std::to_string(count);
            counted += ' ';
            t[a] = std::move(counted);
        }
    }
    Text = t[0] + t[1];
    if (StepDie1 == StepDie2) Text += t[2] + t[3];
}
