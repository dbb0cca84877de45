#pragma once

// The server's command line: where it listens and keeps its data, and the knobs that let tests put
// the server into each of the situations the client must handle.

#include "tools/localserver/password.h"
#include "tools/localserver/rating.h"

#include <optional>
#include <string>
#include <vector>

namespace localserver {

enum class IdentificationMode {
    Immediate, // a new account is identified at once ("#Err:1100")
    Mailed     // a number is "mailed" ("#Err:1020") and must be given back with "@Id:"
};

struct SeedAccount {
    std::string name, password;
    int level = 0;
};

inline constexpr int DefaultMaxConnections = 4000;

struct ServerOptions {
    int port = 5000;
    int controlPort = -1; // the test-control port: -1 none, 0 any free port
    std::string dataDir;
    std::string logFile; // every line in and out, when set

    // What the server announces and accepts.
    int serverVersion = 20;
    int minClientCode = 0;    // older client codes are refused ("#Err:7"); 0 accepts all
    int latestClientCode = 0; // older ones are told of an upgrade; 0 never
    std::string upgradeDate = "01/01/30", upgradeText;
    IdentificationMode identification = IdentificationMode::Immediate;
    std::string fixedIdNumber; // the number every new account gets, when set
    bool signup = true;        // account creation open ("#Err:2001" when closed)

    // Policy choices the client leaves to the server.
    int playingState = 1;             // the state code of a player in a match (1, or 2 as "watching" uses)
    bool pushUnfinished = true;       // the unfinished-match list follows the login reply
    std::optional<RatedLimits> rated; // sent as "#Rated:" and used, when given
    std::string pub;                  // ticker texts sent as "#Pub:", when given
    std::string servPub;       // the address "#ServPub:" gives (banner host:minutes:site); none when empty
    int inviterRole = 0;       // the role the inviter plays (0 or 1)
    int absentAfter = -1;      // an opponent offline this many seconds counts as absent; -1 never
    int keepAlive = 0;         // seconds between "#V:" keep-alives; 0 none
    bool watchDeferral = true; // a watcher joins only at a saved position with nothing in flight

    HashCost hashCost = HashCost::Interactive;
    int hashThreads = 2;
    // Connections held at once; 0 takes DefaultMaxConnections, kept below the descriptor limit.
    int maxConnections = 0;
    int loginTimeout = 120;    // seconds a connection may stay silent before it has logged in; 0 never
    int takeoverSilence = 30;  // a session silent this long is asked whether it still lives when its
                               // account logs in again
    int probeWaitMs = 5000;    // how long its answer may take before the new login takes over
    int matchesPerMinute = 20; // matches one account may start in a minute
    int unfinishedCap = 200;   // unfinished matches one account may keep against the computer
    int mailsPerMinute = 20;   // messages one account may send in a minute
    int mailsPerSender = 20;   // unread messages one sender may hold in one mailbox
    std::vector<SeedAccount> seedAccounts; // created at start when missing

    RatedLimits ratedLimits() const { return rated.value_or(DefaultRatedLimits); }
};

// The default data directory: ${XDG_DATA_HOME:-~/.local/share}/brevalune/server.
std::string defaultDataDir();

// Parses the command line into `options`; the error text, or nothing. "--help" gives the usage text
// as the error with `help` set.
std::optional<std::string> parseOptions(int argc, const char* const* argv, ServerOptions& options,
                                        bool& help);

std::string usageText();

} // namespace localserver
