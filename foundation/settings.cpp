/*
 * Moves the program's settings between the INI file and the global state block. Loading reads each
 * group of keys with fallbacks, mostly from a default-constructed SettingsBlock, and brings some
 * values into range; saving writes the globals through one IniFile and flushes it last. The net
 * settings have to be loaded before the server list, which checks the chosen server against the
 * number of entries it kept. Hooks let the windows take part in both directions, and for a few
 * settings the file gets a pending choice instead of the value in force.
 */
#include "foundation/settings.h"

#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/core/strings.h"
#include "foundation/headersections.h"
#include "platform/protect.h"

#include <algorithm>

namespace {

// The game server of a settings file without a server list: the loopback server that local play and
// the tests run against.
constexpr const char* DefaultServerName = "Brevalune Server";
constexpr const char* DefaultServerHost = "127.0.0.1";
constexpr int DefaultServerPort = 5000;

constexpr const char* ServerSection = "Serveur";

// The ranges the options and print dialogs can set; a value outside them comes from an edited file,
// and the board animation and the print layout divide by them.
constexpr int DragSpeedMax = 30;
constexpr int PrintColumnsMin = 1;
constexpr int PrintColumnsMax = 5;

// Starts with every hook empty. Each use tests its hook first, so loading and saving also work
// before the windows have installed them.
foundation::SettingsHooks Hooks;

// An empty text has no first character to take, so the fallback stands in; of a longer text only
// the first character counts.
char firstCharOr(const std::string& value, char fallback) {
    return value.empty() ? fallback : value[0];
}

// "Name,Host,Port": the name before the first ",", the host before the next one, the port after it.
// An entry whose port is not a port number is not kept.
bool parseServerEntry(const std::string& value, ServerEntry& entry) {
    // A missing comma leaves the earlier parts empty and does not reject the entry: "5000" gives
    // an empty name and host with port 5000, and "A,5000" gives the name A with an empty host.
    const std::size_t first = value.find(',');
    const std::string name = first == std::string::npos ? std::string() : value.substr(0, first);
    const std::string rest = first == std::string::npos ? value : value.substr(first + 1);
    const std::size_t second = rest.find(',');
    const std::string host = second == std::string::npos ? std::string() : rest.substr(0, second);
    const std::string port = second == std::string::npos ? rest : rest.substr(second + 1);
    int number = 0;
    // Ports 0 and 65535 both pass. The entry is filled only after this test, so a rejected text
    // leaves it untouched.
    if (!core::parseInt(TrimBlanks(port), number) || number < 0 || number > 65535) return false;
    entry.Name = core::cutTo(name, ServerNameMax);
    entry.Host = core::cutTo(host, ServerHostMax);
    entry.Port = number;
    return true;
}

// Rebuilds the list from nothing and leaves at least one entry in it, with DefaultServer pointing
// inside. Rejected entries leave no gap: if the second of three keys has a bad port, the third
// goes to index 1 and ServerCount ends at 2.
void loadServerList(const core::IniFile& ini) {
    ServerList = {};
    ServerCount = 0;
    for (const std::string& key : ini.readSection(ServerSection)) {
        // Only accepted entries count towards the limit, so bad ones use up no room; once the
        // array is full the remaining keys are ignored.
        if (ServerCount == static_cast<int>(ServerListSize)) break;
        ServerEntry entry;
        if (parseServerEntry(ini.readString(ServerSection, key, ""), entry))
            ServerList[static_cast<std::size_t>(ServerCount++)] = entry;
    }
    if (ServerCount == 0) {
        ServerList[0] = {DefaultServerName, DefaultServerHost, DefaultServerPort};
        ServerCount = 1;
    }
    // The stored index may lie past the entries kept, for example 3 with a list of two; the first
    // server is then chosen.
    if (DefaultServer < 0 || DefaultServer >= ServerCount) DefaultServer = 0;
}

// A missing key takes its value from the untouched defaults and not from Settings, so a repeated
// load does not inherit values from the one before.
void loadRulesAndDisplay(const core::IniFile& ini, const SettingsBlock& defaults) {
    auto& rules = Settings.Rules;
    rules.VidoMax = ini.readInteger("Rules", "VidoMax", defaults.Rules.VidoMax);
    rules.NoBeaver = ini.readBool("Rules", "NoBeaver", defaults.Rules.NoBeaver);
    rules.Gammon = ini.readBool("Rules", "Gammon", defaults.Rules.Gammon);
    rules.Notation = ini.readBool("Rules", "Notation", defaults.Rules.Notation);

    auto& display = Settings.Display;
    // The number is narrowed to a byte before the test: 7 fails it directly and -1 becomes 255, so
    // both end as theme 0.
    auto theme = static_cast<std::uint8_t>(ini.readInteger("Display", "ResolutionN", 0));
    if (theme > 5) theme = 0;
    // The theme is held as a digit character, 3 as '3'; saving subtracts '0' to get the number
    // back.
    ThemeChar = static_cast<char>('0' + theme);
    Language = static_cast<std::uint8_t>(ini.readInteger("Display", "Langage", 2));
    // Starts equal to the language in force, so a save without a new choice writes the same number
    // again.
    NextLanguage = Language;
    display.Coord = ini.readBool("Display", "Coord", defaults.Display.Coord);
    display.Drag = ini.readBool("Display", "Drag", defaults.Display.Drag);
    display.Inverse = ini.readBool("Display", "Inverse", defaults.Display.Inverse);
    // Clamped while still an int and narrowed afterwards, so -5 gives 0 and 100000 gives 30
    // instead of a wrapped number.
    display.DragSpeed = static_cast<std::uint16_t>(
        std::clamp(ini.readInteger("Display", "DragSpeed", defaults.Display.DragSpeed), 0, DragSpeedMax));
    display.EloDec = ini.readBool("Display", "EloDec", defaults.Display.EloDec);
    display.Xprinc = ini.readInteger("Display", "Xprinc", defaults.Display.Xprinc);
    display.Yprinc = ini.readInteger("Display", "Yprinc", defaults.Display.Yprinc);
    display.Xserv = ini.readInteger("Display", "Xserv", defaults.Display.Xserv);
    display.Yserv = ini.readInteger("Display", "Yserv", defaults.Display.Yserv);
    display.XDial = ini.readInteger("Display", "XDial", defaults.Display.XDial);
    display.Ydial = ini.readInteger("Display", "Ydial", defaults.Display.Ydial);
    display.WDial = ini.readInteger("Display", "WDial", defaults.Display.WDial);
    display.Hdial = ini.readInteger("Display", "Hdial", defaults.Display.Hdial);
    display.HdialI = ini.readInteger("Display", "HdialI", defaults.Display.HdialI);
    // Read here as well as by the start-up, so a save without the windows writes back what was read.
    display.Sortserv = ini.readInteger("Display", "Sortserv", defaults.Display.Sortserv);
    display.Sortmember = ini.readBool("Display", "Sortmember", defaults.Display.Sortmember);
    display.Sortchat = ini.readInteger("Display", "Sortchat", defaults.Display.Sortchat);
}

void loadHelpSoundPlayers(const core::IniFile& ini, const SettingsBlock& defaults) {
    auto& help = Settings.Help;
    help.ToolHint = ini.readBool("Help", "ToolHint", defaults.Help.ToolHint);
    help.MesSpeed = static_cast<std::uint8_t>(ini.readInteger("Help", "MesSpeed", defaults.Help.MesSpeed));
    help.Cancel = ini.readInteger("Help", "Cancel", defaults.Help.Cancel);
    help.HelpPoint = ini.readBool("Help", "HelpPoint", defaults.Help.HelpPoint);
    help.AutoDice = ini.readBool("Help", "AutoDice", defaults.Help.AutoDice);
    help.AutoThrow = ini.readBool("Help", "AutoThrow", defaults.Help.AutoThrow);
    help.AutoPass = ini.readBool("Help", "AutoPass", defaults.Help.AutoPass);
    help.AutoSend = ini.readBool("Help", "AutoSend", defaults.Help.AutoSend);
    // This program shows neither bar, whatever the offline game stored.
    Settings.Display.ToolBar = false;
    Settings.Display.StatusBar = false;

    auto& sound = Settings.Sound;
    sound.Actif = ini.readBool("Sound", "Actif", defaults.Sound.Actif);
    // A bit mask that categoryOn tests, with category 1 in the lowest bit: a value of 5 turns on
    // categories 1 and 3.
    sound.Digit = ini.readInteger("Sound", "Digit", defaults.Sound.Digit);
    sound.Beep = ini.readBool("Sound", "Beep", defaults.Sound.Beep);
    sound.BeepI = ini.readBool("Sound", "BeepI", defaults.Sound.BeepI);
    sound.BeepM = ini.readBool("Sound", "BeepM", defaults.Sound.BeepM);

    // White has index 1 and Black index 2 in both player arrays; index 0 is not filled here.
    PlayerNames[1] = ini.readString("Players", "White", "Blanc");
    PlayerNames[2] = ini.readString("Players", "Black", "Noir");
    IsComputer[1] = ini.readBool("Players", "ComputerW", false);
    IsComputer[2] = ini.readBool("Players", "ComputerB", false);
    Settings.Players.OneWhite = ini.readBool("Players", "OneWhite", defaults.Players.OneWhite);

    // Index 0 has no key. Saving walks the same range, so both must keep starting at 1.
    for (std::size_t i = 1; i < ListColors.size(); ++i)
        ListColors[i] = ini.readInteger("Color", std::to_string(i), DefaultListColors[i]);
}

void loadPrintAndFolders(const core::IniFile& ini, const SettingsBlock& defaults) {
    auto& print = Settings.Print;
    print.Size = ini.readInteger("Print", "Size", defaults.Print.Size);
    // A stored 0 becomes one column and a stored 9 becomes five.
    print.Col =
        std::clamp(ini.readInteger("Print", "Col", defaults.Print.Col), PrintColumnsMin, PrintColumnsMax);
    print.Player = ini.readBool("Print", "Player", defaults.Print.Player);
    print.Baord = ini.readBool("Print", "Baord", defaults.Print.Baord);
    print.Moves = ini.readBool("Print", "Moves", defaults.Print.Moves);
    print.Orient = ini.readInteger("Print", "Orient", defaults.Print.Orient);
    print.Font = core::cutTo(ini.readString("Print", "Font", defaults.Print.Font), 60);
    print.Gray = ini.readBool("Print", "Gray", defaults.Print.Gray);
    print.ExpCadre = ini.readBool("Print", "ExpCadre", defaults.Print.ExpCadre);
    print.ExpL = ini.readInteger("Print", "ExpL", defaults.Print.ExpL);
    print.ExpH = ini.readInteger("Print", "ExpH", defaults.Print.ExpH);
    // The empty read default makes a missing key look like an empty one, and firstCharOr then
    // supplies the default character for both.
    print.PionB = firstCharOr(ini.readString("Print", "PionB", ""), defaults.Print.PionB);
    print.PionN = firstCharOr(ini.readString("Print", "PionN", ""), defaults.Print.PionN);

    Settings.Directories.Save = ini.readString("Directories", "Save", "");
    Settings.Directories.Position = ini.readString("Directories", "Position", "");

    // Cleared first, so that a path present after the search can only come from the search. A path
    // left by an earlier load would otherwise pass for a find and keep the file's value from being
    // read.
    Settings.Browser.Path.clear();
    if (Hooks.findDefaultBrowser) Hooks.findDefaultBrowser();
    if (Settings.Browser.Path.empty()) Settings.Browser.Path = ini.readString("Browser", "Path", "");
}

void loadNetAndPreferences(const core::IniFile& ini, const SettingsBlock& defaults) {
    LoginName = core::cutTo(ini.readString("Net", "Login", ""), LoginNameMax);
    // The protected form is turned back into plain text before the cut, because the length limit
    // is meant for the password itself and a shortened protected form could not be turned back.
    LoginPassword =
        core::cutTo(platform::unprotectSecret(ini.readString("Net", "Pass", "")), LoginPasswordMax);
    AskPass = ini.readBool("Net", "AskPass", true);
    // Taken as it stands for now: the number of servers is not known until loadServerList has run,
    // and that routine corrects an index outside the list.
    DefaultServer = ini.readInteger("Net", "DefaultServer", 0);
    auto& net = Settings.Net;
    net.GetMess = ini.readBool("Net", "GetMess", defaults.Net.GetMess);
    net.IdPub = core::cutTo(ini.readString("Net", "IdPub", ""), 50);
    // Port 0 is not accepted here, unlike in a server entry: 0 becomes 1, and 70000 becomes 65535.
    net.PubPort = std::clamp(ini.readInteger("Net", "PubPort", 80), 1, 65535);
    // Set without reading the file, so each load turns it on whatever was stored.
    net.SortList = true;
    net.DefaultMatch = ini.readInteger("Net", "DefaultMatch", defaults.Net.DefaultMatch);

    auto& pref = Settings.Pref;
    pref.Attente = ini.readBool("Pref", "Attente", defaults.Pref.Attente);
    pref.Dial = ini.readBool("Pref", "Dial", defaults.Pref.Dial);
    pref.Class = ini.readBool("Pref", "Class", defaults.Pref.Class);
    pref.Localisation = ini.readBool("Pref", "Localisation", defaults.Pref.Localisation);
    pref.Unfinished = ini.readBool("Pref", "Unfinished", defaults.Pref.Unfinished);
}

void saveDisplayColorsHelpSound(core::IniFile& ini) {
    // Of the rules, only this one is written. The others, and the players' names and computer
    // flags that loading reads, keep what the file holds.
    ini.writeBool("Rules", "Notation", Settings.Rules.Notation);
    ini.writeString("Browser", "Path", Settings.Browser.Path);
    // When a kept choice holds a value, that value goes to the file and the one in force does not;
    // when it is empty, the variable in force is written.
    const StoredChoices& kept = KeptChoices;
    ini.writeInteger("Display", "ResolutionN", kept.themeChar.value_or(ThemeChar) - '0');
    // A NextLanguage of 0 counts as no choice, and the current language is written. Otherwise the
    // new language reaches the file while Language itself stays unchanged for this run.
    ini.writeInteger("Display", "Langage", NextLanguage != 0 ? NextLanguage : Language);
    const auto& display = Settings.Display;
    ini.writeBool("Display", "Coord", kept.coord.value_or(display.Coord));
    ini.writeBool("Display", "Drag", display.Drag);
    // Loading sets both bars to false, so unless other code turns them on, these two writes
    // replace whatever the file held.
    ini.writeBool("Display", "ToolBar", display.ToolBar);
    ini.writeBool("Display", "StatusBar", display.StatusBar);
    ini.writeBool("Display", "Inverse", display.Inverse);
    ini.writeInteger("Display", "DragSpeed", display.DragSpeed);
    ini.writeBool("Display", "EloDec", display.EloDec);
    ini.writeInteger("Display", "Xprinc", display.Xprinc);
    ini.writeInteger("Display", "Yprinc", display.Yprinc);
    ini.writeInteger("Display", "Xserv", display.Xserv);
    ini.writeInteger("Display", "Yserv", display.Yserv);
    // Without a chat window these keys are skipped, so the bounds stored by an earlier run stay in
    // the file.
    if (Hooks.chatWindowExists && Hooks.chatWindowExists()) {
        ini.writeInteger("Display", "XDial", display.XDial);
        ini.writeInteger("Display", "Ydial", display.Ydial);
        ini.writeInteger("Display", "WDial", display.WDial);
        ini.writeInteger("Display", "Hdial", display.Hdial);
        ini.writeInteger("Display", "HdialI", display.HdialI);
    }
    for (std::size_t i = 1; i < ListColors.size(); ++i)
        ini.writeInteger("Color", std::to_string(i), ListColors[i]);

    const auto& help = Settings.Help;
    ini.writeBool("Help", "ToolHint", help.ToolHint);
    ini.writeInteger("Help", "MesSpeed", help.MesSpeed);
    ini.writeInteger("Help", "Cancel", help.Cancel);
    ini.writeBool("Help", "HelpPoint", help.HelpPoint);
    ini.writeBool("Help", "AutoDice", help.AutoDice);
    ini.writeBool("Help", "AutoThrow", help.AutoThrow);
    ini.writeBool("Help", "AutoSend", help.AutoSend);
    ini.writeBool("Help", "AutoPass", help.AutoPass);

    const auto& sound = Settings.Sound;
    ini.writeBool("Sound", "Actif", sound.Actif);
    ini.writeInteger("Sound", "Digit", sound.Digit);
    ini.writeBool("Sound", "Beep", sound.Beep);
    ini.writeBool("Sound", "BeepI", sound.BeepI);
    ini.writeBool("Sound", "BeepM", sound.BeepM);
}

void saveWindowsPrintFolders(core::IniFile& ini) {
    ini.writeInteger("Display", "Sortserv", Settings.Display.Sortserv);
    ini.writeInteger("Display", "Sortchat", Settings.Display.Sortchat);
    ini.writeBool("Display", "SortMember", Settings.Display.Sortmember);
    // The hook receives the same IniFile object, so its widths belong to the changes that
    // SaveSettings flushes at the end.
    if (Hooks.saveHeaderWidths) Hooks.saveHeaderWidths(ini);

    const auto& pref = Settings.Pref;
    ini.writeBool("Pref", "Attente", pref.Attente);
    ini.writeBool("Pref", "Dial", pref.Dial);
    ini.writeBool("Pref", "Class", pref.Class);
    ini.writeBool("Pref", "Localisation", pref.Localisation);
    ini.writeBool("Pref", "Unfinished", pref.Unfinished);

    const auto& print = Settings.Print;
    ini.writeInteger("Print", "Size", print.Size);
    ini.writeInteger("Print", "Col", print.Col);
    ini.writeBool("Print", "Player", print.Player);
    ini.writeBool("Print", "Baord", print.Baord);
    ini.writeBool("Print", "Moves", print.Moves);
    ini.writeInteger("Print", "Orient", print.Orient);
    ini.writeString("Print", "Font", print.Font);
    ini.writeBool("Print", "Gray", print.Gray);
    ini.writeBool("Print", "ExpCadre", print.ExpCadre);
    ini.writeInteger("Print", "ExpL", print.ExpL);
    ini.writeInteger("Print", "ExpH", print.ExpH);
    // Stored as a text of length one, the form from which firstCharOr takes the character when
    // loading.
    ini.writeString("Print", "PionB", std::string(1, print.PionB));
    ini.writeString("Print", "PionN", std::string(1, print.PionN));

    ini.writeString("Directories", "Save", Settings.Directories.Save);
    ini.writeString("Directories", "Position", Settings.Directories.Position);
}

void saveNetAndServers(core::IniFile& ini) {
    ini.writeString("Net", "Login", LoginName);
    // Here a true AskPass means that the password is kept, in protected form. When it is false an
    // empty value is written, since merely skipping the key would leave an earlier password in the
    // file.
    ini.writeString("Net", "Pass", AskPass ? platform::protectSecret(LoginPassword) : std::string());
    ini.writeBool("Net", "AskPass", AskPass);
    // Without a kept password, the welcome screen's temporary login keeps none either.
    if (!AskPass) {
        ini.writeString("Net", "Logintemp", "");
        ini.writeString("Net", "Passtemp", "");
    }
    ini.writeInteger("Net", "DefaultServer", DefaultServer);
    ini.writeBool("Net", "GetMess", Settings.Net.GetMess);
    ini.writeInteger("Net", "DefaultMatch", Settings.Net.DefaultMatch);
    ini.writeBool("Net", "SortList", Settings.Net.SortList);
    if (Hooks.bannerClientExists && Hooks.bannerClientExists())
        ini.writeString("Net", "IdPub", Settings.Net.IdPub);

    // Keys of the server list beyond these are left as they are.
    for (int i = 0; i < ServerCount && i < static_cast<int>(ServerListSize); ++i) {
        const ServerEntry& entry = ServerList[static_cast<std::size_t>(i)];
        // The key is the position in the list, "0" for the first entry, whatever key the entry was
        // read under. The parts are joined in the order in which parseServerEntry splits them; a
        // name or host it produced holds no comma, so the text splits the same way again.
        ini.writeString(ServerSection, std::to_string(i),
                        entry.Name + "," + entry.Host + "," + std::to_string(entry.Port));
    }
}

} // namespace

