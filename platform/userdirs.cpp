/*
 * Works out the program's two per-user folder names from the environment, each ending in a slash;
 * asking for the configuration folder also creates it.
 */
#include "platform/userdirs.h"

#include "foundation/core/files.h"

#include <cstdlib>

namespace platform {

namespace {

std::string baseDir(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored, so the default below the home folder applies.
    if (value && *value == '/') return core::withTrailingSlash(value);
    const char* home = std::getenv("HOME");
    return core::withTrailingSlash(std::string(home && *home ? home : "/tmp") + "/" + fallbackBelowHome);
}

} // namespace

std::string userConfigDir() {
    const std::string dir = baseDir("XDG_CONFIG_HOME", ".config") + "brevalune/";
    core::ensureDirectory(dir);
    return dir;
}

std::string userDataDir() {
    return baseDir("XDG_DATA_HOME", ".local/share") + "brevalune/";
}

} // namespace platform
