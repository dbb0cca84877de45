// The online session from the main window, from the start-up's lobby step on, against the loopback
// server: the lobby shown modally with the board off screen, the login, and each kind of result
// acted on (a match start, the way back to the login page, the end of the program).

#include "boardfixture.h"
#include "serverfixture.h"
#include "support/eventwait.h"

#include "board/doubledlg.h"
#include "board/gamehost.h"
#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "lobby/lobbymodel.h"
#include "lobby/openlobby.h"
#include "lobby/programparts.h"
#include "lobby/servdlg.h"
#include "board/matchsession.h"
#include "net/dispatcher.h"
#include "net/requests.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"
#include "platform/privatemessages.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <functional>
#include <memory>
#include <thread>

namespace {

using testsupport::runUntil;

class SessionTest : public BoardWindowTest {
protected:
    void SetUp() override {
        BoardWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_server.start(LoopbackServer::testOptions()));
        ASSERT_TRUE(control("account add anna pw"));
        ASSERT_TRUE(control("account add bob pw"));

        InstallTraceWriters([](const std::string&) {}, [](const std::string&) {});
        // The program's own parts, as its entry installs them.
        lobby::InstallProgramParts();
        form = std::make_unique<TMainForm>();
        nextMessage(*form);
        nextMessage(*form);
        ServerList[0] = ServerEntry{"Brevalune Server", "127.0.0.1", m_server.gamePort()};
        ServerCount = 1;
        ASSERT_NE(ServDlg, nullptr);
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t) {
            told.push_back(text);
            return 1;
        };
    }
    void TearDown() override {
        form.reset();
        DestroyLastingWindows();
        ResetTraceWriters();
        net::resetLobbyHooks();
        m_server.stop();
        BoardWindowTest::TearDown();
    }

    // Runs the lobby step; `inLobby` acts while the lobby is shown, and must close it.
    void lobbyStep(std::function<void()> inLobby) {
        QTimer::singleShot(0, ServDlg, [this, inLobby] {
            boardOffScreen = form->Left() == -10000;
            inLobby();
        });
        nextMessage(*form);
    }
    // The main window asks before it closes on a live connection; the question is answered "yes".
    static void confirmTheClose() {
        QTimer::singleShot(50, [] {
            if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget())) question->done(1);
        });
    }
    // The login typed and sent; true once the lobby shows its lists.
    static bool logIn() {
        ServDlg->Edit1->setText(QStringLiteral("anna"));
        ServDlg->Edit2->setText(QStringLiteral("pw"));
        ServDlg->Button1Click();
        return runUntil(
            [] { return ServDlg->Notebook1->currentIndex() == 1 && ServDlg->GListBox1->Count() > 0; });
    }

    int gamePort() const { return m_server.gamePort(); }
    bool control(const std::string& command) { return m_server.control().command(command).has_value(); }

    std::unique_ptr<TMainForm> form;
    bool boardOffScreen = false;
    std::vector<std::string> told; // the network's messages to the user

private:
    LoopbackServer m_server;
};

TEST_F(SessionTest, TheStartUpOpensTheLobbyAndItsQuitButtonEndsTheProgram) {
    form->show();
    bool loggedIn = false;
    lobbyStep([&] {
        loggedIn = logIn();
        confirmTheClose();
        ServDlg->BitBtn2->click();
    });
    EXPECT_TRUE(boardOffScreen);
    EXPECT_TRUE(loggedIn);
    EXPECT_FALSE(form->isVisible()); // closed, which ends the program
    EXPECT_EQ(LoginName, "anna");
}

TEST_F(SessionTest, AnotherResultAfterTheLoginReopensTheLobbyOnItsLoginPage) {
    lobbyStep([] {
        logIn();
        net::lobbyHooks().setLobbyModalResult(0);
    });
    EXPECT_FALSE(Connected);
    EXPECT_EQ(ServDlg->Notebook1->currentIndex(), 0);
    EXPECT_TRUE(ServDlg->Button1->isEnabled());
    EXPECT_TRUE(ServDlg->model().AllPlayers.empty());
    // The lobby comes back by itself; leaving from its login page ends the program.
    bool reopened = false;
    lobbyStep([&] {
        reopened = true;
        ServDlg->Button2Click();
    });
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SessionTest, AMatchStartGivesTheSidesByTheColourTheUserPlays) {
    struct Case {
        bool oneWhite;
        const char* opponent;
        int remoteSide;
        bool computer;
    };
    const Case cases[] = {{true, "bob", 2, false}, {false, "bob", 1, false}, {true, "Quorvalindo", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent + std::string(c.oneWhite ? " white" : " black"));
        Settings.Players.OneWhite = c.oneWhite;
        Settings.Display.Xprinc = -50000; // off screen: centred instead
        lobbyStep([&] {
            ASSERT_TRUE(logIn());
            OpponentName = c.opponent;
            net::lobbyHooks().setLobbyModalResult(TServDlg::ResultMatchStarts);
        });
        EXPECT_EQ(RemoteSide, c.remoteSide);
        EXPECT_EQ(PlayerNames[3 - c.remoteSide], "anna");
        EXPECT_EQ(PlayerNames[c.remoteSide], c.opponent);
        EXPECT_EQ(IsComputer[c.remoteSide], c.computer);
        EXPECT_TRUE(UnfinishedStale);
        EXPECT_TRUE(IsFormOnScreen(form.get()));
        ServDlg->BackToLoginPage();
        ServDlg->Sockets1().Close();
        // The match's end opens the lobby again.
        platform::PostMessage(form.get(), MsgOpenLobby);
    }
}

