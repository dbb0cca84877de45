// The test-control interface: injecting, dropping, holding replies, seeding and inspecting, the log.

#include "serverfixture.h"

using namespace localserver;
using namespace std::chrono_literals;

// The doubled backslash sends the text \xB5 over the control line, and the server turns it into
// the single byte that the expected string spells with one backslash. With sendraw the caller
// writes each closing bar, so one command can carry two lines, while send takes a bare line. S1
// reaches the same session as the name anna.
TEST_F(LocalServerTest, InjectedLinesReachTheSessionByteForByte) {
    auto anna = logIn("anna");
    ctl("send anna #Auto:");
    EXPECT_EQ(anna->connection().take("#Auto:"), "#Auto:");
    ctl("sendraw S1 #Upgrade2:Nouvelle\\xB5version|#V:|");
    EXPECT_EQ(anna->connection().take("#Upgrade2:"), "#Upgrade2:Nouvelle\xB5version");
    EXPECT_EQ(anna->connection().take("#V:"), "#V:");
    EXPECT_FALSE(control().ok("send nobody x"));
    EXPECT_EQ(control().lastError(), "no such session");
}

// A dropped player sends no farewell, so the server has to tell the opponent itself and keep the
// match as unfinished.
TEST_F(LocalServerTest, DroppedSessionIsALostConnection) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    startMatch(*anna, *bob, 5);
    ctl("drop bob");
    EXPECT_TRUE(bob->connection().waitForClose());
    EXPECT_EQ(anna->connection().take("#Leave:"), "#Leave:bob");
    EXPECT_NE(ctl("match show 1")[0].find("status=unfinished"), std::string::npos);
}

TEST_F(LocalServerTest, HeldRepliesWaitUntilReleased) {
    auto anna = logIn("anna");
    ctl("hold anna #X:");
    ctl("hold anna #Purge:");
    // All four requests go out in one write and #GetElo: is answered last. Once it arrives, the
    // server has already dealt with @X: and @Purge:, so the has() checks below need no delay.
    anna->connection().sendRaw("@Save:x|@X:|@Purge:|@GetElo:anna|");
    EXPECT_TRUE(anna->connection().take("#GetElo:"));
    EXPECT_FALSE(anna->connection().has("#X:"));
    EXPECT_FALSE(anna->connection().has("#Purge:"));
    EXPECT_NE(ctl("sessions")[0].find("held=2"), std::string::npos);
    // Releasing one prefix frees only its replies, even though the held #X: was asked for earlier.
    // A release without a prefix frees the rest and also ends the holding.
    ctl("release anna #Purge:");
    EXPECT_EQ(anna->connection().take("#Purge:"), "#Purge:");
    EXPECT_FALSE(anna->connection().has("#X:"));
    ctl("release anna");
    EXPECT_EQ(anna->connection().take("#X:"), "#X:");
    anna->connection().send("@X:");
    EXPECT_EQ(anna->connection().take("#X:"), "#X:"); // no longer held
}

TEST_F(LocalServerTest, SeedAndInspectState) {
    addAccount("anna", "pw", "email=a@example.org rating=1650.25 exp=12 member=1 country=FR");
    const std::vector<std::string> shown = ctl("account show anna");
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[1], "email=a@example.org");
    // The 24 characters end just inside the next field's name, so the values after exp are not
    // pinned here.
    EXPECT_EQ(shown[4].substr(0, 24), "rating=1650.25 exp=12 wo");
    EXPECT_FALSE(control().ok("account add anna pw")); // taken
    EXPECT_FALSE(control().ok("account set anna colour=blue"));
    // The escape puts a space inside the name, where a plain one would split it into two
    // arguments.
    EXPECT_FALSE(control().ok("account add bad\\x20name pw"));

    addAccount("bob");
    // The reply is the new match's number, which match show takes below.
    EXPECT_EQ(ctl("match add anna bob 7 s0=3 s1=1 crawford=Y position=0ABC"), std::vector<std::string>{"1"});
    const std::vector<std::string> match = ctl("match show 1");
    EXPECT_EQ(match[0].substr(0, 57), "no=1 p0=anna p1=bob length=7 s0=3 s1=1 crawford=Y status=");
    EXPECT_EQ(match[1], "position=0ABC");

    auto anna = logIn("anna");
    anna->invite("bob", 3); // bob is offline: nothing is pending
    EXPECT_TRUE(ctl("invitations").empty());
    auto bob = logIn("bob");
    anna->invite("bob", 3, "go");
    // Waiting for bob's copy makes sure the server has handled the invitation before the control
    // connection asks for the list.
    bob->connection().take("#Inv:");
    EXPECT_EQ(ctl("invitations"), std::vector<std::string>{"anna bob 3 go"});
}

