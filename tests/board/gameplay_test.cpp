// Whole games through the real main window and the game step: the computer on both sides, the local
// user by mouse clicks against the computer, the cube offered and answered, and the take-back.

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/boardview.h"
#include "board/doubleanswer.h"
#include "board/doubledlg.h"
#include "board/gamechannel.h"
#include "board/gameflow.h"
#include "board/lastingwindows.h"
#include "board/matchsession.h"
#include "board/resign.h"
#include "board/takeback.h"
#include "board/turnstart.h"
#include "engine/board.h"
#include "engine/computer.h"
#include "engine/gamerecord.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/texttable.h"
#include "foundation/profiles.h"
#include "foundation/texts.h"
#include "platform/components.h"
#include "support/windowtexts.h"
#include "boardfixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The double command holds the step's flag around its call, as the window's command does.
struct ScopedBusy {
    // The flag is released however the scope is left, including by an exception. It is set to
    // false and not to its former value, so this must not be used inside something that already
    // holds the flag.
    ScopedBusy() { GameBusy = true; }
    ~ScopedBusy() { GameBusy = false; }
};

// Equality depends on the order of the dice, so both makers of rolls, playOut and rollsFromSeed,
// put the higher die first.
struct Roll {
    int die1, die2;
    bool operator==(const Roll&) const = default;
};

// Plays games in the real window through globals and GameStep. A test calls newGame and then
// playOut, or sets up a position itself; onStep lets it act as the user before each step.
class GamePlayTest : public GameWindowTest {
protected:
    // A new game with the given sides and seeds, waiting for its first step.
    void newGame(bool computer1, bool computer2, int diceSeed, std::uint32_t startSeed = 1) {
        IsComputer = {false, computer1, computer2};
        PlayerNames = {"", "Anna", "Bob"};
        // Seeded before NewGame, while DiceSeed is set between NewGame and the start command, so
        // that the first roll already comes from the wanted seed.
        PlatformRandom.setSeed(startSeed);
        NewGame();
        DiceSeed = diceSeed;
        // A failed assertion leaves just this helper: the start command is then not given, but the
        // calling test carries on.
        ASSERT_EQ(GameState, StateGameReady);
        StepOnStartCommand();
    }

    // Steps without a click until the game is won, checking the table and the record after each
    // turn. Returns the rolls of the game's turns, the higher die first (the record keeps the order
    // in which they were played).
    std::vector<Roll> playOut(int maxSteps = 4000) {
        std::size_t turns = GameRecord.size();
        // The limit turns a game that no longer advances into a failed expectation after the loop,
        // where it would otherwise hang.
        for (int step = 0; step < maxSteps && GameState != StateGameWon; ++step) {
            if (onStep) onStep();
            // The clicks made by onStep can finish the game themselves, and a won game must not be
            // stepped further here.
            if (GameState == StateGameWon) break;
            // Clicks made in onStep may leave their flags set; they are wiped so that the plain
            // step does not act on them a second time.
            LeftClick = false;
            RightClick = false;
            GameStep();
            // A changed record size marks a new turn. The check waits for that moment because, in
            // the middle of a turn, the newest node still holds the position before the moves.
            if (GameRecord.size() != turns) {
                turns = GameRecord.size();
                checkConsistent();
            }
        }
        EXPECT_EQ(GameState, StateGameWon);
        std::vector<Roll> rolls;
        // Nodes without dice carry no roll and are left out, so that the list can be matched with
        // dice drawn from the seed.
        for (const TRecordNode& node : GameRecord)
            if (node.Die1 != 0)
                rolls.push_back({std::max(node.Die1, node.Die2), std::min(node.Die1, node.Die2)});
        return rolls;
    }

    // Each side has its 15 checkers, the counters agree with the table, and the record's newest
    // node holds the position on the board.
    void checkConsistent() {
        int onBoard[3] = {0, 0, 0};
        int bar[3] = {0, 0, 0};
        int off[3] = {0, 0, 0};
        for (int record = 1; record <= 30; ++record) {
            const CheckerRec& rec = Checkers[static_cast<std::size_t>(record)];
            // The half of the table a checker is in fixes its side: records 1 to 15 are side 1, 16
            // to 30 side 2.
            ASSERT_EQ(rec.Side, record <= 15 ? 1 : 2);
            if (rec.Zone == ZoneOff)
                ++off[rec.Side];
            else if (rec.Zone == ZoneBar1 || rec.Zone == ZoneBar2)
                ++bar[rec.Side];
            else
                ASSERT_TRUE(rec.Zone >= 1 && rec.Zone <= 4 && rec.Slot >= 1 && rec.Slot <= 6) << record;
            ++onBoard[rec.Side];
        }
        // The bar and tray counters are stored separately from the table, so a move that updates
        // one and not the other is caught here.
        for (int side = 1; side <= 2; ++side) {
            EXPECT_EQ(BarCount[static_cast<std::size_t>(side)], bar[side]);
            EXPECT_EQ(OffCount[static_cast<std::size_t>(side)], off[side]);
        }
        TBoard board{};
        CheckersToBoard(Checkers, 1, board);
        EXPECT_TRUE(engine::boardIsConsistent(board));
        const TRecordNode* last = GameRecord.Last();
        ASSERT_NE(last, nullptr);
        // Zones alone are compared, so the check does not notice a difference in slot or stack.
        for (int record = 1; record <= 30; ++record)
            EXPECT_EQ(last->Zone[static_cast<std::size_t>(record)],
                      Checkers[static_cast<std::size_t>(record)].Zone);
    }

