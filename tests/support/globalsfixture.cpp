/*
 * Resets the process-wide state on both sides of a test and gives tests temporary folders.
 */
#include "support/globalsfixture.h"

#include "support/resetstate.h"

#include <cstdlib>
#include <filesystem>

void GlobalStateTest::SetUp() {
    testsupport::resetProcessState();
}

void GlobalStateTest::TearDown() {
    testsupport::resetProcessState();
}

namespace testsupport {

std::string makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's in the string's own buffer; on failure the result
    // is empty.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

void removeTree(const std::string& path) {
    std::error_code error;
    // The error code keeps a failed removal from throwing.
    std::filesystem::remove_all(path, error);
}

} // namespace testsupport
