/*
 * Cuts, trims, pads, compares and parses byte strings, taking views and building new strings for
 * text results. Two notions of blank are in use: some routines drop the space character alone,
 * others treat each byte below 33 as blank. Positions are checked or clamped before they become
 * 0-based offsets.
 */
#include "foundation/core/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Width is a minimum: 42 at width 5 gets three blanks in front, while 12345 at width 3 stays
// whole.
std::string padLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

// A start below 1 is moved to 1 without shortening the count, so SubStr("abc", -1, 2) gives "ab".
// A count past the end takes what is there.
std::string SubStr(std::string_view S, int Index, int Count) {
    if (Index < 1) Index = 1;
    if (Count <= 0 || static_cast<std::size_t>(Index) > S.size()) return {};
    return std::string(S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count)));
}

// "abcdef" with N = 2 gives "ab" and "cdef"; an N beyond the length puts everything in Head and
// empties Tail. S must not view Head's own text, because Head is assigned before the tail is read.
void SplitString(std::string_view S, std::uint8_t N, std::string& Head, std::string& Tail) {
    const std::size_t cut = std::min<std::size_t>(N, S.size());
    Head = std::string(S.substr(0, cut));
    Tail = core::cutTo(S.substr(cut), ShortStringMax);
}

std::string TrimTrailing(std::string_view S) {
    const std::size_t last = S.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(S.substr(0, last + 1));
}

std::string TrimLeading(std::string_view S) {
    const std::size_t first = S.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : core::cutTo(S.substr(first), ShortStringMax);
}

// The 255-byte limit applies after the leading blanks are gone but before the trailing ones are,
// so trailing blanks count towards it.
std::string TrimBlanks(std::string_view S) {
    return TrimTrailing(TrimLeading(S));
}

std::string IntStr(int Value, std::uint8_t Width) {
    return padLeft(std::to_string(Value), Width);
}

std::string RealStr(double Value, std::uint8_t Width, std::uint8_t Decimals) {
    // std::to_chars ignores the locale, so the separator is always '.'.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed,
                                      static_cast<int>(Decimals));
    if (result.ec != std::errc())
        return padLeft(std::isnan(Value) ? "NAN" : (Value < 0 ? "-INF" : "INF"), Width);
    return padLeft(std::string(buffer, result.ptr), Width);
}

// The result is a 1-based position, with 0 for none found; a Start of 0 searches from 1. Stopping
// at 255 keeps the position within the returned byte.
std::uint8_t FirstNonBlank(std::string_view S, std::uint8_t Start) {
    for (std::size_t pos = Start < 1 ? 1 : Start; pos <= S.size() && pos <= ShortStringMax; ++pos)
        if (static_cast<unsigned char>(S[pos - 1]) >= 33) return static_cast<std::uint8_t>(pos);
    return 0;
}

std::string TrimWhite(std::string_view S) {
    // The unsigned cast keeps bytes above 127 visible where char is signed; they would otherwise
    // compare as negative.
    auto visible = [](char c) { return static_cast<unsigned char>(c) >= 33; };
    std::size_t first = 0;
    while (first < S.size() && !visible(S[first]))
        ++first;
    std::size_t last = S.size();
    // Stopping at first makes a text of blanks only come out empty.
    while (last > first && !visible(S[last - 1]))
        --last;
    return std::string(S.substr(first, last - first));
}

namespace core {

std::string asciiLowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = asciiLower(c);
    return result;
}

std::string asciiUppered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = asciiUpper(c);
    return result;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal takes its length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool parseInt(std::string_view text, int& value) {
    if (text.empty()) return false;
    int parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops quietly at the first non-digit, so the end pointer must be checked to
    // refuse "12x". An overflow such as 2147483648 is an error too, and on failure value keeps its
    // old content.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

} // namespace core
