// The real client (the main window, its game connection and the game channel) against the loopback
// server and a scripted peer on 127.0.0.1: the client logs in, accepts the peer's invitation, and the
// two exchange the start-of-game line, a cube offer and its answer and a play; a hostile play then
// ends the match while the client keeps running. A scored match is played to its end with the cube
// decisions driven by the test and the peer's resignations answered through the client's boxes.

#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "controls/splash.h"
#include "board/netchannel.h"
#include "boardfixture.h"
#include "serverfixture.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "engine/movegen.h"
#include "engine/moverules.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/texttable.h"
#include "lobby/invitationlines.h"
#include "lobby/invitereplies.h"
#include "lobby/lobbymodel.h"
#include "board/gameflow.h"
#include "board/gameresult.h"
#include "board/matchsession.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/requests.h"
#include "net/rings.h"
#include "net/trace.h"
#include "platform/application.h"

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
bool pumpUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The peer's thread is joined however the test ends.
struct JoinAtExit {
    std::thread& thread;
    ~JoinAtExit() {
        if (thread.joinable()) thread.join();
    }
};

class OnlineMatchTest : public BoardWindowTest {
protected:
    // The role the server gives the inviting peer. With role 0 the client draws each game's first side
    // and dice seed, from a generator that every new game seeds from the clock.
    virtual int inviterRole() const { return 0; }

    void SetUp() override {
        BoardWindowTest::SetUp();
        localserver::ServerOptions options = LoopbackServer::testOptions();
        options.inviterRole = inviterRole();
        ASSERT_NO_FATAL_FAILURE(m_server.start(options));
        for (const char* name : {"anna", "bob"})
            ASSERT_TRUE(m_server.control().command(std::string("account add ") + name + " pw"));

        SetLastingWindowFactory(LastingWindow::ServDlg, hiddenLobby);
        StartupHooks().OpenLobby = [] {};
        form = std::make_unique<TMainForm>();
        runStartUp(*form);
        // The start-up picture goes before any box can be shown over it.
        form->Splash1->Hide();
        Settings.Display.Drag = false;
        Settings.Sound.Actif = false;
        Settings.Help.MesSpeed = 0;
        // The tests' own loops are the only ones to step the game: a step from the timer or from the
        // idle handler between two looks of a loop would let a turn start pass unseen, and the test's
        // command for it (a double) would land on a later turn, another game each run.
        form->Timer3->stop();
        if (auto* application = platform::Application::instance())
            application->setIdleHandler([] { PumpSystemQueue(); });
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

        ServerList[0] = {"Test", "127.0.0.1", m_server.gamePort()};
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
        // A resumed match leaves its start values behind; the next match must not begin from them.
        ResumeLength = 0;
        ResumeRuleFlag = false;
        ServerScores = {};
        PositionText.clear();
        m_server.stop();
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

    // The lobby's part, entered here: an invitation is noticed and the match-start reply read
    // ("opponent:points:matchNo:role$text").
    void enterMatchesAsTheLobbyWill() {
        net::registerServerHandler("Inv:", [this](const std::string&) { invited = true; });
        net::registerServerHandler("Play:", [](const std::string& fields) {
            const std::string head = fields.substr(0, fields.find('$'));
            OpponentName = head.substr(0, head.find(':'));
            RoleZero = head.substr(head.rfind(':') + 1) == "0";
            RemoteSide = 2;
        });
    }

    std::unique_ptr<TMainForm> form;
    bool invited = false;
    std::vector<std::string> errors;
    int boxesClosed = 0;

protected:
    LoopbackServer m_server;

private:
    QTimer m_closeBoxes;
};

// The peer draws every game's first side and dice seed: the games are the same in every run, and so
// is what a test expects of their cube decisions and resignations.
class PeerSeedsMatchTest : public OnlineMatchTest {
protected:
    int inviterRole() const override { return 1; }
};

} // namespace