namespace foundation {

// The two parts are joined without a separator, so LocalDir has to end with one. The path is built
// at each call and follows a change of LocalDir.
std::string settingsFilePath() {
    return LocalDir + SettingsFileName;
}

// Replaces the whole set: a hook left empty in the new set also switches off the one installed
// before.
void installSettingsHooks(SettingsHooks hooks) {
    Hooks = std::move(hooks);
}

} // namespace foundation

void LoadSettings() {
    const core::IniFile ini(foundation::settingsFilePath());
    // Passed to the helpers as a constant, so they all fall back on the same built-in values.
    const SettingsBlock defaults;
    loadRulesAndDisplay(ini, defaults);
    loadHelpSoundPlayers(ini, defaults);
    loadPrintAndFolders(ini, defaults);
    loadNetAndPreferences(ini, defaults);
    loadServerList(ini);
    // Filled in after reading, so a missing key and an empty one both get a folder under LocalDir.
    // The next save writes the full path to the file.
    if (Settings.Directories.Position.empty()) Settings.Directories.Position = LocalDir + "POS/";
    if (Settings.Directories.Save.empty()) Settings.Directories.Save = LocalDir + "SAVE";
}

void SaveSettings() {
    // The helpers below take their values from the settings variables, so choices collected any
    // later would miss this save.
    if (Hooks.collectWindowSettings) Hooks.collectWindowSettings();
    core::IniFile ini(foundation::settingsFilePath());
    saveDisplayColorsHelpSound(ini);
    saveWindowsPrintFolders(ini);
    saveNetAndServers(ini);
    // Comes last, so that the changes of all three helpers go out together.
    ini.flush();
}

