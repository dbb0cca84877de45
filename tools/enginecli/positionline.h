#pragma once

// The lines enginecli reads, integers separated by blanks:
//   a position: the 26 counts of a board seen from the mover (b0 .. b25), 1 to 15 checkers a side (a
//               side with none has won: the game is over), none of the mover's on index 0 and none of
//               the opponent's on index 25; then, where asked for, two dice 1..6, or the cube and
//               match state: the cube value (a power of two up to 4096), its owner (0 centred, 1 the
//               mover, 2 the opponent), the match length (0 for a money game, whose scores are 0) and
//               the mover's and the opponent's scores (each below the length);
//   a home board: six counts c6 .. c1, each 0..15, adding up to at most 15.

#include "engine/board.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace enginecli {

struct PositionLine {
    TBoard board{};
    int die1 = 0;
    int die2 = 0;
    int cube = 1;
    int owner = 0;
    int length = 0;
    int moverScore = 0;
    int opponentScore = 0;
};

enum class Trailer : std::uint8_t {
    OptionalDice, // 26 counts, or 26 counts and two dice (the dice are checked, then left unused)
    Dice,         // 26 counts and two dice
    CubeState,    // 26 counts, cube, owner, length and the two scores
};

// The line parsed and checked; on failure `error` says why.
std::optional<PositionLine> parsePositionLine(std::string_view line, Trailer trailer, std::string& error);

// The counts of a home board line by point ([1..6], [0] unused).
std::optional<std::array<int, 7>> parseHomeBoardLine(std::string_view line, std::string& error);

// The 26 counts separated by single blanks.
std::string boardText(const TBoard& board);

} // namespace enginecli
