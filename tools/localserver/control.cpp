// The test-control interface: line commands, answered by data lines and then "OK" or "ERR <reason>".
//
//   sessions                          one line per connection
//   send <target> <text>              inject <text> + "|" into a session
//   sendraw <target> <text>           inject <text> as it stands
//   drop <target>                     close a connection as if it were lost
//   hold <target> <prefix>            withhold replies beginning with <prefix>
//   release <target> [<prefix>]       send the withheld replies (all, or those of <prefix>)
//   account add <name> <password> [key=value ...]
//   account set <name> key=value ...
//   account show <name> | account list
//   account history <name> key=value ...   a finished match in the history (at, opponent, own, opp,
//                                     length, rating, opprating, flag)
//   match add <player0> <player1> <length> [key=value ...]   (prints the number)
//   match set <no> key=value ... | match show <no> | match list
//   mail add <to> <from> <text> | mail show <name>
//   invitations                       pending invitations
//   idnumber [<name>]                 the last identification number handed out (or a player's)
//   option <name> <value>             change a knob of the running server
//   log [<from>] | log clear          the traffic log from entry <from> on
//   seed players <count> [<prefix>]   that many players online, each a session without a connection
//   stop                              shut the server down
//
// A <target> is a session number, a relay id ("S3") or a player's name. Texts use "\xHH" for any byte
// (and "\\" for a backslash), so every byte can be injected and every reply is plain ASCII.

#include "tools/localserver/gameserver.h"

#include "tools/localserver/password.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace localserver {

// Carries out one control line on the server's own sessions, accounts and matches. run picks a
// handler by the first word; the handler takes its arguments off the front of the remaining text,
// adds data lines to m_out and returns nothing on success or the reason of a failure. An object
// serves one line only, because m_out is not cleared between runs.
class ControlCommands {
public:
    explicit ControlCommands(GameServer& server) : m_server(server) {}

    // The handlers get rest by value, already moved past the command word, so each starts at its
    // first argument.
    std::string run(const std::string& line) {
        std::string_view rest = line;
        const std::string command = word(rest);
        std::optional<std::string> error;
        if (command == "sessions")
            error = sessions();
        else if (command == "send" || command == "sendraw")
            error = inject(rest, command == "send");
        else if (command == "drop")
            error = drop(rest);
        else if (command == "hold")
            error = hold(rest);
        else if (command == "release")
            error = release(rest);
        else if (command == "account")
            error = account(rest);
        else if (command == "match")
            error = match(rest);
        else if (command == "mail")
            error = mail(rest);
        else if (command == "invitations")
            error = invitations();
        else if (command == "idnumber")
            error = idNumber(rest);
        else if (command == "option")
            error = option(rest);
        else if (command == "log")
            error = log(rest);
        else if (command == "seed")
            error = seed(rest);
        else if (command == "stop")
            m_server.m_stopRequested = true;
        else
            error = "unknown command " + command;
        // Data lines written before a failure are still sent, ahead of the ERR line. So "match
        // add" with a wrong key answers with the new match's number and then the error.
        return m_out + (error ? "ERR " + *error : std::string("OK")) + "\n";
    }

private:
    // Players who are online without a client behind them, for the lobby's large lists: each has an
    // account nobody can log in to (its hash is no hash) and a logged-in session whose id no
    // connection has, so whatever is written to it goes nowhere.
    std::optional<std::string> seed(std::string_view rest) {
        if (word(rest) != "players") return "seed players <count> [<prefix>]";
        // A missing count gives toInt an empty word; a result without a value is refused below
        // together with counts out of range.
        const std::optional<int> count = toInt(word(rest));
        std::string prefix = word(rest);
        if (prefix.empty()) prefix = "seed";
        constexpr int MaxSeeded = 100000;
        if (!count || *count < 1 || *count > MaxSeeded) return "a count from 1 to 100000";
        // Connections count up from 1 and control connections down from -1, so seeded sessions take
        // the bottom of the range, where neither ever comes.
        constexpr int SeededCeiling = std::numeric_limits<int>::min() / 2;
        // A new batch goes on above the highest seeded id in use: after a first batch of 3, which
        // took the lowest int and the two above it, the next starts at the lowest int plus 3. Only
        // ids below the ceiling are looked at, so real connections don't shift the start and the +
        // 1 can't overflow.
        int id = std::numeric_limits<int>::min();
        for (const auto& [existing, session] : m_server.m_sessions)
            if (existing < SeededCeiling) id = std::max(id, existing + 1);
        // Names count from 1 in every batch, as in seed1, seed2, seed3. If an account can't be
        // added the command ends there, and the players made before it stay online.
        for (int i = 0; i < *count; ++i) {
            Account made;
            if (std::optional<std::string> problem =
                    m_server.addAccount(prefix + std::to_string(i + 1), "!", made))
                return problem;
            // The session is filled in by hand, as no login takes place. The account id and the
            // phase are what make target find it by name and sessions list it as logged in.
            Session s;
            s.id = id++;
            s.relayId = "S" + std::to_string(s.id);
            s.phase = Phase::LoggedIn;
            s.account = made.id;
            s.loginField = made.name;
            s.state = 0;
            s.loginTime = std::time(nullptr);
            // The id is read for the key on this line too; moving s only hands over its contents
            // when the assignment is made, and nothing uses s afterwards.
            m_server.m_sessions[s.id] = std::move(s);
        }
        return std::nullopt;
    }