TEST_F(OnlineMatchTest, AMatchIsPlayedThroughTheServerAndAHostilePlayEndsItSafely) {
    logIn();
    const int port = ServerList[0].Port;

    enterMatchesAsTheLobbyWill();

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
    const JoinAtExit joinAtExit{peerThread};

    ASSERT_TRUE(pumpUntil([this] { return invited; }));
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

namespace {

// The peer's half of a money game, played from its own copy of the board: both dice of every turn from
// the seed of the start-of-game line, the client's plays read from its messages (or played here when
// the roll is forced), its own plays the engine's first choice. It never doubles, takes the client's
// first offer and drops the second. After every turn the board (as the client's side 1 sees it) is
// recorded for the comparison.
struct PeerGame {
    explicit PeerGame(localserver::ScriptedPeer& peer) : bob(peer) {}

    localserver::ScriptedPeer& bob;
    std::uint32_t seed = 0;
    int firstSide = 0; // 1 the client, 2 the peer
    std::vector<TBoard> boards;
    std::string failure;
    int offersTaken = 0;   // the client's offers the peer took
    int offersDropped = 0; // and dropped
    int offersMade = 0;    // the peer's offers
    int offersRefused = 0; // that the client dropped
    bool peerDoubles = true;
    // The peer resigns this kind (0: never) at its first turn start once the client has been heard
    // from in this game (a resignation before the client's game has begun is refused), and once the
    // cube has been turned when `resignOnceDoubled`; the client's answer is kept.
    int resignKind = 0;
    bool heardThisGame = false;
    bool resignOnceDoubled = false;
    // ... and only once it has made this many plays of its own in this game, right after a play the
    // client sent. After a turn the client played silently nothing tells that it has read the peer's
    // play before: the offer could overtake it, and the game would end with that play unplayed.
    int resignAfterOwnPlays = 0;
    std::string resignAnswer;

    // Where a game stopped or goes on: the peer's board (as the mover), its dice and the cube.
    struct Halt {
        TBoard peer{};
        std::uint32_t dice = 0;
        int cube = 1;
        int owner = 0; // 1 the client, 2 the peer
    };
    // The game stops once the peer has read this many plays of the client (0: never).
    int stopAfterClientPlays = 0;
    std::optional<Halt> stoppedAt;
    // The next run() goes on from here, with the peer to move.
    std::optional<Halt> resumeAt;

    // The opponent's pips minus the mover's.
    static int pipLead(const TBoard& board) {
        int mover = 0;
        int opponent = 0;
        for (int point = 0; point <= 25; ++point) {
            if (board[static_cast<std::size_t>(point)] > 0)
                mover += point * board[static_cast<std::size_t>(point)];
            if (board[static_cast<std::size_t>(point)] < 0)
                opponent += (25 - point) * -board[static_cast<std::size_t>(point)];
        }
        return opponent - mover;
    }

    std::optional<std::string> next() {
        std::optional<std::string> message = bob.connection().takeGameMessage();
        if (message == "ok") message = bob.connection().takeGameMessage();
        if (!message) failure = "no message from the client";
        heardThisGame = heardThisGame || message.has_value();
        return message;
    }
    void send(const std::string& payload) { bob.play({PeerStep::send(payload)}); }

    // The start-of-game line of game `g`: sent with `seedToSend` when the client has role "0" ("me":
    // the peer begins, in the even games), else received; false, with the failure set, when unreadable.
    bool startGame(int g, int seedToSend) {
        std::string line = std::string(g % 2 ? "you:" : "me:") + std::to_string(seedToSend) + ":128:N:N";
        if (bob.role() == 1) {
            send(line);
        } else if (std::optional<std::string> received = next()) {
            line = *received;
        }
        const std::optional<board::GameStartLine> start = board::parseGameStartLine(line);
        if (!start) {
            failure = "bad start line " + line;
            return false;
        }
        seed = static_cast<std::uint32_t>(start->seed);
        // "you" names the line's receiver as the one who begins.
        firstSide = start->receiverBegins == (bob.role() == 0) ? 2 : 1;
        return true;
    }

    // Plays one turn of `mover` on `board` (seen by the mover); false ends the game.
    void play(TBoard& board, int die1, int die2, bool sendPlay, const std::string* received) {
        TMoveList plays;
        plays.Init(board);
        const CheckerTable table = engine::checkerTableOf(board, 1);
        if (CannotPlay(table, 1, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2))) return;
        const bool forced =
            IsForcedPlay(table, 1, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2));
        if (!forced && received) {
            const std::optional<RemotePlay> steps = board::decodePlayText(*received, 1);
            if (!steps) {
                failure = "unreadable play " + *received;
                return;
            }
            for (int i = 1; i <= steps->Count; ++i)
                if (!MoveChecker(board, steps->From[i], steps->Dice[i]))
                    failure = "illegal play " + *received;
            return;
        }
        GenerateMoves(board, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2), plays, false);
        const TMoveNode* chosen = plays.First();
        if (!chosen) return;
        RemotePlay steps;
        for (int i = 1; i <= 4 && chosen->From[static_cast<std::size_t>(i)] != 0; ++i) {
            ++steps.Count;
            steps.From[i] = chosen->From[static_cast<std::size_t>(i)];
            steps.Dice[i] = chosen->StepDie[static_cast<std::size_t>(i)];
        }
        board = chosen->After;
        if (sendPlay && !forced) send(board::encodePlayText(steps, 1));
    }

    void run() {
        RandomGenerator dice(seed);
        TBoard peer{}; // the peer as the mover
        CheckersToBoard(StartCheckerTable(), 2, peer);
        int side = firstSide;
        bool opening = true;
        int cube = 1;
        int owner = 0;
        if (resumeAt) {
            peer = resumeAt->peer;
            dice.setSeed(resumeAt->dice);
            side = 2;
            opening = false;
            cube = resumeAt->cube;
            owner = resumeAt->owner;
            resumeAt.reset();
        }
        boards.clear();
        heardThisGame = false;
        stoppedAt.reset();
        int clientPlays = 0;
        int ownPlays = 0;
        bool clientJustPlayed = false;
        for (int turn = 0; turn < 400 && failure.empty(); ++turn) {
            const bool mayDouble = !opening && owner != 3 - side && cube < 128;
            if (side == 1 && mayDouble) {
                const std::optional<std::string> decision = next();
                if (!decision) return;
                if (*decision == "double") {
                    if (offersTaken == 0) {
                        send("accept");
                        ++offersTaken;
                        cube *= 2;
                        owner = 2;
                    } else {
                        send("drop");
                        ++offersDropped;
                        return;
                    }
                } else if (*decision != "Nodouble") {
                    failure = "expected a cube decision, got " + *decision;
                    return;
                }
            }
            if (side == 2 && resignKind != 0 && heardThisGame && ownPlays >= resignAfterOwnPlays &&
                (resignAfterOwnPlays == 0 || clientJustPlayed) && (!resignOnceDoubled || cube > 1)) {
                send("#Resign:" + std::to_string(resignKind));
                const std::optional<std::string> answer =
                    bob.connection().take("#ResignOk:", localserver::PeerConnection::DefaultTimeout);
                if (!answer) failure = "no answer to the resignation";
                resignAnswer = answer.value_or("");
                return;
            }
            if (side == 2 && mayDouble) {
                // The peer doubles once it leads the race clearly; the client's computer answers.
                if (peerDoubles && pipLead(peer) >= 12) {
                    send("double");
                    const std::optional<std::string> answer = next();
                    if (!answer) return;
                    ++offersMade;
                    if (*answer == "drop") {
                        ++offersRefused;
                        return;
                    }
                    cube *= 2;
                    owner = 1;
                } else {
                    send("Nodouble");
                }
            }
            const int die1 = dice.below(6) + 1;
            int die2 = dice.below(6) + 1;
            if (opening)
                while (die2 == die1)
                    die2 = dice.below(6) + 1;
            opening = false;
            bool clientSpoke = false;
            if (side == 1) {
                TBoard client{};
                FlipBoard(peer, client);
                const CheckerTable table = engine::checkerTableOf(client, 1);
                const bool silent =
                    CannotPlay(table, 1, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2)) ||
                    IsForcedPlay(table, 1, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2));
                std::optional<std::string> text;
                if (!silent && !(text = next())) return;
                play(client, die1, die2, false, text ? &*text : nullptr);
                FlipBoard(client, peer);
                clientSpoke = text.has_value();
            } else {
                play(peer, die1, die2, true, nullptr);
                ++ownPlays;
            }
            if (side == 1) clientJustPlayed = clientSpoke;
            TBoard seenBySide1{};
            FlipBoard(peer, seenBySide1);
            boards.push_back(seenBySide1);
            if (clientSpoke && stopAfterClientPlays > 0 && ++clientPlays == stopAfterClientPlays) {
                stoppedAt = Halt{peer, dice.seed(), cube, owner};
                return;
            }
            if (engine::moverCheckers(peer) == 0 || engine::opponentCheckers(peer) == 0) return;
            side = 3 - side;
        }
    }
};

