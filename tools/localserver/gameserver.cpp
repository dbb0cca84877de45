/*
 * Turns complete client messages into handler calls and keeps the session, account and match maps
 * those handlers share. A message enters through received(), waits if its connection is busy, and
 * otherwise goes to handle(), which picks a member function by command name. Slow work leaves this
 * path through offLoop() or later(); both mark the session busy, and resume() then works through
 * what queued up meanwhile. Replies go through send(), which logs them and passes them to the
 * Transport. load() must run before connections are served, and tick() has to be called repeatedly
 * because it drives the timers, the login timeout and the keep-alives.
 */
#include "tools/localserver/gameserver.h"

#include "tools/localserver/password.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace localserver {

namespace {

std::int64_t steadySeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// Requests one connection may leave waiting behind a slow one; a client that sends more is not
// waiting for its replies and is dropped.
constexpr std::size_t MaxWaitingRequests = 1000;

// Requests a connection may make before its login is accepted.
bool allowedBeforeLogin(std::string_view name) {
    // These names pass in every phase that is not LoggedIn, so their handlers cannot assume that
    // the session has an account. "Setup" is the one name here that handle() refuses again after
    // login.
    return name == "Ver" || name == "New" || name == "Id" || name == "Setup" || name == "Leave";
}

} // namespace

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// At least one worker is started even when the option is 0 or negative; without one, submitted
// hashing would never finish and its session would stay busy.
GameServer::GameServer(const ServerOptions& options, Store& store, Transport& transport, TrafficLog& log)
    : m_options(options), m_store(store), m_transport(transport), m_log(log),
      m_workers(std::max(1, options.hashThreads)) {
    // Keys are matched exactly, including case, against the text between '@' and the first ':'. A
    // new command needs an entry here, and one in allowedBeforeLogin() if it must work before
    // login.
    m_handlers = {
        {"Ver", &GameServer::onVer},
        {"New", &GameServer::onNew},
        {"Id", &GameServer::onId},
        {"Setup", &GameServer::onSetup},
        {"Leave", &GameServer::onLeave},
        {"Ask", &GameServer::onAsk},
        {"Dispo", &GameServer::onDispo},
        {"NoInv", &GameServer::onNoInv},
        {"See", &GameServer::onSee},
        {"Match", &GameServer::onMatch},
        {"GetInfo", &GameServer::onGetInfo},
        {"GetInfo2", &GameServer::onGetInfo2},
        {"SetInfo", &GameServer::onSetInfo},
        {"Pays", &GameServer::onPays},
        {"Silent", &GameServer::onSilent},
        {"ResetElo", &GameServer::onResetElo},
        {"SMes", &GameServer::onSMes},
        {"Mess", &GameServer::onMess},
        {"GetMess", &GameServer::onGetMess},
        {"History", &GameServer::onHistory},
        {"Class", &GameServer::onClass},
        {"ClassE", &GameServer::onClassE},
        {"ClassP", &GameServer::onClassP},
        {"ClassM", &GameServer::onClassM},
        {"Inv", &GameServer::onInv},
        {"CancelInv", &GameServer::onCancelInv},
        {"Refuse", &GameServer::onRefuse},
        {"Play", &GameServer::onPlay},
        {"Replay", &GameServer::onReplay},
        {"GetS", &GameServer::onGetS},
        {"GetElo", &GameServer::onGetElo},
        {"Watch", &GameServer::onWatch},
        {"SeePos", &GameServer::onSeePos},
        {"Delete", &GameServer::onDelete},
        {"STo", &GameServer::onSTo},
        {"SToS", &GameServer::onSToS},
        {"SToSP", &GameServer::onSToSP},
        {"Save", &GameServer::onSave},
        {"X", &GameServer::onX},
        {"EndG2", &GameServer::onEndG2},
        {"EndG", &GameServer::onEndG},
        {"Purge", &GameServer::onPurge},
        {"Master", &GameServer::onMaster},
    };
}