    // Takes the next word off the front of rest and returns an empty string when there is none.
    // Blanks before the word are skipped, but just one is removed behind it, so free text that
    // follows keeps its own leading blanks: "S3  hi" with two blanks gives "S3" and leaves " hi".
    static std::string word(std::string_view& rest) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        // Without a blank, find returns npos; substr then takes everything, and rest becomes
        // empty.
        const std::size_t blank = rest.find(' ');
        std::string w(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        return w;
    }
    void line(const std::string& text) { m_out += text + "\n"; }
    static const char* phaseName(Phase phase) {
        switch (phase) {
        case Phase::Fresh:
            return "fresh";
        case Phase::Wizard:
            return "wizard";
        case Phase::AwaitingId:
            return "awaiting-id";
        case Phase::LoggedIn:
            return "logged-in";
        case Phase::Gone:
            return "gone";
        }
        // Reached only by a value that is none of the enumerators, since each case above returns.
        return "?";
    }
    static const char* statusName(MatchStatus status) {
        switch (status) {
        case MatchStatus::Active:
            return "active";
        case MatchStatus::Unfinished:
            return "unfinished";
        case MatchStatus::Finished:
            return "finished";
        case MatchStatus::Deleted:
            return "deleted";
        }
        return "?";
    }

    // Tries the text as a session number, then as a relay id, then as a player's name. A text that
    // reads as a number ends the search there, so a player whose name is a number has to be
    // addressed by session number or relay id. The result points into the server's session map and
    // holds only as long as that entry does.
    Session* target(const std::string& text) {
        if (std::optional<int> id = toInt(text)) return m_server.findSession(*id);
        for (auto& [id, s] : m_server.m_sessions)
            if (s.relayId == text && s.phase != Phase::Gone) return &s;
        // Names are compared by nameKey on both sides, so the spelling counts only as far as
        // nameKey keeps it. Sessions without an account are passed over, and the first match in
        // map order wins.
        for (auto& [id, s] : m_server.m_sessions)
            if (s.account && s.phase != Phase::Gone && nameKey(m_server.nameOf(s.account)) == nameKey(text))
                return &s;
        return nullptr;
    }

    // Sessions in the phase Gone are listed too, although target doesn't find those by relay id or
    // name. A session without an account shows "-", and held is the number of withheld replies.
    std::optional<std::string> sessions() {
        for (const auto& [id, s] : m_server.m_sessions)
            line(std::to_string(id) + " " + s.relayId + " " + phaseName(s.phase) + " " +
                 (s.account ? m_server.nameOf(s.account) : std::string("-")) +
                 " state=" + std::to_string(s.state) + " match=" + std::to_string(s.match) +
                 " watching=" + (s.watching ? "1" : "0") + " deferred=" + std::to_string(s.deferredWatch) +
                 " held=" + std::to_string(s.held.size()));
        return std::nullopt;
    }

    std::optional<std::string> inject(std::string_view rest, bool terminate) {
        Session* s = target(word(rest));
        if (!s) return "no such session";
        // Everything behind the target is the text, blanks included. The terminator is added after
        // unescaping, so it is a real one whatever the text holds, and "send" with no text injects
        // the terminator alone.
        std::string text = unescapeText(rest);
        if (terminate) text += Terminator;
        m_server.sendRaw(*s, text);
        return std::nullopt;
    }

