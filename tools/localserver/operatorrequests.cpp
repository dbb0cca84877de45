// The operators' console commands ("@Master:<code>:<parameters>").

#include "tools/localserver/gameserver.h"

#include "foundation/core/strings.h"
#include "tools/localserver/store.h"
#include "tools/localserver/wire.h"

#include <algorithm>
#include <charconv>

namespace localserver {

namespace {

// Codes a limited operator (level 2) may not use.
bool restricted(int code) {
    // onMaster consults this list only for level 2 accounts, so a new case is open to them until
    // its code is added here.
    return code == 3 || code == 6 || code == 7 || code == 11 || code == 14 || code == 15 || code == 19;
}

// A rating typed with either decimal separator.
std::optional<double> toReal(std::string_view text) {
    std::string copy(text);
    // from_chars reads only '.' as the decimal point, whatever the locale, so "1523,5" must first
    // become "1523.5". It must also stop exactly at the end of the text: "1500x", a leading space
    // or a leading plus sign gives no value.
    std::replace(copy.begin(), copy.end(), ',', '.');
    double value = 0;
    const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (result.ec != std::errc() || result.ptr != copy.data() + copy.size()) return std::nullopt;
    return value;
}

// Line breaks of a notice ("µ", byte 181).
constexpr const char* NoticeBreak = "\xB5";

} // namespace

// Runs one console command: the rights checks come first, then the parameters are read by
// position. A case that edits an account or a match saves it before it answers. Apart from the
// numbered refusals at the top, answers to the operator are "#Display:" lines.
void GameServer::onMaster(Session& s, std::string_view fields) {
    if (!isOperator(s)) return reply(s, 6);
    std::string_view args = fields;
    const std::optional<int> code = toInt(takeField(args));
    if (!code) return reply(s, 5432);
    if (restricted(*code) && accountOf(s).level == 2) return reply(s, 6);

    // The parameters, in the order the console asks for them.
    const std::vector<std::string_view> p = splitFields(args);
    // A missing parameter reads as an empty string, so a case can ask for param(2) of a short
    // command without indexing past the end.
    auto param = [&](std::size_t i) { return i < p.size() ? std::string(p[i]) : std::string(); };
    auto display = [&](const std::string& text) { send(s, "#Display:" + text); };
    auto ok = [&] { display("OK " + std::to_string(*code)); };
    // This lookup runs for all codes, even those whose first parameter is a match number. A null
    // target is reported only by needPlayer, so a case must call that before it touches target.
    Account* target = accountByName(param(0));
    Session* online = target ? sessionOf(target->id) : nullptr;
    auto needPlayer = [&]() {
        if (!target) display("Unknown player " + param(0));
        return target != nullptr;
    };
    // Text that is no number and a number without a match both give null, and the message has then
    // been sent already; the caller just returns.
    auto matchParam = [&]() -> Match* {
        const std::optional<int> no = toInt(param(0));
        Match* m = no ? findMatch(*no) : nullptr;
        if (!m) display("Unknown match " + param(0));
        return m;
    };

    switch (*code) {
    case 1: // disconnect: the client leaves by itself on this code
        if (!needPlayer()) return;
        if (!online) return display(target->name + " is not connected");
        reply(*online, 1000);
        return ok();
    case 2:
        if (!needPlayer()) return;
        if (!online) return display(target->name + " is not connected");
        // The text is cut from args instead of taken from p[1], so its own colons survive: for
        // "Bob:Meet at 10:30" the cut is at 3 + 1 = 4, leaving "Meet at 10:30".
        send(*online, "#Sysop:" + std::string(args.substr(std::min(args.size(), p[0].size() + 1))));
        return ok();
    case 32:
        // The whole parameter text goes out, colons included, and no OK follows it.
        for (auto& [id, t] : m_sessions)
            if (t.phase == Phase::LoggedIn) send(t, "#Sysop:" + std::string(args));
        return;
    case 3: {
        Match* m = matchParam();
        if (!m) return;
        if (m->status == MatchStatus::Active) return display("Match " + param(0) + " is being played");
        // The answer needs only the code, so nothing reads m after the deletion.
        deleteMatch(*m);
        return ok();
    }
    case 11: {
        Match* m = matchParam();
        const std::optional<int> s0 = toInt(param(1)), s1 = toInt(param(2));
        if (!m) return;
        // The null check on m has to stay above this line, which reads its status.
        if (!s0 || !s1 || *s0 < 0 || *s1 < 0 || m->status == MatchStatus::Active) return display("Refused");
        m->score = {*s0, *s1};
        saveMatch(*m);
        return ok();
    }
    case 19: {
        Match* m = matchParam();
        if (!m) return;
        m->position.clear();
        m->gameOverSinceSave = false;
        saveMatch(*m);
        return ok();
    }
    case 6: {
        if (!needPlayer()) return;
        const std::optional<double> rating = toReal(param(1));
        const std::optional<int> experience = toInt(param(2));
        if (!rating || !experience || *experience < 0) return display("Refused");
        // The old rating must be kept before the new one overwrites it; code 35 shows it later.
        // Setting 1600 on a player at 1520 leaves oldRating 1520 and rating 1600.
        target->oldRating = target->rating;
        target->rating = *rating;
        target->experience = *experience;
        saveAccount(*target);
        if (online)
            broadcastPresence(*online, "#Elo:" + target->name + ":" + ratingPair(*rating, *experience));
        return ok();
    }
    case 10: {
        Account made;
        if (std::optional<std::string> problem = createAccount(param(0), param(1), made))
            return display("Refused: " + *problem);
        // `made` is a local object used here for its id; the country has to be set on the entry in
        // m_accounts to reach the server's own account.
        Account& a = m_accounts.at(made.id);
        // A country longer than 7 bytes is ignored and the account is still created; a missing one
        // is stored as empty.
        if (param(2).size() <= 7) a.country = param(2);
        saveAccount(a);
        return ok();
    }
    case 4:
        if (!needPlayer()) return;
        target->member = true;
        target->identified = true;
        saveAccount(*target);
        return ok();
    case 40: {
        Match* m = matchParam();
        if (!m) return;
        const Account* player = accountByName(param(1));
        // The role becomes an index into absent below, so an unknown player gets -1 and is refused
        // before that.
        const int role = player ? m->roleOf(player->id) : -1;
        if (role < 0 || m->status != MatchStatus::Unfinished) return display("Refused");
        m->absent[role] = true;
        saveMatch(*m);
        return ok();
    }
    case 13: {
        Account& me = accountOf(s);
        me.invisible = !me.invisible;
        saveAccount(me);
        // Built after the flag is switched, so flagsOf sees the new state.
        const std::string arrival =
            "#Add:" + me.name + ":" + ratingPair(me.rating, me.experience) + ":" + flagsOf(me);
        for (auto& [id, t] : m_sessions) {
            if (t.id == s.id || t.phase != Phase::LoggedIn || !t.presence) continue;
            // When the player hides, other operators learn of the invisibility, while ordinary
            // players are told that the player left. On reappearing both get the same "#Add:"
            // line.
            if (isOperator(t))
                send(t, me.invisible ? "#Invisible:" + me.name : arrival);
            else
                send(t, me.invisible ? "#Leave:" + me.name : arrival);
        }
        return display(me.invisible ? "Invisible" : "Visible");
    }
    case 33: {
        if (!needPlayer()) return;
        const std::optional<int> level = toInt(param(1));
        if (!level || *level < 0 || *level > 2) return display("Refused");
        target->muted = *level;
        saveAccount(*target);
        return ok();
    }
    case 17:
        if (!needPlayer()) return;
        // With only a name given, as in "Bob", the cut would be at 4 in a text of 3 bytes and
        // substr would throw; min makes it 3, which leaves an empty message and so clears the old
        // one.
        target->userMessage = core::cutTo(args.substr(std::min(args.size(), p[0].size() + 1)), 200);
        saveAccount(*target);
        return ok();
    case 7: // passwords exist only as hashes
        if (!needPlayer()) return;
        return display(target->name + " " + target->email + NoticeBreak + "(the password is stored hashed)");
    case 8:
        if (!needPlayer()) return;
        // A connected player is shown with the address of the present session, others with the
        // stored one.
        return display(target->name + " " + (online ? online->peerAddress : target->lastAddress) + " " +
                       target->lastInfo);
    case 20: {
        if (!needPlayer()) return;
        std::string list = target->lastAddress + ":";
        // Accounts without a stored address are skipped, or a target that has none would match all
        // of them.
        for (const auto& [id, a] : m_accounts)
            if (a.id != target->id && !a.lastAddress.empty() && a.lastAddress == target->lastAddress)
                list += " " + a.name;
        return display(list);
    }
    case 34: {
        std::string list = param(0) + ":";
        // Both addresses pass through nameKey, so they are compared by the same key as account
        // names.
        for (const auto& [id, a] : m_accounts)
            if (!a.email.empty() && nameKey(a.email) == nameKey(param(0))) list += " " + a.name;
        return display(list);
    }
    case 35:
        if (!needPlayer()) return;
        return display(target->name + " " + ratingText(target->oldRating));
    case 36: {
        int online_ = 0, active = 0;
        // Connections that have not logged in are in m_sessions too, so they are filtered out of
        // the count.
        for (const auto& [id, t] : m_sessions)
            online_ += t.phase == Phase::LoggedIn;
        for (const auto& [no, m] : m_matches)
            active += m.status == MatchStatus::Active;
        return display(std::to_string(m_accounts.size()) + " accounts, " + std::to_string(online_) +
                       " online, " + std::to_string(m_matches.size()) + " matches, " +
                       std::to_string(active) + " in play");
    }
    case 12: {
        if (!needPlayer()) return;
        const std::string newName = param(1);
        // A connected player cannot be renamed. A new name that finds the target itself is
        // allowed, which permits another spelling of the same name.
        if (online || !validName(newName) || (accountByName(newName) && accountByName(newName) != target))
            return display("Refused");
        // The old key goes before the new one is entered: if both names have the same key, the
        // reverse order would erase the fresh entry and the account could no longer be found by
        // name.
        m_accountKeys.erase(nameKey(target->name));
        target->name = newName;
        m_accountKeys[nameKey(newName)] = target->id;
        saveAccount(*target);
        return ok();
    }
    case 14:
        if (!needPlayer()) return;
        target->email = core::cutTo(param(1), 180);
        saveAccount(*target);
        return ok();
    case 31: // sanction: 1 rating 1400, 2 rating 1300, 3 disconnect
        if (!needPlayer()) return;
        if (param(1) == "1" || param(1) == "2") {
            // As with code 6, the previous rating is kept first: sanction 1 on a player at 1520
            // leaves oldRating 1520 and rating 1400. A second sanction replaces that 1520 with
            // 1400.
            target->oldRating = target->rating;
            target->rating = param(1) == "1" ? 1400.0 : 1300.0;
            saveAccount(*target);
            if (online)
                broadcastPresence(*online, "#Elo:" + target->name + ":" +
                                               ratingPair(target->rating, target->experience));
        } else if (param(1) == "3" && online) {
            reply(*online, 1000);
        }
        return ok();
    default:
        return ok();
    }
}

} // namespace localserver
