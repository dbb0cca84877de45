#pragma once

// What the tests of the computer player watch: every progress report, and a pump hook that can press
// the force-move key during a given poll.

#include "endgame.h"
#include "engine/computer.h"
#include "engine/movegen.h"
#include "foundation/core/pumphook.h"

#include <vector>

namespace enginetest {

struct Report {
    int step;
    TBoard board;
    bool withNode;
    TBoard after; // the node's position
    double value;
    bool linearShape; // LinearShape while the report was made
};

inline std::vector<Report> reports;

inline void recordProgress(int step, const TBoard* board, const TMoveNode* node, double value) {
    reports.push_back({step, board ? *board : TBoard{}, node != nullptr, node ? node->After : TBoard{}, value,
                       LinearShape});
}

inline std::vector<int> reportedSteps() {
    std::vector<int> codes;
    for (const Report& r : reports)
        codes.push_back(r.step);
    return codes;
}

inline int countOf(int step) {
    int count = 0;
    for (const Report& r : reports)
        count += r.step == step;
    return count;
}

// The window messages of poll number `forceAt` (counted from 1) bring the force-move key.
inline int polls = 0;
inline int forceAt = 0;
inline void pumpMessages() {
    if (++polls == forceAt) ForceMove = true;
}

// The bear-off table loaded, the progress recorded and the pump hook installed.
class SearchTest : public EndgameTest {
protected:
    void SetUp() override {
        EndgameTest::SetUp();
        reports.clear();
        polls = 0;
        forceAt = 0;
        EngineProgress = recordProgress;
        InstallPumpHook(pumpMessages);
    }
    void TearDown() override {
        InstallPumpHook(nullptr);
        EndgameTest::TearDown();
    }
};

} // namespace enginetest
