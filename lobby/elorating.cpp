#include "lobby/elorating.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lobby {

// The exponent's slope, 1/10320, makes long matches favour the stronger player a little more the
// further apart the ratings are.
double UnderdogChance(double Difference, int Length) {
    const double v = Difference * std::log(10.0) * std::pow(Length, 0.5262 + Difference / 10320.0) * 0.0005;
    return 1.0 / (std::exp(v) + 1.0);
}

double WinningChance(double Elo1, double Elo2, int Length) {
    const double underdog = UnderdogChance(std::abs(Elo1 - Elo2), Length);
    return Elo1 >= Elo2 ? 1.0 - underdog : underdog;
}

std::string chanceText(double chance) {
    char digits[32];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, chance * 100.0, std::chars_format::fixed, 1);
    std::string text = error == std::errc() ? std::string(digits, end) : std::string("?");
    if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
    return text + "%";
}

} // namespace lobby

double EloKFactor(int Experience) {
    return 5.0 * std::max(1.0, 5.0 - Experience * 0.01);
}

void EloAfterMatch(double& Elo1, double& Elo2, int Exp1, int Exp2, int Length) {
    double p = lobby::UnderdogChance(std::abs(Elo1 - Elo2), Length);
    // The winner was the underdog: the points at stake are the favourite's chance.
    if (Elo1 < Elo2) p = 1.0 - p;
    const double stake = std::sqrt(static_cast<double>(Length)) * p;
    Elo1 += EloKFactor(Exp1) * stake;
    Elo2 -= EloKFactor(Exp2) * stake;
}
