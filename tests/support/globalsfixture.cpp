#include "support/globalsfixture.h"

#include "engine/bearoff.h"
#include "engine/board.h"
#include "engine/computer.h"
#include "engine/gamerecord.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"

#include <cstdlib>
#include <filesystem>

namespace {

void resetAll() {
    ResetGlobalState();
    Checkers = CheckerTable{};
    GameRecord.Reset();
    TextTable = {};
    engine::resetComputerPlayer();
    FreeEndgame();
}

} // namespace

void GlobalStateTest::SetUp() {
    resetAll();
}

void GlobalStateTest::TearDown() {
    resetAll();
}

namespace testsupport {

std::string makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

void removeTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

} // namespace testsupport