TEST_F(LocalServerTest, KnobsChangeAtRunTime) {
    ctl("option server-version 13");
    auto c = connect();
    c->send("@Ver:1");
    EXPECT_EQ(c->next(), "#Ver:13");
    EXPECT_FALSE(control().ok("option server-version many"));
    auto anna = logIn("anna");
    ctl("option keepalive 30");
    EXPECT_EQ(anna->connection().take("#V:"), "#V:"); // the first one goes out at once
    ctl("option keepalive 0");
    // Not every start-up option can change on a running server; the port is refused.
    EXPECT_FALSE(control().ok("option port 6000"));
}

TEST_F(LocalServerTest, TrafficLogHasEveryLineWithoutPasswords) {
    auto anna = logIn("anna", "secret");
    anna->connection().send("@X:");
    anna->connection().take("#X:");
    const std::vector<std::string> log = ctl("log");
    bool sawLogin = false, sawReply = false;
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        // The number is the session, < marks a line from the client and > one to it. The mask has
        // five stars for a six-letter password, so it does not give away the length.
        sawLogin |= line.find(" 1 < @New:anna:*****:") != std::string::npos;
        sawReply |= line.find(" 1 > #X:") != std::string::npos;
    }
    EXPECT_TRUE(sawLogin);
    EXPECT_TRUE(sawReply);
    const std::size_t count = log.size();
    ctl("log clear");
    EXPECT_TRUE(ctl("log").empty());
    anna->connection().send("@X:");
    anna->connection().take("#X:");
    // Asks for the lines numbered after count. Had the clear restarted the numbering, the new
    // request and reply would be 1 and 2 and would not be returned.
    const std::vector<std::string> later = ctl("log " + std::to_string(count));
    ASSERT_EQ(later.size(), 2u); // numbers go on after a clear
    EXPECT_NE(later[0].find("< @X:"), std::string::npos);
}

TEST_F(LocalServerTest, StopCommandEndsTheServerAndTellsTheClients) {
    auto anna = logIn("anna");
    ctl("stop");
    // A stop is announced to logged-in clients with #Err:9, not shown only by a closed connection.
    EXPECT_EQ(anna->connection().take("#Err:"), "#Err:9");
}

TEST_F(LocalServerTest, SeededPlayersAreListedOnlineButNobodyLogsInAsThem) {
    // Each seeded account is one write to the store, which a loaded disk can make slow.
    ASSERT_TRUE(control().command("seed players 3 crowd", 60s));
    EXPECT_EQ(ctl("sessions").size(), 3u);
    auto anna = logIn("anna");
    anna->connection().sendRaw("@Ask|");
    for (const char* name : {"crowd1", "crowd2", "crowd3"}) {
        SCOPED_TRACE(name);
        const std::optional<std::string> row = anna->connection().take(std::string("#Ask:") + name + ":");
        ASSERT_TRUE(row);
        // The search starts past the colon after the name. For crowd1 that colon is at 11, so the
        // search from 12 finds the one at 13 and the cut gives #Ask:crowd1:0, which checks the
        // whole field and not just its first digit.
        EXPECT_EQ(row->substr(0, row->find(':', 6 + std::string(name).size())),
                  std::string("#Ask:") + name + ":0");
    }
    // Whatever the server writes to them goes nowhere, and a second crowd takes other sessions.
    anna->invite("crowd1", 3);
    ASSERT_TRUE(control().command("seed players 2", 60s));
    // Three from the first crowd, anna, and two from the second.
    EXPECT_EQ(ctl("sessions").size(), 6u);
    auto impostor = std::make_unique<ScriptedPeer>(port(), "crowd2", "guess");
    EXPECT_FALSE(impostor->logIn());
    // The last command worked at the start of the test and is refused now that its names are
    // taken.
    for (const char* bad : {"seed players 0", "seed players x", "seed people 3", "seed players 3 crowd"})
        EXPECT_FALSE(control().ok(bad)) << bad;
}
