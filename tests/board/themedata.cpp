/*
 * Appends the folder name to BREVALUNE_BUILD_DIR without checking that it exists.
 */
#include "themedata.h"

namespace testsupport {

std::string buildDataDir() {
    return std::string(BREVALUNE_BUILD_DIR) + "/DATA/";
}

} // namespace testsupport
