#pragma once

// Small text routines over byte strings of the program's single-byte character set (Windows-1252).
// Positions are 1-based, as the protocol fields and names they cut are described; no routine reads
// past the end of its argument.

#include <cstdint>
#include <string>
#include <string_view>

// The longest result the trimming and splitting routines keep.
inline constexpr std::size_t ShortStringMax = 255;

std::string SubStr(std::string_view S, int Index, int Count);
void SplitString(std::string_view S, std::uint8_t N, std::string& Head, std::string& Tail);
std::string TrimTrailing(std::string_view S);
std::string TrimLeading(std::string_view S);
std::string TrimBlanks(std::string_view S);
inline std::string CopyStr(std::string_view S) {
    return std::string(S);
}
std::string IntStr(int Value, std::uint8_t Width);
std::string RealStr(double Value, std::uint8_t Width, std::uint8_t Decimals);
std::uint8_t FirstNonBlank(std::string_view S, std::uint8_t Start);
std::string TrimWhite(std::string_view S);

namespace core {

// Cuts a text to at most `limit` bytes, as a copy into a fixed-size field does.
inline std::string cutTo(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}

// Case folding of the ASCII letters only: the bytes above 127 are letters of several languages in
// Windows-1252 and file names in UTF-8, so they are compared as they stand.
inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string asciiLowered(std::string_view text);
std::string asciiUppered(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Strict decimal parse of the whole text (an optional leading '-', digits only); nothing on garbage.
bool parseInt(std::string_view text, int& value);

} // namespace core
