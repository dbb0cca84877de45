// The presence replies against the loopback server: the client's own connection logs in, and the
// lobby model follows the server's lists as scripted peers arrive, leave and play.

#include "lobbyfixture.h"
#include "support/eventwait.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/presence.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"

#include <functional>
#include <memory>

using namespace lobby;
using localserver::PeerStep;

namespace {

using testsupport::runUntil;

// Joins a real client connection to a lobby model without a window. The hooks stand in for the
// login page and count what the network unit asks of it, while received text goes through
// ReceiveText to the replies, which change the model and the two list boxes.
class LobbyServerTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        recordMessages();
        net::LobbyHooks& hooks = net::lobbyHooks();
        // The lambdas read the members at call time, so a test may change login and password
        // between two connections.
        hooks.loginField = [this] { return login; };
        hooks.passwordField = [this] { return password; };
        hooks.lobbyVisible = [] { return true; };
        hooks.lobbyPastLoginPage = [this] { return accepted; };
        // The lobby window's part of an accepted login: its lists wait for the server's.
        hooks.loginAccepted = [this] {
            // The flag is raised before the requests go out, because lobbyPastLoginPage reports it
            // to the network unit when the answers are handled.
            accepted = true;
            model.loginAccepted();
            SendRaw("@Ask|@Dispo:|");
            SendRaw("@See:|");
        };
        hooks.backToLoginPage = [this](bool) { ++backToLogin; };
        hooks.runAccountWizard = [this] { ++wizard; };
        lists = std::make_unique<LobbyLists>(model);
        lists->lobbyView.sortMode = [] { return static_cast<int>(SortByName); };
        lists->lobbyView.players = &players;
        lists->lobbyView.matches = &matches;
        replies = std::make_unique<PresenceReplies>(*lists);
        connection = std::make_unique<net::GameConnection>();
        connection->OnSessionConnected = [](TSockets& s, int fd) {
            s.Socket = fd;
            Connected = true;
        };
        connection->OnDataAvailable = [](TSockets& s, int fd) {
            s.Socket = fd;
            ReceiveText(s.GetText());
        };
    }
    void TearDown() override {
        // Taken down in the reverse order of creation: the connection first, so no more text
        // arrives, then the replies, which were built on the lists.
        connection.reset();
        replies.reset();
        lists.reset();
        LobbyServerFixture::TearDown();
    }

    // Connects and sends the version and the login, as the lobby's connect button does.
    void logInClient() {
        connection->IPAddr = "127.0.0.1";
        connection->Port = std::to_string(port());
        connection->SConnect();
        // Nothing may be sent before the connected callback has stored the socket and set
        // Connected, so the event loop runs until then.
        ASSERT_TRUE(runUntil([] { return Connected; }));
        SendClientVersion();
        SendLogin(login, password);
    }
    bool shown(const std::string& name) const {
        for (int i = 0; i < players.Count(); ++i)
            if (players.Item(i) == name) return true;
        return false;
    }
    // EmptyListText is the placeholder row of a list still waiting for the server; once IndexOf
    // returns -1 the real names have replaced it.
    bool listsComplete() const { return accepted && model.DisplayPlayers.IndexOf(EmptyListText) < 0; }

    LobbyModel model;
    TGListBox players;
    TGListBox matches;
    std::unique_ptr<LobbyLists> lists;
    std::unique_ptr<PresenceReplies> replies;
    std::unique_ptr<net::GameConnection> connection;
    std::string login = "anna";
    std::string password = "pw";
    bool accepted = false;
    int backToLogin = 0;
    int wizard = 0;
};

TEST_F(LobbyServerTest, TheListsFollowTheServerFromTheLoginOn) {
    addAccount("anna", "pw", "sex=F country=FR member=1 rating=1612.5 exp=40");
    auto bob = logIn("bob");
    logInClient();
    // Three rows are expected: the client itself, bob and Quorvalindo, which no call here logs in.
    ASSERT_TRUE(runUntil([this] { return listsComplete() && players.Count() == 3; }));
    EXPECT_TRUE(shown("anna") && shown("bob") && shown("Quorvalindo"));
    EXPECT_EQ(OwnRatingText, "1612.50/40");
    // AllPlayers is keyed by the upper-case name, whatever the spelling at login.
    EXPECT_EQ(model.AllPlayers.Find("ANNA")->Flags, "F-TFR");

    // Arrivals show at the next copy of the lists; a departure takes the row away.
    auto carl = logIn("carl");
    ASSERT_TRUE(runUntil([this] { return shown("carl"); }));
    EXPECT_EQ(model.AllPlayers.Find("CARL")->State, 0);
    carl->leave();
    // The row and the model entry are both awaited, since a row alone could vanish while the
    // player is still known.
    ASSERT_TRUE(runUntil([this] { return !shown("carl") && !model.AllPlayers.Find("CARL"); }));

    // A match between two others: its line comes, its score changes and its end is reported.
    auto dave = logIn("dave");
    startMatch(*bob, *dave, 1);
    ASSERT_TRUE(
        runUntil([this] { return matches.Count() == 1 && replies->FindMatchLineOfPlayer("dave") == 0; }));
    EXPECT_NE(model.AllPlayers.Find("BOB")->State, 0); // busy in his match
    std::vector<std::string> finished;
    replies->seam.addFinishedMatch = [&](const std::string& line) { finished.push_back(line); };
    bob->play({PeerStep::save(positions::start), PeerStep::endGame("1:0:Y")});
    dave->play({PeerStep::endGame("1:0:Y")});
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }));
    // The score sent as "1:0:Y" comes back in the finished line as "1 \xE0 0", with the French "à"
    // between the two numbers. The line is streamed only if the expectation fails.
    EXPECT_NE(finished.front().find("1 \xE0 0"), std::string::npos) << finished.front();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LobbyServerTest, AWrongPasswordOrAnUnknownLoginSendsTheLobbyBackToItsLoginPage) {
    struct Case {
        const char* login;
        const char* password;
        int wizardRuns;
    };
    addAccount("anna", "pw");
    for (const Case& c : {Case{"anna", "wrong", 0}, Case{"nobody", "pw", 1}}) {
        login = c.login;
        password = c.password;
        backToLogin = wizard = 0;
        // Both cases share one fixture, so the old connection is closed and Connected cleared by
        // hand; otherwise the wait in logInClient would be satisfied by the previous case's flag.
        connection->Close();
        Connected = false;
        logInClient();
        ASSERT_TRUE(runUntil([this] { return backToLogin > 0; })) << c.login;
        // Both failures lead back to the login page, but only the unknown name starts the account
        // wizard: 0 runs for "anna" with a wrong password, 1 for "nobody".
        EXPECT_EQ(wizard, c.wizardRuns) << c.login;
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(model.AllPlayers.empty());
    }
}

} // namespace
