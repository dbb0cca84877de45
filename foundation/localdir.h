#pragma once

// Where the user's own files live: the program folder itself, or, when it holds no settings file, a
// local data folder remembered in the per-user profile record and chosen once in the set-up dialog.

#include <string>

class QWidget;

// The profile record naming the local data folder: its section, key and "nothing chosen" value.
inline constexpr const char* LocalDirSection = "Vorn Solbrise";
inline constexpr const char* LocalDirKey = "Brevalune";
inline constexpr const char* NoLocalDir = "Y en pas";

// The computer profiles file, copied into every local data folder.
inline constexpr const char* ProfilesFileName = "Players.dat";

// Settles LocalDir (ending in '/', holding DATA/Players.dat). Ends the program with exit code 1 when
// the user cancels the set-up dialog.
void SelectLocalDataDir();

// True when the folder exists or could be created with all its missing parents.
bool EnsureDirectory(const std::string& Folder);

// The folder the set-up dialog proposes.
std::string DefaultLocalDataDir();

// The program's screen font for a form, and the window-text colour in place of plain black.
void ApplyScreenFont(QWidget* Form);