void LoadHeaderWidths(core::IniFile& Ini, const std::string& Section, HeaderSections& Header) {
    for (int i = 0; i < Header.sectionCount(); ++i) {
        // The read default of 0 makes a missing key look like a stored 0. The loop follows the
        // header's own sections, so the columns must exist before the call, and keys beyond them
        // are not read.
        const int width = Ini.readInteger(Section, std::to_string(i), 0);
        if (width != 0) Header.setSectionWidth(i, width);
    }
}

// Uses the section index as the key, as LoadHeaderWidths does. A width of 0 is written too, and
// the next load then leaves that column alone.
void SaveHeaderWidths(core::IniFile& Ini, const std::string& Section, const HeaderSections& Header) {
    for (int i = 0; i < Header.sectionCount(); ++i)
        Ini.writeInteger(Section, std::to_string(i), Header.sectionWidth(i));
}

// With the Section "List" the widths come from "List2", so a plain and a sortable header can use
// the same name without mixing their widths.
void LoadSortHeaderWidths(core::IniFile& Ini, const std::string& Section, HeaderSections& Header) {
    LoadHeaderWidths(Ini, Section + "2", Header);
}

// Must use the same suffix as LoadSortHeaderWidths, or the saved widths would not be found again.
void SaveSortHeaderWidths(core::IniFile& Ini, const std::string& Section, const HeaderSections& Header) {
    SaveHeaderWidths(Ini, Section + "2", Header);
}
