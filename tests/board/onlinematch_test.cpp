// The real client (the main window, its game connection and the game channel) against the loopback
// server and a scripted peer on 127.0.0.1: the client logs in, accepts the peer's invitation, and the
// two exchange the start-of-game line, a cube offer and its answer and a play; a hostile play then
// ends the match while the client keeps running.

#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "board/netchannel.h"
#include "boardfixture.h"
#include "engine/board.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "board/gameflow.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/rings.h"
#include "net/trace.h"
#include "tools/localserver/controlclient.h"
#include "tools/localserver/eventloop.h"
#include "tools/localserver/scriptedpeer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using localserver::PeerStep;

QWidget* hiddenLobby() {
    auto* lobby = new QWidget;
    lobby->setObjectName(QStringLiteral("ServDlg"));
    return lobby;
}

// Runs the client's events until `done` holds, at most `ms` milliseconds.
bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class OnlineMatchTest : public BoardWindowTest {
protected:
    void SetUp() override {
        BoardWindowTest::SetUp();
        m_dataDir = testsupport::makeTempDir("onlinematch");
        localserver::ServerOptions options;
        options.port = 0;
        options.controlPort = 0;
        options.hashCost = localserver::HashCost::Minimum;
        options.dataDir = m_dataDir + "data";
        m_server = std::make_unique<localserver::Server>(options);
        const std::optional<std::string> error = m_server->start();
        ASSERT_FALSE(error) << *error;
        m_thread = std::thread([server = m_server.get()] { server->run(); });
        ASSERT_TRUE(m_control.connect(m_server->controlPort()));
        for (const char* name : {"anna", "bob"})
            ASSERT_TRUE(m_control.command(std::string("account add ") + name + " pw"));

        SetLastingWindowFactory(LastingWindow::ServDlg, hiddenLobby);
        StartupHooks().OpenLobby = [] {};
        form = std::make_unique<TMainForm>();
        runStartUp(*form);
        Settings.Display.Drag = false;
        Settings.Sound.Actif = false;
        Settings.Help.MesSpeed = 0;
        form->Timer3->stop();
        InstallTraceWriters([](const std::string&) {},
                            [this](const std::string& line) { errors.push_back(line); });
        // Every box the client shows is read and closed.
        QObject::connect(&m_closeBoxes, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* ok = modal ? modal->findChild<QPushButton*>(QStringLiteral("Button1")) : nullptr) {
                ++boxesClosed;
                QTest::mouseClick(ok, Qt::LeftButton);
            }
        });
        m_closeBoxes.start(5);

        ServerList[0] = {"Test", "127.0.0.1", m_server->gamePort()};
        ServerCount = 1;
        DefaultServer = 0;
    }
    void TearDown() override {
        m_closeBoxes.stop();
        if (form && form->Sockets1->Socket != -1) form->Sockets1->Close();
        form.reset();
        net::resetLobbyHooks();
        net::resetServerHandlers();
        ResetTraceWriters();
        if (m_server) m_server->stop();
        if (m_thread.joinable()) m_thread.join();
        m_server.reset();
        testsupport::removeTree(m_dataDir);
        BoardWindowTest::TearDown();
    }

    // The client connected and logged in as anna, through its own game connection.
    void logIn() {
        ASSERT_TRUE(form->ConnectGameServer());
        ASSERT_TRUE(pumpUntil([] { return Connected; }));
        // The lobby's after-login requests, which bring the lists whose end closes the login.
        net::lobbyHooks().loginAccepted = [] {
            SendRaw("@Ask|@Dispo:|");
            SendRaw("@See:|");
        };
        SendClientVersion();
        SendLogin("anna", "pw");
        ASSERT_TRUE(pumpUntil([] { return !LoginSequence; })) << "the login lists never ended";
    }

    std::unique_ptr<TMainForm> form;
    std::vector<std::string> errors;
    int boxesClosed = 0;

private:
    std::string m_dataDir;
    std::unique_ptr<localserver::Server> m_server;
    std::thread m_thread;
    localserver::ControlClient m_control;
    QTimer m_closeBoxes;
};

} // namespace

