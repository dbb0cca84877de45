// Abuse and bad luck: the descriptor limit, slow password checks under a flood of wrong passwords,
// silent and frozen connections, floods of matches and mail, identification guesses, invisibility
// and the privacy of the database files.

#include "serverfixture.h"

#include "tools/localserver/password.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

using namespace localserver;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string ClientInfo = ":34_32-1024-0-6.2-:127.0.0.1";

std::int64_t millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The server program in a process of its own whose descriptor limit is `limit`.
class LimitedServer {
public:
    LimitedServer(int limit, const std::string& dataDir, const std::vector<std::string>& extra) {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const rlimit lowered{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_NOFILE, &lowered);
            std::vector<std::string> args = {BREVALUNE_BUILD_DIR "/brevalune-server",
                                             "--port",
                                             "0",
                                             "--data",
                                             dataDir,
                                             "--hash-cost",
                                             "min",
                                             "--add-account",
                                             "anna:pw",
                                             "--add-account",
                                             "bob:pw"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // "brevalune-server: listening on 127.0.0.1:<port>, ..."
        FILE* banner = ::fdopen(out[0], "r");
        char line[512] = {};
        if (banner && std::fgets(line, sizeof line, banner)) {
            const char* colon = std::strstr(line, "127.0.0.1:");
            if (colon) m_port = std::atoi(colon + 10);
        }
        if (banner) std::fclose(banner);
    }
    ~LimitedServer() {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int port() const { return m_port; }
    // Sends SIGTERM; true when the process has ended within `timeout`.
    bool terminate(std::chrono::milliseconds timeout) {
        ::kill(m_pid, SIGTERM);
        const auto start = Clock::now();
        while (Clock::now() - start < timeout) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return m_exited = true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    pid_t m_pid = -1;
    int m_port = -1;
    bool m_exited = false;
};

} // namespace

TEST_F(LocalServerTest, DescriptorLimitRefusesNewcomersAndKeepsServing) {
    constexpr int Limit = 64;
    struct Case {
        const char* what;
        std::vector<std::string> extra;
    } cases[] = {
        {"the default cap, below the limit", {}},
        {"a cap above the limit", {"--max-connections", "4000"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LimitedServer server(Limit, dataDir + "limited" + std::to_string(round++), c.extra);
        ASSERT_GT(server.port(), 0);
        ScriptedPeer before(server.port(), "anna", "pw");
        ASSERT_TRUE(before.logIn());

        std::vector<std::unique_ptr<PeerConnection>> crowd;
        for (int i = 0; i < Limit + 10; ++i) {
            crowd.push_back(std::make_unique<PeerConnection>());
            crowd.back()->connect(server.port());
        }
        // The logged-in client is answered while the server is full.
        const auto start = Clock::now();
        before.connection().send("@X:");
        EXPECT_TRUE(before.connection().take("#X:", 2s));
        EXPECT_LT(millisecondsSince(start), 1000);
        // The newcomers beyond the limit were turned away, not left hanging.
        const auto refused = std::count_if(crowd.begin(), crowd.end(),
                                           [](auto& connection) { return connection->waitForClose(20ms); });
        EXPECT_GE(refused, 10);
        crowd.clear();
        before.leave();

        // With the descriptors free again, a new login is answered, and SIGTERM ends the server.
        // The server learns of the departures a moment later; until then newcomers are turned away.
        bool admitted = false;
        for (int tries = 0; tries < 40 && !admitted; ++tries) {
            ScriptedPeer after(server.port(), "bob", "pw");
            admitted = after.logIn();
            if (!admitted) std::this_thread::sleep_for(50ms);
        }
        EXPECT_TRUE(admitted);
        EXPECT_TRUE(server.terminate(1s));
    }
}

TEST_F(LocalServerTest, WrongPasswordsAtTheRealCostLeaveOthersServed) {
    stopServer();
    options.hashCost = HashCost::Interactive;
    startServer();
    auto bob = logIn("bob");
    addAccount("anna", "secret");
    // What one check costs on this machine now.
    const std::optional<std::string> hash = hashPassword("secret", HashCost::Interactive);
    ASSERT_TRUE(hash);
    const auto checking = Clock::now();
    EXPECT_FALSE(verifyPassword(*hash, "guess"));
    const std::int64_t checkCost = millisecondsSince(checking);
    // Twenty wrong passwords, pipelined on four connections so that the first four checks come at once
    // (on one connection, the slower answers to repeated failures would space them out).
    std::vector<std::unique_ptr<PeerConnection>> attackers;
    for (int c = 0; c < 4; ++c) {
        attackers.push_back(connect());
        std::string flood;
        for (int i = 0; i < 5; ++i)
            flood += "@New:anna:guess" + std::to_string(c) + std::to_string(i) + ClientInfo + "|";
        attackers.back()->sendRaw(flood);
    }
    // Bob's round trips while the passwords are checked.
    std::vector<std::int64_t> trips;
    const auto start = Clock::now();
    while (millisecondsSince(start) < 1500) {
        const auto sent = Clock::now();
        bob->connection().send("@X:");
        ASSERT_TRUE(bob->connection().take("#X:"));
        trips.push_back(millisecondsSince(sent));
    }
    std::sort(trips.begin(), trips.end());
    const std::int64_t typical = trips[trips.size() * 9 / 10], slowest = trips.back();
    // On the event loop, the first four checks would come back to back and hold Bob up for all of them;
    // off it, only a busy machine delays him, so the bound leaves room for that and still tells them apart.
    EXPECT_LT(slowest, 3 * checkCost) << "one check costs " << checkCost << " ms";
    std::printf("bystander round trips under the password flood: %zu, 90 %% within %lld ms, slowest %lld ms "
                "(one check: %lld ms)\n",
                trips.size(), static_cast<long long>(typical), static_cast<long long>(slowest),
                static_cast<long long>(checkCost));
    for (auto& attacker : attackers)
        EXPECT_EQ(attacker->next(), "#Err:2");

    // Fifty password changes in a row cost one or two hashes, not fifty: a newcomer's login is not
    // queued behind them, and the last change is the one that holds.
    addAccount("carl", "pw");
    std::string changes;
    for (int i = 0; i < 50; ++i)
        changes += "@SetInfo:bob:new" + std::to_string(i) + ":Bob::M::TTFTT|";
    bob->connection().sendRaw(changes);
    sync(*bob);
    auto carl = connect();
    const auto login = Clock::now();
    carl->send("@New:carl:pw" + ClientInfo);
    EXPECT_EQ(carl->take("#Err:", 10s), "#Err:0");
    EXPECT_LT(millisecondsSince(login), 5 * checkCost);
    bob->leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(8 * checkCost));
    auto again = connect();
    again->send("@New:bob:new49" + ClientInfo);
    EXPECT_EQ(again->take("#Err:", 10s), "#Err:0");
}

TEST_F(LocalServerTest, RepeatedWrongPasswordsAreAnsweredSlowerButTheOwnerGetsIn) {
    addAccount("anna", "secret");
    auto guesser = connect();
    // Replies keep their order; each failure after the first waits longer (0, 250, 500, 1000 ms).
    const auto start = Clock::now();
    guesser->sendRaw("@New:anna:a" + ClientInfo + "|@New:anna:b" + ClientInfo + "|@New:anna:c" + ClientInfo +
                     "|@New:anna:d" + ClientInfo + "|@Frobnicate:|");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(guesser->next(3s), "#Err:2") << i;
    EXPECT_GE(millisecondsSince(start), 1700);
    EXPECT_EQ(guesser->next(), "#Err:5432");

    // The owner, on a connection of his own, is let in at once despite the account's failures.
    auto owner = connect();
    const auto login = Clock::now();
    owner->send("@New:anna:secret" + ClientInfo);
    EXPECT_EQ(owner->take("#Err:"), "#Err:0");
    EXPECT_LT(millisecondsSince(login), 1000); // the account's next failure would wait 2 s
    // And the account's slowdown ends with his login: a newcomer's mistake is answered at once.
    owner->send("@Leave:");
    auto newcomer = connect();
    const auto typo = Clock::now();
    newcomer->send("@New:anna:Secret" + ClientInfo);
    EXPECT_EQ(newcomer->next(), "#Err:2");
    EXPECT_LT(millisecondsSince(typo), 1000);
}

TEST_F(LocalServerTest, SilentConnectionIsClosedBeforeItsLoginOnly) {
    stopServer();
    options.loginTimeout = 1;
    startServer();
    auto anna = logIn("anna");
    auto silent = connect();
    auto halfway = connect();
    halfway->send("@Ver:1");
    EXPECT_TRUE(silent->waitForClose(4s));
    EXPECT_TRUE(halfway->waitForClose(4s));
    // A logged-in player may sit quietly in the lobby.
    std::this_thread::sleep_for(500ms);
    anna->connection().send("@X:");
    EXPECT_EQ(anna->connection().take("#X:"), "#X:");
}

TEST_F(LocalServerTest, FrozenSessionIsTakenOverAndALiveOneKept) {
    stopServer();
    options.takeoverSilence = 1;
    options.probeWaitMs = 300;
    startServer();
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the first session answers" : "the first session is frozen");
        auto first = logIn("anna");
        // A second login right away meets a session that has just spoken.
        auto eager = connect();
        eager->send("@New:anna:pw" + ClientInfo);
        EXPECT_EQ(eager->take("#Err:"), "#Err:3");

        std::this_thread::sleep_for(1200ms);
        auto second = connect();
        second->send("@New:anna:pw" + ClientInfo);
        const std::optional<std::string> ping = first->connection().take("#Ping:Quorvalindo:");
        ASSERT_TRUE(ping);
        if (answers) {
            first->connection().send("@STo:Quorvalindo:#PingR:anna:" + ping->substr(18));
            EXPECT_EQ(second->take("#Err:"), "#Err:3");
            first->leave();
        } else {
            EXPECT_EQ(second->take("#Err:", 2s), "#Err:0");
            EXPECT_TRUE(first->connection().waitForClose(1s));
            second->send("@Leave:");
        }
        for (int tries = 0; tries < 100 && !ctl("sessions").empty(); ++tries)
            std::this_thread::sleep_for(10ms);
    }
}

TEST_F(LocalServerTest, MatchesOneAccountMayStartAreBounded) {
    struct Case {
        const char* what;
        int perMinute, unfinished;
    } cases[] = {{"per minute", 5, 100}, {"left unfinished", 100, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopServer();
        options.matchesPerMinute = c.perMinute;
        options.unfinishedCap = c.unfinished;
        startServer();
        auto anna = logIn(std::string("anna") + (c.perMinute == 5 ? "1" : "2"));
        for (int i = 0; i < 5; ++i) {
            anna->connection().send("@Play:Quorvalindo:1$");
            ASSERT_TRUE(anna->connection().take("#Play:Quorvalindo:")) << i;
            anna->connection().send("@Purge:");
            ASSERT_TRUE(anna->connection().take("#Purge:"));
        }
        anna->connection().send("@Play:Quorvalindo:1$");
        EXPECT_EQ(anna->connection().takeAny({"#Play:", "#Err:"}), "#Err:4");
        anna->leave();
    }
}

TEST_F(LocalServerTest, MailFloodCannotPushOutUnreadMail) {
    stopServer();
    options.mailsPerSender = 3;
    options.mailsPerMinute = 4;
    startServer();
    addAccount("anna");
    addAccount("carl");
    addAccount("dave");
    ctl("mail add anna carl the one that matters");
    auto bob = logIn("bob");
    struct Case {
        const char* to;
        const char* reply; // nothing when the message is taken
    } cases[] = {{"anna", nullptr}, {"anna", nullptr}, {"anna", nullptr}, {"anna", "#Err:6"}, // share
                 {"dave", nullptr}, {"dave", "#Err:6"}};                                      // per minute
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        bob->connection().send(std::string("@Mess:") + c.to + ":flood " + std::to_string(n++));
        bob->connection().send("@X:");
        const std::optional<std::string> answer = bob->connection().takeAny({"#Err:", "#X:"});
        EXPECT_EQ(answer, c.reply ? c.reply : "#X:");
        if (c.reply) bob->connection().take("#X:");
    }
    // A full mailbox takes no more, and keeps what it has.
    for (int i = 0; i < 496; ++i)
        ctl("mail add anna dave filler");
    auto carl = logIn("carl");
    carl->connection().send("@Mess:anna:one too many");
    EXPECT_EQ(carl->connection().take("#Err:"), "#Err:6");
    auto anna = logIn("anna");
    anna->connection().send("@GetMess:");
    const std::optional<std::string> first = anna->connection().take("#GetMess:");
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("the one that matters"), std::string::npos);
}

TEST_F(LocalServerTest, IdentificationNumbersOfOthersAndGuesses) {
    addAccount("anna", "pw", "identified=0 idnumber=AAAA1111");
    addAccount("bob", "pw", "identified=0 idnumber=BBBB2222");
    auto waiting = connect();
    waiting->send("@New:anna:pw" + ClientInfo);
    ASSERT_EQ(waiting->take("#Err:"), "#Err:1030");
    struct Case {
        std::string request, reply;
    } cases[] = {
        {"@Id:bob:BBBB2222", "#Err:1050"}, // another account's own number, from anna's login
        {"@Id:nobody:12345678", "#Err:1040"},
        {"@Id:anna:AAAA1111", "#Err:1060"},
    };
    for (const Case& c : cases) {
        waiting->send(c.request);
        EXPECT_EQ(waiting->take("#Err:"), c.reply) << c.request;
    }
    EXPECT_EQ(ctl("account show bob")[2], "identified=0 idnumber=BBBB2222");
    EXPECT_EQ(ctl("account show anna")[2].substr(0, 12), "identified=1");

    // Guessing has an end: after five wrong numbers even the right one is refused on that connection.
    auto guesser = connect();
    guesser->send("@New:bob:pw" + ClientInfo);
    ASSERT_EQ(guesser->take("#Err:"), "#Err:1030");
    for (int i = 0; i < 5; ++i) {
        guesser->send("@Id:bob:WRONG00" + std::to_string(i));
        EXPECT_EQ(guesser->take("#Err:"), "#Err:1050");
    }
    guesser->send("@Id:bob:BBBB2222");
    EXPECT_EQ(guesser->take("#Err:"), "#Err:1050");
    auto wizard = connect();
    wizard->send("@Id:bob:BBBB2222");
    EXPECT_EQ(wizard->take("#Err:"), "#Err:1060");
}

TEST_F(LocalServerTest, InvisibleOperatorCannotBeFoundOrInvited) {
    addAccount("op", "pw", "level=1");
    addAccount("op2", "pw", "level=1");
    auto op = logIn("op");
    op->connection().send("@Master:13");
    ASSERT_EQ(op->connection().take("#Display:"), "#Display:Invisible");
    op->connection().send("@Dispo:");
    auto bob = logIn("bob");
    bob->connection().send("@GetS:op");
    EXPECT_EQ(bob->connection().take("#GetS:"), "#GetS:-1");
    bob->connection().send("@Inv:op:3$hello");
    EXPECT_EQ(bob->connection().take("#CancelInv:"), "#CancelInv:op");
    EXPECT_FALSE(op->connection().has("#Inv:"));
    // Other operators still find him.
    auto op2 = logIn("op2");
    op2->connection().send("@GetS:op");
    EXPECT_NE(op2->connection().take("#GetS:"), "#GetS:-1");
}

TEST_F(LocalServerTest, DatabaseReadableByOthersIsClosedToThemAtStart) {
    stopServer();
    const std::string db = dataDir + "data/server.db";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::ofstream(db + suffix, std::ios::app).flush();
        ASSERT_EQ(::chmod((db + suffix).c_str(), 0644), 0);
    }
    startServer();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        ASSERT_EQ(::stat((db + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
    }
}
