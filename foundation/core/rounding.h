#pragma once

// Rounding to the nearest integer with halves going to the even neighbour (2.5 gives 2, 3.5 gives 4),
// the rounding that the engine's figures and the board's coordinates are defined with. Computed from
// the value itself, so it does not depend on the floating-point rounding mode.

namespace core {

constexpr long long roundHalfEven(double value) {
    long long whole = static_cast<long long>(value); // toward zero
    const double fraction = value - static_cast<double>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0))
        ++whole;
    else if (fraction < -0.5 || (fraction == -0.5 && (whole & 1) != 0))
        --whole;
    return whole;
}

static_assert(roundHalfEven(2.5) == 2 && roundHalfEven(3.5) == 4 && roundHalfEven(-2.5) == -2 &&
              roundHalfEven(-0.6) == -1 && roundHalfEven(2.4999) == 2);

} // namespace core