    // The rolls two clients draw from a seed: two dice a turn, the opening double drawn again, the
    // higher die first. Blocked turns draw their dice too (the record keeps them).
    static std::vector<Roll> rollsFromSeed(int seed, std::size_t turns) {
        // Draws the dice independently of the game. Moves, cube decisions and the computer's
        // thinking must not consume numbers from this sequence, or the game's rolls would drift
        // away from it.
        RandomGenerator dice(static_cast<std::uint32_t>(seed));
        std::vector<Roll> rolls;
        while (rolls.size() < turns) {
            int a = dice.below(6) + 1;
            int b = dice.below(6) + 1;
            // For the opening, the second die alone is drawn again until it differs: draws of 4,
            // 4, 2 give the roll 4 2. Later doubles are kept.
            if (rolls.empty())
                while (a == b)
                    b = dice.below(6) + 1;
            if (b > a) std::swap(a, b);
            rolls.push_back({a, b});
        }
        return rolls;
    }

    // Run before each step of playOut when set. It may refer to local variables of the test, so
    // playOut must not be called once those are gone.
    std::function<void()> onStep;
};

} // namespace

// The four seeds are tied to the computer's present play: a change in how it moves or doubles can
// give other kinds of win and calls for other seeds, while the comparison of the dice should hold
// regardless.
TEST_F(GamePlayTest, TheComputerPlaysWholeGamesAgainstItselfWithTheSeedsDice) {
    struct Case {
        int seed;
        std::uint16_t kind;
    };
    // Seeds whose games end in each kind of win: a single game played out at the cube's limit, a gammon,
    // a backgammon, and a cube dropped at once.
    const Case cases[] = {{3, 1}, {29, 2}, {2, 3}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        newGame(true, true, c.seed);
        const std::vector<Roll> rolls = playOut();
        ASSERT_FALSE(rolls.empty());
        EXPECT_EQ(rolls, rollsFromSeed(c.seed, rolls.size()));
        EXPECT_EQ(WinKind(), c.kind);
        // The closing node's Player is the winner plus 2, thus 3 for side 1 or 4 for side 2, which
        // keeps it apart from the nodes of ordinary turns.
        EXPECT_EQ(GameRecord.Last()->Player, SideToPlay + 2);
    }
}

TEST_F(GamePlayTest, TheSeedsFirstRollsArePinned) {
    // The dice of seed 12345 drawn one by one: 3 2 1 4 4 3 3 1 1 6.
    newGame(true, true, 12345);
    const std::vector<Roll> rolls = playOut();
    // Checked before the iterator is advanced by five, which would run past the end of a shorter
    // list.
    ASSERT_GE(rolls.size(), 5u);
    const std::vector<Roll> first(rolls.begin(), rolls.begin() + 5);
    // The draws are taken in pairs and sorted: 3 2, then 1 4 as {4, 1}, 4 3, 3 1, and 1 6 as {6,
    // 1}. The opening pair differs, so nothing is drawn again.
    EXPECT_EQ(first, (std::vector<Roll>{{3, 2}, {4, 1}, {4, 3}, {3, 1}, {6, 1}}));
}

