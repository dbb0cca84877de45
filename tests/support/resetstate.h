#pragma once

namespace testsupport {

// The state block, the checker table, the game record, the text table and the engine back at their
// start values, the bear-off table unloaded.
void resetProcessState();

} // namespace testsupport
