#pragma once

// The check of the login page's fields before anything is sent, shared with the visit card.

#include <string_view>

// True when the login name and the password may be sent: neither empty, each made only of letters
// without accents, digits and the characters " ' - _. Otherwise the user is told which one is wrong
// (text 116 for the name, 117 for the password, one button) and the result is false. "/Invisible" on
// the command line skips the check.
bool ValidateLogin(std::string_view Name, std::string_view Password);
