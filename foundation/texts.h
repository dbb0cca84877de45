#pragma once

// The numbered text table of the chosen language (filled into `TextTable`) and the program's light
// cipher for its own data files.

#include <array>
#include <cstdint>
#include <string>

void LoadLanguage();
void LoadTexts(std::uint8_t Lang);

// The placeholder line of empty lists (text 186).
extern std::string EmptyListText;
