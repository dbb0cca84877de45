#pragma once

// The position lines enginecli reads: the 26 counts of a board seen from the mover (b0 .. b25),
// and, where asked for, two dice 1..6, separated by blanks. At most 15 checkers a side; the mover has
// none on index 0 and the opponent none on index 25.

#include "engine/board.h"

#include <optional>
#include <string>
#include <string_view>

namespace enginecli {

struct PositionLine {
    TBoard board{};
    int die1 = 0;
    int die2 = 0;
};

enum class Dice : bool {
    Optional, // 26 counts, or 26 counts and two dice (the dice are checked, then left unused)
    Required, // 26 counts and two dice
};

// The line parsed and checked; on failure `error` says why.
std::optional<PositionLine> parsePositionLine(std::string_view line, Dice dice, std::string& error);

// The 26 counts separated by single blanks.
std::string boardText(const TBoard& board);

} // namespace enginecli
