#include "themedata.h"

#include <cstdlib>

namespace testsupport {

std::string buildDataDir() {
    const char* build = std::getenv("BREVALUNE_BUILD_DIR");
    return std::string(build ? build : ".") + "/DATA/";
}

} // namespace testsupport
