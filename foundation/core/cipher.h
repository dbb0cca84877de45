#pragma once

// The program's light cipher for its own data files: the text tables, the translation archives and
// the player names of the profile, score and match files. It only keeps the files from being plain
// text on disk; it protects no secret.
//
// A scrambled string is one start character 32 + s (s = 0..9, the starting offset into the key),
// then one byte per plain character: the character XOR K[(s + p) mod L] for the p-th character.
// With escaping on, an enciphered byte below 33 is written instead as the pair (0, plain character),
// so the stored text holds no control bytes apart from that marker.
//
// A key is a byte table whose first byte is its own length L; indexes are taken modulo L, so the
// length byte is a key byte too.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

using CipherKey = std::span<const std::uint8_t>;

// The key of the text tables and of the names in the profile, score and match files.
extern const CipherKey TextKey;
// The key of the translation archives.
extern const CipherKey TranslationKey;

// `plain` scrambled from start offset `start` (0..9); the result is cut to `maxLen` bytes.
std::string scramble(std::string_view plain, CipherKey key, int start, bool escape, std::size_t maxLen);
// The plain text of a scrambled string, cut to `maxLen` characters. An escape marker at the very end
// has no character after it and ends the text.
std::string unscramble(std::string_view scrambled, CipherKey key, bool escape, std::size_t maxLen);

} // namespace core

// In-place conversions with the text key; ScrambleText draws its start offset from the platform
// generator. All callers pass MaxLen 255.
void ScrambleText(std::string& S, std::uint8_t MaxLen, bool Escape);
void UnscrambleText(std::string& S, std::uint8_t MaxLen, bool Escape);
