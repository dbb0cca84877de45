/*
 * Turns one match result into changes of two ratings and decides whether a pairing is rated. The
 * functions keep no state, and the update does not test the pairing, so a caller asks about that
 * itself.
 */
#include "tools/localserver/rating.h"

#include <algorithm>
#include <cmath>

namespace localserver {

double kFactor(int experience) {
    // Falls from 25 at experience 0 to the floor of 5 at 400.
    return 5.0 * std::max(1.0, 5.0 - experience * 0.01);
}

void ratingsAfterMatch(double& winner, double& loser, int winnerExperience, int loserExperience, int length) {
    const double n = std::max(1, length);
    const double d = std::fabs(winner - loser);
    // The underdog's chance to win, 1 / (1 + 10^(D * N^(0.5262 + D/10320) / 2000)).
    const double v = d * std::log(10.0) * std::pow(n, 0.5262 + d / 10320.0) * 0.0005;
    double p = 1.0 / (std::exp(v) + 1.0);
    if (winner < loser) p = 1.0 - p; // the underdog won: p becomes the loser's chance
    const double root = std::sqrt(n);
    const double gain = kFactor(winnerExperience) * root * p;
    const double loss = kFactor(loserExperience) * root * p;
    winner += gain;
    loser -= loss;
}

bool isRatedPairing(double rating1, double rating2, int experience1, int experience2,
                    const RatedLimits& limits) {
    double high = rating1, low = rating2;
    int weakerExperience = experience2;
    if (rating1 < rating2) {
        std::swap(high, low);
        weakerExperience = experience1;
    }
    // One failed bound is enough to rate the pairing: with the defaults, 1800 against 1400 is
    // unrated only while the weaker player's experience is at most 150.
    return high < limits[0] || low > limits[1] || weakerExperience > limits[3] || high - low < limits[2];
}

} // namespace localserver