TEST_F(OnlineMatchTest, AMatchIsPlayedThroughTheServerAndAHostilePlayEndsItSafely) {
    logIn();
    const int port = ServerList[0].Port;

    // The lobby's part, entered here: the invitation is accepted and the match-start reply read.
    bool invited = false;
    net::registerServerHandler("Inv:", [&](const std::string&) { invited = true; });
    net::registerServerHandler("Play:", [](const std::string& fields) {
        // opponent:points:matchNo:role$text
        const std::string head = fields.substr(0, fields.find('$'));
        OpponentName = head.substr(0, head.find(':'));
        RoleZero = head.substr(head.rfind(':') + 1) == "0";
        RemoteSide = 2;
    });

    // The peer: its half of the match runs on its own thread while the client waits in its loops.
    std::promise<std::string> startLine;
    std::future<std::string> startLineSeen = startLine.get_future();
    std::promise<localserver::PeerResult> outcome;
    std::future<localserver::PeerResult> peerDone = outcome.get_future();
    std::thread peerThread([&, port] {
        localserver::ScriptedPeer bob(port, "bob", "pw");
        localserver::PeerResult failed;
        failed.ok = false;
        if (!bob.logIn() || !bob.invite("anna", 3, "hi") || !bob.waitForMatch()) {
            startLine.set_value({});
            failed.detail = "no match";
            outcome.set_value(failed);
            return;
        }
        // The client has role "0" when the peer has "1": then the peer sends the line.
        std::vector<PeerStep> script;
        if (bob.role() == 1)
            script.push_back(PeerStep::send("you:4242:128:N:N"));
        else
            script.push_back(PeerStep::expectAny());
        localserver::PeerResult opening = bob.play(script);
        startLine.set_value(bob.role() == 1 ? "you:4242:128:N:N"
                                            : (opening.received.empty() ? "" : opening.received[0]));
        if (!opening.ok) {
            outcome.set_value(opening);
            return;
        }
        outcome.set_value(bob.play({
            PeerStep::send("double"), PeerStep::expect("accept"), PeerStep::expect("25-3("),
            PeerStep::send("9111111111"), // nine steps: more than any turn has
        }));
        // Whatever the server still relays now finds the client outside the match.
        bob.play({PeerStep::send("double")});
    });
    struct JoinAtExit {
        std::thread& thread;
        ~JoinAtExit() {
            if (thread.joinable()) thread.join();
        }
    } joinAtExit{peerThread};

    ASSERT_TRUE(pumpUntil([&] { return invited; }));
    SendInvitationAccept("bob", 3, "");
    ASSERT_TRUE(pumpUntil([] { return !OpponentName.empty(); }));

    // A new game of the real game flow exchanges the start-of-game line over the network.
    IsComputer = {false, true, false};
    PlayerNames = {"", "anna", "bob"};
    PositionText.clear();
    NewGame();
    const std::string line = startLineSeen.get();
    const std::optional<board::GameStartLine> agreed = board::parseGameStartLine(line);
    ASSERT_TRUE(agreed) << line;
    EXPECT_EQ(DiceSeed, agreed->seed);
    // "you" names the receiver of the line as the one who begins.
    const bool clientReceived = RoleZero;
    const bool clientBegins = clientReceived == agreed->receiverBegins;
    EXPECT_EQ(SideToPlay, clientBegins ? 1 : 2);

    // The cube: the peer's offer reaches the client's wait, the answer reaches the peer.
    EXPECT_TRUE(ReceiveDoubleOffer());
    SendDoubleAnswer(1);
    SideToPlay = 1;
    RemotePlay play;
    play.Count = 2;
    play.Dice[1] = 5;
    play.From[1] = 13;
    play.Dice[2] = 3;
    play.From[2] = 8;
    SendMove(play);

    // The peer's next play cannot be read: text 287, the match left, the client still running.
    Checkers = StartCheckerTable();
    SideToPlay = 2;
    Dice = {0, 3, 1, 0};
    const RemotePlay received = ReceiveMove();
    EXPECT_EQ(received.Count, 0);
    EXPECT_EQ(RemoteSide, 0);
    EXPECT_TRUE(OpponentName.empty());
    EXPECT_GE(boxesClosed, 1);
    EXPECT_TRUE(Connected);

    const localserver::PeerResult result = peerDone.get();
    EXPECT_TRUE(result.ok) << result.detail << " at step " << result.failedStep;
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(GameRing.Empty());
}
