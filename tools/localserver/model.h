#pragma once

// What the server keeps about its players and matches. The store persists these records; the game
// server holds every account and match in memory and writes each change through to the store.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

// The computer player's reserved name: its matches are played by the client's own engine, and no
// account may take the name in any case.
inline constexpr const char* ComputerName = "Quorvalindo";
// Account id standing for the computer player in a match.
inline constexpr std::int64_t ComputerId = 0;

// The 26 board letters of the starting position. The position is symmetric, so a start-of-game save
// holds them whichever side wrote it.
inline constexpr const char* StartingBoard = "PNPPPPUPSPPPKUPPPMPKPPPPRP";

// A save written at the very start of a game. Resuming or watching from it would give the turn to the
// wrong side, so the server treats it as "no position yet".
inline bool isStartOfGameSave(const std::string& position) {
    return position.size() >= 27 && position.compare(1, 26, StartingBoard) == 0;
}

// Lengths: 1..21 points, or unlimited.
inline constexpr int UnlimitedLength = 9999;
inline constexpr int MaxPointsLength = 21;

struct Account {
    std::int64_t id = 0;
    std::string name;         // canonical spelling; looked up by nameKey
    std::string passwordHash; // libsodium's encoded hash, never the password
    std::string email;
    bool identified = true;
    std::string idNumber; // the eight characters mailed for identification
    int level = 0;        // operator level: 0 none, 1 full, 2 limited
    bool member = false;
    bool banned = false;
    int muted = 0; // 0 free, 1 no general chat, 2 no messages at all
    bool invisible = false;
    // The visit card, free texts as the client escaped them.
    std::string cardName, free1, sex = " ", free2, options = "TTFTT", country, further, location;
    double rating = 1500.0;
    int experience = 0;
    double oldRating = 1500.0; // before the last rated match
    int won = 0, lost = 0, other = 0;
    std::time_t lastSeen = 0;
    std::string lastAddress, lastInfo;
    bool generalChat = true;
    std::string userMessage; // shown at the next logins
    std::time_t created = 0;
};

enum class MatchStatus { Active = 0, Unfinished = 1, Finished = 2, Deleted = 3 };

struct Match {
    int no = 0;
    std::array<std::int64_t, 2> player{}; // by role; ComputerId for the computer player
    int length = 0;
    std::array<int, 2> score{}; // by role
    bool crawford = false;      // the current or next game is the Crawford game
    std::string position;       // the last saved position text, verbatim
    std::time_t positionDate = 0;
    bool gameOverSinceSave = false;
    MatchStatus status = MatchStatus::Active;
    std::array<bool, 2> absent{}; // flagged to be finished against the local engine
    bool rated = false;
    std::time_t started = 0, ended = 0;

    // Not persisted: the live side of a match.
    bool dirty = false;                // game traffic relayed since the last save
    int lastSender = -1;               // the role whose game traffic was relayed last, or -1
    std::array<int, 2> attached{};     // session ids of the players in it, 0 when none
    std::vector<int> watchers;         // session ids
    std::vector<int> deferredWatchers; // waiting for a position with nothing in flight
    int cappedScore = -1;              // from the last "@EndG2:"
    bool againstAbsent = false;        // resumed by one player against the engine for the other
    std::array<std::optional<std::array<int, 2>>, 2> reported; // each player's last "@EndG:" scores
    int awaitedConfirmation = -1; // the role whose report must confirm the decided result, or -1

    bool isComputerMatch() const { return player[1] == ComputerId || player[0] == ComputerId; }
    int roleOf(std::int64_t account) const {
        return player[0] == account ? 0 : player[1] == account ? 1 : -1;
    }
};

struct MailItem {
    std::int64_t id = 0;
    std::string sender;
    std::time_t sent = 0;
    std::string text;
};

struct HistoryItem {
    std::time_t at = 0;
    std::string opponent;
    int own = 0, opp = 0, length = 0;
    std::string ownRating, oppRating; // "<rating>/<experience>" after the match
    int flag = 0;                     // 0 plain, 1 deleted, 2 against the computer
};

} // namespace localserver
