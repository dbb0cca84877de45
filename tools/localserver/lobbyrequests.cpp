// The lobby's requests: presence and lists, visit cards, chat, mail, histories and rankings.

#include "tools/localserver/gameserver.h"

#include "foundation/core/strings.h"
#include "tools/localserver/password.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace localserver {

namespace {

// A mailbox holds this many messages at most.
constexpr std::size_t MaxMailbox = 500;

// Free texts of the card are kept to what the client can send in one request.
constexpr std::size_t MaxCardField = 250;

bool isCountryCode(std::string_view code) {
    return code.size() <= 7 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

std::string matchCounts(int won, int lost, int other) {
    return "+" + std::to_string(won) + " -" + std::to_string(lost) + " =" + std::to_string(other);
}

} // namespace

void GameServer::onAsk(Session& s, std::string_view) {
    send(s, std::string("#Ask:") + ComputerName + ":0:1500.00/0:O-F");
    for (auto& [id, t] : m_sessions) {
        if (t.phase != Phase::LoggedIn || !canSee(s, t)) continue;
        // The requester's own line carries the login as he typed it: the client finds its own rating
        // by comparing the two exactly.
        std::string line = presenceLine(t);
        if (t.id == s.id) line = s.loginField + line.substr(accountOf(t).name.size());
        send(s, "#Ask:" + line);
    }
    send(s, "#Ask:Endall");
    s.presence = true;
    if (isOperator(s))
        for (auto& [id, t] : m_sessions)
            if (t.phase == Phase::LoggedIn && accountOf(t).invisible)
                send(s, "#Invisible:" + accountOf(t).name);
}

void GameServer::onDispo(Session& s, std::string_view) {
    // A player still in a match leaves it first, so that the opponent learns that it is over.
    if (s.match && !s.watching) {
        detach(s);
        setState(s, 3);
    }
    detach(s);
    s.state = 0;
    broadcastPresence(s, "#Dispo:" + accountOf(s).name);
}

void GameServer::onNoInv(Session& s, std::string_view) {
    std::erase_if(m_invitations, [&](const Invitation& i) { return i.invitee == s.account; });
    setState(s, 3);
}

void GameServer::onSee(Session& s, std::string_view) {
    for (const auto& [no, m] : m_matches)
        if (m.status == MatchStatus::Active && !m.isComputerMatch()) send(s, "#See:" + matchListLine(m));
    send(s, "#See:Endall");
    s.matchList = true;
}

void GameServer::onMatch(Session& s, std::string_view fields) {
    const Account& own = accountOf(s);
    const Account* of = fields.empty() ? &own : accountByName(fields);
    if (!of) {
        reply(s, 11);
    } else if (of->id != own.id && !isOperator(s)) {
        reply(s, 6);
    } else {
        sendUnfinishedList(s, *of);
        return;
    }
    send(s, "#Match:Endall");
}

void GameServer::sendUnfinishedList(Session& to, const Account& of) {
    for (const auto& [no, m] : m_matches) {
        const int role = m.roleOf(of.id);
        if (m.status != MatchStatus::Unfinished || role < 0) continue;
        const int opp = 1 - role;
        const int length = isAbsent(m, opp) ? -m.length : m.length;
        send(to, "#Match:" + std::to_string(no) + ": " + nameOf(m.player[opp]) + " > " +
                     scoreLine(m.score[role], m.score[opp], length));
    }
    send(to, "#Match:Endall");
}

void GameServer::onGetInfo(Session& s, std::string_view fields) {
    sendCard(s, fields, false);
}

void GameServer::onGetInfo2(Session& s, std::string_view fields) {
    sendCard(s, fields, true);
}

void GameServer::onSetInfo(Session& s, std::string_view fields) {
    Account& a = accountOf(s);
    const std::vector<std::string_view> f = splitFields(fields);
    if (f.size() < 3 || nameKey(f[0]) != nameKey(a.name)) return reply(s, 6);
    // A password other than the current one is how the card changes it (the client confirms first).
    const std::string password(f[1]);
    if (!password.empty() && validPassword(password)) changePassword(a.id, password);
    // The options are always last: the client cuts the card texts before it appends them.
    const std::string_view options = f.back();
    if (options.size() == 5 &&
        std::all_of(options.begin(), options.end(), [](char c) { return c == 'T' || c == 'F'; })) {
        a.options = std::string(options);
        a.generalChat = options[1] == 'T';
    }
    const std::size_t texts = f.size() - 1; // fields 2 .. texts-1 are the card texts, in order
    auto text = [&](std::size_t i) { return i < texts ? core::cutTo(f[i], MaxCardField) : std::string(); };
    a.cardName = text(2);
    a.free1 = text(3);
    const std::string sex = text(4);
    a.sex = sex == "M" || sex == "F" ? sex : " ";
    a.free2 = text(5);
    saveAccount(a);
}

// Both the comparison with the current password and the new hash are slow, so they are done off the
// event loop while the session goes on. One change per account is worked on at a time: requests that
// arrive meanwhile replace each other, and the last one is done next, so a flood of them costs one.
void GameServer::changePassword(std::int64_t account, const std::string& password) {
    PasswordChange& change = m_passwordChanges[account];
    if (change.running) {
        change.next = password;
        return;
    }
    const Account* a = findAccount(account);
    if (!a) return;
    change.running = true;
    m_workers.submit([this, account, password, current = a->passwordHash,
                      cost = m_options.hashCost]() -> HashWorkers::Step {
        std::optional<std::string> hash;
        if (!verifyPassword(current, password)) hash = hashPassword(password, cost);
        return [this, account, hash] {
            PasswordChange& done = m_passwordChanges[account];
            std::optional<std::string> next = std::move(done.next);
            std::vector<int> logins = std::move(done.logins);
            m_passwordChanges.erase(account);
            Account* changed = findAccount(account);
            if (hash && changed) {
                changed->passwordHash = *hash;
                saveAccount(*changed);
            }
            if (next) {
                changePassword(account, *next);
                m_passwordChanges[account].logins = std::move(logins);
                return;
            }
            for (int session : logins)
                if (Session* waiting = findSession(session)) {
                    waiting->busy = false;
                    resume(session);
                }
        };
    });
}

void GameServer::onPays(Session& s, std::string_view fields) {
    Account& a = accountOf(s);
    std::string_view rest = fields;
    const std::string_view country = takeField(rest);
    const std::string_view email = takeField(rest);
    if (isCountryCode(country)) a.country = std::string(country);
    if (email.find(' ') == std::string_view::npos) a.email = core::cutTo(email, 180);
    a.location = core::cutTo(rest, 40);
    saveAccount(a);
}

void GameServer::onSilent(Session& s, std::string_view fields) {
    Account& a = accountOf(s);
    if (fields != "T" && fields != "F") return;
    a.generalChat = fields == "T";
    saveAccount(a);
}

void GameServer::onResetElo(Session& s, std::string_view fields) {
    Account& a = accountOf(s);
    if (nameKey(fields) != nameKey(a.name)) return reply(s, 6);
    a.oldRating = a.rating;
    a.rating = 1500.0;
    saveAccount(a);
    broadcastPresence(s, "#Elo:" + a.name + ":" + ratingPair(a.rating, a.experience));
}

void GameServer::onSMes(Session& s, std::string_view fields) {
    std::string_view text = fields;
    if (takeField(text) != "All") return;
    const Account& a = accountOf(s);
    if (a.muted >= 1) return;
    // The server names the sender, so nobody can speak in another player's name.
    const std::string line = "#SMes:A(" + a.name + ")" + std::string(text);
    for (auto& [id, t] : m_sessions)
        if (t.id != s.id && t.phase == Phase::LoggedIn && accountOf(t).generalChat) send(t, line);
}

void GameServer::onMess(Session& s, std::string_view fields) {
    std::string_view text = fields;
    const Account* to = accountByName(takeField(text));
    if (!to) return reply(s, 11);
    const Account& from = accountOf(s);
    if (from.muted >= 2) return;
    // A full mailbox takes no more, rather than losing what its owner has not read; and one sender may
    // fill only a small share of it, and send only so much a minute.
    const std::vector<MailItem> held = m_store.mail(to->id);
    const auto fromSender = std::count_if(
        held.begin(), held.end(), [&](const MailItem& m) { return nameKey(m.sender) == nameKey(from.name); });
    if (held.size() >= MaxMailbox || fromSender >= m_options.mailsPerSender ||
        !m_mailsSent[from.id].allow(steadyMilliseconds(), m_options.mailsPerMinute)) {
        m_log.add(s.id, TrafficLog::Direction::Event, "mail refused: mailbox or sending limit");
        return reply(s, 6);
    }
    MailItem item{0, from.name, std::time(nullptr), core::cutTo(text, 254)};
    m_store.addMail(to->id, item);
}

void GameServer::onGetMess(Session& s, std::string_view fields) {
    const Account& own = accountOf(s);
    const Account* of = fields.empty() ? &own : accountByName(fields);
    // Reading someone else's mailbox is for full operators only.
    const bool allowed = of && (of->id == own.id || own.level == 1);
    if (!of) {
        reply(s, 11);
    } else if (!allowed) {
        reply(s, 6);
    } else {
        const std::vector<MailItem> items = m_store.mail(of->id);
        for (const MailItem& item : items) {
            const std::string clock = clockText(item.sent); // "hh:nn", sent split at its ':'
            send(s, "#GetMess:" + item.sender + ":" + dateDashes(item.sent) + ":" + clock + ":" + item.text);
        }
        if (of->id == own.id && !items.empty()) m_store.removeMail(of->id, items.back().id);
    }
    send(s, "#GetMess:Endall");
}

void GameServer::onHistory(Session& s, std::string_view fields) {
    std::string_view rest = fields;
    const std::optional<int> count = toInt(takeField(rest));
    const Account* of = accountByName(rest);
    const int level = accountOf(s).level;
    const int most = level == 1 ? 150 : level == 2 ? 100 : 20;
    if (!of) {
        reply(s, 11);
    } else {
        for (const HistoryItem& h : m_store.history(of->id, std::clamp(count.value_or(20), 1, most)))
            send(s, "#History:" + dateSlashes(h.at) + " " + clockText(h.at) + " " + h.opponent + " " +
                        std::to_string(h.own) + " " + std::to_string(h.opp) + " " + std::to_string(h.length) +
                        " " + h.ownRating + " " + h.oppRating + " " + std::to_string(h.flag));
    }
    send(s, "#History:Endall");
}

namespace {

// One ranking row. Rows are sorted by their key, best first; rows with equal keys share a place.
struct RankRow {
    long key;
    std::string label, points, count, matches, country;
};

std::vector<std::string> rankLines(std::vector<RankRow> rows, int limit) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RankRow& a, const RankRow& b) { return a.key > b.key; });
    std::vector<std::string> lines;
    int place = 0;
    for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < limit; ++i) {
        if (i == 0 || rows[i].key != rows[i - 1].key) place = static_cast<int>(i) + 1;
        lines.push_back("#Class:" + std::to_string(place) + ":" + rows[i].label + ":" + rows[i].points + ":" +
                        rows[i].count + ":" + rows[i].matches + ":" + rows[i].country);
    }
    return lines;
}

