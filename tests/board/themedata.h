#pragma once

// The board themes the build generated, for tests that read them.

#include <string>

namespace testsupport {

// The build's DATA folder, ending in '/'.
std::string buildDataDir();

} // namespace testsupport
