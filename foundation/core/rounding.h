#pragma once

// Rounding to the nearest integer with halves going to the even neighbour (2.5 gives 2, 3.5 gives 4),
// the rounding that the board's coordinates and the program's figures are defined with.

#include <cfenv>
#include <cmath>

namespace core {

// Assumes the default floating-point rounding mode (to nearest), which the program never changes.
inline int roundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace core
