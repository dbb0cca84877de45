/*
 * Seals a secret with XChaCha20-Poly1305 under a per-user key file and writes it as hex text:
 * nonce, then ciphertext with its tag. unprotectSecret takes the same layout apart and needs the
 * same key and associated data. Failures on either path give an empty string, so callers cannot
 * tell them apart.
 */
#include "platform/protect.h"

#include "foundation/core/files.h"
#include "platform/userdirs.h"

#include <sodium.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Binds a protected value to its use, so a blob made for something else never opens as a password.
constexpr std::string_view AssociatedData = "brevalune stored password 1";
constexpr std::size_t KeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Wipes what it holds when it goes away, so no copy of a key or a password stays in freed memory.
class SecretBuffer {
public:
    // Sized once and never grown, since a reallocation would leave an unwiped copy behind.
    explicit SecretBuffer(std::size_t size) : m_bytes(size) {}
    ~SecretBuffer() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    unsigned char* data() { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

bool sodiumReady() {
    // sodium_init returns 1 when the library was already set up, so only negative values are
    // failures.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The user's key; made when `create` is set and there is none (or it is not a key).
bool loadKey(SecretBuffer& key, bool create) {
    const std::string path = secretKeyPath();
    // A file of the wrong length counts as no key. With create set it is replaced, and texts
    // sealed under an earlier key no longer open.
    if (auto contents = core::readFile(path); contents && contents->size() == KeyBytes) {
        std::copy(contents->begin(), contents->end(), key.data());
        // The string that was read is a second copy of the key and is wiped separately.
        sodium_memzero(contents->data(), contents->size());
        ::chmod(path.c_str(), 0600);
        return true;
    }
    if (!create) return false;
    randombytes_buf(key.data(), key.size());
    const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    // False when the key could not be saved, so nothing is sealed with a key that would be lost.
    return core::writeFileAtomic(path, bytes, 0600);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes upper and lower case; "4f" gives 4 << 4 | 15 = 79. An odd length or any other character
// rejects the whole text.
std::optional<std::vector<unsigned char>> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return bytes;
}

} // namespace

std::string secretKeyPath() {
    return userConfigDir() + "secret.key";
}

std::string protectSecret(std::string_view secret) {
    if (secret.empty() || !sodiumReady()) return {};
    SecretBuffer key(KeyBytes);
    if (!loadKey(key, true)) return {};
    // An 8-byte secret takes 24 + 8 + 16 = 48 bytes, which become 96 hex digits.
    std::vector<unsigned char> blob(NonceBytes + secret.size() + TagBytes);
    // A fresh nonce each time, so the same secret gives a different text on each call.
    randombytes_buf(blob.data(), NonceBytes);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        blob.data() + NonceBytes, &sealedLength, reinterpret_cast<const unsigned char*>(secret.data()),
        secret.size(), reinterpret_cast<const unsigned char*>(AssociatedData.data()), AssociatedData.size(),
        nullptr, blob.data(), key.data());
    // One extra character for the terminating zero that sodium_bin2hex writes; the resize below
    // cuts it off.
    std::string hex(blob.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), blob.data(), NonceBytes + sealedLength);
    hex.resize((NonceBytes + sealedLength) * 2);
    return hex;
}

std::string unprotectSecret(std::string_view text) {
    if (text.empty() || !sodiumReady()) return {};
    const auto blob = fromHex(text);
    // Also keeps the subtraction that sizes the plain buffer from wrapping below zero.
    if (!blob || blob->size() < NonceBytes + TagBytes) return {};
    SecretBuffer key(KeyBytes);
    // No key is made here, as a new one could not open an existing text.
    if (!loadKey(key, false)) return {};
    SecretBuffer plain(blob->size() - NonceBytes - TagBytes);
    unsigned long long plainLength = 0;
    // Non-zero when the tag does not match, in which case no plain text is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainLength, nullptr, blob->data() + NonceBytes, blob->size() - NonceBytes,
            reinterpret_cast<const unsigned char*>(AssociatedData.data()), AssociatedData.size(),
            blob->data(), key.data()) != 0)
        return {};
    return std::string(reinterpret_cast<const char*>(plain.data()), plainLength);
}

} // namespace platform
