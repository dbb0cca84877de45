#pragma once

// The game server's logic, apart from any socket: connections report their messages here, and the
// replies go out through a Transport. One thread calls everything, so each message is handled whole
// before the next one and relays, saves and watcher lists always change in one order.
//
// It holds every account and match in memory and writes each change through to the Store. Sessions
// live only as long as their connection.

#include "tools/localserver/hashworkers.h"
#include "tools/localserver/model.h"
#include "tools/localserver/options.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace localserver {

class Store;
class TrafficLog;

// A clock for timeouts and rates that no change of the system time moves.
std::int64_t steadyMilliseconds();

// Where the game server's output goes: the event loop's connections, or a test's recorder.
class Transport {
public:
    virtual ~Transport() = default;
    // Queues bytes (one or more framed messages) for a connection.
    virtual void write(int session, std::string_view bytes) = 0;
    // Closes a connection once what is queued for it has gone out.
    virtual void close(int session) = 0;
    // Closes a connection now, whatever is still queued for it (a recorder may treat it as close()).
    virtual void drop(int session) { close(session); }
};

enum class Phase {
    Fresh,      // nothing received yet, or only "@Ver:"
    Wizard,     // an account-creation connection: one reply, then nothing
    AwaitingId, // the login waits for the identification number
    LoggedIn,
    Gone // left; its connection is closing
};

struct Session {
    int id = 0;
    std::string relayId; // what "#GetS:" hands out and "@SToS:" addresses
    Phase phase = Phase::Fresh;
    std::string peerAddress;
    std::int64_t account = 0;
    std::string loginField; // the login as the client typed it, without a leading '*'
    std::optional<int> clientCode;
    bool refused = false; // its client version was refused
    std::string clientInfo, localAddress;
    bool presence = false;  // receives player arrivals, departures and state changes
    bool matchList = false; // receives the current-match list's changes
    int state = 3;          // the lobby state code others see
    int match = 0;          // the match played or watched; kept until the session's own purge
    bool watching = false;
    int deferredWatch = 0; // a watch request waiting for a quiet position
    std::time_t loginTime = 0;
    std::vector<std::string> holds; // prefixes of replies withheld by the test control
    std::vector<std::string> held;

    // Requests wait here while an earlier one of the same connection is being worked on (a password
    // being hashed, a failure reply being held back), so that replies keep their order.
    bool busy = false;
    std::deque<std::string> waiting;
    std::int64_t lastInput = 0; // steady milliseconds of the last message received
    int loginFailures = 0;      // wrong passwords on this connection
    int idFailures = 0;         // wrong identification numbers on this connection
    std::int64_t pingedAt = 0;  // asked whether it still lives, when not 0
};

// Wrong passwords given for one account; the count decays when the failures stop.
struct FailureCount {
    int count = 0;
    std::int64_t last = 0; // steady milliseconds
};

// What one account did in the minute that began with the first of it, for the flood limits.
struct MinuteCount {
    std::int64_t start = 0; // steady milliseconds
    int count = 0;
    // Counts one more at `now`; false when that passes `limit`.
    bool allow(std::int64_t now, int limit) {
        if (count == 0 || now - start >= 60000) {
            start = now;
            count = 0;
        }
        return ++count <= limit;
    }
};

struct Invitation {
    std::int64_t inviter = 0, invitee = 0;
    int points = 0;  // a new match
    int matchNo = 0; // a resumed match (0 for a new one)
    std::string text;
};

class GameServer {
public:
    GameServer(const ServerOptions& options, Store& store, Transport& transport, TrafficLog& log);

    // Reads the store; matches a previous run left active become unfinished; the seeded accounts
    // are created when missing.
    bool load(std::string& error);

    void connected(int session, const std::string& peerAddress);
    void received(int session, const std::string& message);
    void disconnected(int session);
    // Periodic work (keep-alives); the milliseconds until it is due again, -1 when never.
    int tick();
    // Tells every logged-in session that the server is going down.
    void shutdown();

    // One test-control command; the reply lines, the last one "OK" or "ERR <reason>".
    std::string control(const std::string& line);