int rankLimit(std::string_view text, int level) {
    return std::clamp(toInt(text).value_or(20), 1, level > 0 ? 500 : 100);
}

long rounded(double rating) {
    return static_cast<long>(std::nearbyint(rating));
}

RankRow playerRow(const Account& a, long key) {
    return {key,
            a.name,
            std::to_string(rounded(a.rating)),
            std::to_string(a.experience),
            matchCounts(a.won, a.lost, a.other),
            a.country};
}

} // namespace

void GameServer::onClass(Session& s, std::string_view fields) {
    std::vector<RankRow> rows;
    for (const auto& [id, a] : m_accounts)
        if (!a.banned) rows.push_back(playerRow(a, rounded(a.rating)));
    for (const std::string& line : rankLines(std::move(rows), rankLimit(fields, accountOf(s).level)))
        send(s, line);
    send(s, "#Class:Endall");
}

void GameServer::onClassE(Session& s, std::string_view fields) {
    std::vector<RankRow> rows;
    for (const auto& [id, a] : m_accounts)
        if (!a.banned) rows.push_back(playerRow(a, a.experience));
    for (const std::string& line : rankLines(std::move(rows), rankLimit(fields, accountOf(s).level)))
        send(s, line);
    send(s, "#Class:Endall");
}

void GameServer::onClassP(Session& s, std::string_view fields) {
    std::string_view rest = fields;
    const std::string country = nameKey(takeField(rest));
    std::vector<RankRow> rows;
    for (const auto& [id, a] : m_accounts)
        if (!a.banned && nameKey(a.country) == country) rows.push_back(playerRow(a, rounded(a.rating)));
    for (const std::string& line : rankLines(std::move(rows), rankLimit(rest, accountOf(s).level)))
        send(s, line);
    send(s, "#Class:Endall");
}

void GameServer::onClassM(Session& s, std::string_view) {
    struct Country {
        std::string code;
        double ratings = 0;
        int players = 0, won = 0, lost = 0, other = 0;
    };
    std::map<std::string, Country> countries;
    for (const auto& [id, a] : m_accounts) {
        if (a.banned || a.country.empty()) continue;
        Country& c = countries[nameKey(a.country)];
        c.code = a.country;
        c.ratings += a.rating;
        ++c.players;
        c.won += a.won;
        c.lost += a.lost;
        c.other += a.other;
    }
    std::vector<RankRow> rows;
    for (const auto& [key, c] : countries) {
        const double average = c.ratings / c.players;
        // The client has the country names; the code stands in for one.
        rows.push_back({rounded(average), c.code, std::to_string(rounded(average)), std::to_string(c.players),
                        matchCounts(c.won, c.lost, c.other), c.code});
    }
    for (const std::string& line : rankLines(std::move(rows), 500))
        send(s, line);
    send(s, "#Class:Endall");
}

} // namespace localserver
