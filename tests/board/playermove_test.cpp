#include "board/playermove.h"

#include "board/animatechecker.h"
#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/boardsprites.h"
#include "board/boardsurface.h"
#include "board/gameflow.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "engine/movegen.h"
#include "engine/moverules.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "platform/privatemessages.h"
#include "boardfixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>

using testsupport::Position;
using testsupport::StartPosition;

namespace {

TBoard boardOf(int side) {
    TBoard board;
    CheckersToBoard(Checkers, static_cast<std::uint8_t>(side), board);
    return board;
}

// Every record of a side is on one place; each point's checkers are of one side and stacked 0, 1, 2 ..;
// no checker is left sliding; the borne-off counts agree with the table, and so do the bar counts,
// but for the entry that the move phase has yet to count.
::testing::AssertionResult tableIsSound(bool entryUncounted = false) {
    std::map<std::pair<int, int>, std::vector<int>> stacks;
    for (int record = 1; record <= 30; ++record) {
        const CheckerRec& rec = Checkers[static_cast<std::size_t>(record)];
        if (rec.Side != (record <= 15 ? 1 : 2))
            return ::testing::AssertionFailure() << "record " << record << " side";
        if (rec.Zone == ZoneOff) continue;
        if (QuadrantToPoint(rec.Zone, rec.Slot) == NoPoint)
            return ::testing::AssertionFailure() << "record " << record << " in zone " << int(rec.Zone);
        stacks[{rec.Zone, rec.Slot}].push_back(record);
    }
    for (const auto& [place, records] : stacks) {
        std::vector<bool> heights(records.size(), false);
        for (const int record : records) {
            const CheckerRec& rec = Checkers[static_cast<std::size_t>(record)];
            if (rec.Side != Checkers[static_cast<std::size_t>(records[0])].Side)
                return ::testing::AssertionFailure()
                       << "both sides on zone " << place.first << " slot " << place.second;
            if (rec.Stack >= records.size() || heights[rec.Stack])
                return ::testing::AssertionFailure() << "stack of record " << record;
            heights[rec.Stack] = true;
        }
    }
    const auto bar = BarCount;
    const auto off = OffCount;
    RecountBarAndOff();
    const auto counted = BarCount;
    BarCount = bar;
    OffCount = off;
    if (off != OffCount) return ::testing::AssertionFailure() << "borne-off counts";
    for (int side = 1; side <= 2; ++side) {
        const bool entered = entryUncounted && side == SideToPlay && bar[side] == counted[side] + 1;
        if (bar[side] != counted[side] && !entered)
            return ::testing::AssertionFailure() << "bar count " << side;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tableIsSoundBeforeTheMovePhase() {
    return tableIsSound(MoveDone);
}

// The smallest rectangle holding every pixel in which two pictures differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    QRect differ;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differ |= QRect(x, y, 1, 1);
    return differ;
}

class PlayerMoveTest : public BoardViewTest {
protected:
    // A left click on the board, as the move phase hands it on.
    void click(QPoint at) {
        ClickPos = {at.x(), at.y()};
        LeftClick = true;
        RightClick = false;
        TryPlayerMove(false, 0, 0, 0);
    }

    // What the move phase does after a step: the die is used, the other one selected, an entry lowers
    // the bar count.
    void afterStep() {
        ++MovesThisTurn;
        if (BarCount[SideToPlay] != 0) --BarCount[SideToPlay];
        if (!DoublesRolled) {
            Dice[SelectedDie] = 0;
            SelectedDie = static_cast<std::uint8_t>(3 - SelectedDie);
        }
        InvalidateDice();
    }

    // One click that moves a checker from `from` by the selected die: the table becomes what the
    // engine's rule makes of the position, the step is recorded, and the board picture drawn step by
    // step is the picture composed afresh.
    void expectStep(int from) {
        const int side = SideToPlay;
        const std::uint8_t die = Dice[SelectedDie];
        TBoard expected = boardOf(side);
        ASSERT_TRUE(MoveChecker(expected, static_cast<std::uint8_t>(side == 1 ? from : 25 - from), die));
        const int steps = GameRecord.Current()->StepCount;
        click(theme1Click(from));
        ASSERT_TRUE(MoveDone) << takeNote();
        EXPECT_FALSE(MoveRefused);
        EXPECT_EQ(boardOf(side), expected);
        const TRecordNode* node = GameRecord.Current();
        ASSERT_EQ(node->StepCount, steps + 1);
        EXPECT_EQ(node->From[node->StepCount], from);
        EXPECT_EQ(node->StepDie[node->StepCount], die);
        afterStep();
        EXPECT_TRUE(tableIsSound());
        const QImage stepByStep = composed().copy();
        EXPECT_EQ(differingPixels(stepByStep, recomposed()), QRect());
    }

    // A click that is refused with note `text`: nothing changes.
    void expectRefused(int from, int text) {
        const CheckerTable before = Checkers;
        const auto bar = BarCount;
        const auto off = OffCount;
        click(theme1Click(from));
        EXPECT_FALSE(MoveDone);
        EXPECT_TRUE(MoveRefused);
        EXPECT_EQ(takeNote(), Text(text));
        EXPECT_EQ(BarCount, bar);
        EXPECT_EQ(OffCount, off);
        for (std::size_t record = 0; record < Checkers.size(); ++record) {
            EXPECT_EQ(Checkers[record].Zone, before[record].Zone) << record;
            EXPECT_EQ(Checkers[record].Slot, before[record].Slot) << record;
            EXPECT_EQ(Checkers[record].Stack, before[record].Stack) << record;
        }
    }
};

// Side 1 has a checker on the bar and rolled 5 and 3; side 2 has a blot on side 1's 20 point, where
// the 5 enters.
const Position Entering = {
    {25, 24, 24, 13, 13, 13, 13, 8, 8, 8, 6, 6, 6, 6, 6},
    {1, 1, 12, 12, 12, 12, 12, 17, 17, 17, 19, 19, 19, 19, 20},
};

} // namespace

TEST_F(PlayerMoveTest, ACheckerEntersHitsAndTheRefusalsSayWhy) {
    setPosition(Entering, 1, 5, 3);
    ASSERT_EQ(BarCount[1], 1);

    // A checker on the bar enters first.
    expectRefused(13, 36);
    // The 5 enters on the 20 point and hits the blot there, which goes to side 2's bar.
    expectStep(25);
    EXPECT_EQ(Checkers[1].Zone, 4);
    EXPECT_EQ(Checkers[1].Slot, 2);
    EXPECT_EQ(Checkers[30].Zone, ZoneBar2);
    EXPECT_EQ(Checkers[30].Stack, 0);
    EXPECT_EQ(BarCount[2], 1);
    EXPECT_TRUE(checkerShown(1, theme1Corner(20, 0)));
    EXPECT_TRUE(checkerShown(30, QPoint(304, 243))); // the first checker on side 2's bar
    EXPECT_TRUE(pictureShown(QRect(QPoint(309, 213), QSize(20, 20)))) << "side 1's bar";

    // The 3: the opponent's checker, an empty point, a point the opponent holds.
    ASSERT_EQ(SelectedDie, 2);
    expectRefused(17, 38);
    expectRefused(15, 39);
    expectRefused(20, 35);
    expectStep(8);
    EXPECT_TRUE(checkerShown(10, theme1Corner(5, 0)));
    EXPECT_TRUE(pictureShown(QRect(theme1Corner(8, 2) + QPoint(8, 8), QSize(14, 14)))) << "the 8 point's top";
    EXPECT_EQ(GameRecord.Current()->StepCount, 2);
}

TEST_F(PlayerMoveTest, ASecondHitStacksAboveTheFirstOnTheBar) {
    // Side 2 rolled 6 and 1; side 1 has a checker on its bar and blots on its 7 and 2 points.
    setPosition({{25, 7, 2, 6, 6, 6, 6, 6, 8, 8, 8, 13, 13, 13, 13},
                 {1, 1, 12, 12, 12, 12, 12, 17, 17, 17, 19, 19, 19, 19, 19}},
                2, 6, 1);
    expectStep(1); // 1 -> 7 hits
    EXPECT_EQ(Checkers[2].Zone, ZoneBar1);
    EXPECT_EQ(Checkers[2].Stack, 1);
    expectStep(1); // 1 -> 2 hits
    EXPECT_EQ(Checkers[3].Zone, ZoneBar1);
    EXPECT_EQ(Checkers[3].Stack, 2);
    EXPECT_EQ(BarCount[1], 3);
    // Side 1's bar stacks upward from the middle, 40 pixels a checker.
    EXPECT_TRUE(checkerShown(1, QPoint(304, 208)));
    EXPECT_TRUE(checkerShown(2, QPoint(304, 168)));
    EXPECT_TRUE(checkerShown(3, QPoint(304, 128)));
}

TEST_F(PlayerMoveTest, TheLargerDieBearsOffTheRearmostCheckerAndTheLastOneAlways) {
    setPosition({{4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, -1, -1},
                 {19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21}},
                1, 6, 5);
    expectStep(4); // the 6 bears off from the 4 point
    EXPECT_EQ(Checkers[2].Zone, ZoneOff);
    EXPECT_EQ(OffCount[1], 3);
    // Three slices in side 1's tray, from its first place downward.
    const BoardSprites& s = form->Sprites;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(spriteShown(s.Checkers[31], s.SliceMask, QPoint(TrayX, TrayY[1] + i * SliceHeight))) << i;
    EXPECT_TRUE(pictureShown(QRect(TrayX + 2, TrayY[1] + 3 * SliceHeight + 2, 20, 5)));

    expectRefused(2, 34); // the 5 from the 2 point while the 3 and 4 points hold checkers
    expectStep(4);
    EXPECT_EQ(OffCount[1], 4);

    // The last checker goes off even though the 1 then has nothing to play, while with two left the
    // same step must leave the 1 its play.
    // (Side 2 holds side 1's 1 point, so the checker on the 2 point cannot play the 1; 6/5, 5/off would
    // have played both dice.)
    setPosition({{6, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                 {1, 1, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21}},
                1, 6, 1);
    expectRefused(6, 34);
    Checkers[2].Zone = ZoneOff; // the 2 point's checker is off too
    Checkers[2].Slot = 0;
    RecountBarAndOff();
    form->repaintBoard();
    expectStep(6);
    EXPECT_EQ(OffCount[1], 15);
}

TEST_F(PlayerMoveTest, BearingOffNeedsEveryCheckerHomeAndAStepMustLeaveTheOtherDieItsPlay) {
    // Side 2 rolled 6 and 5 with one checker still on its 7 point (side 1's 18).
    setPosition({{6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4},
                 {24, 24, 24, 22, 22, 19, 19, 19, 19, 18, -1, -1, -1, -1, -1}},
                2, 6, 5);
    expectRefused(24, 33);
    expectStep(18);        // 18 -> 24 with the 6
    expectRefused(22, 34); // its 3 point with the 5 while its 6 point holds checkers
    expectStep(19);        // its 6 point to its 1 point

    // Side 1 rolled 6 and 1: 13/7 would leave the 1 without a play, while 20/14/13 plays both.
    setPosition({{13, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 {12, 12, 19, 19, 6, 6, 24, 24, 24, 24, 24, 23, 23, 23, 23}},
                1, 6, 1);
    expectRefused(13, 37);
    expectStep(20);
    expectStep(14);
}

namespace {

class MarkerTest : public PlayerMoveTest {
protected:
    void SetUp() override {
        PlayerMoveTest::SetUp();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        setPosition(StartPosition, 1, 5, 3);
    }

    // The mouse over a point, and the marker message it posts handled.
    void hover(QPoint at) {
        form->MainPaintBoxMouseMove(at.x(), at.y());
        QCoreApplication::sendPostedEvents(form.get(), platform::PrivateMessage::eventType());
    }

    int markerPixels(QRgb colour) {
        const QImage& board = composed();
        int count = 0;
        for (int y = form->MarkerY - 3; y < form->MarkerY + 3; ++y)
            for (int x = form->MarkerX - 3; x < form->MarkerX + 3; ++x)
                if (board.pixel(x, y) == colour) ++count;
        return count;
    }
};

constexpr QRgb Lime = 0xFF00FF00u;
constexpr QRgb Red = 0xFFFF0000u;

} // namespace

TEST_F(MarkerTest, TheMarkerShowsWhereTheCheckerUnderTheMouseWouldLandAndWhetherItMay) {
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    const QImage before = composed().copy();

    // Point 13 with the 5 lands on point 8: a lime square 15 pixels above the base of point 8.
    hover(theme1Click(13));
    EXPECT_EQ(form->MarkerX, 248);
    EXPECT_EQ(form->MarkerY, 429);
    EXPECT_FALSE(form->MarkerIllegal);
    EXPECT_EQ(markerPixels(Lime), 36);

    // Point 24 with the 5 would land on point 19, which side 2 holds: a red cross at the top.
    hover(theme1Click(24));
    EXPECT_EQ(form->MarkerX, 358);
    EXPECT_EQ(form->MarkerY, 53);
    EXPECT_TRUE(form->MarkerIllegal);
    EXPECT_EQ(markerPixels(Red), 12);
    // The square that was there is gone without a trace.
    EXPECT_EQ(differingPixels(composed(), before), QRect(355, 50, 6, 6));

    // An empty point is no step either; over the tray the marker stands for a bear-off.
    hover(theme1Click(3));
    EXPECT_EQ(form->MarkerX, 553);
    EXPECT_EQ(form->MarkerY, 429);
    EXPECT_TRUE(form->MarkerIllegal);

    // With Ctrl held the marker is that of both dice: point 13 by 8 lands on point 5.
    QTest::keyPress(form->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    hover(theme1Click(13));
    QTest::keyRelease(form->windowHandle(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(form->MarkerX, 388);
    EXPECT_EQ(form->MarkerY, 429);
    EXPECT_FALSE(form->MarkerIllegal);

    // Outside every point it goes, and the board is as it was.
    hover(QPoint(40, 300));
    EXPECT_EQ(form->MarkerX, 0);
    EXPECT_EQ(differingPixels(composed(), before), QRect());
}

TEST_F(MarkerTest, ARepaintKeepsTheMarkerAndAnyOtherStateTakesItAway) {
    const QImage before = composed().copy();
    hover(theme1Click(13));
    ASSERT_NE(form->MarkerX, 0);
    // The board composed again under the marker shows it still, over what was composed.
    InvalidateBoardRect(form->MarkerX - 10, form->MarkerY - 1, 20, 2);
    EXPECT_EQ(markerPixels(Lime), 36);
    form->EraseMoveMarker();
    EXPECT_EQ(differingPixels(composed(), before), QRect());

    // Composed in another state, it is erased.
    hover(theme1Click(13));
    ASSERT_NE(form->MarkerX, 0);
    GameState = StateTurnLost;
    InvalidateBoardRect(form->MarkerX - 1, form->MarkerY - 1, 2, 2);
    composed();
    EXPECT_EQ(form->MarkerX, 0);
    GameState = StateMoving;
    EXPECT_EQ(differingPixels(composed(), before), QRect());

    // The turn start takes it away: its message, and the state change itself.
    hover(theme1Click(13));
    ASSERT_NE(form->MarkerX, 0);
    platform::SendMessage(form.get(), MsgEraseMarker);
    EXPECT_EQ(form->MarkerX, 0);
    hover(theme1Click(13));
    ASSERT_NE(form->MarkerX, 0);
    SideToPlay = 2; // the state is entered with the side whose turn ended
    SetGameState(StateTurnStart);
    EXPECT_EQ(form->MarkerX, 0);
    SideToPlay = 1;
    GameState = StateMoving;
    EXPECT_EQ(differingPixels(composed(), before), QRect());
}

TEST_F(MarkerTest, NoMarkerForTheComputerTheOpponentAWatcherOrWithTheHelpOff) {
    struct Case {
        const char* name;
        bool* flag;
    };
    const auto noMarker = [this](const char* why) {
        hover(theme1Click(13));
        EXPECT_EQ(form->MarkerX, 0) << why;
        form->EraseMoveMarker();
    };
    IsComputer[1] = true;
    noMarker("computer");
    IsComputer[1] = false;
    RemoteSide = 1;
    noMarker("remote side");
    RemoteSide = 0;
    Watching = true;
    noMarker("watching");
    Watching = false;
    Settings.Help.HelpPoint = false;
    noMarker("help off");
    // Shift shows it all the same, while it is held.
    QTest::keyPress(form->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    hover(theme1Click(13));
    EXPECT_NE(form->MarkerX, 0);
    QTest::keyRelease(form->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(form->MarkerX, 0);
}

namespace {

// A press and its release.
void clickOn(QWidget* widget, QPoint at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void moveOver(QWidget* widget, QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(MarkerTest, TheMouseOnTheBoardStepsTheGameAndTheClickErasesTheMarker) {
    moveOver(form->MainPaintBox, theme1Click(13));
    QCoreApplication::sendPostedEvents(form.get(), platform::PrivateMessage::eventType());
    ASSERT_NE(form->MarkerX, 0);
    clickOn(form->MainPaintBox, QPoint(100, 200), Qt::RightButton);
    EXPECT_EQ(form->MarkerX, 0);
    EXPECT_EQ(ClickPos, (std::array<int, 2>{100, 200}));
    EXPECT_FALSE(LeftClick);
    EXPECT_TRUE(RightClick);
    // A click beside the board is taken where it lies on the board's coordinates.
    const QPoint onForm(form->width() - 5, form->height() - 5);
    clickOn(form.get(), onForm, Qt::LeftButton);
    const QPoint board = form->MainPaintBox->mapFrom(form.get(), onForm);
    EXPECT_EQ(ClickPos, (std::array<int, 2>{board.x(), board.y()}));
    EXPECT_TRUE(LeftClick);
    // The hover itself leaves the last click's position alone.
    form->MainPaintBoxMouseMove(300, 300);
    EXPECT_EQ(ClickPos, (std::array<int, 2>{board.x(), board.y()}));
}

TEST_F(PlayerMoveTest, AClickOnADieSelectsItAndMovesNothing) {
    setPosition(StartPosition, 1, 5, 3);
    const BoardSprites& s = form->Sprites;
    const QPoint marker1(DieX[1][1] - 20, DieY[1][1] + 10);
    const QPoint marker2(DieX[1][2] - 20, DieY[1][2] + 10);
    EXPECT_TRUE(spriteShown(s.DieMarkers[1], s.MarkerMasks[1], marker1));
    // The dice lie over the columns of points 4 .. 1; the click is the die's alone.
    click(QPoint(DieX[1][2] + 30, DieY[1][2] + 50));
    EXPECT_FALSE(MoveDone);
    EXPECT_FALSE(MoveRefused);
    EXPECT_EQ(SelectedDie, 2);
    EXPECT_TRUE(spriteShown(s.DieMarkers[1], s.MarkerMasks[1], marker2));
    EXPECT_FALSE(spriteShown(s.DieMarkers[1], s.MarkerMasks[1], marker1));
    EXPECT_EQ(differingPixels(composed().copy(), recomposed()), QRect());

    // When only the larger die may be played, a die click only says so.
    LargerDieOnly = true;
    SelectedDie = 1;
    click(QPoint(DieX[1][2] + 5, DieY[1][2] + 5));
    EXPECT_EQ(SelectedDie, 1);
    EXPECT_EQ(takeNote(), Text(12));
    // With a double the dice take no click.
    setPosition(StartPosition, 1, 4, 4);
    click(QPoint(DieX[1][2] + 5, DieY[1][2] + 5));
    EXPECT_FALSE(MoveDone);
    EXPECT_EQ(SelectedDie, 1);
    EXPECT_EQ(takeNote(), "");
}

TEST_F(PlayerMoveTest, AStepGivenByTheComputerOrThePeerIsCheckedLikeAClick) {
    setPosition(StartPosition, 2, 6, 5);
    // Side 2's 24 point (side 1's 1) with the 6: to side 1's 7.
    TryPlayerMove(true, 1, 1, 1);
    EXPECT_TRUE(MoveDone);
    EXPECT_EQ(SelectedDie, 1);
    EXPECT_EQ(Checkers[17].Zone, 2);
    EXPECT_EQ(Checkers[17].Slot, 1);
    // Places, dice and die numbers that mean nothing are refused and change nothing.
    struct Case {
        int zone, slot, die;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 1},
                                           {20, 0, 1},
                                           {21, 0, 2},
                                           {5, 1, 1},
                                           {1, 7, 1},
                                           {1, 0, 2},
                                           {11, 3, 1},
                                           {1, 1, 0},
                                           {1, 1, 3},
                                           {200, 200, 255}}) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.slot << " " << c.die);
        const CheckerTable before = Checkers;
        TryPlayerMove(true, static_cast<std::uint8_t>(c.zone), static_cast<std::uint8_t>(c.slot),
                      static_cast<std::uint8_t>(c.die));
        EXPECT_FALSE(MoveDone);
        EXPECT_TRUE(MoveRefused);
        for (std::size_t record = 1; record <= 30; ++record)
            EXPECT_EQ(Checkers[record].Zone, before[record].Zone);
    }
    // A used die is no step either.
    Dice[1] = 0;
    TryPlayerMove(true, 1, 1, 1);
    EXPECT_TRUE(MoveRefused);
    // Without a click or a given step nothing happens at all.
    LeftClick = false;
    ClickPos = {theme1Click(12).x(), theme1Click(12).y()};
    TryPlayerMove(false, 0, 0, 0);
    EXPECT_FALSE(MoveDone);
    EXPECT_FALSE(MoveRefused);
}

TEST_F(PlayerMoveTest, ClicksAnywhereInAnyGameKeepTheTableSound) {
    std::mt19937 random(20240611);
    Settings.Help.ToolHint = false;
    setPosition(StartPosition, 1, 0, 0);
    const auto newTurn = [&](int side) {
        SideToPlay = static_cast<std::uint8_t>(side);
        Dice = {0, static_cast<std::uint8_t>(1 + random() % 6), static_cast<std::uint8_t>(1 + random() % 6),
                0};
        SelectedDie = 1;
        DoublesRolled = Dice[1] == Dice[2];
        MovesThisTurn = 0;
        GameRecord.AddPosition(1, 0, SideToPlay, Checkers);
        form->repaintBoard();
    };
    newTurn(1);
    int moves = 0;
    int hits = 0;
    int entries = 0;
    int bearOffs = 0;
    for (int i = 0; i < 3000; ++i) {
        if (OffCount[1] == 15 || OffCount[2] == 15) {
            setPosition(StartPosition, 1, 0, 0);
            newTurn(1 + static_cast<int>(random() % 2));
        }
        // Half the clicks on a point, the others anywhere: outside the board, on the bar, the trays,
        // the dice and the cube.
        QPoint at(static_cast<int>(random() % 900) - 50, static_cast<int>(random() % 560) - 30);
        if (random() % 2) {
            // A point with a checker of the side to play (the bar included).
            const CheckerRec& rec =
                Checkers[static_cast<std::size_t>(FirstCheckerOf(SideToPlay)) + random() % 15];
            const std::uint8_t point = QuadrantToPoint(rec.Zone, rec.Slot);
            if (point != NoPoint) at = theme1Click(point);
        }
        const TBoard before = boardOf(SideToPlay);
        const std::uint8_t die = Dice[SelectedDie];
        const auto barBefore = BarCount;
        const auto offBefore = OffCount;
        click(at);
        ASSERT_TRUE(tableIsSoundBeforeTheMovePhase()) << "click " << i;
        if (MoveDone) {
            ++moves;
            if (BarCount[3 - SideToPlay] != barBefore[3 - SideToPlay]) ++hits;
            if (BarCount[SideToPlay] != 0) ++entries;
            if (OffCount[SideToPlay] != offBefore[SideToPlay]) ++bearOffs;
            const TRecordNode* node = GameRecord.Current();
            TBoard expected = before;
            const int from = node->From[node->StepCount];
            ASSERT_EQ(node->StepDie[node->StepCount], die);
            ASSERT_TRUE(
                MoveChecker(expected, static_cast<std::uint8_t>(SideToPlay == 1 ? from : 25 - from), die));
            ASSERT_EQ(boardOf(SideToPlay), expected) << "click " << i;
            afterStep();
        }
        const bool played = DoublesRolled ? MovesThisTurn == 4 : Dice[1] == 0 && Dice[2] == 0;
        if (played || CannotPlay(Checkers, SideToPlay, Dice[1], Dice[2]) || random() % 40 == 0)
            newTurn(3 - SideToPlay);
        if (i % 100 == 0) {
            ASSERT_EQ(differingPixels(composed().copy(), recomposed()), QRect()) << "click " << i;
        }
    }
    EXPECT_GT(moves, 300);
    EXPECT_GT(hits, 5);
    EXPECT_GT(entries, 5);
    EXPECT_GT(bearOffs, 10);
}

namespace {

// The rectangles a widget's paint events show.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintWatcher() override { m_widget->removeEventFilter(this); }
    std::vector<QRect> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }

private:
    QWidget* m_widget;
};

} // namespace

TEST_F(PlayerMoveTest, ASlidingCheckerIsShownFrameByFrameAndClicksMeanwhileAreDropped) {
    Settings.Display.Drag = true;
    Settings.Display.DragSpeed = 30;
    setPosition(Entering, 1, 5, 3);
    composed();
    PaintWatcher watcher(form->MainPaintBox);
    // Input that arrives while it slides: a click elsewhere, the mouse over a checker, a theme switch.
    QCoreApplication::postEvent(form->MainPaintBox,
                                new QMouseEvent(QEvent::MouseButtonPress, QPointF(theme1Click(6)), QPointF(),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(form->MainPaintBox,
                                new QMouseEvent(QEvent::MouseButtonRelease, QPointF(theme1Click(6)),
                                                QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(form->MainPaintBox,
                                new QMouseEvent(QEvent::MouseMove, QPointF(theme1Click(13)), QPointF(),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    QTimer::singleShot(0, form.get(), [this] { EXPECT_FALSE(form->b10Click(form->b[2])); });

    const std::array<int, 2> clickedAt = {theme1Click(25).x(), theme1Click(25).y()};
    expectStep(25); // enters and hits, each checker sliding
    EXPECT_EQ(ClickPos, clickedAt);
    EXPECT_EQ(form->MarkerX, 0);
    EXPECT_EQ(ThemeChar, '1');
    // Frames were shown on the way from side 1's bar up to the 20 point, a few pixels at a time.
    const QRect from(304, 208, 30, 30);
    const QRect to(theme1Corner(20, 0), QSize(30, 30));
    int onTheWay = 0;
    for (const QRect& rect : watcher.painted)
        if (rect.width() <= 40 && rect.height() <= 40 && !rect.intersects(from) && !rect.intersects(to) &&
            rect.top() > to.bottom() && rect.bottom() < from.top() && rect.left() >= from.left() &&
            rect.right() <= to.right())
            ++onTheWay;
    EXPECT_GT(onTheWay, 5);
    EXPECT_FALSE(board::animating());
    EXPECT_TRUE(form->MainPaintBox->cursor().shape() != Qt::BlankCursor);
}

TEST_F(PlayerMoveTest, ACheckerSlidesIntoTheTrayAndLeavesTheBoardAsARepaintWould) {
    Settings.Display.Drag = true;
    Settings.Display.DragSpeed = 30;
    setPosition({{4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, -1, -1},
                 {19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21}},
                1, 6, 5);
    expectStep(4);
    EXPECT_EQ(OffCount[1], 3);
    expectStep(4);
    EXPECT_EQ(OffCount[1], 4);
}