    bool stopRequested() const { return m_stopRequested; }

    // The password workers: readable when hashing results wait, and the call that takes them.
    int workersFd() const { return m_workers.notifyFd(); }
    void workersFinished() { m_workers.runFinished(); }

private:
    friend class ControlCommands;
    using Handler = void (GameServer::*)(Session&, std::string_view);

    void handle(Session& s, const std::string& message);
    // Hashing off the event loop: `work` runs on a worker; `then` runs on the loop afterwards with its
    // result, when the session still exists, and the session's waiting requests follow.
    template <class Result>
    void offLoop(Session& s, std::function<Result()> work, std::function<void(Session&, Result)> then);
    // Runs `then` on the session after `delayMs`, keeping its later requests waiting until then.
    void later(Session& s, std::int64_t delayMs, std::function<void(Session&)> then);
    // After a wait: handles the session's waiting requests until one of them waits again.
    void resume(int session);
    void runTimers(std::int64_t now);
    void closeSilentConnections(std::int64_t now);
    // Holds back a failure reply longer with each failure on the connection and on the account.
    std::int64_t failureDelay(int connectionFailures, int accountFailures) const;
    void loginChecked(Session& s, std::int64_t account, bool passwordGood);
    void takeOverOrRefuse(Session& s, Session& holder);
    void accountMade(Session& s, const std::string& name, const std::string& hash, const std::string& email);
    bool emailTaken(const std::string& email) const;
    bool mayStartMatch(Session& s);
    void changePassword(std::int64_t account, const std::string& password);

    // Requests by family; each takes the text after the command's ':'.
    void onVer(Session& s, std::string_view fields);
    void onNew(Session& s, std::string_view fields);
    void onId(Session& s, std::string_view fields);
    void onSetup(Session& s, std::string_view fields);
    void onLeave(Session& s, std::string_view fields);

    void onAsk(Session& s, std::string_view fields);
    void onDispo(Session& s, std::string_view fields);
    void onNoInv(Session& s, std::string_view fields);
    void onSee(Session& s, std::string_view fields);
    void onMatch(Session& s, std::string_view fields);
    void onGetInfo(Session& s, std::string_view fields);
    void onGetInfo2(Session& s, std::string_view fields);
    void onSetInfo(Session& s, std::string_view fields);
    void onPays(Session& s, std::string_view fields);
    void onSilent(Session& s, std::string_view fields);
    void onResetElo(Session& s, std::string_view fields);
    void onSMes(Session& s, std::string_view fields);
    void onMess(Session& s, std::string_view fields);
    void onGetMess(Session& s, std::string_view fields);
    void onHistory(Session& s, std::string_view fields);
    void onClass(Session& s, std::string_view fields);
    void onClassE(Session& s, std::string_view fields);
    void onClassP(Session& s, std::string_view fields);
    void onClassM(Session& s, std::string_view fields);

    void onInv(Session& s, std::string_view fields);
    void onCancelInv(Session& s, std::string_view fields);
    void onRefuse(Session& s, std::string_view fields);
    void onPlay(Session& s, std::string_view fields);
    void onReplay(Session& s, std::string_view fields);
    void onGetS(Session& s, std::string_view fields);
    void onGetElo(Session& s, std::string_view fields);
    void onWatch(Session& s, std::string_view fields);
    void onSeePos(Session& s, std::string_view fields);
    void onDelete(Session& s, std::string_view fields);

    void onSTo(Session& s, std::string_view fields);
    void onSToS(Session& s, std::string_view fields);
    void onSToSP(Session& s, std::string_view fields);
    void onSave(Session& s, std::string_view fields);
    void onX(Session& s, std::string_view fields);
    void onEndG2(Session& s, std::string_view fields);
    void onEndG(Session& s, std::string_view fields);
    void onPurge(Session& s, std::string_view fields);

    void onMaster(Session& s, std::string_view fields);

