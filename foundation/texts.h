#pragma once

// The numbered text table of the chosen language (filled into `TextTable`, foundation/core/texttable.h)
// and the program's light cipher for its own data files (foundation/core/cipher.h).

#include "foundation/core/cipher.h"
#include "foundation/core/texttable.h"

#include <array>
#include <cstdint>
#include <string>

// Chooses and loads the text file once the settings are read: the file of `Language` when the French
// one exists, else English (and `Language` becomes 2); ends the program with exit code 1 when neither
// French nor English is there. Then sets EmptyListText.
void LoadLanguage();
// Loads the text file of language Lang (1 French, 2 English, 3 Spanish, anything else English) into
// TextTable; a missing or short file leaves the missing entries empty.
void LoadTexts(std::uint8_t Lang);

// The placeholder line of empty lists (text 186).
extern std::string EmptyListText;
// The names of a single game, a gammon and a backgammon (texts 257, 258, 259), entries 1..3.
extern std::array<std::string, 4> ResultKindNames;

namespace foundation {

// The text file of a language, under AppDir.
std::string textFilePath(std::uint8_t Lang);

} // namespace foundation
