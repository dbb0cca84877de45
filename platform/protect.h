#pragma once

// Protection of the stored passwords for the current user of this machine: authenticated encryption
// with a secret key that only this user can read (a file of mode 0600 in the user's configuration
// folder, made on first use). The protected form is hexadecimal text, so it can stand in the settings
// file. Nothing here logs or shows a password.

#include <string>
#include <string_view>

namespace platform {

// The protected form of `secret`; empty when the key cannot be read or made (the secret is then not
// stored at all rather than stored in the clear). An empty secret gives an empty text.
std::string protectSecret(std::string_view secret);

// The secret back from its protected form; empty for an empty text, a text that is not hexadecimal,
// was made with another key, or was changed.
std::string unprotectSecret(std::string_view text);

// The key file, for tests.
std::string secretKeyPath();

} // namespace platform