// Fills the maps from the store first, so that the seeding below can tell which accounts exist.
// Returns false with `error` set at the first seed that cannot be created; seeds made before it
// stay in the store.
bool GameServer::load(std::string& error) {
    for (Account& a : m_store.loadAccounts()) {
        // The key has to be taken before the next line moves the account, and its name, away.
        m_accountKeys[nameKey(a.name)] = a.id;
        m_accounts.emplace(a.id, std::move(a));
    }
    for (Match& m : m_store.loadMatches()) {
        // Nobody is connected at start, so nothing can still be in play.
        if (m.status == MatchStatus::Active) {
            m.status = MatchStatus::Unfinished;
            // Written back at once, so the store agrees with memory even if the match is never
            // touched again.
            m_store.saveMatch(m);
        }
        m_matches.emplace(m.no, std::move(m));
    }
    for (const SeedAccount& seed : m_options.seedAccounts) {
        // An existing account is left as it is: changing a seed's password or level in the options
        // does not alter it.
        if (accountByName(seed.name)) continue;
        Account made;
        if (std::optional<std::string> problem = createAccount(seed.name, seed.password, made)) {
            error = "cannot create the account " + seed.name + ": " + *problem;
            return false;
        }
        // addAccount() put a copy into the map, so the level is set on the map's entry; changing
        // `made` would be lost.
        if (seed.level) {
            m_accounts.at(made.id).level = seed.level;
            saveAccount(m_accounts.at(made.id));
        }
    }
    return true;
}

void GameServer::connected(int session, const std::string& peerAddress) {
    Session s;
    s.id = session;
    s.relayId = "S" + std::to_string(session);
    s.peerAddress = peerAddress;
    // Starts the clock for the login timeout, so a connection that sends nothing is measured from
    // its arrival.
    s.lastInput = steadyMilliseconds();
    m_sessions[session] = std::move(s);
    m_log.add(session, TrafficLog::Direction::Event, "connected from " + peerAddress);
}

// Any input counts as a sign of life, even a message that only joins the queue, so the time and
// the ping mark are updated before the busy check.
void GameServer::received(int session, const std::string& message) {
    Session* s = findSession(session);
    if (!s || s->phase == Phase::Gone) return;
    m_log.add(session, TrafficLog::Direction::In, maskSecrets(message));
    s->lastInput = steadyMilliseconds();
    s->pingedAt = 0;
    if (s->busy) {
        // With 1000 messages already queued, the next one ends the connection. The session entry
        // remains, marked Gone, until disconnected() removes it.
        if (s->waiting.size() >= MaxWaitingRequests) {
            m_log.add(session, TrafficLog::Direction::Event, "dropped: too many requests waiting");
            logout(*s);
            return m_transport.drop(session);
        }
        s->waiting.push_back(message);
        return;
    }
    handle(*s, message);
}

void GameServer::handle(Session& s, const std::string& message) {
    // The account wizard compares each whole read with one reply; it gets that reply and nothing more.
    if (s.phase == Phase::Wizard) return;
    // A client only ever addresses the server; its traffic for others travels inside relay requests.
    if (message.empty() || message[0] != '@') return;

    // "@Inv:bob:5" gives the name "Inv" and the fields "bob:5"; only the first colon splits.
    // Without a colon the whole body is the name and the fields are empty. The fields are a view
    // into `message`, so a handler that defers work must copy what it needs.
    std::string_view body = std::string_view(message).substr(1);
    const std::size_t colon = body.find(':');
    const std::string name(body.substr(0, colon));
    const std::string_view fields =
        colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    const auto handler = m_handlers.find(name);
    const bool known = handler != m_handlers.end();
    // Unknown commands, commands sent too early and "Setup" after login all get the same error
    // reply, and the connection stays open.
    if (!known || (s.phase != Phase::LoggedIn && !allowedBeforeLogin(name)) ||
        (s.phase == Phase::LoggedIn && name == "Setup")) {
        reply(s, 5432);
        return;
    }
    (this->*handler->second)(s, fields);
}

void GameServer::disconnected(int session) {
    Session* s = findSession(session);
    if (!s) return;
    // Announces the departure only if the session was still logged in; one that logout() already
    // marked Gone is not announced twice.
    logout(*s);
    m_log.add(session, TrafficLog::Direction::Event, "disconnected");
    m_sessions.erase(session);
}