TEST_F(SessionTest, ALostConnectionDuringAMatchLeavesItOnceAndTheLobbyLogsInAgain) {
    // The match-start replies as the lobby reads them: the invitation noticed, then the opponent.
    bool invited = false;
    net::registerServerHandler("Inv:", [&](const std::string&) { invited = true; });
    net::registerServerHandler("Play:", [](const std::string& fields) {
        const std::string head = fields.substr(0, fields.find('$'));
        OpponentName = head.substr(0, head.find(':'));
        RoleZero = head.substr(head.rfind(':') + 1) == "0";
    });
    Settings.Players.OneWhite = true;
    form->show();

    // The peer invites, opens the game with its start line when it holds the role that sends it,
    // and waits for the client's next message until the server drops the client.
    std::thread peer;
    struct Join {
        std::thread& thread;
        ~Join() {
            if (thread.joinable()) thread.join();
        }
    } join{peer};

    bool matchStarted = false;
    std::atomic<bool> exchanged{false};
    bool inMatchWhenDropped = false;
    bool dropped = false;
    lobbyStep([&] {
        const bool loggedIn = logIn();
        if (loggedIn)
            peer = std::thread([&exchanged, port = gamePort()] {
                localserver::ScriptedPeer bob(port, "bob", "pw");
                if (!bob.logIn() || !bob.invite("anna", 3, "") || !bob.waitForMatch()) return;
                const localserver::PeerResult opening =
                    bob.play({bob.role() == 1 ? localserver::PeerStep::send("you:4242:128:N:N")
                                              : localserver::PeerStep::expectAny()});
                exchanged = opening.ok;
                bob.play({localserver::PeerStep::expectAny()}, std::chrono::seconds(3));
            });
        if (loggedIn && runUntil([&] { return invited; })) {
            SendInvitationAccept("bob", 3, "");
            runUntil([] { return !OpponentName.empty(); });
        }
        // The server drops the client once the match is under way on the board.
        QTimer::singleShot(1500, [&] {
            inMatchWhenDropped = MatchMode && RemoteSide != 0 && Connected;
            control("drop anna");
            dropped = true;
        });
        net::lobbyHooks().setLobbyModalResult(OpponentName.empty() ? TServDlg::ResultLeave
                                                                   : TServDlg::ResultMatchStarts);
    });
    matchStarted = PlayerNames[1] == "anna" && PlayerNames[2] == "bob";
    EXPECT_TRUE(matchStarted);
    ASSERT_TRUE(runUntil([&] { return dropped; }));
    EXPECT_TRUE(exchanged); // the start-of-game line went from one side to the other
    EXPECT_TRUE(inMatchWhenDropped);
    ASSERT_TRUE(runUntil([] { return !Connected && !MatchMode; }));
    EXPECT_EQ(RemoteSide, 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), Text(71)), 1);

    // The lobby opens again by itself, on its login page and emptied, and logs in again.
    bool loggedInAgain = false;
    lobbyStep([&] {
        EXPECT_EQ(ServDlg->Notebook1->currentIndex(), 0);
        EXPECT_TRUE(ServDlg->model().AllPlayers.empty());
        loggedInAgain = logIn();
        ServDlg->Sockets1().leaveServer();
        ServDlg->BackToLoginPage();
        ServDlg->Button2Click();
    });
    EXPECT_TRUE(loggedInAgain);
    EXPECT_EQ(std::count(told.begin(), told.end(), Text(71)), 1);
}

TEST_F(SessionTest, ALostConnectionInTheLobbyShowsItsLoginPageAgain) {
    lobbyStep([this] {
        ASSERT_TRUE(logIn());
        control("drop anna");
        EXPECT_TRUE(runUntil([] { return ServDlg->Notebook1->currentIndex() == 0 && !Connected; }));
        EXPECT_TRUE(ServDlg->Button1->isEnabled());
        EXPECT_TRUE(ServDlg->isVisible());
        EXPECT_TRUE(logIn());
        ServDlg->Sockets1().leaveServer();
        ServDlg->BackToLoginPage();
        ServDlg->Button2Click();
    });
    EXPECT_EQ(std::count(told.begin(), told.end(), Text(71)), 1);
}

} // namespace