std::vector<TBoard> withoutRepeats(const std::vector<TBoard>& boards) {
    std::vector<TBoard> kept;
    for (const TBoard& board : boards)
        if (kept.empty() || kept.back() != board) kept.push_back(board);
    return kept;
}

} // namespace

TEST_F(PeerSeedsMatchTest, GamesArePlayedOutWithBothBoardsAgreeingAfterEveryTurn) {
    constexpr int Games = 4;
    logIn();
    const int port = ServerList[0].Port;
    enterMatchesAsTheLobbyWill();

    struct PeerMatch {
        std::vector<std::vector<TBoard>> boards; // of each game
        std::string failure;
        int taken = 0, dropped = 0, made = 0, refused = 0;
    };
    std::promise<PeerMatch> finished;
    std::future<PeerMatch> peerDone = finished.get_future();
    std::thread peerThread([&, port] {
        PeerMatch match;
        localserver::ScriptedPeer bob(port, "bob", "pw");
        if (!bob.logIn() || !bob.invite("anna", 9999, "") || !bob.waitForMatch()) {
            match.failure = "no match";
            finished.set_value(match);
            return;
        }
        PeerGame game{bob};
        for (int g = 0; g < Games && match.failure.empty(); ++g) {
            if (!game.startGame(g, 31 + g)) {
                match.failure = game.failure;
                break;
            }
            game.run();
            match.boards.push_back(game.boards);
            match.failure = game.failure;
        }
        match.taken = game.offersTaken;
        match.dropped = game.offersDropped;
        match.made = game.offersMade;
        match.refused = game.offersRefused;
        finished.set_value(std::move(match));
    });
    const JoinAtExit joinAtExit{peerThread};

    ASSERT_TRUE(pumpUntil([this] { return invited; }));
    SendInvitationAccept("bob", 9999, "");
    ASSERT_TRUE(pumpUntil([] { return !OpponentName.empty(); }));

    IsComputer = {false, true, false};
    PlayerNames = {"", "anna", "bob"};
    MatchMode = false;
    MatchLength = UnlimitedMatch;
    Settings.Help.AutoPass = true;
    std::vector<std::vector<TBoard>> clientGames;
    for (int g = 0; g < Games && RemoteSide != 0; ++g) {
        SCOPED_TRACE(g);
        PositionText.clear();
        NewGame();
        ASSERT_EQ(GameState, StateGameReady);
        StepOnStartCommand();
        // The game flow runs its steps; between them the connection brings the peer's messages.
        std::vector<TBoard> boards;
        std::size_t turns = GameRecord.size();
        QElapsedTimer clock;
        clock.start();
        while (GameState != StateGameWon && RemoteSide != 0 && clock.elapsed() < 60000) {
            LeftClick = false;
            RightClick = false;
            GameStep();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (GameRecord.size() != turns) {
                turns = GameRecord.size();
                TBoard board{};
                CheckersToBoard(Checkers, 1, board);
                boards.push_back(board);
            }
        }
        ASSERT_EQ(GameState, StateGameWon);
        TBoard final{};
        CheckersToBoard(Checkers, 1, final);
        boards.push_back(final);
        clientGames.push_back(withoutRepeats(boards));
    }
    const PeerMatch match = peerDone.get();
    EXPECT_EQ(match.failure, "");
    ASSERT_EQ(match.boards.size(), static_cast<std::size_t>(Games));
    for (int g = 0; g < Games; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(clientGames[static_cast<std::size_t>(g)],
                  withoutRepeats(match.boards[static_cast<std::size_t>(g)]));
        EXPECT_GT(match.boards[static_cast<std::size_t>(g)].size(), 3u);
    }
    // Offers went both ways through the server and were answered (the peer's seeds decide how many).
    EXPECT_GE(match.taken + match.dropped + match.made, 1);
    for (const std::string& error : errors)
        EXPECT_EQ(error.find("refused"), std::string::npos) << error;
}