namespace {

// Answers the next modal window with the button of that name, once it is on screen.
void answerModalWith(const char* button) {
    // Must be called before the window opens, since a modal window blocks its caller. The zero
    // timer posts itself again until some modal window is active, so use it just where one will
    // come. The pointer is kept, not the text, so pass a string literal.
    QTimer::singleShot(0, [button] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return answerModalWith(button);
        auto* pressed = modal->findChild<QPushButton*>(QString::fromLatin1(button));
        if (pressed) QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

} // namespace

// From a cube of 1, taking gives 2 and a beaver gives 4, both owned by side 2, the side that
// answered. Dropping leaves the cube at 1 without an owner and ends the game with a win of kind 1.
TEST_F(GamePlayTest, ALocalDoubleIsTakenBeaveredOrDroppedInTheDialog) {
    struct Case {
        const char* name;
        const char* answer;
        bool noBeaver;
        std::uint16_t cube;
        std::uint8_t owner;
        bool gameOver;
        bool beaverShown;
    };
    const Case cases[] = {
        {"take", "Button1", true, 2, 2, false, false},
        {"beaver", "Button2", false, 4, 2, false, true},
        {"drop", "Button3", false, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newGame(false, false, 99);
        SideToPlay = 1;
        OpeningRoll = false;
        MaxCube = 64;
        NoBeaverRule = c.noBeaver;
        // The confirmation (text 320), then the dialog.
        answerModalWith("Button1");
        // Two nested timers put the check behind the click that answers the confirmation, so that
        // Button2 is looked at once the double dialog itself is up, and the second answer does not
        // go to the confirmation.
        QTimer::singleShot(0, [&c] {
            QTimer::singleShot(0, [&c] {
                EXPECT_EQ(DoubleDlg->Button2->isVisible(), c.beaverShown);
                answerModalWith(c.answer);
            });
        });
        // The double command is offered to side 1, about to roll.
        SideToPlay = 2;
        // SetGameState takes side 2 as the side that has just finished and enables the commands
        // for side 1. SideToPlay is then set to side 1, the side that offers.
        SetGameState(StateTurnStart);
        SideToPlay = 1;
        // Clicking a disabled button does nothing, so without this check the later expectations
        // would fail with no hint of the cause.
        ASSERT_TRUE(form->SpeedButton[24]->isEnabled());
        form->SpeedButton[24]->click();
        EXPECT_FALSE(GameBusy);
        EXPECT_EQ(CubeValue, c.cube);
        EXPECT_EQ(CubeOwner, c.owner);
        EXPECT_EQ(GameOver, c.gameOver);
        if (c.gameOver) {
            EXPECT_EQ(GameState, StateGameWon);
            EXPECT_EQ(WinKind(), 1);
        } else {
            EXPECT_EQ(GameState, StateMoving);
            // Once the double is accepted, the same command goes on to roll, so dice must be there
            // already.
            EXPECT_NE(Dice[1], 0);
        }
    }
}

namespace {

// A left click on the board, where the window's mouse handler takes it.
void clickBoard(TMainForm& form, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // Sent to the board's own widget, so positions count from its corner and the press passes
    // through the normal event handling.
    QTest::mouseClick(form.MainPaintBox, button, Qt::NoModifier, at);
}

// The middle of the lowest checker place of a point (side 1's numbering; 25 the side's bar), from
// the board's own placement.
QPoint pointClick(int point, std::uint8_t side) {
    // The point is converted with side 1's numbering whichever side is given; side matters just
    // for the placement. The offset leads from the corner of the place into the checker.
    const std::uint8_t place = static_cast<std::uint8_t>(point);
    return board::checkerCorner(PointToQuadrant(place, 1), PointToSlot(place, 1), 0, side) + QPoint(14, 15);
}

QPoint dieClick(int die) {
    // The dice lie in different places for the two sides, so the position is right just for the
    // side to play at this moment. The added 10 moves from the corner into the die.
    const std::size_t side = SideToPlay == 2 ? 2 : 1;
    return QPoint(DieX[side][static_cast<std::size_t>(die)] + 10,
                  DieY[side][static_cast<std::size_t>(die)] + 10);
}

// Clicks the end-of-turn confirmation's picture as soon as it shows.
class ConfirmationAnswerer {
public:
    // Polls each millisecond, because the confirmation appears inside a click or step that has not
    // yet returned. Image6 sends the turn and Image7 takes it back. The timer is a member, so the
    // polling ends with the object and the captured pointers are not used afterwards.
    explicit ConfirmationAnswerer(TMainForm& form, bool send) {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [&form, send, this] {
            QLabel* picture = send ? form.Image6 : form.Image7;
            if (!picture->isVisible()) return;
            // Counted before the click, since handling the click can already carry the game
            // onwards.
            ++answered;
            QTest::mouseClick(picture, Qt::LeftButton);
        });
        m_timer.start();
    }
    int answered = 0;

private:
    QTimer m_timer;
};

} // namespace

// The computer's move choice serves as the user's plan, which keeps the clicked moves legal
// without a second move finder. Each call of the hook makes at most one move, and playOut then
// runs an ordinary step.
TEST_F(GamePlayTest, TheLocalUserPlaysAWholeGameByClicksAgainstTheComputer) {
    newGame(false, true, 31);
    OpponentName = ComputerOpponentName;
    ConfirmationAnswerer confirm(*form, true);
    int clicks = 0;
    // Identifies the turn the plan was made for by its record node. A different current node means
    // a new turn and therefore a new plan.
    const TRecordNode* planned = nullptr;
    std::uint8_t from[5] = {};
    std::uint8_t stepDie[5] = {};
    int nextStep = 1;
    onStep = [&] {
        if (SideToPlay != 1) return;
        if (GameState == StateTurnStart) {
            // A click on an empty part of the board rolls.
            clickBoard(*form, pointClick(3, 1));
            ++clicks;
            return;
        }
        // Without dice there is nothing to plan yet.
        if (GameState != StateMoving || Dice[1] + Dice[2] == 0) return;
        if (planned != GameRecord.Current()) {
            // The user's play: the one the computer would choose, clicked step by step.
            planned = GameRecord.Current();
            std::uint8_t die1 = 0, die2 = 0;
            ChooseMove(Checkers, 1, Dice[1], Dice[2], from[1], from[2], from[3], from[4], die1, die2);
            stepDie[1] = die1;
            stepDie[2] = die2;
            // A double is played up to four times with the same die, and a 0 ends the plan: 3 3
            // gives 3, 3, 3, 3, while 6 5 gives 6, 5, 0, 0.
            stepDie[3] = stepDie[4] = die1 == die2 ? die1 : 0;
            nextStep = 1;
        }
        if (nextStep > 4 || stepDie[nextStep] == 0) return;
        const std::uint8_t die = stepDie[nextStep];
        // After a double the dice are equal and need no choosing. Otherwise the die wanted by the
        // plan is clicked unless it is already selected.
        if (!DoublesRolled && Dice[SelectedDie] != die) clickBoard(*form, dieClick(Dice[1] == die ? 1 : 2));
        ASSERT_EQ(Dice[SelectedDie], die);
        const std::uint8_t movesBefore = MovesThisTurn;
        clickBoard(*form, pointClick(from[nextStep], 1));
        ++clicks;
        // The last move of a turn can run through the confirmation within the click, after which
        // MovesThisTurn no longer shows the move. A new node or another state therefore counts as
        // success too.
        ASSERT_TRUE(MovesThisTurn == movesBefore + 1 || GameRecord.Current() != planned ||
                    GameState != StateMoving)
            << "step " << nextStep << " from " << int(from[nextStep]) << " by " << int(die);
        ++nextStep;
    };
    playOut();
    // Lower bounds show that the user really took part, and that the game was not finished by the
    // computer's moves alone.
    EXPECT_GT(clicks, 20);
    EXPECT_GT(confirm.answered, 5);
    EXPECT_GE(WinKind(), 1);
}

namespace {

// Counts are seen from side 1: its checkers are positive and those of side 2 negative.
TBoard side1Board() {
    TBoard board{};
    CheckersToBoard(Checkers, 1, board);
    return board;
}

} // namespace

TEST_F(GamePlayTest, TheTakeBackRestoresThePositionTheDiceAndTheRecord) {
    using testsupport::Position;
    struct Case {
        const char* name;
        Position position;
        int die1, die2;
        std::vector<int> clicks; // points clicked in turn; 0 clicks die 2 first
        bool confirmed;          // the last click ends the turn: taken back at the confirmation
    };
    // With 3 3, the clicks take one checker from 24 to 21 and on to 18, where it hits side 2's
    // single checker, and then two from 13 to 10. Both lists use side 1's numbering.
    const Position hitting = {{24, 24, 13, 13, 13, 13, 13, 8, 8, 8, 6, 6, 6, 6, 6},
                              {1, 1, 12, 12, 12, 12, 18, 17, 17, 17, 19, 19, 19, 19, 19}};
    // The three entries of -1 are checkers already borne off, so the tray must return to 3 and not
    // to 0. A 6 and a 5 then bear off from points 6 and 5.
    const Position home = {{6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, -1, -1, -1},
                           {24, 24, 23, 23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 19, 19}};
    // In the last row the 0 selects the 1, which plays 8 to 7, and the 6 then plays 13 to 7. The
    // first row plays just one of its two dice, so no confirmation appears and the take-back
    // command is used.
    const Case cases[] = {
        {"one step", testsupport::StartPosition, 6, 5, {24}, false},
        {"two steps at the confirmation", testsupport::StartPosition, 6, 5, {24, 13}, true},
        {"four steps of a double with a hit", hitting, 3, 3, {24, 21, 13, 13}, true},
        {"two checkers borne off", home, 6, 5, {6, 5}, true},
        {"the smaller die first", testsupport::StartPosition, 6, 1, {0, 8, 13}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsComputer = {false, false, true};
        OpponentName = ComputerOpponentName;
        Checkers = testsupport::tableOf(c.position);
        // The counters do not follow from assigning the table, so they are counted again before
        // the tray is saved for comparison.
        RecountBarAndOff();
        const TBoard before = side1Board();
        const auto off = OffCount;
        GameRecord.Reset();
        GameRecord.AddPosition(1, 0, 1, Checkers);
        // The node needs the roll as well as Dice, since played dice are no longer complete there
        // when the turn is taken back.
        GameRecord.Current()->Die1 = static_cast<std::uint8_t>(c.die1);
        GameRecord.Current()->Die2 = static_cast<std::uint8_t>(c.die2);
        SideToPlay = 1;
        Dice = {0, static_cast<std::uint8_t>(c.die1), static_cast<std::uint8_t>(c.die2), 0};
        DoublesRolled = c.die1 == c.die2;
        SelectedDie = 1;
        MovesThisTurn = 0;
        ReplayStepped = false;
        SetGameState(StateMoving);

        TBoard played{};
        std::array<std::uint8_t, 3> barWhilePlayed{};
        ConfirmationAnswerer takeBack(*form, false);
        QTimer snapshot;
        snapshot.setInterval(1);
        QObject::connect(&snapshot, &QTimer::timeout, [&] {
            // Image7 is on screen during the confirmation, when all the moves of the turn stand on
            // the board.
            if (!form->Image7->isVisible()) return;
            played = side1Board();
            barWhilePlayed = BarCount;
        });
        snapshot.start(); // started first, so it sees the played position before the take-back
        // In the confirmed rows the last click comes back after the confirmation has been
        // answered, so the checks below already see the restored turn.
        for (const int point : c.clicks)
            clickBoard(*form, point == 0 ? dieClick(2) : pointClick(point, 1));
        if (!c.confirmed) {
            EXPECT_EQ(MovesThisTurn, 1);
            UnMouvement2Click();
        } else {
            EXPECT_EQ(takeBack.answered, 1);
            EXPECT_NE(played, before);
            // Recognises the row with the hit by side 2's position. Its checker must be on the bar
            // during the confirmation and, as the check further down shows, off it again after the
            // take-back.
            if (c.position.side2 == hitting.side2) {
                EXPECT_EQ(barWhilePlayed[2], 1);
            }
        }
        EXPECT_EQ(side1Board(), before);
        EXPECT_EQ(OffCount, off);
        EXPECT_EQ(BarCount[2], 0);
        EXPECT_EQ(GameState, StateMoving);
        EXPECT_EQ(Dice[1], c.die1);
        EXPECT_EQ(Dice[2], c.die2);
        EXPECT_EQ(MovesThisTurn, 0);
        EXPECT_TRUE(ReplayStepped);
        EXPECT_EQ(GameRecord.Current()->StepCount, 0);
        // Resigning must be possible again after a take-back at the confirmation; the row without
        // a confirmation is let through unchecked.
        EXPECT_TRUE(form->Abandonner1->isEnabled() || !c.confirmed);

        // The turn is played again from its start, and the record holds the new steps only.
        clickBoard(*form, c.clicks[0] == 0 ? dieClick(2) : pointClick(c.clicks[0], 1));
        // When the first click chose a die, no checker has moved yet, so the point that follows is
        // clicked as well to get one move.
        if (c.clicks[0] == 0) clickBoard(*form, pointClick(c.clicks[1], 1));
        EXPECT_FALSE(ReplayStepped);
        EXPECT_EQ(MovesThisTurn, 1);
        EXPECT_EQ(GameRecord.Current()->StepCount, 1);
        // Playing the turn again must reuse its node; a second node would leave the same turn in
        // the record twice.
        EXPECT_EQ(GameRecord.size(), 1u);
    }
}

// The first take-back disables its menu entry, but the second goes straight to the handler, which
// must refuse by itself with a message and leave the board alone.
TEST_F(GamePlayTest, AnOnlineTurnIsTakenBackOnlyOnceBeforeTheNextMove) {
    IsComputer = {false, false, false};
    RemoteSide = 2;
    OpponentName = "Bob";
    Checkers = StartCheckerTable();
    RecountBarAndOff();
    GameRecord.Reset();
    GameRecord.AddPosition(1, 0, 1, Checkers);
    GameRecord.Current()->Die1 = 6;
    GameRecord.Current()->Die2 = 5;
    SideToPlay = 1;
    Dice = {0, 6, 5, 0};
    SelectedDie = 1;
    SetGameState(StateMoving);
    clickBoard(*form, pointClick(24, 1));
    ASSERT_EQ(MovesThisTurn, 1);
    UnMouvement2Click();
    EXPECT_TRUE(ReplayStepped);
    EXPECT_FALSE(form->Annulerlemouvement1->isEnabled());
    const TBoard restored = side1Board();
    bool refused = false;
    // Posted before the second take-back, because the message holds up that call until it is
    // closed. Finding a modal window is what counts as the refusal.
    QTimer::singleShot(0, [&refused] {
        QWidget* modal = QApplication::activeModalWidget();
        refused = modal != nullptr;
        if (auto* ok = modal ? modal->findChild<QPushButton*>(QStringLiteral("Button1")) : nullptr)
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    UnMouvement2Click();
    EXPECT_TRUE(refused); // text 22
    EXPECT_EQ(side1Board(), restored);
}

// A forced play against a remote opponent is played by his client at once, without waiting for it:
// a resignation offered during it would reach him a turn late, so the command is not offered then.
TEST_F(GamePlayTest, AForcedPlayAgainstARemoteOpponentCannotBeResigned) {
    IsComputer = {false, false, false};
    RemoteSide = 2;
    OpponentName = "Bob";
    MatchMode = true;
    Checkers = StartCheckerTable();
    RecountBarAndOff();
    GameRecord.Reset();
    GameRecord.AddPosition(1, 0, 1, Checkers);
    SideToPlay = 1;
    Dice = {0, 6, 5, 0};
    SelectedDie = 1;
    int dialogs = 0;
    // The observer is handed each resignation dialog, counts it and presses Button4, which closes
    // it without resigning. Using the dialog as the timer's context drops the click if the dialog
    // is destroyed first.
    SetResignObserver([&dialogs](TResignDlg& dialog) {
        ++dialogs;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.Button4->click(); });
    });
    for (const bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced" : "free");
        // Set before SetGameState, which works out at that moment whether the resign command is
        // available.
        ForcedPlay = forced;
        SetGameState(StateMoving);
        EXPECT_EQ(form->Abandonner1->isEnabled(), !forced);
        const int before = dialogs;
        // Calls the handler directly, past the disabled command, so a forced play must be turned
        // down there too and open no dialog.
        form->Abandonner1Click();
        EXPECT_EQ(dialogs - before, forced ? 0 : 1);
        EXPECT_EQ(GameState, StateMoving);
    }
    // The observer refers to the local counter and has to be removed before that goes out of
    // scope.
    SetResignObserver(nullptr);
    ForcedPlay = false;
}

namespace {

// The remote opponent: scripted decisions, answers and plays, and a log of what was sent to it.
class ScriptedRemote : public RemoteGameChannel {
public:
    // The object installs itself and its destructor leaves no channel installed, so two of them
    // must not overlap: the first to go would cut off the other.
    ScriptedRemote() { InstallRemoteGameChannel(this); }
    ~ScriptedRemote() override { InstallRemoteGameChannel(nullptr); }

    bool messagePending() override { return !incoming.empty(); }
    bool receiveDoubleOffer() override { return take() == "double"; }
    void sendDoubleOffer() override { sent.push_back("double"); }
    void sendNoDouble() override { sent.push_back("Nodouble"); }
    // Received answers are numbered 1 for taken, 2 for beavered and 0 for anything else, including
    // an empty script. Sent answers use other numbers: 1 for taken, 4 for beavered and 2 for
    // dropped.
    int receiveDoubleAnswer() override {
        const std::string answer = take();
        return answer == "accept" ? 1 : answer == "beaver" ? 2 : 0;
    }
    void sendDoubleAnswer(int answer) override { sent.push_back("answer " + std::to_string(answer)); }
    RemotePlay receiveMove() override {
        // Takes one message off the script whatever its text; the play itself comes from the
        // field, which a test fills before queuing.
        take();
        return play;
    }
    void sendMove(const RemotePlay& sentPlay) override {
        sent.push_back("move " + std::to_string(sentPlay.Count));
    }

    std::vector<std::string> incoming;
    std::vector<std::string> sent;
    RemotePlay play;

private:
    std::string take() {
        // An empty script gives an empty text, so a receive call never waits here.
        if (incoming.empty()) return {};
        const std::string message = incoming.front();
        incoming.erase(incoming.begin());
        return message;
    }
};

} // namespace

// Each row covers one turn start. A taken double turns the cube from 1 to 2, a beaver to 4, and
// the owner is in each case the side that accepted: 2 for local offers, 1 for remote ones. A drop
// leaves 1 and no owner.
TEST_F(GamePlayTest, TheCubeTravelsToAndFromTheRemoteOpponent) {
    struct Case {
        const char* name;
        std::uint8_t roller; // 1 local, 2 remote
        bool localComputer;
        bool offer; // the local side uses the double command
        std::vector<std::string> incoming;
        const char* dialogAnswer; // the local dialog's button, or nullptr
        std::vector<std::string> sent;
        std::uint16_t cube;
        std::uint8_t owner;
        bool dropped;
    };
    const Case cases[] = {
        {"no offer: the roll is announced", 1, false, false, {}, nullptr, {"Nodouble"}, 1, 0, false},
        {"offer taken", 1, false, true, {"accept"}, nullptr, {"double"}, 2, 2, false},
        {"offer beavered", 1, false, true, {"beaver"}, nullptr, {"double"}, 4, 2, false},
        {"offer dropped", 1, false, true, {"drop"}, nullptr, {"double"}, 1, 0, true},
        {"remote offer taken in the dialog",
         2,
         false,
         false,
         {"double"},
         "Button1",
         {"answer 1"},
         2,
         1,
         false},
        {"remote offer beavered", 2, false, false, {"double"}, "Button2", {"answer 4"}, 4, 1, false},
        {"remote offer dropped", 2, false, false, {"double"}, "Button3", {"answer 2"}, 1, 0, true},
        {"remote offer taken by the computer",
         2,
         true,
         false,
         {"double"},
         nullptr,
         {"answer 1"},
         2,
         1,
         false},
        {"remote rolls without an offer", 2, false, false, {"Nodouble"}, nullptr, {}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRemote remote;
        remote.incoming = c.incoming;
        // The former row left a remote opponent behind. It is removed so that the new game starts
        // locally, without reading from this row's script, and is put back afterwards.
        RemoteSide = 0;
        OpponentName.clear();
        newGame(false, false, 5);
        IsComputer = {false, c.localComputer, false};
        RemoteSide = 2;
        OpponentName = "Bob";
        MaxCube = 64;
        NoBeaverRule = false;
        OpeningRoll = false;
        SideToPlay = c.roller;
        SetGameState(StateTurnStart);
        if (c.dialogAnswer) answerModalWith(c.dialogAnswer);
        if (c.offer) {
            answerModalWith("Button1"); // yes to the confirmation
            // StartTurn is called directly here, so the flag that the window's command would hold
            // is held by this object during the call.
            ScopedBusy busy;
            StartTurn(true);
        } else if (c.roller == 1) {
            clickBoard(*form, pointClick(3, 1));
        } else {
            // The remote side needs no click: the step fetches its decision from the script, and a
            // local computer then answers an offer without a dialog.
            GameStep();
        }
        EXPECT_EQ(remote.sent, c.sent);
        EXPECT_EQ(CubeValue, c.cube);
        EXPECT_EQ(CubeOwner, c.owner);
        EXPECT_EQ(GameOver, c.dropped);
        EXPECT_EQ(GameState, c.dropped ? StateGameWon : StateMoving);
        // Leftover messages would mean that a decision or answer was not read, which would shift
        // the whole exchange that follows.
        EXPECT_TRUE(remote.incoming.empty());
    }
}

TEST_F(GamePlayTest, ARemotePlayIsAppliedAndARefusedOneEndsTheMatch) {
    ScriptedRemote remote;
    newGame(false, false, 5);
    RemoteSide = 2;
    OpponentName = "Bob";
    SideToPlay = 2;
    Dice = {0, 6, 5, 0};
    GameRecord.Current()->Die1 = 6;
    GameRecord.Current()->Die2 = 5;
    DoublesRolled = false;
    SetGameState(StateMoving);
    // With nothing queued, the remote side's step must leave the turn as it is and not treat the
    // silence as a play.
    GameStep();
    EXPECT_EQ(GameState, StateMoving); // nothing received yet
    // Side 2 runs a back checker from its 24 (side 1's point 1) to its 13 (side 1's 12).
    remote.play.Count = 2;
    // Points are in side 1's numbering, where side 2 moves upwards: 1 plus 6 is 7, and 7 plus 5 is
    // 12.
    remote.play.From[1] = 1;
    remote.play.Dice[1] = 6;
    remote.play.From[2] = 7;
    remote.play.Dice[2] = 5;
    remote.incoming = {"play"};
    GameStep();
    TBoard board{};
    CheckersToBoard(Checkers, 1, board);
    // From the opening position, point 1 goes from two checkers of side 2 to one, and point 12
    // from five to six.
    EXPECT_EQ(board[1], -1);
    EXPECT_EQ(board[12], -6);
    EXPECT_EQ(GameState, StateTurnStart);
    EXPECT_EQ(SideToPlay, 1);
    // A play that came from the remote side must not be sent back to it.
    EXPECT_TRUE(remote.sent.empty());

    // The next remote play names a point without a checker of its own.
    SideToPlay = 2;
    Dice = {0, 4, 2, 0};
    SetGameState(StateMoving);
    remote.play.Count = 1;
    // In the position reached here point 3 is empty, so the play cannot be carried out and must be
    // refused.
    remote.play.From[1] = 3;
    remote.play.Dice[1] = 4;
    remote.incoming = {"play"};
    answerModalWith("Button1"); // text 287
    GameStep();
    EXPECT_TRUE(ReopenLobby);
    EXPECT_EQ(RemoteSide, 0); // the match was left
    EXPECT_TRUE(OpponentName.empty());
}

TEST_F(GamePlayTest, TheComputerKeepsTheCubeAtMatchScoresWhereItMayNotDouble) {
    struct Case {
        const char* name;
        bool crawford;
        int score1, score2;
        bool side1MayDouble, side2MayDouble;
    };
    // In a match to 5, a score of 4 leaves one point to win. The Crawford game forbids doubling to
    // both sides; afterwards the leader has nothing to gain from it, while the trailing side may
    // double.
    const Case cases[] = {
        {"Crawford game", true, 4, 2, false, false},
        {"leader one point short", false, 4, 0, false, true},
    };
    // The Crawford game's note is read and closed.
    QTimer closeNotes;
    // Runs repeatedly, because each new game can bring up its own note and would otherwise wait
    // for an answer.
    closeNotes.setInterval(1);
    QObject::connect(&closeNotes, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* ok = modal ? modal->findChild<QPushButton*>(QStringLiteral("Button1")) : nullptr)
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    closeNotes.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Summed over the three seeds, so a single game without a double does not fail the row.
        int offers = 0;
        for (const int seed : {3, 5, 12}) {
            SCOPED_TRACE(seed);
            MatchMode = true;
            MatchLength = 5;
            MatchScores = {0, c.score1, c.score2};
            CrawfordGame = c.crawford;
            newGame(true, true, seed);
            // Raised after the game has been set up, so that the cube's limit is not what keeps a
            // side from doubling.
            MaxCube = 128;
            playOut();
            for (const TRecordNode& node : GameRecord) {
                if (!node.Doubled) continue;
                ++offers;
                EXPECT_TRUE(node.Player == 1 ? c.side1MayDouble : c.side2MayDouble);
            }
        }
        // The trailer still doubles where it may.
        if (c.side2MayDouble) {
            EXPECT_GT(offers, 0);
        }
    }
}

TEST_F(GamePlayTest, TheDoubleDialogIsPlacedTranslatedAndAnswersWithItsButtons) {
    struct Case {
        std::uint8_t language;
        const char* file;
        const char* decision;
        const char* take;
    };
    const Case cases[] = {
        {1, "fr", "Votre décision ?", "J'&accepte le double"},
        {2, "en", "Your decision?", "I &take the double"},
        {3, "es", "¿Su decisión?", "&Acepto el doble"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Language = c.language;
        TranslationArchive = AppDir + "DATA/" + (c.language == 3 ? "SP.DAT" : "US.DAT");
        LoadTexts(c.language);
        // Built after LoadTexts, because its captions are checked straight after construction and
        // must already be in the row's language.
        TDoubleDlg dialog;
        EXPECT_EQ(dialog.Label2->text(), QString::fromUtf8(c.decision));
        EXPECT_EQ(dialog.Button1->text(), QString::fromUtf8(c.take));
        PlayerNames = {"", "Anna", "Bob"};
        // Anna offers and Bob decides, so the caption names Bob. From a cube of 4 the hints must
        // state the stakes: 8 when taken, 16 after a beaver and 4 when dropped.
        SideToPlay = 1;
        CubeValue = 4;
        MaxCube = 64;
        NoBeaverRule = false;
        dialog.prepareOffer();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bob"));
        EXPECT_TRUE(dialog.Label1->text().startsWith(QStringLiteral("Anna")));
        EXPECT_TRUE(platform::Hint(dialog.Button1).endsWith(QStringLiteral(" 8.")));
        EXPECT_TRUE(platform::Hint(dialog.Button2).endsWith(QStringLiteral(" 16.")));
        EXPECT_TRUE(platform::Hint(dialog.Button3).endsWith(QStringLiteral(" 4.")));
        // A remaining "@@" would be a placeholder in the text that was not filled in.
        EXPECT_FALSE(platform::Hint(dialog.Button4).contains(QStringLiteral("@@")));
        // The caption and the offer's line are the players' names, filled for each offer.
        EXPECT_EQ(testsupport::untranslatedTexts(dialog, "Dbl.US", {"DoubleDlg", "Label1"}),
                  std::vector<std::string>{});
        EXPECT_EQ(testsupport::misdecodedTexts(dialog), std::vector<std::string>{});

        struct Answer {
            // A null button means that the dialog is closed with Escape, which must give 2, the
            // same result as dropping.
            QPushButton* button;
            int result;
        };
        for (const Answer& answer : {Answer{dialog.Button1, 1}, Answer{dialog.Button2, 4},
                                     Answer{dialog.Button3, 2}, Answer{nullptr, 2}}) {
            // Posted before exec, which blocks until the dialog closes. Capturing by reference
            // works because exec returns while the current answer still exists.
            QTimer::singleShot(0, [&] {
                if (answer.button == dialog.Button1) {
                    // Over the board's centre, and on screen.
                    const QPoint centre = form->MainPaintBox->mapToGlobal(form->boardCentre());
                    EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - centre.x()), 12);
                    EXPECT_TRUE(dialog.Button1->hasFocus() || dialog.focusWidget() == dialog.Button1);
                    EXPECT_TRUE(testsupport::saveScreenshot(dialog.grab().toImage(),
                                                            std::string("doubledlg-") + c.file));
                }
                if (answer.button)
                    QTest::mouseClick(answer.button, Qt::LeftButton);
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
            PlaceDialog(&dialog);
            dialog.Button1->setFocus();
            EXPECT_EQ(dialog.exec(), answer.result);
        }

        // Without beavers the evaluation button takes the beaver's row.
        NoBeaverRule = true;
        // The rule is read when the offer is prepared, so it has to be prepared again after the
        // change.
        dialog.prepareOffer();
        EXPECT_FALSE(dialog.Button2->isEnabled());
        EXPECT_EQ(dialog.Button4->geometry(), dialog.Button2->geometry());
        // bottom() gives the last row inside the button, so adding 1 reaches its edge and the
        // other 5 are the margin below.
        EXPECT_EQ(dialog.height(), dialog.Button2->geometry().bottom() + 1 + 5);
    }
}

TEST_F(GamePlayTest, TheDieOfSevenKeyWorksOnlyWithoutARemoteSide) {
    QCursor::setPos(0, 0);
    // The test needs the pointer in the screen's corner and is skipped where the platform cannot
    // put it there.
    if (QCursor::pos() != QPoint(0, 0)) GTEST_SKIP() << "this platform does not move the pointer";
    for (const int remote : {2, 0}) {
        SCOPED_TRACE(remote);
        RemoteSide = remote;
        // Reset for each row so that a value left by the row before cannot be taken for the effect
        // of the key.
        NextDieSeven = false;
        QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(NextDieSeven, remote == 0);
    }
    NextDieSeven = false;
}
