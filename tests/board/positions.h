#pragma once

// Positions written as lists of points, for tests that set up the checker table by hand.

#include "engine/board.h"

#include <vector>

namespace testsupport {

// Where each side's 15 checkers stand, in side 1's numbering: 1..24 the points, 25 side 1's bar, 0
// side 2's bar, -1 borne off. Checkers on one place stack in list order.
struct Position {
    std::vector<int> side1;
    std::vector<int> side2;
};

// The start position.
inline const Position StartPosition = {
    {24, 24, 13, 13, 13, 13, 13, 8, 8, 8, 6, 6, 6, 6, 6},
    {1, 1, 12, 12, 12, 12, 12, 17, 17, 17, 19, 19, 19, 19, 19},
};

// The checker table of the position; each record keeps its own sprite number, the two tray-slice
// records their fixed place.
CheckerTable tableOf(const Position& position);

} // namespace testsupport