    std::optional<std::string> drop(std::string_view rest) {
        Session* s = target(word(rest));
        if (!s) return "no such session";
        // The id is copied first, so that neither call below depends on s still pointing to a
        // session.
        const int id = s->id;
        // The transport closes the connection and the server is then told of the loss, which is
        // how the drop looks like a lost line to the rest of the server.
        m_server.m_transport.close(id);
        m_server.disconnected(id);
        return std::nullopt;
    }

    std::optional<std::string> hold(std::string_view rest) {
        Session* s = target(word(rest));
        if (!s) return "no such session";
        const std::string prefix = unescapeText(rest);
        // Any reply begins with the empty prefix, and release reads an empty one as "all", so it
        // can't be used as a hold of its own.
        if (prefix.empty()) return "hold needs a prefix";
        // Holds add up. The same prefix given twice is stored twice, and one release of it removes
        // both.
        s->holds.push_back(prefix);
        return std::nullopt;
    }

    std::optional<std::string> release(std::string_view rest) {
        Session* s = target(word(rest));
        if (!s) return "no such session";
        const std::string prefix = unescapeText(rest);
        // Holds are lifted before any message goes out, so that send no longer finds them on the
        // session. Only an equal prefix is lifted: releasing "AB" leaves a hold on "A" in place.
        std::erase_if(s->holds, [&](const std::string& h) { return prefix.empty() || h == prefix; });
        std::vector<std::string> held;
        // The list is moved out so that s->held can be filled again while the old messages are
        // gone through.
        held.swap(s->held);
        for (std::string& message : held) {
            // Messages are chosen by how they begin, and both groups keep their order. With "AB1",
            // "CD2" and "AB3" held, releasing "AB" sends the first and the third and puts "CD2"
            // back.
            if (prefix.empty() || message.compare(0, prefix.size(), prefix) == 0)
                m_server.send(*s, message);
            else
                s->held.push_back(std::move(message));
        }
        return std::nullopt;
    }

    // "key=value" pairs, the values unescaped.
    static std::optional<std::vector<std::pair<std::string, std::string>>> pairs(std::string_view rest) {
        std::vector<std::pair<std::string, std::string>> list;
        // The line is cut into words before anything is unescaped, so a blank inside a value has
        // to be written as \x20. No pairs at all give an empty list, which is not an error.
        for (std::string item = word(rest); !item.empty(); item = word(rest)) {
            // The first "=" divides the item, so a value may contain more of them and may also be
            // empty, as in "email=".
            const std::size_t equals = item.find('=');
            // One item without "=" rejects the whole list, before a caller has applied any of it.
            if (equals == std::string::npos) return std::nullopt;
            list.emplace_back(item.substr(0, equals), unescapeText(item.substr(equals + 1)));
        }
        return list;
    }