// Runs whatever is due and returns the shortest wait until the next deadline, capped at one
// minute. With no timer, login timeout or keep-alive the wait stays -1, which the cap leaves
// alone.
int GameServer::tick() {
    const std::int64_t nowMs = steadyMilliseconds();
    runTimers(nowMs);
    std::int64_t wait = -1;
    // Keeps the smallest wait offered so far; a negative value means that none has been offered
    // yet.
    auto dueIn = [&](std::int64_t ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
    if (!m_timers.empty()) dueIn(std::max<std::int64_t>(0, m_timers.begin()->first - nowMs));
    if (m_options.loginTimeout > 0) {
        if (nowMs >= m_nextSweep) {
            // Limits the walk over all sessions to once a second, however often messages wake the
            // loop, so a silent connection may outlive its limit by about a second.
            m_nextSweep = nowMs + 1000;
            closeSilentConnections(nowMs);
        }
        dueIn(m_nextSweep - nowMs);
    }
    if (m_options.keepAlive > 0) {
        const std::int64_t now = steadySeconds();
        if (now - m_lastKeepAlive >= m_options.keepAlive) {
            m_lastKeepAlive = now;
            for (auto& [id, s] : m_sessions)
                if (s.phase == Phase::LoggedIn) send(s, "#V:");
        }
        // With a keep-alive of 30 seconds and the last one 12 seconds ago, this asks for 18000 ms.
        dueIn((m_lastKeepAlive + m_options.keepAlive - now) * 1000);
    }
    return static_cast<int>(std::min<std::int64_t>(wait, 60000));
}

// Runs due timers in order of due time. `now` stays fixed, so a step that sets a new timer with a
// positive delay does not keep this loop going.
void GameServer::runTimers(std::int64_t now) {
    while (!m_timers.empty() && m_timers.begin()->first <= now) {
        auto [session, then] = std::move(m_timers.begin()->second);
        // Removed before the step runs, because the step may call later() and change m_timers
        // itself.
        m_timers.erase(m_timers.begin());
        if (Session* s = findSession(session); s && s->phase != Phase::Gone) {
            // Cleared before the step, so that the step can make the session busy again; resume()
            // then leaves the queue waiting.
            s->busy = false;
            then(*s);
            resume(session);
        }
    }
}

// A connection that never logs in holds a slot for nothing; one that has logged in may sit quietly
// in the lobby for as long as it likes.
void GameServer::closeSilentConnections(std::int64_t now) {
    const std::int64_t limit = std::int64_t(m_options.loginTimeout) * 1000;
    // A busy session is waiting for the server, not silent, so it is spared. No logout() is
    // needed, since a session that never logged in has no account or presence to clean up.
    for (auto& [id, s] : m_sessions)
        if (s.phase != Phase::LoggedIn && s.phase != Phase::Gone && !s.busy && now - s.lastInput >= limit) {
            m_log.add(id, TrafficLog::Direction::Event, "closed: silent before its login");
            s.phase = Phase::Gone;
            m_transport.drop(id);
        }
}

// `work` runs on another thread and must use only what it captured, not the server's maps. The
// step it returns does the follow-up on the loop's thread, where touching sessions is allowed.
template <class Result>
void GameServer::offLoop(Session& s, std::function<Result()> work,
                         std::function<void(Session&, Result)> then) {
    s.busy = true;
    // The number is kept instead of the reference, because the connection may end during the work
    // and take its Session with it. If it is gone or marked Gone, the result is discarded.
    const int session = s.id;
    m_workers.submit([this, session, work = std::move(work), then = std::move(then)]() -> HashWorkers::Step {
        Result result = work();
        return [this, session, then, result = std::move(result)] {
            Session* waiting = findSession(session);
            if (!waiting || waiting->phase == Phase::Gone) return;
            waiting->busy = false;
            then(*waiting, result);
            resume(session);
        };
    });
}

// The template's body is visible only in this source file, so other files can link only to the
// result types listed here; a further type used elsewhere needs its own line.
template void GameServer::offLoop<bool>(Session&, std::function<bool()>, std::function<void(Session&, bool)>);
template void
GameServer::offLoop<std::optional<std::string>>(Session&, std::function<std::optional<std::string>()>,
                                                std::function<void(Session&, std::optional<std::string>)>);

// Does not block: the step is stored under its due time and runTimers() picks it up. If the
// session leaves first, the step is dropped without running.
void GameServer::later(Session& s, std::int64_t delayMs, std::function<void(Session&)> then) {
    s.busy = true;
    m_timers.emplace(steadyMilliseconds() + delayMs, std::make_pair(s.id, std::move(then)));
}

void GameServer::resume(int session) {
    Session* s = findSession(session);
    if (!s) return;
    // A handler that starts slow work sets busy again, which ends the loop and leaves the rest
    // queued in order for the next resume().
    while (!s->busy && !s->waiting.empty() && s->phase != Phase::Gone) {
        const std::string message = std::move(s->waiting.front());
        s->waiting.pop_front();
        handle(*s, message);
        // Looked up afresh, since handling the message may have removed the session and left the
        // old pointer dangling.
        s = findSession(session);
        if (!s) return;
    }
}

// Only notifies and saves; closing the connections is left to the caller.
void GameServer::shutdown() {
    for (auto& [id, s] : m_sessions)
        if (s.phase == Phase::LoggedIn) reply(s, 9);
    for (auto& [no, m] : m_matches) {
        // A result still waiting for its confirmation will not get one now, so it is credited as
        // unconfirmed. The mark is cleared first, so the match no longer counts as waiting while
        // it is credited.
        if (m.awaitedConfirmation >= 0) {
            m.awaitedConfirmation = -1;
            creditResult(m, false);
        }
        if (m.status == MatchStatus::Active) {
            m.status = MatchStatus::Unfinished;
            saveMatch(m);
        }
    }
}

// ---- sessions and accounts ----

Session* GameServer::findSession(int id) {
    // The pointer stays valid while other sessions come and go, as std::map does not move its
    // entries; only erasing this session ends it.
    const auto it = m_sessions.find(id);
    return it == m_sessions.end() ? nullptr : &it->second;
}

// Null also when the account's connection exists but is not logged in, so a session marked Gone is
// no longer found.
Session* GameServer::sessionOf(std::int64_t account) {
    for (auto& [id, s] : m_sessions)
        if (s.phase == Phase::LoggedIn && s.account == account) return &s;
    return nullptr;
}

Session* GameServer::sessionByName(std::string_view name) {
    const Account* a = accountByName(name);
    return a ? sessionOf(a->id) : nullptr;
}

Session* GameServer::sessionByRelayId(std::string_view relayId) {
    for (auto& [id, s] : m_sessions)
        if (s.phase == Phase::LoggedIn && s.relayId == relayId) return &s;
    return nullptr;
}

Account* GameServer::findAccount(std::int64_t id) {
    const auto it = m_accounts.find(id);
    return it == m_accounts.end() ? nullptr : &it->second;
}

Account* GameServer::accountByName(std::string_view name) {
    // Names are compared by nameKey(), so two spellings with the same key mean the same account.
    const auto it = m_accountKeys.find(nameKey(name));
    return it == m_accountKeys.end() ? nullptr : findAccount(it->second);
}

std::string GameServer::nameOf(std::int64_t account) const {
    if (account == ComputerId) return ComputerName;
    const auto it = m_accounts.find(account);
    return it == m_accounts.end() ? std::string("?") : it->second.name;
}

// Reads the level on each call, so a change to the account takes effect without a new login.
bool GameServer::isOperator(const Session& s) const {
    if (s.phase != Phase::LoggedIn) return false;
    const auto it = m_accounts.find(s.account);
    return it != m_accounts.end() && it->second.level > 0;
}

// Invisible accounts are hidden from everyone but themselves and operators.
bool GameServer::canSee(const Session& viewer, const Session& about) const {
    const auto it = m_accounts.find(about.account);
    return viewer.id == about.id || it == m_accounts.end() || !it->second.invisible || isOperator(viewer);
}

// Names follow the password's character rule, which also keeps out ':', the separator of message
// fields. The computer's name is reserved because sendCard() answers for it without an account.
bool GameServer::validName(std::string_view name) {
    return validPassword(name) && nameKey(name) != nameKey(ComputerName);
}

// Accepts 1 to 20 characters: ASCII letters, digits, both quote marks, hyphen and underscore. The
// explicit ranges make the result independent of the locale.
bool GameServer::validPassword(std::string_view password) {
    if (password.empty() || password.size() > 20) return false;
    return std::all_of(password.begin(), password.end(), [](char c) {
        return c == '"' || c == '\'' || c == '-' || c == '_' || (c >= '0' && c <= '9') ||
               (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Hashes on the calling thread, which waits for it; addAccount() serves callers that already have
// a hash.
std::optional<std::string> GameServer::createAccount(const std::string& name, const std::string& password,
                                                     Account& made) {
    if (!validPassword(password)) return "invalid password";
    std::optional<std::string> hash = hashPassword(password, m_options.hashCost);
    if (!hash) return "password hashing failed";
    return addAccount(name, *hash, made);
}

// Returns nothing on success and the reason otherwise. The store comes before the maps, so a
// refusal leaves memory unchanged. On success `made` is a copy: later changes belong on the entry
// in m_accounts.
std::optional<std::string> GameServer::addAccount(const std::string& name, const std::string& passwordHash,
                                                  Account& made) {
    if (!validName(name)) return "invalid name";
    if (accountByName(name)) return "name taken";
    made = Account{};
    made.name = name;
    made.passwordHash = passwordHash;
    made.created = std::time(nullptr);
    if (!m_store.insertAccount(made)) return "the store refused the account";
    // The id is read only after insertAccount(), as a fresh Account does not have its own yet.
    m_accountKeys[nameKey(name)] = made.id;
    m_accounts[made.id] = made;
    return std::nullopt;
}

void GameServer::saveAccount(const Account& a) {
    m_store.saveAccount(a);
}

void GameServer::saveMatch(const Match& m) {
    m_store.saveMatch(m);
}

// ---- output ----

void GameServer::send(Session& s, std::string message) {
    if (s.phase == Phase::Gone) return;
    std::erase(message, '\0');
    // Cut before the terminator is added, so even a shortened message ends with its frame mark.
    if (message.size() > MaxOutputMessage) message.resize(MaxOutputMessage);
    for (const std::string& prefix : s.holds)
        if (message.compare(0, prefix.size(), prefix) == 0) {
            // A held message goes to s.held instead of the transport, already stripped and cut. An
            // empty prefix matches, and so holds, everything.
            m_log.add(s.id, TrafficLog::Direction::Event, "held " + message);
            s.held.push_back(std::move(message));
            return;
        }
    m_log.add(s.id, TrafficLog::Direction::Out, message);
    m_transport.write(s.id, message + Terminator);
}

// Bypasses the phase check, the length limit and the holds of send(), and adds no terminator; the
// caller supplies complete framing.
void GameServer::sendRaw(Session& s, std::string_view bytes) {
    m_log.add(s.id, TrafficLog::Direction::Out, bytes);
    m_transport.write(s.id, bytes);
}

// A recipient must be logged in, have asked for presence and be allowed to see the player, so an
// invisible player's changes reach only operators and that player.
void GameServer::broadcastPresence(const Session& about, const std::string& message, bool includeAbout) {
    for (auto& [id, t] : m_sessions)
        if (t.phase == Phase::LoggedIn && t.presence && (includeAbout || t.id != about.id) &&
            canSee(t, about))
            send(t, message);
}

void GameServer::broadcastMatchList(const std::string& message) {
    for (auto& [id, t] : m_sessions)
        if (t.phase == Phase::LoggedIn && t.matchList) send(t, message);
}

std::string GameServer::stateValue(const Session& s) const {
    // States 0 and 3 carry the player's rating pair; any other state carries the match number,
    // such as "42".
    if (s.state == 0 || s.state == 3) {
        const Account& a = m_accounts.at(s.account);
        return ratingPair(a.rating, a.experience);
    }
    return std::to_string(s.match);
}

// For states other than 0 and 3, s.match must be set before this call, because the message
// includes it: state 1 in match 42 sends "#State:<name>:1:42".
void GameServer::setState(Session& s, int state) {
    s.state = state;
    broadcastPresence(s, "#State:" + accountOf(s).name + ":" + std::to_string(state) + ":" + stateValue(s));
}

std::string GameServer::flagsOf(const Account& a) const {
    std::string flags;
    flags += a.sex == "M" || a.sex == "F" ? a.sex[0] : '-';
    flags += '-';
    flags += a.member ? 'T' : 'F';
    flags += a.country;
    // The three leading characters leave seven for the country: a male member from "Switzerland"
    // becomes "M-TSwitzer".
    return flags.substr(0, 10);
}

std::string GameServer::presenceLine(const Session& s) const {
    const Account& a = m_accounts.at(s.account);
    return a.name + ":" + std::to_string(s.state) + ":" + ratingPair(a.rating, a.experience) + ":" +
           flagsOf(a);
}

// Always sends three messages, even for an unknown name. The invitation panel's versions differ
// only by an "I" before the colon, as in "#GetInfoI:".
void GameServer::sendCard(Session& to, std::string_view name, bool invitationPanel) {
    const std::string suffix = invitationPanel ? "I:" : ":";
    const std::string info = "#GetInfo" + suffix, info2 = "#GetInfo2" + suffix,
                      summary = std::string("#Summary") + suffix;
    if (nameKey(name) == nameKey(ComputerName)) {
        const std::time_t now = std::time(nullptr);
        send(to, info + ComputerName + "::O::1500.00:0:TFFTT::");
        send(to, info2 + "::" + ComputerName);
        send(to, summary + "+0 -0 =0:" + dateDashes(now) + " " + clockText(now) + ":::");
        return;
    }
    const Account* a = accountByName(name);
    if (!a) {
        // A blank card that still parses, so that the client's card commands come back.
        send(to, info + " ::-: :0:0:TTFTT::");
        send(to, info2 + "::" + std::string(name));
        send(to, summary + "+0 -0 =0:01-01-00 00:00:::");
        return;
    }
    // Anything but five letters is replaced by the default, which also makes the write to the
    // third letter stay in range. That letter always comes from the membership, whatever was
    // stored.
    std::string options = a->options.size() == 5 ? a->options : std::string("TTFTT");
    options[2] = a->member ? 'T' : 'F';
    send(to, info + a->cardName + ":" + a->free1 + ":" + a->sex + ":" + a->free2 + ":" +
                 ratingText(a->rating) + ":" + std::to_string(a->experience) + ":" + options + ":" +
                 a->country + ":" + a->further);
    send(to, info2 + a->country + ":" + a->further + ":" + a->name);
    // The e-mail address and the network address are the owner's and the operators' business only.
    const bool privileged = to.account == a->id || isOperator(to);
    const Session* online = sessionOf(a->id);
    // Uses the live connection's address when the player is online, otherwise the last one stored.
    // For other viewers the field is sent empty, so the later fields keep their positions.
    const std::string address = privileged ? (online ? online->peerAddress : a->lastAddress) : std::string();
    send(to, summary + "+" + std::to_string(a->won) + " -" + std::to_string(a->lost) + " =" +
                 std::to_string(a->other) + ":" + dateDashes(a->lastSeen) + " " + clockText(a->lastSeen) +
                 ":" + (privileged ? a->email : std::string()) + ":" + address + ":" + a->location);
}

// Ends the session's part in the lobby but does not close its connection. The clean-up comes
// before the phase changes, so sessionOf() still finds the session meanwhile. A second call finds
// the phase Gone and announces nothing.
void GameServer::logout(Session& s) {
    if (s.phase == Phase::LoggedIn) {
        detach(s);
        dropInvitationsOf(s.account);
        Account& a = accountOf(s);
        a.lastSeen = std::time(nullptr);
        saveAccount(a);
        broadcastPresence(s, "#Leave:" + a.name, false);
    }
    s.phase = Phase::Gone;
}

} // namespace localserver