TEST_F(OnlineMatchTest, EachHostilePlayThroughTheServerEndsItsMatchAndTheClientGoesOn) {
    logIn();
    const int port = ServerList[0].Port;
    enterMatchesAsTheLobbyWill();
    // Side 2 plays 3-1 in the opening position.
    const std::vector<std::string> hostile = {
        "9111111111",                  // nine steps
        std::string("13") + char(232), // a start point of 200
        "20(1&",                       // a die of 0
        "13(",                         // legal steps, but one die of the roll left unplayed
    };
    std::promise<std::string> finished;
    std::future<std::string> peerDone = finished.get_future();
    std::thread peerThread([&, port] {
        localserver::ScriptedPeer bob(port, "bob", "pw");
        if (!bob.logIn()) return finished.set_value("no login");
        for (const std::string& text : hostile) {
            // The client is free again once it has told the server so; until then the invitation is
            // cancelled and sent again (a bounded number of times).
            bool matched = false;
            for (int attempt = 0; attempt < 20 && !matched; ++attempt) {
                matched = bob.invite("anna", 9999, "") && bob.waitForMatch();
                if (!matched) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!matched) return finished.set_value("no match");
            std::vector<PeerStep> script;
            script.push_back(bob.role() == 1 ? PeerStep::send("me:5:128:N:N") : PeerStep::expectAny());
            script.push_back(PeerStep::send(text));
            const localserver::PeerResult result = bob.play(script);
            if (!result.ok) return finished.set_value(result.detail);
            // The peer leaves the match as well and is available again for the next invitation.
            if (!bob.play({PeerStep::purge(), PeerStep::raw("@Dispo:|")}).ok)
                return finished.set_value("no purge");
        }
        // A game message with no match on at all.
        bob.play({PeerStep::send("double")});
        finished.set_value({});
    });
    const JoinAtExit joinAtExit{peerThread};

    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        invited = false;
        ASSERT_TRUE(pumpUntil([&] {
            return invited || peerDone.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        ASSERT_TRUE(invited) << peerDone.get();
        SendInvitationAccept("bob", 9999, "");
        ASSERT_TRUE(pumpUntil([] { return !OpponentName.empty(); }));
        ExchangeGameStart();
        Checkers = StartCheckerTable();
        SideToPlay = 2;
        Dice = {0, 3, 1, 0};
        ReopenLobby = false;
        const int boxes = boxesClosed;
        const RemotePlay received = ReceiveMove();
        EXPECT_EQ(received.Count, 0);
        EXPECT_EQ(RemoteSide, 0);
        EXPECT_TRUE(OpponentName.empty());
        EXPECT_TRUE(ReopenLobby);
        EXPECT_EQ(boxesClosed, boxes + 1); // text 287
        EXPECT_TRUE(Connected);
        // The board is as it was: nothing of the refused play was applied.
        TBoard board{};
        CheckersToBoard(Checkers, 1, board);
        TBoard start{};
        CheckersToBoard(StartCheckerTable(), 1, start);
        EXPECT_EQ(board, start);
        SendAvailability(); // as the lobby does when it opens again
    }
    EXPECT_EQ(peerDone.get(), "");
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(GameRing.Empty());
    EXPECT_TRUE(Connected);
}

TEST_F(PeerSeedsMatchTest, AScoredMatchEndsWithACubeTakenOneDroppedAndResignations) {
    // The cube decisions are the test's: the client offers at its first turn start of the first two
    // games (the client's button, not its engine), the peer takes the first offer and drops the
    // second; the peer resigns a single game once the cube is at 2, then the match. Five points:
    // 2 (the resigned game at 2) + 1 (the drop) + the match.
    logIn();
    const int port = ServerList[0].Port;
    enterMatchesAsTheLobbyWill();
    struct GamePlan {
        bool clientOffers;
        int resignKind;
        bool resignOnceDoubled;
    };
    const std::vector<GamePlan> plans = {{true, 1, true}, {true, 0, false}, {false, 1000, false}};

    struct PeerMatch {
        std::vector<std::vector<TBoard>> boards;
        std::vector<std::string> resignAnswers;
        std::string failure;
        int taken = 0, dropped = 0;
    };
    std::promise<PeerMatch> finished;
    std::future<PeerMatch> peerDone = finished.get_future();
    std::thread peerThread([&, port] {
        PeerMatch match;
        localserver::ScriptedPeer bob(port, "bob", "pw");
        if (!bob.logIn() || !bob.invite("anna", 5, "") || !bob.waitForMatch()) {
            match.failure = "no match";
            finished.set_value(match);
            return;
        }
        PeerGame game{bob};
        game.peerDoubles = false;
        for (std::size_t g = 0; g < plans.size() && match.failure.empty(); ++g) {
            if (!game.startGame(static_cast<int>(g), 51 + static_cast<int>(g))) {
                match.failure = game.failure;
                break;
            }
            game.resignKind = plans[g].resignKind;
            game.resignOnceDoubled = plans[g].resignOnceDoubled;
            game.resignAnswer.clear();
            game.run();
            match.boards.push_back(game.boards);
            if (!game.resignAnswer.empty()) match.resignAnswers.push_back(game.resignAnswer);
            match.failure = game.failure;
        }
        match.taken = game.offersTaken;
        match.dropped = game.offersDropped;
        finished.set_value(std::move(match));
    });
    const JoinAtExit joinAtExit{peerThread};

    ASSERT_TRUE(pumpUntil([this] { return invited; }));
    SendInvitationAccept("bob", 5, "");
    ASSERT_TRUE(pumpUntil([] { return !OpponentName.empty(); }));

    std::vector<board::MatchInfo> results;
    SetGameResultObserver([&results](TDlgVainqeur& dialog) {
        results.push_back(dialog.record());
        QPushButton* answer = dialog.Button1->isEnabled() ? dialog.Button1 : dialog.Button4;
        QTimer::singleShot(0, &dialog, [answer] { answer->click(); });
    });
    IsComputer = {false, true, false};
    PlayerNames = {"", "anna", "bob"};
    NewMatchLength = 5;
    Settings.Help.AutoPass = true;
    BeginMatch();
    board::CurrentMatch.length = 5;
    bool offered = false;
    std::size_t gamesSeen = 0;
    std::vector<std::vector<TBoard>> clientGames(plans.size());
    std::size_t turns = 0;
    std::size_t recordedGame = 0;
    QElapsedTimer clock;
    clock.start();
    while (MatchMode && RemoteSide != 0 && clock.elapsed() < 90000) {
        if (results.size() != gamesSeen) {
            gamesSeen = results.size();
            offered = false;
        }
        // A record that shrinks has been reset for the next game.
        if (GameRecord.size() != turns) {
            if (GameRecord.size() < turns) ++recordedGame;
            turns = GameRecord.size();
            TBoard board{};
            CheckersToBoard(Checkers, 1, board);
            if (recordedGame < plans.size()) clientGames[recordedGame].push_back(board);
        }
        // The client's offer, made with its own command before its engine decides the turn.
        if (gamesSeen < plans.size() && plans[gamesSeen].clientOffers && !offered &&
            GameState == StateTurnStart && SideToPlay == 1 && !OpeningRoll && MayDouble() && !GameBusy) {
            offered = true;
            form->Doubler1Click();
        }
        LeftClick = GameState == StateGameReady;
        RightClick = false;
        GameStep();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    SetGameResultObserver(nullptr);
    const PeerMatch match = peerDone.get();
    EXPECT_EQ(match.failure, "");
    EXPECT_FALSE(MatchMode);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(match.taken, 1);
    EXPECT_EQ(match.dropped, 1);
    EXPECT_EQ(match.resignAnswers, (std::vector<std::string>{"#ResignOk:1", "#ResignOk:1000"}));
    ASSERT_EQ(match.boards.size(), plans.size());
    TBoard start{};
    CheckersToBoard(StartCheckerTable(), 1, start);
    for (std::size_t g = 0; g < plans.size(); ++g) {
        SCOPED_TRACE(g);
        // The client records the new game's starting position as well; the peer records turns.
        std::vector<TBoard> client = withoutRepeats(clientGames[g]);
        const std::vector<TBoard> peer = withoutRepeats(match.boards[g]);
        std::erase(client, start);
        EXPECT_EQ(client, peer);
    }
    // The scores after each game, the client first.
    const std::vector<std::array<int, 2>> expected = {{2, 0}, {3, 0}, {5, 0}};
    for (std::size_t g = 0; g < results.size(); ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(results[g].scores[1], expected[g][0]);
        EXPECT_EQ(results[g].scores[2], expected[g][1]);
    }
    for (const std::string& error : errors)
        EXPECT_EQ(error.find("Refused"), std::string::npos) << error;
}

namespace {

// The 26 board characters of a position text, as its writer's side 1 sees the board.
std::string boardCharacters(const TBoard& seenBySide1) {
    std::string text;
    for (const std::int8_t count : seenBySide1)
        text += static_cast<char>(80 + count);
    return text;
}

// The dice state a position text ends with (an interrupted save's "D" dropped).
std::uint32_t positionDice(std::string position) {
    if (!position.empty() && position.back() == 'D') position.pop_back();
    return static_cast<std::uint32_t>(std::stoll(position.substr(position.rfind(':') + 1)));
}

} // namespace

TEST_F(OnlineMatchTest, AMatchCutByALostConnectionIsResumedWhereItStoppedAndPlayedToItsEnd) {
    // A 3-point match: the peer resigns the first game (1-0), the second is cut off when the server
    // drops the client's connection after the client's third play. The client logs in again and
    // resumes the match as the lobby's resume command does; both sides go on from the position and
    // score the server kept, and the peer resigns the match a few turns later.
    logIn();
    const int port = ServerList[0].Port;

    lobby::LobbyModel model;
    lobby::InvitationReplies replies(model);
    int lobbyResult = -1;
    replies.seam.setLobbyModalResult = [&lobbyResult](int result) { lobbyResult = result; };
    std::vector<std::string> unfinished;
    net::registerServerHandler("Match:",
                               [&unfinished](const std::string& line) { unfinished.push_back(line); });

    struct PeerMatch {
        std::vector<std::vector<TBoard>> boards; // of each game, the cut one in one piece
        std::string failure;
        std::string resumedPosition;
        bool resumedAsStopped = false;
        std::string resignAnswer;
    };
    std::promise<PeerMatch> finished;
    std::future<PeerMatch> peerDone = finished.get_future();
    std::thread peerThread([&, port] {
        PeerMatch match;
        const auto fail = [&](const std::string& why) {
            match.failure = why;
            finished.set_value(match);
        };
        localserver::ScriptedPeer bob(port, "bob", "pw");
        if (!bob.logIn() || !bob.invite("anna", 3, "") || !bob.waitForMatch()) return fail("no match");
        const int no = bob.matchNo();
        PeerGame game{bob};
        game.peerDoubles = false;
        game.resignKind = 1;
        if (!game.startGame(0, 71)) return fail(game.failure);
        game.run();
        match.boards.push_back(game.boards);
        if (!game.failure.empty()) return fail(game.failure);

        game.resignKind = 0;
        game.stopAfterClientPlays = 3;
        if (!game.startGame(1, 72)) return fail(game.failure);
        game.run();
        if (!game.failure.empty() || !game.stoppedAt)
            return fail("the second game was not cut: " + game.failure);
        std::vector<TBoard> second = game.boards;
        const PeerGame::Halt halt = *game.stoppedAt;

        // The client's save of its last play has reached the server before the connection goes.
        localserver::ControlClient control;
        if (!control.connect(m_server.controlPort())) return fail("no control connection");
        TBoard seenByClient{};
        FlipBoard(halt.peer, seenByClient);
        const std::string expectedBoard = boardCharacters(seenByClient);
        bool saved = false;
        for (int attempt = 0; attempt < 200 && !saved; ++attempt) {
            const auto shown = control.command("match show " + std::to_string(no));
            saved = shown && shown->size() == 2 && (*shown)[1].find(expectedBoard) != std::string::npos;
            if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!saved) return fail("the client's save never arrived");
        if (!control.ok("drop anna")) return fail("no drop: " + control.lastError());
        if (!bob.connection().take("#Leave:")) return fail("no leave");
        if (!bob.play({PeerStep::purge(), PeerStep::raw("@Dispo:|")}).ok) return fail("no purge");

        if (!bob.acceptInvitation()) return fail("no resume");
        match.resumedPosition = bob.position();
        match.resumedAsStopped = match.resumedPosition.substr(1, 26) == expectedBoard &&
                                 positionDice(match.resumedPosition) == halt.dice;
        game.resumeAt = halt;
        game.stopAfterClientPlays = 0;
        game.resignKind = 1000;
        game.resignAfterOwnPlays = 3;
        game.run();
        second.insert(second.end(), game.boards.begin(), game.boards.end());
        match.boards.push_back(second);
        match.resignAnswer = game.resignAnswer;
        match.failure = game.failure;
        finished.set_value(std::move(match));
    });
    const JoinAtExit joinAtExit{peerThread};

    std::vector<board::MatchInfo> results;
    SetGameResultObserver([&results](TDlgVainqeur& dialog) {
        results.push_back(dialog.record());
        QPushButton* answer = dialog.Button1->isEnabled() ? dialog.Button1 : dialog.Button4;
        QTimer::singleShot(0, &dialog, [answer] { answer->click(); });
    });
    const auto startAsTheLobbyWill = [] {
        IsComputer = {false, true, false};
        PlayerNames = {"", "anna", "bob"};
        RemoteSide = 2;
        BeginMatch();
    };
    // Plays while the match is on, with the board recorded at each new turn of the record.
    std::vector<std::vector<TBoard>> clientGames(2);
    std::size_t gamesSeen = 0;
    std::size_t turns = 0;
    const auto playOn = [&] {
        QElapsedTimer clock;
        clock.start();
        while (MatchMode && RemoteSide != 0 && clock.elapsed() < 90000) {
            if (GameRecord.size() != turns) {
                if (GameRecord.size() < turns) gamesSeen = results.size();
                turns = GameRecord.size();
                TBoard board{};
                CheckersToBoard(Checkers, 1, board);
                if (gamesSeen < clientGames.size()) clientGames[gamesSeen].push_back(board);
            }
            LeftClick = GameState == StateGameReady;
            RightClick = false;
            GameStep();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };

    Settings.Help.AutoPass = true;
    PlatformRandom.setSeed(11);
    PositionText.clear();
    ASSERT_TRUE(pumpUntil([&model] { return model.IncomingInvitations.Lines.Count() == 1; }));
    replies.expectMatchWith("bob");
    SendInvitationAccept("bob", 3, "");
    ASSERT_TRUE(pumpUntil([&lobbyResult] { return lobbyResult == 1; }));
    const int matchNo = CurrentMatchNo;
    startAsTheLobbyWill();
    playOn();
    // The connection is gone: the match is left, the client waits for a new login.
    ASSERT_FALSE(Connected);
    EXPECT_FALSE(MatchMode);
    EXPECT_EQ(RemoteSide, 0);
    ASSERT_EQ(results.size(), 1u);
    TBoard atTheCut{};
    CheckersToBoard(Checkers, 1, atTheCut);

    lobbyResult = -1;
    unfinished.clear();
    logIn();
    ASSERT_TRUE(pumpUntil([&unfinished] { return !unfinished.empty() && unfinished.back() == "Endall"; }));
    ASSERT_EQ(unfinished.size(), 2u);
    EXPECT_EQ(unfinished[0], std::to_string(matchNo) + ": bob > 1 \xE0 0 [3]");
    // The lobby's resume command: the invitation sent and kept among ours.
    const std::optional<lobby::ResumeLine> resume = lobby::parseResumeLine(unfinished[0]);
    ASSERT_TRUE(resume);
    model.OutgoingInvitations.Lines.Add(lobby::outgoingResumeLine(*resume));
    SendResumeInvitation(resume->MatchNo, resume->Description, "");
    ASSERT_TRUE(pumpUntil([&lobbyResult] { return lobbyResult == 1; }));
    EXPECT_EQ(CurrentMatchNo, matchNo);
    startAsTheLobbyWill();
    TBoard resumed{};
    CheckersToBoard(Checkers, 1, resumed);
    EXPECT_EQ(resumed, atTheCut);
    EXPECT_EQ(MatchScores[1], 1);
    EXPECT_EQ(MatchScores[2], 0);
    EXPECT_EQ(MatchLength, 3);
    playOn();
    SetGameResultObserver(nullptr);

    const PeerMatch match = peerDone.get();
    EXPECT_EQ(match.failure, "");
    EXPECT_TRUE(match.resumedAsStopped) << match.resumedPosition;
    EXPECT_EQ(match.resignAnswer, "#ResignOk:1000");
    EXPECT_FALSE(MatchMode);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].scores[1], 3);
    EXPECT_EQ(results[1].scores[2], 0);
    ASSERT_EQ(match.boards.size(), 2u);
    TBoard start{};
    CheckersToBoard(StartCheckerTable(), 1, start);
    for (std::size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        std::vector<TBoard> client = withoutRepeats(clientGames[g]);
        std::erase(client, start);
        EXPECT_EQ(client, withoutRepeats(match.boards[g]));
    }
}

TEST_F(OnlineMatchTest, AResumeOfAMatchThatIsNotThereOrNotOursGetsTheServersErrorAndStartsNothing) {
    logIn();
    ASSERT_TRUE(m_server.control().command("account add carl pw"));
    const std::optional<std::vector<std::string>> added = m_server.control().command("match add bob carl 3");
    ASSERT_TRUE(added && added->size() == 1u);
    const int theirs = std::stoi((*added)[0]);
    lobby::LobbyModel model;
    lobby::InvitationReplies replies(model);
    int lobbyResult = -1;
    replies.seam.setLobbyModalResult = [&lobbyResult](int result) { lobbyResult = result; };
    std::vector<std::string> shown;
    net::lobbyHooks().showMessage = [&shown](const std::string& text, std::uint16_t) {
        shown.push_back(text);
        return 1;
    };
    struct Case {
        int matchNo;
        std::string description;
    } cases[] = {
        {theirs + 100, "bob > 0 \xE0 0 [3]"},         // no such match
        {theirs, "bob > 0 \xE0 0 [3]"},               // a match of others
        {theirs + 100, "Quorvalindo > 0 \xE0 0 [3]"}, // asked of the server alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description + " #" + std::to_string(c.matchNo));
        shown.clear();
        model.OutgoingInvitations.Lines.Add(
            lobby::outgoingResumeLine({c.matchNo, c.description, "0 \xE0 0 [3]"}));
        replies.expectResume(c.matchNo);
        SendResumeInvitation(c.matchNo, c.description, "");
        ASSERT_TRUE(pumpUntil([&shown] { return !shown.empty(); }));
        EXPECT_EQ(shown, std::vector<std::string>{Text(207)});
        EXPECT_EQ(lobbyResult, -1);
        EXPECT_TRUE(OpponentName.empty());
        EXPECT_TRUE(Connected);
    }
}
