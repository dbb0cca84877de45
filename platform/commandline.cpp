/*
 * Keeps the login password in one process-wide slot that the three public functions share.
 * takeCommandLinePassword fills it before the arguments are used. netStartPassword answers from it
 * first, because the wiped argument by then reads as an empty string, and otherwise fills it on
 * first use.
 */
#include "platform/commandline.h"

#include <cstdlib>
#include <cstring>
#include <istream>
#include <optional>

namespace platform {

namespace {

// An empty string counts as kept, so an empty input line is not asked for again.
std::optional<std::string>& keptPassword() {
    static std::optional<std::string> password;
    return password;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

void takeCommandLinePassword(int argc, char* argv[]) {
    if (argc < 4 || !argv[1] || !argv[3] || !sameIgnoringAsciiCase(argv[1], NetStartSwitch)) return;
    if (argv[3] == PasswordFromElsewhere) return;
    keptPassword() = std::string(argv[3]);
    // The bytes themselves are overwritten: the process list reads this very memory.
    std::memset(argv[3], 0, std::strlen(argv[3]));
}

std::string netStartPassword(const std::string& argument, std::istream& in) {
    if (keptPassword()) return *keptPassword();
    if (argument != PasswordFromElsewhere) return argument;
    if (const char* variable = std::getenv(PasswordVariable)) {
        keptPassword() = std::string(variable);
    } else {
        std::string line;
        std::getline(in, line);
        // getline removes only the LF, so a CR LF line would leave its CR in the password.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        keptPassword() = line;
    }
    return *keptPassword();
}

void resetCommandLinePassword() {
    keptPassword().reset();
}

} // namespace platform
