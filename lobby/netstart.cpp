/*
 * Reads the lobby's start switches from the command line; each function tests argument 1, so at
 * most one switch is in effect.
 */
#include "lobby/netstart.h"

#include "foundation/core/strings.h"
#include "lobby/modellist.h"
#include "platform/commandline.h"
#include "platform/screen.h"

namespace lobby {

std::optional<NetStart> ReadNetStart(std::istream& in) {
    if (upperCase(platform::ParamStr(1)) != upperCase(platform::NetStartSwitch)) return std::nullopt;
    NetStart start;
    start.Login = platform::ParamStr(2);
    start.Password = platform::netStartPassword(platform::ParamStr(3), in);
    int index = 0;
    // Server is set only when argument 4 parses, so an absent number stays distinct from index 0.
    if (core::parseInt(platform::ParamStr(4), index)) start.Server = index;
    return start;
}

bool InvisibleStart() {
    // Unlike "/NETSTART", this must match in exact case.
    return platform::ParamStr(1) == InvisibleSwitch;
}

bool DeveloperSwitch() {
    return platform::ParamStr(1) == DeveloperSwitchText;
}

} // namespace lobby