    // The whole text has to be the number: "1500.5" passes, "1500.5x" and an empty text don't.
    static bool toDouble(const std::string& text, double& value) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() && result.ptr == text.data() + text.size();
    }

    // Works on the account it is given, pair by pair in the order of the line, and saves once at
    // the end. A wrong pair returns before the save, with the pairs ahead of it already set in the
    // account.
    std::optional<std::string> setAccount(Account& a, std::string_view rest) {
        const auto list = pairs(rest);
        if (!list) return "expected key=value";
        for (const auto& [key, value] : *list) {
            // Every value is tried as an integer up front. The keys tested before the !number
            // branch take text or have their own conversion; those after it can rely on a number.
            // An unknown key is therefore reported as such only when its value is a number, and as
            // a bad value otherwise.
            const std::optional<int> number = toInt(value);
            // The rating is read into this variable first, so a text that is no number leaves the
            // account's rating as it was.
            double real = 0;
            bool good = true;
            if (key == "password") {
                // Only the hash is stored, made with the cost the running server has at this
                // moment. No hash means a bad value, and the old one stays.
                std::optional<std::string> hash = hashPassword(value, m_server.m_options.hashCost);
                good = hash.has_value();
                if (hash) a.passwordHash = *hash;
            } else if (key == "email")
                a.email = value;
            else if (key == "name")
                a.cardName = value;
            else if (key == "free1")
                a.free1 = value;
            else if (key == "free2")
                a.free2 = value;
            else if (key == "sex")
                a.sex = value;
            else if (key == "options")
                a.options = value;
            else if (key == "country")
                a.country = value;
            else if (key == "further")
                a.further = value;
            else if (key == "location")
                a.location = value;
            else if (key == "message")
                a.userMessage = value;
            else if (key == "idnumber")
                a.idNumber = value;
            else if (key == "rating")
                good = toDouble(value, real) && ((a.rating = real), true);
            else if (!number)
                good = false;
            else if (key == "level")
                a.level = *number;
            else if (key == "member")
                a.member = *number != 0;
            else if (key == "banned")
                a.banned = *number != 0;
            else if (key == "muted")
                a.muted = *number;
            else if (key == "invisible")
                a.invisible = *number != 0;
            else if (key == "identified")
                a.identified = *number != 0;
            else if (key == "generalchat")
                a.generalChat = *number != 0;
            else if (key == "exp")
                a.experience = *number;
            else if (key == "won")
                a.won = *number;
            else if (key == "lost")
                a.lost = *number;
            else if (key == "other")
                a.other = *number;
            else
                return "unknown key " + key;
            if (!good) return "bad value for " + key;
        }
        m_server.saveAccount(a);
        return std::nullopt;
    }

    // Prints one group of fields per line, with free text escaped so that a line break in it can't
    // split the answer. Yes/no fields appear as 1 or 0, and the password hash is left out.
    void showAccount(const Account& a) {
        line("name=" + escapeText(a.name));
        line("email=" + escapeText(a.email));
        line("identified=" + std::to_string(a.identified) + " idnumber=" + escapeText(a.idNumber));
        line("level=" + std::to_string(a.level) + " member=" + std::to_string(a.member) +
             " banned=" + std::to_string(a.banned) + " muted=" + std::to_string(a.muted) +
             " invisible=" + std::to_string(a.invisible) + " generalchat=" + std::to_string(a.generalChat));
        line("rating=" + ratingText(a.rating) + " exp=" + std::to_string(a.experience) + " won=" +
             std::to_string(a.won) + " lost=" + std::to_string(a.lost) + " other=" + std::to_string(a.other));
        // The card fields are joined with colons first and escaped as one text.
        line("card=" + escapeText(a.cardName + ":" + a.free1 + ":" + a.sex + ":" + a.free2 + ":" + a.options +
                                  ":" + a.country + ":" + a.further + ":" + a.location));
        line("message=" + escapeText(a.userMessage));
        // Whether the player is online is not stored with the account but looked up among the
        // sessions.
        line("online=" + std::to_string(m_server.sessionOf(a.id) != nullptr));
    }

    std::optional<std::string> account(std::string_view rest) {
        const std::string sub = word(rest);
        // Comes before a name is read, because the list takes none.
        if (sub == "list") {
            for (const auto& [id, a] : m_server.m_accounts)
                line(escapeText(a.name));
            return std::nullopt;
        }
        const std::string name = unescapeText(word(rest));
        // Has to come before the lookup below, which would refuse a name that has no account yet.
        if (sub == "add") {
            const std::string password = unescapeText(word(rest));
            Account made;
            if (std::optional<std::string> problem = m_server.createAccount(name, password, made))
                return problem;
            // made is a local object, so the pairs are applied to the entry in the server's
            // account map. setAccount also saves, even when no pairs follow the password.
            return setAccount(m_server.m_accounts.at(made.id), rest);
        }
        // From here on the account must exist, so the usage text for an unknown subcommand is seen
        // only with a valid name.
        Account* a = m_server.accountByName(name);
        if (!a) return "no such account";
        if (sub == "set") return setAccount(*a, rest);
        if (sub == "show") {
            showAccount(*a);
            return std::nullopt;
        }
        if (sub == "history") return addHistory(*a, rest);
        return "account add|set|show|list|history";
    }

    // One finished match in the account's history, as a test wants it listed: at=<unix time>
    // opponent= own= opp= length= rating=<r/e> opprating=<r/e> flag=.
    std::optional<std::string> addHistory(const Account& a, std::string_view rest) {
        const auto list = pairs(rest);
        if (!list) return "expected key=value";
        // The item is completed before it is stored, so a wrong pair stores nothing. Keys that are
        // not given keep the defaults of HistoryItem.
        HistoryItem h;
        for (const auto& [key, value] : *list) {
            // The opponent and the two ratings are taken as text, a rating being a pair such as
            // "1500/20"; the keys after the !number test need an integer.
            const std::optional<int> number = toInt(value);
            if (key == "opponent")
                h.opponent = value;
            else if (key == "rating")
                h.ownRating = value;
            else if (key == "opprating")
                h.oppRating = value;
            else if (!number)
                return "bad " + key;
            else if (key == "at")
                h.at = *number;
            else if (key == "own")
                h.own = *number;
            else if (key == "opp")
                h.opp = *number;
            else if (key == "length")
                h.length = *number;
            else if (key == "flag")
                h.flag = *number;
            else
                return "unknown key " + key;
        }
        if (!m_server.m_store.addHistory(a.id, h)) return "not stored";
        return std::nullopt;
    }

    // Follows the pattern of setAccount: the pairs are applied in order to the match itself, and
    // it is saved once when all were accepted.
    std::optional<std::string> setMatch(Match& m, std::string_view rest) {
        const auto list = pairs(rest);
        if (!list) return "expected key=value";
        for (const auto& [key, value] : *list) {
            // The position, the Crawford flag and the status are handled before a number is
            // demanded, since their values may be words. Setting a position also dates it to now.
            // For the Crawford flag "Y" and "1" mean yes and any other text means no.
            const std::optional<int> number = toInt(value);
            if (key == "position")
                m.position = value, m.positionDate = std::time(nullptr);
            else if (key == "crawford")
                m.crawford = value == "Y" || value == "1";
            else if (key == "status") {
                // A match can't be made active from here; that word gets the same answer as an
                // unknown status.
                if (value == "unfinished")
                    m.status = MatchStatus::Unfinished;
                else if (value == "finished")
                    m.status = MatchStatus::Finished;
                else if (value == "deleted")
                    m.status = MatchStatus::Deleted;
                else
                    return "status unfinished|finished|deleted";
            } else if (!number)
                return "bad value for " + key;
            else if (key == "s0")
                m.score[0] = *number;
            else if (key == "s1")
                m.score[1] = *number;
            else if (key == "absent0")
                m.absent[0] = *number != 0;
            else if (key == "absent1")
                m.absent[1] = *number != 0;
            else if (key == "rated")
                m.rated = *number != 0;
            else if (key == "gameover")
                m.gameOverSinceSave = *number != 0;
            else
                return "unknown key " + key;
        }
        m_server.saveMatch(m);
        return std::nullopt;
    }

    // Gives the state on one line and the position on a second, so a list has two lines per match.
    // Watchers appear as counts only.
    void showMatch(const Match& m) {
        line("no=" + std::to_string(m.no) + " p0=" + escapeText(m_server.nameOf(m.player[0])) +
             " p1=" + escapeText(m_server.nameOf(m.player[1])) + " length=" + std::to_string(m.length) +
             " s0=" + std::to_string(m.score[0]) + " s1=" + std::to_string(m.score[1]) +
             " crawford=" + (m.crawford ? "Y" : "N") + " status=" + statusName(m.status) +
             " rated=" + std::to_string(m.rated) + " absent0=" + std::to_string(m.absent[0]) +
             " absent1=" + std::to_string(m.absent[1]) + " gameover=" + std::to_string(m.gameOverSinceSave) +
             " dirty=" + std::to_string(m.dirty) + " watchers=" + std::to_string(m.watchers.size()) +
             " deferred=" + std::to_string(m.deferredWatchers.size()));
        line("position=" + escapeText(m.position));
    }

    // The computer's name is tested before the accounts, so it always means the computer. An
    // unknown name gives -1, which match add refuses.
    std::int64_t playerId(const std::string& name) {
        if (nameKey(name) == nameKey(ComputerName)) return ComputerId;
        const Account* a = m_server.accountByName(name);
        return a ? a->id : -1;
    }

    std::optional<std::string> match(std::string_view rest) {
        const std::string sub = word(rest);
        if (sub == "list") {
            for (const auto& [no, m] : m_server.m_matches)
                showMatch(m);
            return std::nullopt;
        }
        if (sub == "add") {
            // The two initialisers run in the order written, so the first word is player 0. As two
            // arguments of one call their order would not be fixed.
            const std::int64_t p0 = playerId(word(rest)), p1 = playerId(word(rest));
            const std::optional<int> length = toInt(word(rest));
            // One answer covers an unknown player, the same player twice and a missing or
            // unreadable length.
            if (p0 < 0 || p1 < 0 || p0 == p1 || !length) return "match add <player0> <player1> <length>";
            Match& m = m_server.createMatch(p0, p1, *length);
            // The match is set as interrupted, with nobody playing it; a status pair on the same
            // line can still change that.
            m.status = MatchStatus::Unfinished;
            // The number goes out before the pairs are read, so the caller learns it even if one
            // of them is wrong.
            line(std::to_string(m.no));
            // Needed without any pairs as well, because it saves the status set above.
            return setMatch(m, rest);
        }
        const std::optional<int> no = toInt(word(rest));
        // A text that is no number is answered like a number no match has.
        Match* m = no ? m_server.findMatch(*no) : nullptr;
        if (!m) return "no such match";
        if (sub == "set") return setMatch(*m, rest);
        if (sub == "show") {
            showMatch(*m);
            return std::nullopt;
        }
        return "match add|set|show|list";
    }

    std::optional<std::string> mail(std::string_view rest) {
        const std::string sub = word(rest);
        // The player is looked up before the subcommand is examined, so an unknown name is
        // reported first.
        Account* a = m_server.accountByName(unescapeText(word(rest)));
        if (!a) return "no such account";
        if (sub == "add") {
            // The braces matter: their parts are evaluated from left to right, so the sender is
            // taken off rest before what remains becomes the text. In a call with parentheses the
            // order would be open.
            MailItem item{0, unescapeText(word(rest)), std::time(nullptr), unescapeText(rest)};
            m_server.m_store.addMail(a->id, item);
            return std::nullopt;
        }
        if (sub == "show") {
            for (const MailItem& item : m_server.m_store.mail(a->id))
                line(escapeText(item.sender) + " " + dateDashes(item.sent) + " " + clockText(item.sent) +
                     " " + escapeText(item.text));
            return std::nullopt;
        }
        return "mail add|show";
    }

    std::optional<std::string> invitations() {
        // An invitation with a match number shows it as "#12"; one without shows its points as a
        // plain "5".
        for (const Invitation& i : m_server.m_invitations)
            line(escapeText(m_server.nameOf(i.inviter)) + " " + escapeText(m_server.nameOf(i.invitee)) +
                 (i.matchNo ? " #" + std::to_string(i.matchNo) : " " + std::to_string(i.points)) + " " +
                 escapeText(i.text));
        return std::nullopt;
    }

    std::optional<std::string> idNumber(std::string_view rest) {
        const std::string name = unescapeText(word(rest));
        // Without a name the answer is the last number handed out, followed by the account it went
        // to.
        if (name.empty()) {
            line(escapeText(m_server.m_lastIdNumber) + " " + escapeText(m_server.m_lastIdAccount));
            return std::nullopt;
        }
        const Account* a = m_server.accountByName(name);
        if (!a) return "no such account";
        line(escapeText(a->idNumber));
        return std::nullopt;
    }

    // Turns the name and value into a small command line for parseOptions, so a running server
    // accepts an option by the same rules as the parser applies to a command line.
    std::optional<std::string> option(std::string_view rest) {
        const std::string name = word(rest);
        const std::string value = unescapeText(rest);
        const std::string flag = "--" + name;
        // The array holds pointers into flag and value, which have to outlive the parseOptions
        // call.
        const char* argv[] = {"brevalune-server", flag.c_str(), value.c_str()};
        // Parsing works on a copy, so a refused value leaves the running options untouched.
        ServerOptions changed = m_server.m_options;
        bool help = false;
        const std::string keptDataDir = changed.dataDir;
        if (std::optional<std::string> error = parseOptions(3, argv, changed, help)) return *error;
        // The data folder is put back to the running one, whatever parsing made of it.
        changed.dataDir = keptDataDir;
        // Tested after parsing, so a malformed value for one of these names gets the parser's
        // error instead.
        if (name == "port" || name == "control-port" || name == "data" || name == "log-file")
            return "fixed at start";
        // Takes effect wherever the options are read afterwards; a new hash cost, for example,
        // applies to the next password set through setAccount.
        m_server.m_options = changed;
        return std::nullopt;
    }

    std::optional<std::string> log(std::string_view rest) {
        const std::string from = word(rest);
        if (from == "clear") {
            m_server.m_log.clear();
            return std::nullopt;
        }
        // Without an argument the log is shown from entry 1.
        const std::optional<int> start = from.empty() ? 1 : toInt(from);
        if (!start) return "log [<from>|clear]";
        // The formatted log is added as it comes, without the newline that line() would put behind
        // it.
        m_out += m_server.m_log.formatFrom(static_cast<std::uint64_t>(*start));
        return std::nullopt;
    }

    GameServer& m_server;
    // The data lines of the answer, gathered until run adds the closing OK or ERR.
    std::string m_out;
};

// Makes a new object for each line, so every answer starts empty.
std::string GameServer::control(const std::string& line) {
    return ControlCommands(*this).run(line);
}

} // namespace localserver
