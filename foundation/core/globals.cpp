/*
 * Defines the shared state with its start values, puts it back to them on request, and prepares it
 * at program start. InitGlobalState first resets everything, then derives the directories from the
 * program's path and draws the dice seed, so it has to run before settings are loaded or a game is
 * set up. Each start value stands both at the definition and in ResetGlobalState, and the two must
 * be changed together.
 */
#include "foundation/core/globals.h"

#include "foundation/core/files.h"
#include "foundation/core/random.h"

#include <filesystem>

std::string AppDir;
std::string LocalDir;
bool SettingsFileMissing = false;
std::string TranslationArchive;
std::string ProgramVersion = "3.0";
bool ScreenFontInstalled = false;

std::uint8_t GameState = 0;
// 0 is neither side, so a side has to be set before this is used to pick a player's entry in the
// arrays.
std::uint8_t SideToPlay = 0;
std::array<std::uint8_t, 4> Dice{};
std::uint8_t SelectedDie = 0;
bool DoublesRolled = false;
std::uint8_t MovesThisTurn = 0;
bool ForcedPlay = false;
bool LargerDieOnly = false;
std::array<std::uint8_t, 3> BarCount{};
std::array<std::uint8_t, 3> OffCount{};
std::uint16_t CubeValue = 0;
std::uint8_t CubeOwner = 0;
int MaxCube = 0;
bool JacobyRule = false;
bool NoBeaverRule = false;
bool MatchMode = false;
int MatchLength = 0;
std::array<int, 3> MatchScores{};
bool CrawfordGame = false;
std::array<std::string, 3> PlayerNames;
std::array<bool, 3> IsComputer{};
int DiceSeed = 0;
int TurnSeed = 0;
bool OpeningRoll = false;
bool NoDoubleBeforeRoll = false;

bool GameBusy = false;
bool EngineThinking = false;
bool LeftClick = false;
bool RightClick = false;
std::array<int, 2> ClickPos{};
int MoveConfirmAnswer = 0;
int ResignState = 0;
int ResignPoints = 0;
bool GameOver = false;
bool AutoFinish = false;
bool ReplayStepped = false;
bool StopWaiting = false;
bool ReopenLobby = false;
bool ContinueAfterGame = false;
bool SaveAcknowledged = false;
bool FirstPositionStored = false;

int RemoteSide = 0;
std::string OpponentName;
std::string PeerId;
bool Watching = false;
bool Connected = false;
std::string PositionText;
// Reset must restore -1, not 0, because -1 is the mark for no match.
int CurrentMatchNo = -1;
int ServerVersion = 0;
int SysopLevel = 0;
std::string StatusText;
std::array<std::string, 16> TickerTexts;
int TickerIndex = 0;

// With entries 1 to 3 filled, successive calls from index 0 give 1, 2, 3 and then 1 again, since
// entry 4 is empty. When entry 1 is empty too, the index stays at 1 and the text returned is
// empty.
std::string NextTickerText() {
    ++TickerIndex;
    // The range is tested before the subscript, so stepping from 15 to 16 wraps to 1 without
    // reading past the array.
    if (TickerIndex < 1 || TickerIndex > static_cast<int>(TickerTextCount) ||
        TickerTexts[static_cast<std::size_t>(TickerIndex)].empty())
        TickerIndex = 1;
    return TickerTexts[static_cast<std::size_t>(TickerIndex)];
}
std::string WebSiteUrl;

SettingsBlock Settings;
std::uint8_t Language = 1;
std::uint8_t NextLanguage = 0;
char ThemeChar = '0';
StoredChoices KeptChoices;
std::string LoginName;
std::string LoginPassword;
bool AskPass = true;
int DefaultServer = 0;
std::array<ServerEntry, ServerListSize> ServerList;
int ServerCount = 0;
// A copy of the table, so changing a colour leaves the defaults intact for the next reset.
std::array<std::int32_t, 11> ListColors = DefaultListColors;

// Nothing forces this list to match the definitions: a variable left out here would silently carry
// its old value through a reset.
void ResetGlobalState() {
    AppDir.clear();
    LocalDir.clear();
    SettingsFileMissing = false;
    TranslationArchive.clear();
    ProgramVersion = "3.0";
    ScreenFontInstalled = false;

    GameState = 0;
    SideToPlay = 0;
    Dice = {};
    SelectedDie = 0;
    DoublesRolled = false;
    MovesThisTurn = 0;
    ForcedPlay = false;
    LargerDieOnly = false;
    BarCount = {};
    OffCount = {};
    CubeValue = 0;
    CubeOwner = 0;
    MaxCube = 0;
    JacobyRule = false;
    NoBeaverRule = false;
    MatchMode = false;
    MatchLength = 0;
    MatchScores = {};
    CrawfordGame = false;
    PlayerNames = {};
    IsComputer = {};
    DiceSeed = 0;
    TurnSeed = 0;
    OpeningRoll = false;
    NoDoubleBeforeRoll = false;

    GameBusy = false;
    EngineThinking = false;
    LeftClick = false;
    RightClick = false;
    ClickPos = {};
    MoveConfirmAnswer = 0;
    ResignState = 0;
    ResignPoints = 0;
    GameOver = false;
    AutoFinish = false;
    ReplayStepped = false;
    StopWaiting = false;
    ReopenLobby = false;
    ContinueAfterGame = false;
    SaveAcknowledged = false;
    FirstPositionStored = false;

    RemoteSide = 0;
    OpponentName.clear();
    PeerId.clear();
    Watching = false;
    Connected = false;
    PositionText.clear();
    CurrentMatchNo = -1;
    ServerVersion = 0;
    SysopLevel = 0;
    StatusText.clear();
    TickerTexts = {};
    TickerIndex = 0;
    WebSiteUrl.clear();

    // Assigning a fresh block brings back the member initialisers, so a new setting in the
    // structure needs no line of its own here.
    Settings = SettingsBlock{};
    KeptChoices = StoredChoices{};
    Language = 1;
    NextLanguage = 0;
    ThemeChar = '0';
    LoginName.clear();
    LoginPassword.clear();
    AskPass = true;
    DefaultServer = 0;
    ServerList = {};
    ServerCount = 0;
    ListColors = DefaultListColors;
}

void InitGlobalState(const std::string& programFilePath) {
    ResetGlobalState();
    std::error_code error;
    // Made absolute so that AppDir stays valid if the working directory changes later: "bin/prog"
    // started from "/opt" gives "/opt/bin/".
    std::filesystem::path program = std::filesystem::absolute(programFilePath, error);
    AppDir = core::withTrailingSlash(program.parent_path().string());
    // Both directories start out the same; the local one is a separate variable so that it can be
    // pointed elsewhere afterwards.
    LocalDir = AppDir;
    TranslationArchive = AppDir + "DATA/US.DAT";
    // The lookup ignores ASCII case, so a file named "quorva.ini" also counts as present.
    SettingsFileMissing = !core::fileExists(AppDir + SettingsFileName);
    // Seeding has to precede the draw, or the first dice seed would not depend on the fresh seed.
    Randomize();
    DiceSeed = Random(12345);
}
