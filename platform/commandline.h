#pragma once

// The login password that "/NETSTART name password index" may carry. A literal password on the
// command line is readable by every local user (the process list), so it is taken out of the process's
// argument list as the program starts and kept only in memory; the form "-" reads it instead from the
// environment variable PasswordVariable or, without it, from the first line of standard input. The
// password is never traced or shown.

#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* NetStartSwitch = "/NETSTART";
inline constexpr const char* PasswordVariable = "BREVALUNE_PASSWORD";
inline constexpr std::string_view PasswordFromElsewhere = "-";

// When argument 1 is "/NETSTART" (any case) and argument 3 a literal password: keeps the password and
// overwrites its bytes in argv. Call it first in main, before anything copies the arguments.
void takeCommandLinePassword(int argc, char* argv[]);

// The password of "/NETSTART", given argument 3 as the program sees it now: the literal one taken at
// start, else for "-" the environment variable or a line of `in` (read once, then kept), else the
// argument itself.
std::string netStartPassword(const std::string& argument, std::istream& in);

// Forgets the taken and the read password (tests).
void resetCommandLinePassword();

} // namespace platform
