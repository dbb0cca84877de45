/*
 * Puts the foundation and engine globals back, by assigning fresh values or calling the owner's
 * reset, so that one test's leftovers cannot reach the next.
 */
#include "support/resetstate.h"

#include "engine/bearoff.h"
#include "engine/board.h"
#include "engine/computer.h"
#include "engine/gamerecord.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"

namespace testsupport {

void resetProcessState() {
    ResetGlobalState();
    Checkers = CheckerTable{};
    GameRecord.Reset();
    TextTable = {};
    engine::resetComputerPlayer();
    FreeEndgame();
}

} // namespace testsupport
