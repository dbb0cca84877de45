#pragma once

// The server's official ratings. A match moves them by the client's calculator formula: a K factor
// that falls with experience, the underdog's chance to win an N-point match, and a change
// proportional to the square root of N.

#include <array>

namespace localserver {

// The bounds of the rated-pairing rule, in the order of the "#Rated:" notice: a, b, c, d.
using RatedLimits = std::array<int, 4>;
inline constexpr RatedLimits DefaultRatedLimits{1700, 1500, 350, 150};

double kFactor(int experience);

// The ratings after an N-point match won by the player rated `winner`.
void ratingsAfterMatch(double& winner, double& loser, int winnerExperience, int loserExperience, int length);

// Whether a pairing counts for the ratings: not when the players are too far apart.
bool isRatedPairing(double rating1, double rating2, int experience1, int experience2,
                    const RatedLimits& limits);

} // namespace localserver