    // Sessions and accounts.
    Session* findSession(int id);
    Session* sessionOf(std::int64_t account);
    Session* sessionByName(std::string_view name);
    Session* sessionByRelayId(std::string_view relayId);
    Account* findAccount(std::int64_t id);
    Account* accountByName(std::string_view name);
    Account& accountOf(const Session& s) { return m_accounts.at(s.account); }
    std::string nameOf(std::int64_t account) const;
    bool isOperator(const Session& s) const;
    bool canSee(const Session& viewer, const Session& about) const;
    std::optional<std::string> createAccount(const std::string& name, const std::string& password,
                                             Account& made);
    std::optional<std::string> addAccount(const std::string& name, const std::string& passwordHash,
                                          Account& made);
    static bool validName(std::string_view name);
    static bool validPassword(std::string_view password);

    // Output.
    void send(Session& s, std::string message);
    void sendRaw(Session& s, std::string_view bytes);
    void broadcastPresence(const Session& about, const std::string& message, bool includeAbout = true);
    void broadcastMatchList(const std::string& message);
    void setState(Session& s, int state);
    std::string stateValue(const Session& s) const;
    std::string flagsOf(const Account& a) const;
    std::string presenceLine(const Session& s) const; // "<name>:<state>:<r>/<e>:<flags>"
    void sendCard(Session& to, std::string_view name, bool invitationPanel);
    void logout(Session& s);
    void saveAccount(const Account& a);
    void saveMatch(const Match& m);
    void reply(Session& s, int errorCode) { send(s, "#Err:" + std::to_string(errorCode)); }

    // Login.
    void completeLogin(Session& s, Account& a);
    void sendUnfinishedList(Session& to, const Account& of);

    // Matches.
    Match* findMatch(int no);
    bool isFree(const Session& s) const;
    bool isAbsent(const Match& m, int role) const;
    Match& createMatch(std::int64_t role0, std::int64_t role1, int length);
    void startMatch(Match& m, Session* role0, Session* role1);
    std::string resumePosition(const Match& m) const;
    std::string matchListLine(const Match& m) const;
    void detach(Session& s);
    void dropInvitationsOf(std::int64_t account);
    void relay(Session& from, Session* to, std::string_view payload, bool toWatchers);
    void copyToWatchers(Match& m, std::string_view payload);
    void answerDeferredWatchers(Match& m);
    void beginWatching(Session& watcher, Match& m);
    // `reporter` is the role whose report decided the match (-1 for none).
    void finishMatch(Match& m, int reporter);
    // Counts a finished match for its players: wins, losses and ratings only when `confirmed`.
    void creditResult(Match& m, bool confirmed);
    void addHistoryLines(const Match& m, int flag, int loggedLength);
    void deleteMatch(Match& m);

    ServerOptions m_options; // a copy: the test control changes knobs at run time
    Store& m_store;
    Transport& m_transport;
    TrafficLog& m_log;

    std::map<int, Session> m_sessions;
    std::map<std::int64_t, Account> m_accounts;
    std::unordered_map<std::string, std::int64_t> m_accountKeys; // nameKey -> id
    std::map<int, Match> m_matches;
    std::vector<Invitation> m_invitations;
    std::unordered_map<std::string, Handler> m_handlers;
    std::string m_lastIdNumber, m_lastIdAccount;
    std::int64_t m_lastKeepAlive = 0;
    bool m_stopRequested = false;
    std::unordered_map<std::int64_t, FailureCount> m_passwordFailures; // by account
    struct PasswordChange {
        bool running = false;
        std::optional<std::string> next; // asked for while one was running
        std::vector<int> logins;         // sessions whose login waits for the new password
    };
    std::unordered_map<std::int64_t, PasswordChange> m_passwordChanges;                  // by account
    std::unordered_map<std::int64_t, MinuteCount> m_matchesStarted, m_mailsSent;         // by account
    std::multimap<std::int64_t, std::pair<int, std::function<void(Session&)>>> m_timers; // by due time
    std::int64_t m_nextSweep = 0;
    // Last, so that its threads stop before anything their results would touch goes away.
    HashWorkers m_workers;
};

} // namespace localserver
