#pragma once

// The lobby's command-line switches: "/NETSTART name password index" fills the login page and picks
// the server, "/Invisible" skips the check of the login's characters, and "QMW" is the developer's
// switch (the protocol trace window at once, the program's own exception handler left out).

#include <iosfwd>
#include <optional>
#include <string>

namespace lobby {

inline constexpr const char* InvisibleSwitch = "/Invisible";
inline constexpr const char* DeveloperSwitchText = "QMW";

struct NetStart {
    std::string Login;
    std::string Password;
    // The server list's index; none when the argument is missing or not a number, which keeps the
    // server the settings chose.
    std::optional<int> Server;
};

// The "/NETSTART" arguments, nothing when argument 1 is not that switch (any case). A password of "-"
// comes from the environment or from `in` (platform/commandline.h).
std::optional<NetStart> ReadNetStart(std::istream& in);

bool InvisibleStart();
bool DeveloperSwitch();

} // namespace lobby
