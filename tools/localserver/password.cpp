/*
 * Wraps libsodium to hash and check passwords and to draw random tokens; initPasswordHashing must
 * succeed before the rest is used.
 */
#include "tools/localserver/password.h"

#include <sodium.h>

namespace localserver {

bool initPasswordHashing() {
    // A repeated call gives 1, which also counts as success.
    return sodium_init() >= 0;
}

std::optional<std::string> hashPassword(std::string_view password, HashCost cost) {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (cost == HashCost::Minimum) {
        ops = crypto_pwhash_OPSLIMIT_MIN;
        memory = crypto_pwhash_MEMLIMIT_MIN;
    } else if (cost == HashCost::Moderate) {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        memory = crypto_pwhash_MEMLIMIT_MODERATE;
    }
    char encoded[crypto_pwhash_STRBYTES];
    // This fails mostly when the memory for the hash cannot be had.
    if (crypto_pwhash_str(encoded, password.data(), password.size(), ops, memory) != 0) return std::nullopt;
    return std::string(encoded);
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    // An encoded hash and its closing zero fit into crypto_pwhash_STRBYTES, so a longer text
    // cannot be one.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string randomToken(std::size_t length) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string token;
    for (std::size_t i = 0; i < length; ++i)
        token.push_back(Alphabet[randombytes_uniform(sizeof Alphabet - 1)]);
    return token;
}

} // namespace localserver
