#include "board/matchsession.h"

#include "foundation/core/globals.h"
#include "foundation/core/random.h"

bool NextDieSeven = false;

std::uint8_t RollDie() {
    if (NextDieSeven) {
        NextDieSeven = false;
        return 7;
    }
    const std::uint32_t saved = PlatformRandom.seed();
    PlatformRandom.setSeed(static_cast<std::uint32_t>(DiceSeed));
    const int die = Random(6) + 1;
    DiceSeed = static_cast<int>(PlatformRandom.seed());
    PlatformRandom.setSeed(saved);
    return static_cast<std::uint8_t>(die);
}

bool MayDouble() {
    const std::uint8_t side = SideToPlay;
    if (OpeningRoll || NoDoubleBeforeRoll || (CubeOwner != 0 && CubeOwner == 3 - side)) return false;
    // Servers from version 20 on allow an unlimited match to double up to 128; older ones stop at 8.
    if (ServerVersion >= 20) {
        if (CubeValue >= 128 || (MatchLength != UnlimitedMatch && CubeValue >= 8)) return false;
    } else if (CubeValue >= 8) {
        return false;
    }
    if (!MatchMode) return true;
    if (CrawfordGame) return false;
    // A side that would win the match with the cube as it stands gains nothing by doubling.
    if (MatchLength != UnlimitedMatch && (side == 1 || side == 2) &&
        MatchScores[side] + CubeValue >= MatchLength)
        return false;
    return MatchLength >= 0;
}
