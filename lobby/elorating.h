#pragma once

// The rating estimates of the rating calculator: the K factor that falls with experience, the
// underdog's chance in a match of N points, and the ratings after a match. The server keeps the
// official ratings; these only preview them with the same kind of formula.

#include <string>

namespace lobby {

// The underdog's chance to win a match of Length points between players Difference points apart.
double UnderdogChance(double Difference, int Length);
// The chance of a player rated Elo1 against Elo2 in a match of Length points (0.5 for equal ratings).
double WinningChance(double Elo1, double Elo2, int Length);
// A winning chance as the calculator shows it: one decimal, right-aligned in four places, and "%".
// The decimal point is always ".".
std::string chanceText(double chance);

} // namespace lobby

// K = 5 x max(1, 5 - Experience / 100): 25 for a newcomer, 5 from 400 matches on.
double EloKFactor(int Experience);
// The ratings after a match of Length points won by player 1.
void EloAfterMatch(double& Elo1, double& Elo2, int Exp1, int Exp2, int Length);
