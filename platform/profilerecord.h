#pragma once

// The per-user profile file that remembers small facts across installs, such as the local data folder
// chosen at the first start. It stands where the desktop's shared profile file stood: one INI file in
// the user's configuration folder.

#include <string>
#include <string_view>

namespace platform {

std::string profileFilePath();
std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue);
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

} // namespace platform
