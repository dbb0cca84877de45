// Connecting, the version check, every login outcome, identification and the account wizard.

#include "serverfixture.h"

using namespace localserver;
using namespace std::chrono_literals;

namespace {

// Appended to every "@New:" request right after the password, hence the colon at its start.
const std::string ClientInfo = ":34_32-1024-0-6.2-:127.0.0.1";

} // namespace

TEST_F(LocalServerTest, NothingIsSentBeforeTheClientSpeaks) {
    auto c = connect();
    EXPECT_FALSE(c->readOnce(300ms));
}

TEST_F(LocalServerTest, VersionReplyAndItsRules) {
    // The options are read when the server starts, so it is stopped before they are changed and
    // started again afterwards.
    stopServer();
    options.minClientCode = 100;
    options.latestClientCode = 200;
    options.upgradeText = "Version 3.1";
    options.serverVersion = 17;
    startServer();

    // The two limits make three groups: 99 is below the minimum of 100 and is refused, 150 may go
    // on but is told of the newer version, and 200 gets the version reply alone.
    auto old = connect();
    old->send("@Ver:99");
    EXPECT_EQ(old->next(), "#Ver:17");
    EXPECT_EQ(old->next(), "#Err:7");
    // The refusal belongs to the connection. Even a login attempt is answered with code 7 and not
    // with a login result such as "no such account".
    old->send("@New:x:y" + ClientInfo); // a refused client is refused again
    EXPECT_EQ(old->next(), "#Err:7");
    EXPECT_FALSE(old->waitForClose(200ms)); // the client closes, never the server

    auto oldish = connect();
    oldish->send("@Ver:150");
    EXPECT_EQ(oldish->next(), "#Ver:17");
    EXPECT_EQ(oldish->next(), "#Upgrade:01/01/30:Version 3.1");

    auto current = connect();
    current->send("@Ver:200");
    EXPECT_EQ(current->next(), "#Ver:17");
    EXPECT_FALSE(current->has("#"));
}

