/*
 * Turns the command line into a ServerOptions and holds the usage text. Arguments are read from
 * left to right as pairs of name and value, with help as the one exception that stands alone. Each
 * value is checked before it is stored, and the first bad one ends the parse with an error text.
 * What earlier pairs stored stays in place then, so a caller should not use the options after an
 * error. When an option that holds one value is repeated, the last one wins.
 */
#include "tools/localserver/options.h"

#include "tools/localserver/wire.h"

#include <cstdlib>

namespace localserver {

namespace {

// The comparison is exact, so "On" or "TRUE" gives no value, which needFlag turns into an error.
std::optional<bool> onOff(std::string_view value) {
    if (value == "on" || value == "yes" || value == "1") return true;
    if (value == "off" || value == "no" || value == "0") return false;
    return std::nullopt;
}

} // namespace

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A variable that is set but empty counts as unset, so the path never starts at the root by
    // accident.
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Without a usable HOME the path becomes relative to the working directory:
        // "./.local/share/brevalune/server".
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/brevalune/server";
}

// The defaults named here are plain text, separate from the initial values in ServerOptions; a
// change to one has to be made in the other as well.
std::string usageText() {
    return "usage: brevalune-server [options]\n"
           "  --port N               game port on 127.0.0.1 (default 5000; 0 = any free port)\n"
           "  --data DIR             data directory (default $XDG_DATA_HOME/brevalune/server)\n"
           "  --control-port N       test-control port on 127.0.0.1 (0 = any free port; default none)\n"
           "  --log-file PATH        append every line in and out to PATH\n"
           "  --add-account NAME:PASSWORD[:LEVEL]   create the account at start when missing\n"
           "  --server-version N     version announced with #Ver: (default 20)\n"
           "  --min-client N         refuse older client codes with #Err:7\n"
           "  --latest-client N      tell older client codes of an upgrade\n"
           "  --upgrade-date DD/MM/YY, --upgrade-text TEXT   the upgrade notice\n"
           "  --identification immediate|mailed   new accounts (default immediate)\n"
           "  --id-number XXXXXXXX   the identification number every new account gets\n"
           "  --signup on|off        account creation (default on)\n"
           "  --playing-state 1|2    state code of a player in a match (default 1)\n"
           "  --push-unfinished on|off   unfinished matches sent after the login (default on)\n"
           "  --rated A:B:C:D        rated-pairing limits, also sent as #Rated:\n"
           "  --pub TEXT             ticker texts (separated by @) sent as #Pub:\n"
           "  --servpub off|on|ADDR  send #ServPub: with ADDR (host:minutes:site); on names\n"
           "                         127.0.0.1, from which no banner is fetched (default off)\n"
           "  --inviter-role 0|1     role of the inviter (default 0)\n"
           "  --absent-after SECONDS an opponent offline that long counts as absent (default never)\n"
           "  --keepalive SECONDS    send #V: that often (default never)\n"
           "  --watch-deferral on|off    join watchers only at a quiet saved position (default on)\n"
           "  --hash-cost min|interactive|moderate   password hashing work (default interactive)\n"
           "  --max-connections N    connections held at once (default 4000, or less to stay below the\n"
           "                         descriptor limit)\n"
           "  --login-timeout SECONDS   close a connection silent that long before its login (default 120)\n"
           "  --takeover-silence SECONDS   a login may take over a session silent that long that does\n"
           "                         not answer a ping (default 30)\n";
}

