/*
 * Reads and writes single values through an IniFile built anew for each call, so nothing is cached
 * here between calls.
 */
#include "platform/profilerecord.h"

#include "foundation/core/inifile.h"
#include "platform/userdirs.h"

namespace platform {

std::string profileFilePath() {
    return userConfigDir() + "profile.ini";
}

std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue) {
    const core::IniFile ini(profileFilePath());
    return ini.readString(section, key, defaultValue);
}

// Returns the outcome of the flush, so false means the value was not stored.
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    core::IniFile ini(profileFilePath());
    ini.writeString(section, key, value);
    return ini.flush();
}

} // namespace platform