TEST_F(LocalServerTest, EveryLoginOutcome) {
    addAccount("anna", "secret");
    addAccount("banned", "pw", "banned=1");
    addAccount("waiting", "pw", "identified=0 idnumber=AB12CD34");
    // Carl stays connected through the whole test, so that logging in under his name a second time
    // gives code 3.
    auto online = logIn("carl");
    // Names are compared without regard to case and passwords with it: "ANNA" gets in, "Secret"
    // does not. A star before the name does not help when there is no such account.
    struct Case {
        std::string login, password, reply;
    } cases[] = {
        {"nobody", "pw", "#Err:1"},    {"anna", "wrong", "#Err:2"}, {"anna", "Secret", "#Err:2"},
        {"banned", "pw", "#Err:1020"}, {"carl", "pw", "#Err:3"},    {"waiting", "pw", "#Err:1030"},
        {"ANNA", "secret", "#Err:0"},  {"*other", "x", "#Err:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login + "/" + c.password);
        auto client = connect();
        client->send("@Ver:1");
        client->send("@New:" + c.login + ":" + c.password + ClientInfo);
        EXPECT_EQ(client->take("#Err:"), c.reply);
        EXPECT_FALSE(client->waitForClose(50ms));
        // Leaving ends the session of the one case that gets in, so that no case depends on those
        // before it.
        client->sendRaw("@Leave:");
    }
}

TEST_F(LocalServerTest, StarredLoginAndOperatorLevel) {
    addAccount("sysop", "pw", "level=2");
    auto c = connect();
    c->send("@Ver:1");
    // The star is not part of the name: the account is found as "sysop". The operator's level is
    // sent before the "#Err:0" that ends the login, so the client knows its rights by then.
    c->send("@New:*sysop:pw" + ClientInfo);
    EXPECT_EQ(c->next(), "#Ver:20");
    EXPECT_EQ(c->next(), "#SysopR:2");
    EXPECT_EQ(c->next(), "#Err:0");
}

TEST_F(LocalServerTest, IdentificationLoopOnTheLobbyConnection) {
    addAccount("newbie", "pw", "identified=0 idnumber=AB12CD34");
    // Every step runs on this one connection. A failed login or a wrong number must leave it
    // usable, because the client simply asks again.
    auto c = connect();
    c->send("@Ver:1");
    c->send("@New:newbie:pw" + ClientInfo);
    EXPECT_EQ(c->take("#Err:"), "#Err:1030");
    c->send("@Id:newbie:XXXXXXXX");
    EXPECT_EQ(c->take("#Err:"), "#Err:1050");
    c->send("@Id:nobody:AB12CD34");
    EXPECT_EQ(c->take("#Err:"), "#Err:1040");
    // The right number changes the account at once, and the same login that was refused with 1030
    // is then accepted.
    c->send("@Id:newbie:AB12CD34");
    EXPECT_EQ(c->take("#Err:"), "#Err:1060");
    c->send("@New:newbie:pw" + ClientInfo);
    EXPECT_EQ(c->take("#Err:"), "#Err:0");
}

TEST_F(LocalServerTest, LoginPushesMailNoticeUserMessageAndUnfinishedMatches) {
    stopServer();
    options.pub = "Bienvenue@Tournoi ce soir";
    options.rated = RatedLimits{1800, 1400, 300, 100};
    startServer();
    // The double backslash sends the four characters \xB5 to the control command, which turns them
    // into one byte. The line expected below holds the byte itself.
    addAccount("anna", "pw", "message=Read\\xB5the\\xB5rules");
    addAccount("bob");
    ctl("mail add anna bob hello");
    ctl("match add anna bob 7 s0=3 s1=1");
    auto c = connect();
    c->send("@Ver:1");
    c->send("@New:anna:pw" + ClientInfo);
    // The order is part of the test, as each line is read with next(). The match is shown from
    // anna's side, with bob as the opponent and her 3 points first.
    const std::vector<std::string> expected = {
        "#Ver:20",
        "#Err:0",
        "#Rated:1800:1400:300:100",
        "#Pub:Bienvenue@Tournoi ce soir",
        "#Err:10",
        "#Display:Read\xB5the\xB5rules",
        "#Match:1: bob > 3 \xE0 1 [7]",
        "#Match:Endall",
    };
    for (const std::string& line : expected)
        EXPECT_EQ(c->next(), line);
}

TEST_F(LocalServerTest, ArrivalIsAnnouncedToSubscribersOnly) {
    auto anna = logIn("anna");
    auto silent = connect(); // logged in, but never asked for the player list
    addAccount("silent");
    silent->send("@New:silent:pw" + ClientInfo);
    // The login has to be complete before bob arrives. Otherwise the absence of "#Add:" would say
    // nothing about subscriptions.
    ASSERT_EQ(silent->take("#Err:"), "#Err:0");
    auto bob = logIn("bob");
    EXPECT_EQ(anna->connection().take("#Add:bob"), "#Add:bob:1500.00/0:--F");
    EXPECT_FALSE(silent->has("#Add:"));
    // Bob is a subscriber himself, yet he is not told of his own arrival.
    EXPECT_FALSE(bob->connection().has("#Add:bob"));
}

TEST_F(LocalServerTest, WizardCreatesAnAccountWithOneReplyInOneWrite) {
    auto wizard = connect();
    wizard->sendRaw("@Setup:newbie:pw:newbie@example.org|");
    // The bytes of a single read are compared, terminator included, so a reply split in two or
    // followed by another line would fail here.
    EXPECT_EQ(wizard->readOnce(), "#Err:1100|");
    EXPECT_FALSE(wizard->readOnce(200ms)); // nothing more, and the connection stays open
    EXPECT_FALSE(wizard->closedByServer());
    auto peer = logIn("newbie", "pw");
    EXPECT_EQ(peer->login(), "newbie");
}

TEST_F(LocalServerTest, WizardRefusals) {
    addAccount("taken", "pw", "email=taken@example.org");
    // Code 8 covers names in use in any case, the computer's name, a blank in the name, a password
    // byte outside ASCII and an address without an at sign. An address already in use has its own
    // code 1070 and is also compared without regard to case.
    struct Case {
        std::string request, reply;
    } cases[] = {
        {"@Setup:taken:pw:other@example.org|", "#Err:8|"},
        {"@Setup:TAKEN:pw:other@example.org|", "#Err:8|"},
        {"@Setup:Quorvalindo:pw:q@example.org|", "#Err:8|"},
        {"@Setup:bad name:pw:b@example.org|", "#Err:8|"},
        {"@Setup:fresh:p\xE9:f@example.org|", "#Err:8|"},
        {"@Setup:fresh:pw:Taken@Example.org|", "#Err:1070|"},
        {"@Setup:fresh:pw:no-at-sign|", "#Err:8|"},
        {"@Id:nobody:AB12CD34|", "#Err:1040|"},
        {"@Id:taken:AB12CD34|", "#Err:1050|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        auto wizard = connect();
        wizard->sendRaw(c.request);
        EXPECT_EQ(wizard->readOnce(), c.reply);
    }
}

TEST_F(LocalServerTest, MailedIdentificationThroughTheWizard) {
    stopServer();
    options.identification = IdentificationMode::Mailed;
    startServer();
    auto wizard = connect();
    wizard->sendRaw("@Setup:newbie:pw:newbie@example.org|");
    // Here 1020 means that the account exists and waits for its number. As a reply to a login the
    // same code tells of a ban, so its meaning depends on the request.
    EXPECT_EQ(wizard->readOnce(), "#Err:1020|");
    const std::vector<std::string> last = ctl("idnumber");
    ASSERT_EQ(last.size(), 1u);
    // The command prints the eight characters of the number, a blank and the account's name.
    const std::string number = last[0].substr(0, 8);
    EXPECT_EQ(last[0], number + " newbie");

    auto login = connect();
    login->send("@New:newbie:pw" + ClientInfo);
    EXPECT_EQ(login->take("#Err:"), "#Err:1030");

    // The number is given on another connection while "login" stays open. The result is kept with
    // the account, so the waiting client gets in by repeating its request.
    auto second = connect();
    second->sendRaw("@Id:newbie:" + number + "|");
    EXPECT_EQ(second->readOnce(), "#Err:1060|");
    login->send("@New:newbie:pw" + ClientInfo);
    EXPECT_EQ(login->take("#Err:"), "#Err:0");
}

TEST_F(LocalServerTest, SignupCanBeClosed) {
    // The option is changed on the running server, without a restart.
    ctl("option signup off");
    auto wizard = connect();
    wizard->sendRaw("@Setup:newbie:pw:newbie@example.org|");
    EXPECT_EQ(wizard->readOnce(), "#Err:2001|");
}

TEST_F(LocalServerTest, RequestsBeforeLoginAreRefused) {
    auto c = connect();
    // Each early request is answered by itself and the connection goes on, so the second one gets
    // the same code again.
    c->send("@Ask");
    EXPECT_EQ(c->next(), "#Err:5432");
    c->send("@SMes:All:hello");
    EXPECT_EQ(c->next(), "#Err:5432");
}
