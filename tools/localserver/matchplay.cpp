// A match in play: the relay between the two clients and to the watchers, position saves, game and
// match ends with their ratings and histories, and leaving a match.

#include "tools/localserver/gameserver.h"

#include "tools/localserver/rating.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <algorithm>
#include <ctime>

namespace localserver {

namespace {

// A position text is about forty characters; anything much longer is not one.
constexpr std::size_t MaxPosition = 80;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The name inside a control payload "#Ping:<name>:<ticks>" or a chat line ">(<name>)<text>".
std::string_view claimedSender(std::string_view payload) {
    if (startsWith(payload, ">(")) {
        const std::size_t close = payload.find(')');
        return close == std::string_view::npos ? std::string_view() : payload.substr(2, close - 2);
    }
    std::string_view rest = payload;
    takeField(rest);
    return takeField(rest);
}

} // namespace

void GameServer::onSToS(Session& s, std::string_view fields) {
    std::string_view payload = fields;
    const std::string_view id = takeField(payload);
    relay(s, sessionByRelayId(id), payload, true);
}

void GameServer::onSToSP(Session& s, std::string_view fields) {
    onSToS(s, fields);
}

void GameServer::onSTo(Session& s, std::string_view fields) {
    std::string_view payload = fields;
    const std::string_view name = takeField(payload);
    if (nameKey(name) == nameKey(ComputerName)) {
        // The computer player lives in the client; a ping to it is answered at once.
        if (startsWith(payload, "#Ping:")) {
            std::string_view ticks = payload.substr(6);
            takeField(ticks);
            send(s, std::string("#PingR:") + ComputerName + ":" + std::string(ticks));
        }
        return;
    }
    relay(s, sessionByName(name), payload, true);
}

// Clients speak to each other through the server, so the server decides what may pass: the game
// traffic and match controls only between the two players of a match, pings and chat lines only in
// the sender's own name, and none of the server's own notices at all.
void GameServer::relay(Session& from, Session* to, std::string_view payload, bool toWatchers) {
    Match* m = from.match && !from.watching ? findMatch(from.match) : nullptr;
    const bool toOpponent = m && to && to->id != from.id && to->match == m->no && !to->watching;
    auto refuse = [&](const char* why) {
        m_log.add(from.id, TrafficLog::Direction::Event, std::string("relay refused (") + why + ")");
    };
    if (payload.empty() || !to) return refuse("no such recipient");
    const Account& sender = accountOf(from);
    const bool active = m && m->status == MatchStatus::Active;

    if (payload.front() == '#') {
        const std::string_view command = payload.substr(0, payload.find(':') + 1);
        if (command == "#Ping:" || command == "#PingR:") {
            if (nameKey(claimedSender(payload)) != nameKey(sender.name)) return refuse("sender mismatch");
            return send(*to, std::string(payload));
        }
        const bool matchControl = command == "#Resign:" || command == "#ResignOk:" || command == "#AutoOk:" ||
                                  command == "#ModalM:";
        if (!matchControl) return refuse("not a relayed control");
        if (!toOpponent) return refuse("not the opponent");
        send(*to, std::string(payload));
        if (toWatchers && active && (command == "#ResignOk:" || command == "#ModalM:"))
            copyToWatchers(*m, payload);
        return;
    }
    if (payload.front() == '>') {
        if (sender.muted >= 2) return refuse("muted");
        if (payload.size() > 1 && payload[1] == '(') {
            if (nameKey(claimedSender(payload)) != nameKey(sender.name)) return refuse("sender mismatch");
        } else if (!toOpponent) {
            return refuse("an unsigned line is only for the opponent");
        }
        return send(*to, std::string(payload));
    }
    if (!toOpponent) return refuse("game traffic outside a match");
    send(*to, std::string(payload));
    if (active) {
        m->dirty = true;
        m->lastSender = m->roleOf(from.account);
        if (toWatchers) copyToWatchers(*m, payload);
    }
}

void GameServer::copyToWatchers(Match& m, std::string_view payload) {
    for (int id : m.watchers)
        if (Session* w = findSession(id)) send(*w, std::string(payload));
}

void GameServer::onSave(Session& s, std::string_view fields) {
    if (s.watching || !s.match) return;
    Match* m = findMatch(s.match);
    if (!m || (m->status != MatchStatus::Active && m->status != MatchStatus::Unfinished)) return;
    if (fields.empty() || fields.size() > MaxPosition) return;
    m->position = std::string(fields);
    m->positionDate = std::time(nullptr);
    // The saved position is quiet only when the saver's own traffic was relayed last: the opponent may
    // already have answered it (a cube decision that left before this save arrived), and a watcher who
    // joined here would meet a play where he waits for that answer.
    if (m->lastSender < 0 || m->lastSender == m->roleOf(s.account)) m->dirty = false;
    m->gameOverSinceSave = false;
    saveMatch(*m);
    if (m->status == MatchStatus::Active && !m->dirty && !isStartOfGameSave(m->position))
        answerDeferredWatchers(*m);
}

void GameServer::onX(Session& s, std::string_view) {
    send(s, "#X:");
}

void GameServer::onEndG2(Session& s, std::string_view fields) {
    Match* m = s.match && !s.watching ? findMatch(s.match) : nullptr;
    if (m) m->cappedScore = toInt(fields).value_or(-1);
}

void GameServer::onEndG(Session& s, std::string_view fields) {
    Match* m = s.match && !s.watching ? findMatch(s.match) : nullptr;
    if (!m) return;
    const std::vector<std::string_view> f = splitFields(fields);
    const std::optional<int> s0 = toInt(f[0]);
    const std::optional<int> s1 = f.size() > 1 ? toInt(f[1]) : std::nullopt;
    if (!s0 || !s1) return;
    const int role = m->roleOf(s.account);
    if (role >= 0) m->reported[role] = std::array<int, 2>{*s0, *s1};
    if (m->status == MatchStatus::Finished && role >= 0 && role == m->awaitedConfirmation) {
        // The other player's report settles a result its winner alone announced.
        m->awaitedConfirmation = -1;
        return creditResult(*m, m->reported[role] == m->score);
    }
    if (m->status != MatchStatus::Active && m->status != MatchStatus::Unfinished) return;
    // Both players report every game; the second report repeats the first. Scores never go down.
    if (*s0 < m->score[0] || *s1 < m->score[1]) return;
    if (*s0 == m->score[0] && *s1 == m->score[1]) return;
    m->score = {*s0, *s1};
    m->crawford = f.size() > 2 && f[2] == "Y";
    m->gameOverSinceSave = true;
    saveMatch(*m);
    const bool public_ = !m->isComputerMatch() && !m->againstAbsent;
    if (public_)
        broadcastMatchList("#Score:" + std::to_string(m->no) + ": " + scoreLine(*s0, *s1, m->length));
    // A match finished against the engine for an absent player ends with its one game.
    const bool decided =
        m->againstAbsent ? *s0 != *s1 : m->length != UnlimitedLength && std::max(*s0, *s1) >= m->length;
    if (decided) finishMatch(*m, role);
}

// One player alone cannot make a result count: a decided result is credited when the player it makes
// lose has reported it, or when both players' reports agree. Announced by its winner alone, it waits
// for the other player's report while he is still in the match; a differing report, or none, leaves
// the match finished without a winner's credit or a rating change.
void GameServer::finishMatch(Match& m, int reporter) {
    m.status = MatchStatus::Finished;
    m.ended = std::time(nullptr);
    saveMatch(m);
    if (!m.isComputerMatch() && !m.againstAbsent)
        broadcastMatchList("#EndMatch:" + std::to_string(m.no) + ": " +
                           scoreLine(m.score[0], m.score[1], m.length));
    for (int id : m.deferredWatchers)
        if (Session* w = findSession(id); w && w->deferredWatch == m.no) {
            w->deferredWatch = 0;
            reply(*w, 5);
        }
    m.deferredWatchers.clear();

    const int other = m.score[0] > m.score[1] ? 1 : 0; // the loser
    const bool conceded = reporter == other || m.reported[other] == m.score;
    if (m.isComputerMatch() || conceded)
        creditResult(m, true);
    else if (m.attached[other] && !m.againstAbsent)
        m.awaitedConfirmation = other;
    else
        creditResult(m, false);
}

void GameServer::creditResult(Match& m, bool confirmed) {
    const int winner = m.score[0] > m.score[1] ? 0 : 1;
    const bool human = !m.isComputerMatch();
    int loggedLength = m.length;
    if (m.againstAbsent)
        loggedLength = m.cappedScore >= 0 ? m.cappedScore : std::min(m.length, m.score[winner]);
    if (!confirmed)
        m_log.add(0, TrafficLog::Direction::Event,
                  "match " + std::to_string(m.no) + ": result not confirmed by both players, not credited");

    const bool rate = human && confirmed && m.rated;
    Store::Transaction transaction(m_store);
    if (human && confirmed) {
        Account& w = m_accounts.at(m.player[winner]);
        Account& l = m_accounts.at(m.player[1 - winner]);
        if (rate) {
            w.oldRating = w.rating;
            l.oldRating = l.rating;
            ratingsAfterMatch(w.rating, l.rating, w.experience, l.experience, m.length);
            ++w.experience;
            ++l.experience;
        }
        ++w.won;
        ++l.lost;
        saveAccount(w);
        saveAccount(l);
    }
    addHistoryLines(m, human ? 0 : 2, loggedLength);
    if (rate)
        for (std::int64_t player : m.player)
            if (Session* p = sessionOf(player)) {
                const Account& a = accountOf(*p);
                broadcastPresence(*p, "#Elo:" + a.name + ":" + ratingPair(a.rating, a.experience));
            }
}

void GameServer::addHistoryLines(const Match& m, int flag, int loggedLength) {
    const std::time_t now = std::time(nullptr);
    for (int role = 0; role < 2; ++role) {
        const Account* own = m.player[role] == ComputerId ? nullptr : findAccount(m.player[role]);
        if (!own) continue;
        const Account* opp = m.player[1 - role] == ComputerId ? nullptr : findAccount(m.player[1 - role]);
        HistoryItem h;
        h.at = now;
        h.opponent = nameOf(m.player[1 - role]);
        h.own = m.score[role];
        h.opp = m.score[1 - role];
        h.length = loggedLength;
        h.ownRating =
            std::to_string(static_cast<long>(own->rating + 0.5)) + "/" + std::to_string(own->experience);
        h.oppRating =
            opp ? std::to_string(static_cast<long>(opp->rating + 0.5)) + "/" + std::to_string(opp->experience)
                : std::string("1500/0");
        h.flag = flag;
        m_store.addHistory(own->id, h);
    }
}

void GameServer::deleteMatch(Match& m) {
    m.status = MatchStatus::Deleted;
    m.ended = std::time(nullptr);
    Store::Transaction transaction(m_store);
    for (std::int64_t player : m.player)
        if (Account* a = player == ComputerId ? nullptr : findAccount(player)) {
            ++a->other;
            saveAccount(*a);
        }
    saveMatch(m);
    addHistoryLines(m, 1, m.length);
}

void GameServer::onPurge(Session& s, std::string_view) {
    const bool inMatch = s.match != 0;
    detach(s);
    // Always answered: the client waits for it.
    send(s, "#Purge:");
    // The opponent learns that the match is over from this state change.
    if (inMatch) setState(s, 3);
}

void GameServer::detach(Session& s) {
    if (s.deferredWatch) {
        if (Match* waited = findMatch(s.deferredWatch)) std::erase(waited->deferredWatchers, s.id);
        s.deferredWatch = 0;
    }
    if (!s.match) return;
    if (Match* m = findMatch(s.match)) {
        if (s.watching) {
            std::erase(m->watchers, s.id);
        } else {
            for (int& attached : m->attached)
                if (attached == s.id) attached = 0;
            // Leaving without confirming the opponent's announced result leaves it uncredited.
            if (m->awaitedConfirmation >= 0 && m->player[m->awaitedConfirmation] == s.account) {
                m->awaitedConfirmation = -1;
                creditResult(*m, false);
            }
            if (m->status == MatchStatus::Active) {
                // The other player stays attached until his own purge, so his last save still lands.
                m->status = MatchStatus::Unfinished;
                saveMatch(*m);
                for (int id : m->deferredWatchers)
                    if (Session* w = findSession(id); w && w->deferredWatch == m->no) {
                        w->deferredWatch = 0;
                        reply(*w, 5);
                    }
                m->deferredWatchers.clear();
            }
            if (!m->attached[0] && !m->attached[1]) m->againstAbsent = false;
        }
    }
    s.match = 0;
    s.watching = false;
}

} // namespace localserver
