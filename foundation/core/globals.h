#pragma once

// The process-wide state block. The program has one thread: the engine, the board window, the network
// client and the lobby read and write these variables directly. Texts are Windows-1252 byte strings.
// Arrays indexed by side have three entries so that side 1 and side 2 index them directly; entry 0
// is unused. Strings with a stated maximum are cut to it by their writers (core::cutTo).
// The checker table (`Checkers`), the game record and the computer profiles live with their types in
// the engine and the foundation.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// ---- Directories and start-up facts ------------------------------------------------------------------

extern std::string AppDir;       // folder of the program file, ending in '/'; the read-only DATA/ is under it
extern std::string LocalDir;     // local data folder: the settings file and the user's DATA/, ending in '/'
extern bool SettingsFileMissing; // the program folder held no settings file at start
extern std::string TranslationArchive;
extern std::string ProgramVersion; // at most 3 characters
extern bool ScreenFontInstalled;

inline constexpr const char* SettingsFileName = "QUORVA.INI";
inline constexpr std::size_t ProgramVersionMax = 3;

// ---- Game state ----------------------------------------------------------------------------------------

// Steps of the game-flow state machine.
enum GameStateCode : std::uint8_t {
    StateTurnStart = 0,
    StateMoving = 1,
    StateGameWon = 2,
    StateBetweenGames = 3,
    StateTurnLost = 5,
    StateGameReady = 6,
    StateResultShown = 7,
};

extern std::uint8_t GameState;
extern std::uint8_t SideToPlay; // 1 or 2; from state 2 on: the winner
// Dice[1] and Dice[2]: the turn's dice, 0 = not rolled or already used; Dice[3]: the die selected for
// the move preview.
extern std::array<std::uint8_t, 4> Dice;
extern std::uint8_t SelectedDie; // 1 or 2: the die the next checker move uses
extern bool DoublesRolled;
extern std::uint8_t MovesThisTurn;           // 0..4
extern bool ForcedPlay;                      // the roll allows exactly one play
extern bool LargerDieOnly;                   // only the larger die may be played
extern std::array<std::uint8_t, 3> BarCount; // checkers on the bar, per side
extern std::array<std::uint8_t, 3> OffCount; // checkers borne off, per side
extern std::uint16_t CubeValue;              // 1, 2, 4 .. 128
extern std::uint8_t CubeOwner;               // 0 centred, 1 or 2 the owning side
extern int MaxCube;
extern bool JacobyRule;
extern bool NoBeaverRule;
extern bool MatchMode;
extern int MatchLength; // points of the match; UnlimitedMatch = no limit
extern std::array<int, 3> MatchScores;
extern bool CrawfordGame;
extern std::array<std::string, 3> PlayerNames;
extern std::array<bool, 3> IsComputer;
extern int DiceSeed;
extern int TurnSeed; // the dice seed as it was before the current turn's roll
extern bool OpeningRoll;
extern bool
    NoDoubleBeforeRoll; // a resumed turn had rolled before it was interrupted: no cube before the roll

inline constexpr int UnlimitedMatch = 9999;

// What the current step is doing and what started it.
extern bool GameBusy;
extern bool EngineThinking;
extern bool LeftClick;
extern bool RightClick;
extern std::array<int, 2> ClickPos; // board coordinates of the click that started the step
extern int MoveConfirmAnswer;       // end-of-turn confirmation: 0 pending, 1 send, 2 take back
extern int
    ResignState; // 0 none; -10 waiting for the answer; -n own resignation of n accepted; +n the opponent's
extern int ResignPoints;
extern bool GameOver; // the game ended by a dropped cube or a resignation
extern bool AutoFinish;
extern bool ReplayStepped; // the record was stepped back; the step resumes from its current node
extern bool StopWaiting;
extern bool ReopenLobby;
extern bool ContinueAfterGame;
extern bool SaveAcknowledged;
extern bool FirstPositionStored; // the first position of the match in progress is stored on the server

// ---- Online session -------------------------------------------------------------------------------------

extern int RemoteSide;           // side played by the network opponent, 0 = none
extern std::string OpponentName; // an online game is on while it is not empty
extern std::string PeerId;
extern bool Watching;
extern bool Connected;
extern std::string PositionText; // last position text received for a resumed or watched match
extern int CurrentMatchNo;       // -1 = none
extern int ServerVersion;
extern int SysopLevel; // 0 ordinary user, 1 full operator, other values a limited operator
extern std::string StatusText;
extern std::array<std::string, 16> TickerTexts; // entries 1..15, an empty entry ends the list
extern std::string WebSiteUrl;

inline constexpr std::size_t OpponentNameMax = 40;
inline constexpr std::size_t PeerIdMax = 40;
inline constexpr std::size_t TickerTextMax = 60;
inline constexpr std::size_t WebSiteUrlMax = 120;
inline constexpr std::size_t TickerTextCount = 15;
// The entry the lobby's ticker shows; 0 before the first (the "Pub:" reply starts it again).
extern int TickerIndex;
// The text of the next ticker entry, TickerIndex advanced; an empty entry starts again at entry 1.
std::string NextTickerText();

