#pragma once

// The settings file of the local data folder (LocalDir + "QUORVA.INI"), shared with the offline game:
// read once at start-up into the settings variables of the state block, written back when the main
// window may close. Only the keys this program writes change; every other section, key and line of
// the file stays as it was, and the file is replaced atomically.

#include <functional>
#include <string>

namespace core {
class IniFile;
}
class HeaderSections;

void LoadSettings();
void SaveSettings();

// The column widths of one list header, one Integer key per column ("0", "1" ...); a stored width of
// 0 (or none) keeps the designed width.
void LoadHeaderWidths(core::IniFile& Ini, const std::string& Section, HeaderSections& Header);
void SaveHeaderWidths(core::IniFile& Ini, const std::string& Section, const HeaderSections& Header);
// The same for the sortable header, whose widths live in the section Section + "2".
void LoadSortHeaderWidths(core::IniFile& Ini, const std::string& Section, HeaderSections& Header);
void SaveSortHeaderWidths(core::IniFile& Ini, const std::string& Section, const HeaderSections& Header);

namespace foundation {

// The settings file's path.
std::string settingsFilePath();

// What the units above the foundation add to loading and saving. The main window installs them when
// the windows they name exist; each one left empty does nothing.
struct SettingsHooks {
    // The browser search, run by LoadSettings before it reads [Browser] Path (read only when the search
    // left Browser/Path empty).
    std::function<void()> findDefaultBrowser;
    // Runs first in SaveSettings: the windows copy what they show into their settings variables (the
    // lobby's and the chat window's sort choices, the preference check boxes, the chat window's bounds,
    // the banner client's identifier).
    std::function<void()> collectWindowSettings;
    // The chat window exists: its bounds are written.
    std::function<bool()> chatWindowExists;
    // The banner client exists: Net/IdPub is written.
    std::function<bool()> bannerClientExists;
    // Writes the column widths of the lobby's and the chat window's list headers.
    std::function<void(core::IniFile&)> saveHeaderWidths;
};

void installSettingsHooks(SettingsHooks hooks);

} // namespace foundation
