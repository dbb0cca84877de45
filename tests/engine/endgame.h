#pragma once

// Shared by the tests of the bear-off database and its users: the build's table loaded, and an
// independent statement of the expected rolls to bear off a small home board.

#include "engine/bearoff.h"
#include "foundation/core/globals.h"
#include "oracle.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <map>

namespace enginetest {

// The state block at its start values, the cube centred at 1 and the build's DATA/ENDGAME.DAT loaded.
class EndgameTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        CubeValue = 1;
        SideToPlay = 1;
        AppDir = std::string(BREVALUNE_BUILD_DIR) + "/";
        LoadEndgame();
        ASSERT_NE(EndgameTable, nullptr) << "the build's bear-off table is missing";
    }
};

// The expected number of rolls the mover needs to bear off `board` (his checkers home, no opponent),
// playing every roll to need the fewest: by brute force over the plays the oracle allows.
inline double oracleRollsToBearOff(const TBoard& board, std::map<TBoard, double>& known) {
    bool empty = true;
    for (int point = 1; point <= 6; ++point)
        empty = empty && board[static_cast<std::size_t>(point)] == 0;
    if (empty) return 0;
    if (const auto found = known.find(board); found != known.end()) return found->second;
    double sum = 0;
    for (int d1 = 1; d1 <= 6; ++d1)
        for (int d2 = 1; d2 <= 6; ++d2) {
            double best = 1e9;
            for (const TBoard& next : oraclePlays(board, d1, d2).positions)
                best = std::min(best, oracleRollsToBearOff(next, known));
            sum += best;
        }
    const double rolls = 1 + sum / 36;
    known[board] = rolls;
    return rolls;
}

} // namespace enginetest
