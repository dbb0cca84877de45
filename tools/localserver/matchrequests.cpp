// Invitations, starting and resuming matches, watching and previews.

#include "tools/localserver/gameserver.h"

#include "foundation/core/strings.h"
#include "tools/localserver/rating.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <algorithm>
#include <ctime>

namespace localserver {

namespace {

// A length of 21 passes and 22 does not, yet 9999 does, because UnlimitedLength lies outside the
// points range and is accepted separately.
bool validLength(int points) {
    return (points >= 1 && points <= MaxPointsLength) || points == UnlimitedLength;
}

// The invitation text after the first '$', and the head before it.
void splitInvitation(std::string_view fields, std::string_view& head, std::string_view& text) {
    // Only the first '$' divides, so later ones stay in the text. Without any, find gives npos and
    // substr(0, npos) makes the whole input the head.
    const std::size_t dollar = fields.find('$');
    head = fields.substr(0, dollar);
    text = dollar == std::string_view::npos ? std::string_view() : fields.substr(dollar + 1);
}

} // namespace

// Returns null for an unknown number. Otherwise the pointer refers to the stored match itself, so
// callers change the live record and not a copy.
Match* GameServer::findMatch(int no) {
    const auto it = m_matches.find(no);
    return it == m_matches.end() ? nullptr : &it->second;
}

// A session waiting for a deferred watch still has match 0 and counts as free. It may therefore
// start or join a match meanwhile, and startMatch has to clear that wait.
bool GameServer::isFree(const Session& s) const {
    return s.phase == Phase::LoggedIn && s.match == 0;
}

// The order of the tests matters: a player who is logged in is never absent, even when his role is
// flagged. After that the flag suffices, and only then does the time since he was last seen count.
// With absentAfter at 600, someone last seen exactly 600 seconds ago is absent; a negative value
// turns the time rule off.
bool GameServer::isAbsent(const Match& m, int role) const {
    const std::int64_t player = m.player[role];
    if (player == ComputerId) return false;
    for (const auto& [id, s] : m_sessions)
        if (s.phase == Phase::LoggedIn && s.account == player) return false;
    if (m.absent[role]) return true;
    const auto it = m_accounts.find(player);
    return m_options.absentAfter >= 0 && it != m_accounts.end() &&
           std::time(nullptr) - it->second.lastSeen >= m_options.absentAfter;
}

std::string GameServer::matchListLine(const Match& m) const {
    return std::to_string(m.no) + ": " + nameOf(m.player[0]) + "/" + nameOf(m.player[1]) + " > " +
           scoreLine(m.score[0], m.score[1], m.length);
}

// An empty result means there is no position to continue from. After a finished game the saved
// text still describes that old game, so it is withheld although the record keeps it.
std::string GameServer::resumePosition(const Match& m) const {
    if (m.position.empty() || m.gameOverSinceSave || isStartOfGameSave(m.position)) return {};
    return m.position;
}

// Removes invitations in both directions, for new and resumed matches alike, since a player
// entering a match can neither accept nor be accepted elsewhere.
void GameServer::dropInvitationsOf(std::int64_t account) {
    std::erase_if(m_invitations,
                  [&](const Invitation& i) { return i.inviter == account || i.invitee == account; });
}

// Both human roles must name existing accounts, as at() throws for an unknown id. Matches against
// the computer and unlimited ones keep the default of unrated.
Match& GameServer::createMatch(std::int64_t role0, std::int64_t role1, int length) {
    Match m;
    m.player = {role0, role1};
    m.length = length;
    m.started = std::time(nullptr);
    m.status = MatchStatus::Active;
    if (!m.isComputerMatch() && length != UnlimitedLength) {
        const Account& a = m_accounts.at(role0);
        const Account& b = m_accounts.at(role1);
        m.rated = isRatedPairing(a.rating, b.rating, a.experience, b.experience, m_options.ratedLimits());
    }
    // If the store refuses the record the match is still played, under the number after the
    // highest one in memory: 42 when the last is 41, or 1 when there are none.
    if (!m_store.insertMatch(m)) m.no = m_matches.empty() ? 1 : m_matches.rbegin()->first + 1;
    // The map receives a copy, so callers must go on with the returned reference; changes to the
    // local m would be lost.
    return m_matches[m.no] = m;
}

// Common last step for new and resumed matches. A null session marks a role nobody plays from
// here, either the computer's or an absent player's, and leaves its attached id at 0. Callers have
// checked that the sessions are free.
void GameServer::startMatch(Match& m, Session* role0, Session* role1) {
    m.status = MatchStatus::Active;
    m.dirty = false;
    m.lastSender = -1;
    Session* players[2] = {role0, role1};
    for (int role = 0; role < 2; ++role) {
        m.attached[role] = players[role] ? players[role]->id : 0;
        if (!players[role]) continue;
        // This must come before match is set. Called afterwards, detach would take the player
        // straight out of the match he is joining and turn it into an unfinished one.
        detach(*players[role]); // a watch waiting for its position is given up
        players[role]->match = m.no;
        players[role]->watching = false;
    }
    saveMatch(m);
    for (Session* p : players)
        if (p) setState(*p, m_options.playingState);
    // Announced only when two people are present, so a match resumed against an absent player
    // stays off the public list, just as onEndG keeps its scores private.
    if (!m.isComputerMatch() && role0 && role1) broadcastMatchList("#See:" + matchListLine(m));
}

// Takes two kinds of invitation, told apart by ":#" in the head: one resumes a numbered match, the
// other proposes a new one with a length. Both then share the checks on the invited player, and
// nothing is stored until these pass.
void GameServer::onInv(Session& s, std::string_view fields) {
    std::string_view head, text;
    splitInvitation(fields, head, text);
    const Account& me = accountOf(s);
    Invitation invitation{me.id, 0, 0, 0, core::cutTo(text, 160)};
    std::string relayed;
    const Account* invitee = nullptr;
    // The last ":#" is taken because the number stands at the end. "Bob > 3-2 [7]:#12" gives match
    // 12, and the opponent's name is what precedes the first space, "Bob".
    const std::size_t hash = head.rfind(":#");
    if (hash != std::string_view::npos) {
        // Resuming: "<opponent> > <score> [<length>]:#<no>", the description as the inviter's list shows it.
        const std::string_view description = head.substr(0, hash);
        const std::optional<int> no = toInt(head.substr(hash + 2));
        invitee = accountByName(description.substr(0, description.find(' ')));
        const Match* m = no ? findMatch(*no) : nullptr;
        if (!m || !invitee || invitee->id == me.id || m->status != MatchStatus::Unfinished ||
            m->roleOf(me.id) < 0 || m->roleOf(invitee->id) < 0)
            return reply(s, 5);
        // A number other than 0 marks a resumption. onPlay accepts only invitations with 0 here,
        // and onReplay only those carrying its match number.
        invitation.matchNo = *no;
        relayed = "#Inv:" + me.name + ":" + std::string(head) + "$" + invitation.text;
    } else {
        std::string_view points = head;
        const std::string_view name = takeField(points);
        invitee = accountByName(name);
        const std::optional<int> length = toInt(points);
        // The refusal repeats the name as it was sent, since there may be no account to take a
        // canonical spelling from.
        if (!invitee || invitee->id == me.id || !length || !validLength(*length))
            return send(s, "#CancelInv:" + std::string(name));
        invitation.points = *length;
        relayed = "#Inv:" + me.name + ":" + std::to_string(*length) + "$" + invitation.text;
    }
    // Only a player who is free for invitations gets one; the waiting inviter learns it as a cancellation.
    // An invisible operator is as good as offline to everyone else.
    Session* target = sessionOf(invitee->id);
    if (!target || !canSee(s, *target) || target->state != 0 || !isFree(*target) || !isFree(s))
        return send(s, "#CancelInv:" + invitee->name);
    invitation.invitee = invitee->id;
    // A new invitation replaces the earlier one to the same player, whichever kind it was, so at
    // most one is pending from one player to another. One in the opposite direction is untouched.
    std::erase_if(m_invitations,
                  [&](const Invitation& i) { return i.inviter == me.id && i.invitee == invitation.invitee; });
    m_invitations.push_back(invitation);
    send(*target, relayed);
    sendCard(*target, me.name, true);
}

void GameServer::onCancelInv(Session& s, std::string_view fields) {
    const Account& me = accountOf(s);
    const Account* other = accountByName(fields);
    if (!other) return;
    // Works for either side: the inviter withdraws his own invitation, or the invited player drops
    // the one he received.
    std::erase_if(m_invitations, [&](const Invitation& i) {
        return (i.inviter == me.id && i.invitee == other->id) ||
               (i.inviter == other->id && i.invitee == me.id);
    });
    if (Session* target = sessionOf(other->id)) send(*target, "#CancelInv:" + me.name);
}

void GameServer::onRefuse(Session& s, std::string_view fields) {
    const Account& me = accountOf(s);
    std::string_view rest = fields;
    const Account* inviter = accountByName(takeField(rest));
    if (!inviter) return;
    // Only the invitation being refused goes; one that the refusing player has sent the other way
    // stays open.
    std::erase_if(m_invitations,
                  [&](const Invitation& i) { return i.inviter == inviter->id && i.invitee == me.id; });
    if (Session* target = sessionOf(inviter->id))
        send(*target, "#Refuse:" + me.name + ":" + std::string(rest));
}

// Starts a new match, either at once against the computer or by accepting a pending invitation. In
// both cases the #Play line goes out before startMatch, so the client knows number and role before
// its state changes.
void GameServer::onPlay(Session& s, std::string_view fields) {
    std::string_view head, text;
    splitInvitation(fields, head, text);
    std::string_view points = head;
    const std::string_view name = takeField(points);
    const Account& me = accountOf(s);

    if (nameKey(name) == nameKey(ComputerName)) {
        const std::optional<int> length = toInt(points);
        // mayStartMatch stands last so that the rate limit is consulted, and a refusal logged,
        // only for requests that are otherwise acceptable.
        if (!length || !validLength(*length) || !isFree(s) || !mayStartMatch(s)) return reply(s, 4);
        Match& m = createMatch(me.id, ComputerId, *length);
        send(s, std::string("#Play:") + ComputerName + ":" + std::to_string(*length) + ":" +
                    std::to_string(m.no) + ":0$");
        startMatch(m, &s, nullptr);
        return;
    }

    const Account* inviter = accountByName(name);
    const auto pending = std::find_if(m_invitations.begin(), m_invitations.end(), [&](const Invitation& i) {
        return inviter && i.inviter == inviter->id && i.invitee == me.id && i.matchNo == 0;
    });
    Session* other = inviter ? sessionOf(inviter->id) : nullptr;
    if (pending == m_invitations.end() || !other || !isFree(*other) || !isFree(s) || !mayStartMatch(s)) {
        // A failed acceptance uses up the invitation too, so the inviter has to send a new one.
        if (pending != m_invitations.end()) m_invitations.erase(pending);
        return reply(s, 4);
    }
    // The length must be copied now, because dropping the invitations below erases the entry that
    // pending points to.
    const int length = pending->points;
    dropInvitationsOf(me.id);
    dropInvitationsOf(inviter->id);

    const int inviterRole = m_options.inviterRole;
    // With inviterRole 1 the accepting player gets role 0 and the inviter role 1. The two #Play
    // lines carry the same numbers, each client being told its own role.
    Session* byRole[2] = {inviterRole == 0 ? other : &s, inviterRole == 0 ? &s : other};
    Match& m = createMatch(byRole[0]->account, byRole[1]->account, length);
    const std::string tail = ":" + std::to_string(length) + ":" + std::to_string(m.no) + ":";
    send(*other, "#Play:" + me.name + tail + std::to_string(inviterRole) + "$" + core::cutTo(text, 160));
    send(s, "#Play:" + inviter->name + tail + std::to_string(1 - inviterRole) + "$");
    startMatch(m, byRole[0], byRole[1]);
}

// Resumes an unfinished match, first by looking for an invitation to it and otherwise alone
// against the engine. The score, Crawford flag and position come from the stored match, not from
// the client.
void GameServer::onReplay(Session& s, std::string_view fields) {
    std::string_view head, text;
    splitInvitation(fields, head, text);
    const std::optional<int> no = toInt(head);
    Match* m = no ? findMatch(*no) : nullptr;
    if (!m) return reply(s, 5);
    const Account& me = accountOf(s);
    const std::string pos = resumePosition(*m);
    auto replayLine = [&](const std::string& opponent, int role, int length, std::string_view tail) {
        return "#Replay:" + opponent + ":" + std::to_string(role) + ":" + std::to_string(m->score[0]) + ":" +
               std::to_string(m->score[1]) + ":" + std::to_string(length) + ":" + (m->crawford ? "Y" : "N") +
               ":" + std::to_string(m->no) + ":" + pos + "$" + std::string(tail);
    };

    const auto pending = std::find_if(m_invitations.begin(), m_invitations.end(), [&](const Invitation& i) {
        return i.invitee == me.id && i.matchNo == m->no;
    });
    if (pending != m_invitations.end()) {
        Session* inviter = sessionOf(pending->inviter);
        m_invitations.erase(pending);
        if (!inviter || !isFree(*inviter) || !isFree(s) || m->status != MatchStatus::Unfinished)
            return reply(s, 4);
        // roleOf gives -1 for an outsider, which would index outside byRole below, so both roles
        // are checked first.
        if (m->roleOf(inviter->account) < 0 || m->roleOf(me.id) < 0) return reply(s, 5);
        dropInvitationsOf(me.id);
        dropInvitationsOf(inviter->account);
        Session* byRole[2] = {nullptr, nullptr};
        byRole[m->roleOf(inviter->account)] = inviter;
        byRole[m->roleOf(me.id)] = &s;
        // An earlier resumption against the engine may have left this set, and onEndG would then
        // end the match after a single game.
        m->againstAbsent = false;
        send(*inviter, replayLine(me.name, m->roleOf(inviter->account), m->length, core::cutTo(text, 160)));
        send(s, replayLine(accountOf(*inviter).name, m->roleOf(me.id), m->length, ""));
        startMatch(*m, byRole[0], byRole[1]);
        return;
    }

    // Alone: against the computer, or against an opponent flagged absent whom the engine stands in for.
    const int role = m->roleOf(me.id);
    if (role < 0 || m->status != MatchStatus::Unfinished || !isFree(s)) return reply(s, 5);
    const int opp = 1 - role;
    const bool computer = m->player[opp] == ComputerId;
    if (!computer && !isAbsent(*m, opp)) return reply(s, 5);
    m->againstAbsent = !computer;
    send(s, replayLine(ComputerName, role, computer ? m->length : -m->length, ""));
    startMatch(*m, role == 0 ? &s : nullptr, role == 1 ? &s : nullptr);
}

// Every match started stays on its players' lists until it is finished or deleted, and each login
// goes through those lists; so one account may start only so many a minute and keep only so many open.
bool GameServer::mayStartMatch(Session& s) {
    const std::int64_t account = s.account;
    // Only unfinished matches count, and the one about to start is not among them. With a cap of
    // 50, a player holding 49 may start another and one holding 50 may not.
    const auto open = std::count_if(m_matches.begin(), m_matches.end(), [&](const auto& entry) {
        const Match& m = entry.second;
        return m.status == MatchStatus::Unfinished && m.roleOf(account) >= 0;
    });
    bool allowed = open < m_options.unfinishedCap;
    if (allowed) allowed = m_matchesStarted[account].allow(steadyMilliseconds(), m_options.matchesPerMinute);
    if (!allowed) m_log.add(s.id, TrafficLog::Direction::Event, "match refused: too many matches");
    return allowed;
}

void GameServer::onGetS(Session& s, std::string_view fields) {
    const Session* target = sessionByName(fields);
    // Always answered: the client waits for this reply before its match can start. An invisible
    // operator's session is not given away.
    const bool known = target && canSee(s, *target);
    // The id handed out here is the one by which onSToS later finds the recipient; "-1" stands for
    // an unknown, offline or hidden player alike.
    send(s, "#GetS:" + (known ? target->relayId : std::string("-1")));
}

void GameServer::onGetElo(Session& s, std::string_view fields) {
    const Account* a = accountByName(fields);
    // An unknown name gets the same answer as a new account, 1500 with no experience.
    send(s, "#GetElo:" + core::cutTo(a ? ratingPair(a->rating, a->experience) : ratingPair(1500.0, 0), 20));
}

void GameServer::onWatch(Session& s, std::string_view fields) {
    const std::optional<int> no = toInt(fields);
    Match* m = no ? findMatch(*no) : nullptr;
    if (!m || m->status != MatchStatus::Active || m->isComputerMatch() || !m->attached[0] ||
        !m->attached[1] || m->roleOf(s.account) >= 0 || !isFree(s))
        return reply(s, 5);
    detach(s); // an earlier watch request is replaced
    // Joining with game traffic in flight, after a game ended or on a start-of-game save would leave
    // the watcher out of step; such a watcher joins at the next save instead.
    if (m_options.watchDeferral &&
        (m->dirty || m->gameOverSinceSave || m->position.empty() || isStartOfGameSave(m->position))) {
        // No reply is sent yet. It comes from answerDeferredWatchers after a suitable save, or as
        // reply 5 when the match finishes or a player leaves.
        s.deferredWatch = m->no;
        m->deferredWatchers.push_back(s.id);
        return;
    }
    beginWatching(s, *m);
}

void GameServer::beginWatching(Session& watcher, Match& m) {
    const std::string head = nameOf(m.player[0]) + ":" + nameOf(m.player[1]) + ":" +
                             std::to_string(m.score[0]) + ":" + std::to_string(m.score[1]) + ":" +
                             std::to_string(m.length) + ":" + (m.crawford ? "Y" : "N") + ":" +
                             std::to_string(m.no) + ":";
    send(watcher, "#Watch:" + head + m.position);
    send(watcher, "#WatchS:" + m.position);
    watcher.deferredWatch = 0;
    watcher.match = m.no;
    watcher.watching = true;
    // The watcher joins the list only after the position has been sent, so the copied game traffic
    // reaches him after the board it applies to.
    m.watchers.push_back(watcher.id);
    setState(watcher, 2);
}

void GameServer::answerDeferredWatchers(Match& m) {
    std::vector<int> waiting;
    // Taking the list over first empties it in one go, so nobody is left waiting, and the loop
    // runs over a copy that other code cannot change.
    waiting.swap(m.deferredWatchers);
    for (int id : waiting) {
        Session* w = findSession(id);
        // An entry may be out of date: the session can have gone, asked for another match or begun
        // playing since it was queued.
        if (w && w->deferredWatch == m.no && isFree(*w)) beginWatching(*w, m);
    }
}

// Accepts "<no>" or "<name>:<no>". The name changes only the side the board is shown from, and
// only for operators; permission is judged by the asking account.
void GameServer::onSeePos(Session& s, std::string_view fields) {
    std::string_view rest = fields;
    std::int64_t viewer = s.account;
    if (rest.find(':') != std::string_view::npos) {
        const std::string_view target = takeField(rest);
        // Operators look at another player's matches from that player's side.
        if (const Account* a = accountByName(target); a && isOperator(s)) viewer = a->id;
    }
    const std::optional<int> no = toInt(rest);
    const Match* m = no ? findMatch(*no) : nullptr;
    // A current match between two players is public; any other match only to its players.
    const bool visible = m && m->status != MatchStatus::Deleted &&
                         ((m->status == MatchStatus::Active && !m->isComputerMatch()) ||
                          m->roleOf(s.account) >= 0 || isOperator(s));
    // Unknown, hidden and positionless matches get the same answer, so it does not reveal which
    // case applies.
    if (!visible || m->position.empty()) return send(s, "#SeePos:2:");
    // The view mirrors the board unless its first player is the one who wrote with index "0".
    const std::string prefix = m->roleOf(viewer) == 1 ? "0" : "1";
    send(s, "#SeePos:" + prefix + ":" + m->position + " " + dateSlashes(m->positionDate));
}

void GameServer::onDelete(Session& s, std::string_view fields) {
    const std::optional<int> no = toInt(fields);
    Match* m = no ? findMatch(*no) : nullptr;
    // Only unlimited matches can be deleted, and other requests are ignored without a reply. As
    // deleteMatch changes the status, a repeated request fails here and the players' counts rise
    // only once.
    if (m && m->status == MatchStatus::Unfinished && m->length == UnlimitedLength &&
        m->roleOf(s.account) >= 0)
        deleteMatch(*m);
}

} // namespace localserver
