#pragma once

// The per-user folders of the program on this platform (XDG base directories).

#include <string>

namespace platform {

// $XDG_CONFIG_HOME/brevalune/ (default ~/.config/brevalune/), ending in '/'; created on demand.
std::string userConfigDir();
// $XDG_DATA_HOME/brevalune/ (default ~/.local/share/brevalune/), ending in '/'; not created here.
std::string userDataDir();

} // namespace platform
