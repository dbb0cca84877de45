#include "support/datafolderguard.h"

#include <gtest/gtest.h>

// The test programs without windows start as GoogleTest's own main does, with the guard on the
// build's DATA: they run in the build folder, so a test that leaves the local data folder empty
// would write the user's files there.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::guardBuildDataFolder();
    return RUN_ALL_TESTS();
}