// The reserved login of the computer player: a match against it is played by the local engine.
inline constexpr const char* ComputerOpponentName = "Quorvalindo";

// ---- Settings --------------------------------------------------------------------------------------------

struct ServerEntry {
    std::string Name; // at most 50 characters
    std::string Host; // at most 20 characters
    int Port = 0;
};

inline constexpr std::size_t ServerNameMax = 50;
inline constexpr std::size_t ServerHostMax = 20;
inline constexpr std::size_t ServerListSize = 6;
inline constexpr std::size_t LoginNameMax = 20;
inline constexpr std::size_t LoginPasswordMax = 20;

// The settings read from the settings file, grouped by section and named by key (the setting
// "Help/MesSpeed" is `Settings.Help.MesSpeed`). The member initialisers are the defaults that apply
// when the file or the key is missing.
struct SettingsBlock {
    struct RulesSection {
        int VidoMax = 8;
        bool NoBeaver = true;
        bool Gammon = true;
        bool Notation = true; // French board coordinates and notation
    } Rules;
    struct DisplaySection {
        bool Coord = true;
        bool Drag = true;
        bool ToolBar = false;
        bool StatusBar = false;
        bool Inverse = false;
        std::uint16_t DragSpeed = 15;
        bool EloDec = true;
        int Xprinc = -1, Yprinc = -1;
        int Xserv = -1, Yserv = -1;
        int XDial = -1, Ydial = -1, WDial = 350, Hdial = 480;
        int HdialI = 240;
        int Sortserv = 1;
        bool Sortmember = true;
        int Sortchat = 1;
    } Display;
    struct HelpSection {
        bool ToolHint = true;
        std::uint8_t MesSpeed = 4; // life of a transient note in half-seconds, 0 = no notes
        int Cancel = 2;
        bool HelpPoint = true;
        bool AutoDice = true;
        bool AutoThrow = false;
        bool AutoPass = true;
        bool AutoSend = false;
    } Help;
    struct SoundSection {
        bool Actif = true;
        int Digit = 255; // bit n-1 set: sound category n plays
        bool Beep = false;
        bool BeepI = false;
        bool BeepM = false;
    } Sound;
    struct PlayersSection {
        bool OneWhite = true;
    } Players;
    struct PrintSection {
        int Size = 100;
        int Col = 3;
        bool Player = true;
        bool Baord = true;
        bool Moves = false;
        int Orient = 1;
        std::string Font = "Arial"; // at most 60 characters
        bool Gray = false;
        bool ExpCadre = false;
        int ExpL = 640, ExpH = 480;
        char PionB = 'X'; // side 2's checkers in the text diagram
        char PionN = 'O'; // side 1's checkers in the text diagram
    } Print;
    struct DirectoriesSection {
        std::string Save;
        std::string Position;
    } Directories;
    struct BrowserSection {
        std::string Path;
    } Browser;
    struct NetSection {
        bool GetMess = true;
        std::string IdPub; // at most 50 characters
        int PubPort = 80;  // the port of the banner servers
        int DefaultMatch = 1;
        bool SortList = true;
    } Net;
    struct PrefSection {
        bool Attente = false;
        bool Dial = false;
        bool Class = false;
        bool Localisation = true;
        bool Unfinished = true;
    } Pref;
};

extern SettingsBlock Settings;

// The user's own choices where the program runs for a while with something else in their place: the
// compact layout forces the point numbers off and a theme that fits it, and a
// damaged theme is replaced by the other standard one. SaveSettings writes these choices, not what is
// in use, so that the next normal start (or the repaired theme) is what the user chose. A new choice
// of the user drops the kept one.
struct StoredChoices {
    std::optional<bool> coord;
    std::optional<char> themeChar;
};
extern StoredChoices KeptChoices;

extern std::uint8_t Language;     // 1 French, 2 English, 3 Spanish, 0 = ask at start
extern std::uint8_t NextLanguage; // the language chosen for the next start
extern char ThemeChar;            // '0' = theme chosen automatically, else '1'..'5'
extern std::string LoginName;
extern std::string LoginPassword;
extern bool AskPass; // the password is kept in the settings file
extern int DefaultServer;
extern std::array<ServerEntry, ServerListSize> ServerList;
extern int ServerCount;
extern std::array<std::int32_t, 11> ListColors; // entries 1..10: colours of the kinds of list rows

// The colours of the list rows when the settings file names none (blue in the high byte, red in the low).
inline constexpr std::array<std::int32_t, 11> DefaultListColors = {
    0, 0, 8421504, 8421504, 255, 0, 8421504, 12632256, 8421504, 0, 16711935};

// ---- Start-up ---------------------------------------------------------------------------------------------

// Puts every variable of the block at its start value: the directories from the program file's path,
// a fresh clock seed for the platform generator and the first dice seed drawn from it.
void InitGlobalState(const std::string& programFilePath);

// Puts every variable of the block (directories included) back at its start value without touching
// the platform generator; tests use it to start from a known state.
void ResetGlobalState();
