/*
 * Decides whether a login name and password may be sent. Empty fields are tested before
 * characters, and the first failure ends the check, so at most one message appears.
 */
#include "lobby/loginfields.h"

#include "foundation/core/texttable.h"
#include "lobby/netstart.h"
#include "net/lobbyhooks.h"

#include <algorithm>

namespace {

constexpr int BadNameText = 116;
constexpr int BadPasswordText = 117;

// A space, a colon or an accented letter fits none of these ranges and is refused.
bool loginChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '"' ||
           c == '\'' || c == '-' || c == '_';
}

bool onlyLoginChars(std::string_view text) {
    // True for an empty text as well, so ValidateLogin tests for emptiness first.
    return std::all_of(text.begin(), text.end(), loginChar);
}

bool refuse(int text) {
    net::lobbyHooks().showMessage(Text(text), 4);
    return false;
}

} // namespace

bool ValidateLogin(std::string_view Name, std::string_view Password) {
    if (lobby::InvisibleStart()) return true;
    if (Name.empty()) return refuse(BadNameText);
    if (Password.empty()) return refuse(BadPasswordText);
    if (!onlyLoginChars(Name)) return refuse(BadNameText);
    if (!onlyLoginChars(Password)) return refuse(BadPasswordText);
    return true;
}
