/*
 * XORs text with a repeating key, beginning at an offset that the scrambled string carries in its
 * first byte, so unscramble needs only the key and the same escape setting. Both directions count
 * plain characters rather than stored bytes, which keeps the key in step across two-byte escapes.
 * The in-place wrappers at the end fix the key to TextKey.
 */
#include "foundation/core/cipher.h"

#include "foundation/core/random.h"

#include <array>

namespace core {

namespace {

// The values are arbitrary; the data files of a build are made with them, so changing one makes
// every shipped text table, archive and stored name unreadable.
constexpr std::array<std::uint8_t, 23> TextKeyBytes = {23,   0x5E, 0xA7, 0x3C, 0x91, 0x2B, 0xD4, 0x68,
                                                       0x0F, 0xB3, 0x7A, 0xE5, 0x46, 0x99, 0x21, 0xCE,
                                                       0x57, 0x8D, 0x34, 0xF2, 0x6B, 0x10, 0xA9};
constexpr std::array<std::uint8_t, 19> TranslationKeyBytes = {19,   0xC3, 0x4A, 0x97, 0x1E, 0xE8, 0x65,
                                                              0xB0, 0x2D, 0x7F, 0xD9, 0x03, 0x5C, 0xA6,
                                                              0x38, 0xF1, 0x8B, 0x42, 0x6E};
static_assert(TextKeyBytes[0] == TextKeyBytes.size() && TranslationKeyBytes[0] == TranslationKeyBytes.size());

std::uint8_t keyByte(CipherKey key, int index) {
    const int length = static_cast<int>(key.size());
    // The added length handles a negative index, which a first byte below 32 can produce in
    // unscramble: with length 23, -5 becomes 18.
    return key[static_cast<std::size_t>(((index % length) + length) % length)];
}

} // namespace

const CipherKey TextKey{TextKeyBytes};
const CipherKey TranslationKey{TranslationKeyBytes};

std::string scramble(std::string_view plain, CipherKey key, int start, bool escape, std::size_t maxLen) {
    std::string out(1, static_cast<char>(32 + start));
    int p = 1;
    for (const char c : plain) {
        const auto x = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ keyByte(key, start + p));
        // The range includes 0, which unscramble would otherwise take for the marker.
        if (escape && x < 33) {
            out += '\0';
            out += c;
        } else {
            out += static_cast<char>(x);
        }
        ++p;
    }
    // The limit counts the start character and both bytes of an escape, so 255 leaves room for at
    // most 254 plain characters.
    if (out.size() > maxLen) out.resize(maxLen);
    return out;
}

std::string unscramble(std::string_view scrambled, CipherKey key, bool escape, std::size_t maxLen) {
    std::string out;
    if (scrambled.empty()) return out;
    const int start = static_cast<std::uint8_t>(scrambled[0]) - 32;
    int j = 1;
    for (std::size_t i = 1; i < scrambled.size(); ++i) {
        if (escape && scrambled[i] == '\0') {
            // Cutting to maxLen can split an escape pair and leave its marker last.
            if (++i == scrambled.size()) break;
            out += scrambled[i];
        } else {
            out += static_cast<char>(static_cast<std::uint8_t>(scrambled[i]) ^ keyByte(key, start + j));
        }
        ++j;
    }
    if (out.size() > maxLen) out.resize(maxLen);
    return out;
}

} // namespace core

void ScrambleText(std::string& S, std::uint8_t MaxLen, bool Escape) {
    S = core::scramble(S, core::TextKey, Random(10), Escape, MaxLen);
}

void UnscrambleText(std::string& S, std::uint8_t MaxLen, bool Escape) {
    S = core::unscramble(S, core::TextKey, Escape, MaxLen);
}