// The result is empty on success. Help also comes back as text, so the caller must look at `help`
// to tell it from a real error.
std::optional<std::string> parseOptions(int argc, const char* const* argv, ServerOptions& options,
                                        bool& help) {
    help = false;
    // Set before the loop so that a later --data can replace it.
    options.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Tested before the check for a value, because help takes none. It counts only where a
        // name is expected: in "--data --help" it is taken as the directory.
        if (name == "--help" || name == "-h") {
            help = true;
            return usageText();
        }
        // This comes before the name is looked at, so an unknown option in last place is reported
        // as lacking a value.
        if (i + 1 >= argc) return "option " + name + " needs a value";
        // The increment consumes the value, and the loop's own increment then moves on to the next
        // name.
        const std::string value = argv[++i];
        // Both readings are tried on each value, whatever the option. A failed one does no harm by
        // itself, since only needNumber and needFlag turn it into an error; "1" is valid as
        // either.
        const std::optional<int> number = toInt(value);
        const std::optional<bool> flag = onOff(value);
        // Both limits are included, and the target is written only after the check, so a refused
        // value leaves the default as it was.
        auto needNumber = [&](int low, int high, int& target) -> std::optional<std::string> {
            if (!number || *number < low || *number > high) return "bad value for " + name + ": " + value;
            target = *number;
            return std::nullopt;
        };
        auto needFlag = [&](bool& target) -> std::optional<std::string> {
            if (!flag) return "bad value for " + name + " (on or off): " + value;
            target = *flag;
            return std::nullopt;
        };
        std::optional<std::string> error;
        if (name == "--port") {
            error = needNumber(0, 65535, options.port);
        } else if (name == "--control-port") {
            error = needNumber(0, 65535, options.controlPort);
        } else if (name == "--data") {
            options.dataDir = value;
        } else if (name == "--log-file") {
            options.logFile = value;
        } else if (name == "--add-account") {
            // The value is split at colons, so neither name nor password can contain one:
            // "ann:pw:1" is an account of level 1, while "ann:p:w:1" has four fields and is
            // refused.
            const std::vector<std::string_view> fields = splitFields(value);
            SeedAccount seed;
            if (fields.size() < 2 || fields.size() > 3) return "bad value for --add-account: " + value;
            seed.name = std::string(fields[0]);
            seed.password = std::string(fields[1]);
            if (fields.size() == 3) {
                const std::optional<int> level = toInt(fields[2]);
                if (!level || *level < 0 || *level > 2) return "bad level in --add-account: " + value;
                seed.level = *level;
            }
            // The account is added only once all its fields have passed. Repeated options add up
            // here instead of replacing each other.
            options.seedAccounts.push_back(seed);
        } else if (name == "--server-version") {
            error = needNumber(1, 1000, options.serverVersion);
        } else if (name == "--min-client") {
            // The upper limit is the largest value of a 32-bit int, so in effect only negative
            // numbers are refused.
            error = needNumber(0, 2147483647, options.minClientCode);
        } else if (name == "--latest-client") {
            error = needNumber(0, 2147483647, options.latestClientCode);
        } else if (name == "--upgrade-date") {
            options.upgradeDate = value;
        } else if (name == "--upgrade-text") {
            options.upgradeText = value;
        } else if (name == "--identification") {
            if (value == "immediate")
                options.identification = IdentificationMode::Immediate;
            else if (value == "mailed")
                options.identification = IdentificationMode::Mailed;
            else
                return "bad value for --identification (immediate or mailed): " + value;
        } else if (name == "--id-number") {
            // The length is counted in bytes, and the characters themselves are not checked.
            if (value.size() != 8) return "--id-number needs eight characters";
            options.fixedIdNumber = value;
        } else if (name == "--signup") {
            error = needFlag(options.signup);
        } else if (name == "--playing-state") {
            error = needNumber(1, 2, options.playingState);
        } else if (name == "--push-unfinished") {
            error = needFlag(options.pushUnfinished);
        } else if (name == "--rated") {
            const std::vector<std::string_view> fields = splitFields(value);
            RatedLimits limits{};
            // The limits are gathered in a local object, so a bad third number cannot leave two
            // new ones in the options. The field count is tested within the loop: "1:2:3" already
            // fails in the first round, and so does a value with five fields.
            for (std::size_t k = 0; k < limits.size(); ++k) {
                const std::optional<int> limit = k < fields.size() ? toInt(fields[k]) : std::nullopt;
                if (fields.size() != 4 || !limit) return "bad value for --rated (A:B:C:D): " + value;
                limits[k] = *limit;
            }
            options.rated = limits;
        } else if (name == "--pub") {
            options.pub = value;
        } else if (name == "--servpub") {
            // "on" names 127.0.0.1, from which the client fetches no banner by itself; an address is sent as
            // given.
            options.servPub = value == "off"  ? std::string()
                              : value == "on" ? "127.0.0.1:5:127.0.0.1"
                                              : value;
        } else if (name == "--inviter-role") {
            error = needNumber(0, 1, options.inviterRole);
        } else if (name == "--absent-after") {
            // The lower limit is -1 because that value means never; 0 is a real waiting time of no
            // seconds.
            error = needNumber(-1, 2147483647, options.absentAfter);
        } else if (name == "--keepalive") {
            // 86400 seconds are one day.
            error = needNumber(0, 86400, options.keepAlive);
        } else if (name == "--watch-deferral") {
            error = needFlag(options.watchDeferral);
        } else if (name == "--hash-cost") {
            if (value == "min")
                options.hashCost = HashCost::Minimum;
            else if (value == "interactive")
                options.hashCost = HashCost::Interactive;
            else if (value == "moderate")
                options.hashCost = HashCost::Moderate;
            else
                return "bad value for --hash-cost (min, interactive or moderate): " + value;
        } else if (name == "--max-connections") {
            // Zero is refused here although the field starts at 0: that value stands for the
            // automatic limit, which is chosen by leaving the option out.
            error = needNumber(1, 1000000, options.maxConnections);
        } else if (name == "--login-timeout") {
            error = needNumber(0, 86400, options.loginTimeout);
        } else if (name == "--takeover-silence") {
            error = needNumber(1, 86400, options.takeoverSilence);
        } else {
            return "unknown option " + name + "\n" + usageText();
        }
        // The branches that use needNumber or needFlag only record their error; it has to be
        // tested here, before the next pair resets it.
        if (error) return error;
    }
    return std::nullopt;
}

} // namespace localserver
