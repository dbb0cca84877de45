#pragma once

// The numbered texts of the chosen language, entries 1..350 (entry 0 is unused). An entry may hold
// several lines separated by the character 0. The text-file loader fills it once at start-up.

#include <array>
#include <string>

inline constexpr int TextCount = 350;

extern std::array<std::string, TextCount + 1> TextTable;

// Text n, or the empty text for a number outside 1..350.
inline const std::string& Text(int n) {
    static const std::string none;
    return n >= 1 && n <= TextCount ? TextTable[static_cast<std::size_t>(n)] : none;
}
