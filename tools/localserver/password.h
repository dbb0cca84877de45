#pragma once

// Passwords are kept only as salted, deliberately slow hashes (libsodium's Argon2id in its encoded
// form, which carries the salt and the cost it was made with).

#include <optional>
#include <string>
#include <string_view>

namespace localserver {

// How much work one hash costs. Interactive is libsodium's recommendation for logins; Minimum exists
// so that tests creating hundreds of accounts stay quick.
enum class HashCost { Minimum, Interactive, Moderate };

// False when libsodium cannot start (no usable random source).
bool initPasswordHashing();

std::optional<std::string> hashPassword(std::string_view password, HashCost cost);
// Checks a password against a stored hash; an empty or malformed hash matches nothing.
bool verifyPassword(const std::string& hash, std::string_view password);

// `length` characters drawn uniformly from A-Z and 0-9 by the system's secure generator (the
// identification numbers).
std::string randomToken(std::size_t length);

} // namespace localserver
