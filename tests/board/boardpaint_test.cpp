/*
 * Checks what the board paints by composing it and comparing its pixels with the theme's own
 * sprites at the places the board geometry gives. A test sets the globals that the painting reads,
 * such as checkers, dice, cube, side and settings, then asks for a full repaint or for a single
 * part, and looks at the result. Where something must be absent, the bare board picture is
 * expected. One test compares partial repaints with a whole one, one feeds random states, and the
 * last also saves a picture of the window.
 */
#include "board/boardpaint.h"

#include "board/boardgeometry.h"
#include "board/boardsprites.h"
#include "board/boardsurface.h"
#include "board/boardview.h"
#include "board/gameflow.h"
#include "board/playermove.h"
#include "engine/board.h"
#include "foundation/core/globals.h"
#include "boardfixture.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using testsupport::Position;
using testsupport::StartPosition;

namespace {

// Adds checks for dice, which are made of several sprites, and for labels, which are text and have
// no sprite to compare with.
class BoardPaintTest : public BoardViewTest {
protected:
    const BoardSprites& s() const { return form->Sprites; }

    // The die's face (where no pip covers it), and the pip cells (column, row) that show a pip.
    bool dieShows(int side, int die, const std::vector<std::pair<int, int>>& pips) {
        const QPoint corner(DieX[side][die], DieY[side][die]);
        const QImage& board = composed();
        const TMyBitmap& face = s().DieFaces[side][die];
        for (int y = 0; y < face.Height(); ++y)
            for (int x = 0; x < face.Width(); ++x) {
                // Outside the die's opaque shape the board shows through, so nothing is compared
                // there.
                if (QColor(s().DieMask.image().pixel(x, y)).lightness() > 127) continue;
                bool underPip = false;
                // Cells run row by row: cell 5 is column 2, row 1. All nine are left out of the
                // face comparison, even those without a pip, because the loop below decides each
                // of them.
                for (int cell = 0; cell < 9; ++cell) {
                    const QRect pip(cell % 3 * PipStep + PipOffsetX, cell / 3 * PipStep + PipOffsetY, 12, 12);
                    if (pip.contains(x, y)) underPip = true;
                }
                if (!underPip && board.pixel(corner + QPoint(x, y)) != face.image().pixel(x, y)) return false;
            }
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const bool wanted =
                    std::find(pips.begin(), pips.end(), std::make_pair(column, row)) != pips.end();
                const QPoint at = corner + QPoint(column * PipStep + PipOffsetX, row * PipStep + PipOffsetY);
                // Works both ways: a missing pip fails, and so does one that should not be there.
                if (spriteShown(s().Pips[side], s().PipMask, at) != wanted) return false;
            }
        return true;
    }

    // One strongly yellow pixel is enough. The limits leave room for text whose edges are blended
    // with the board, and the low blue keeps white and grey from counting.
    bool yellowIn(const QRect& rect) {
        const QImage& board = composed();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c(board.pixel(x, y));
                if (c.red() > 200 && c.green() > 200 && c.blue() < 80) return true;
            }
        return false;
    }
};

} // namespace

TEST_F(BoardPaintTest, TheDiceShowTheirPipsTheSelectedMarkerAndTheStepsLeftOfADouble) {
    setPosition(StartPosition, 1, 6, 2);
    // setPosition selects die 1, so the other choice has to be made after it and the board
    // repainted.
    SelectedDie = 2;
    form->repaintBoard();
    EXPECT_TRUE(dieShows(1, 1, {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 1}, {2, 1}}));
    EXPECT_TRUE(dieShows(1, 2, {{0, 0}, {2, 2}}));
    // The marker lies 20 pixels left of its die and 10 below the die's top. The next check looks
    // at an inner part of the same place beside die 1.
    EXPECT_TRUE(spriteShown(s().DieMarkers[1], s().MarkerMasks[1], QPoint(DieX[1][2] - 20, DieY[1][2] + 10)));
    EXPECT_TRUE(pictureShown(QRect(DieX[1][1] - 18, DieY[1][1] + 15, 10, 20))) << "no marker at die 1";

    // Side 2's dice, one of them the developer's 7, the other used.
    setPosition(StartPosition, 2, 7, 0);
    // A seven is the six with the middle pip added. A die of value 0 is not drawn, so the picture
    // shows where it would lie.
    EXPECT_TRUE(dieShows(2, 1, {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 1}, {2, 1}, {1, 1}}));
    EXPECT_TRUE(pictureShown(QRect(DieX[2][2] + 5, DieY[2][2] + 5, 48, 48)));

    // A double: both dice and "x4", then "x3"; after the second step no count, after the third one die.
    setPosition(StartPosition, 1, 3, 3);
    // A small rectangle around the middle of the count. There is no sprite for the text, so the
    // test only checks that these pixels differ from the picture and change with the number of
    // steps left.
    const QRect count(DoubleCountX[1] - 10, DoubleCountY[1] - 5, 20, 10);
    EXPECT_TRUE(dieShows(1, 1, {{0, 0}, {2, 2}, {1, 1}}));
    EXPECT_TRUE(dieShows(1, 2, {{0, 0}, {2, 2}, {1, 1}}));
    const QImage x4 = composed().copy(count);
    // Shifted by hand because the picture lies one pixel right of the paint box, the same shift
    // that pictureShown makes.
    EXPECT_NE(x4, form->ImageBoard->Picture.image().copy(count.translated(-1, 0)));
    MovesThisTurn = 1;
    InvalidateDoubleCount();
    EXPECT_NE(composed().copy(count), x4);
    // After two steps of a double two are left, one for each die shown, so the count goes. The
    // third step takes away die 2 and the fourth die 1.
    MovesThisTurn = 2;
    InvalidateDoubleCount();
    EXPECT_TRUE(pictureShown(count.adjusted(2, 0, -2, 0)));
    MovesThisTurn = 3;
    InvalidateDice();
    EXPECT_TRUE(dieShows(1, 1, {{0, 0}, {2, 2}, {1, 1}}));
    EXPECT_TRUE(pictureShown(QRect(DieX[1][2] + 5, DieY[1][2] + 5, 48, 48)));
    MovesThisTurn = 4;
    InvalidateDice();
    EXPECT_TRUE(pictureShown(QRect(DieX[1][1] + 5, DieY[1][1] + 5, 48, 48)));
}

TEST_F(BoardPaintTest, TheCubeShowsItsValueAtItsOwnersPlaceAndTheCupTheSideAboutToRoll) {
    setPosition(StartPosition, 1, 0, 0);
    // Face n stands for 2 to the power n - 1: 64 is the sixth power, so face 7, and 128 is face 8.
    CubeValue = 64;
    CubeOwner = 2;
    form->repaintBoard();
    EXPECT_TRUE(spriteShown(s().CubeFaces[7], s().CubeMask, QPoint(CubeX[2], CubeY[2])));
    // Place 0 is the one for a cube without an owner, which must be empty once a side holds it.
    EXPECT_TRUE(pictureShown(QRect(CubeX[0] + 3, CubeY[0] + 3, 20, 20)));
    CubeValue = 128;
    CubeOwner = 1;
    form->repaintBoard();
    EXPECT_TRUE(spriteShown(s().CubeFaces[8], s().CubeMask, QPoint(CubeX[1], CubeY[1])));

    // The cup belongs to the start of a turn only, at the place of the side to play. The last
    // check changes nothing but the state and expects it gone.
    GameState = StateTurnStart;
    SideToPlay = 2;
    form->repaintBoard();
    EXPECT_TRUE(spriteShown(s().Cup, s().CupMask, QPoint(CupX[2], CupY[2])));
    EXPECT_FALSE(spriteShown(s().Cup, s().CupMask, QPoint(CupX[1], CupY[1])));
    GameState = StateMoving;
    form->repaintBoard();
    EXPECT_FALSE(spriteShown(s().Cup, s().CupMask, QPoint(CupX[2], CupY[2])));
}

TEST_F(BoardPaintTest, TallStacksBarsAndFullTraysDrawWhereTheyBelong) {
    // Seven of side 1 on its 6 point, two on its bar; side 2 all off.
    setPosition({{6, 6, 6, 6, 6, 6, 6, 25, 25, 5, 5, 5, 5, 5, 5}, std::vector<int>(15, -1)}, 1, 0, 0);
    // The sixth and seventh cover most of the first two, a quarter checker further in.
    for (int stack = 3; stack < 7; ++stack)
        EXPECT_TRUE(checkerShown(1 + stack, theme1Corner(6, stack))) << stack;
    // Stack 5 opens the second layer, at y 444 - 7 - 30 = 407 against 414 for stack 0. The loop
    // above starts at stack 3 because the seventh checker spans y 377 to 406 and so reaches over
    // stack 2, which spans 354 to 383.
    EXPECT_EQ(theme1Corner(6, 5), theme1Corner(6, 0) - QPoint(0, 7));
    // Records follow the order of the list, so the two 25s after the seven sixes are records 8 and
    // 9. On the bar side 1's second checker sits 40 pixels above the first.
    EXPECT_TRUE(checkerShown(8, QPoint(304, 208)));
    EXPECT_TRUE(checkerShown(9, QPoint(304, 168)));
    // Fifteen slices in side 2's tray, growing upward from its first place.
    for (int i = 1; i <= 15; ++i)
        EXPECT_TRUE(spriteShown(s().Checkers[32], s().SliceMask,
                                QPoint(TrayX, TrayY[2] - (i - 1) * SliceHeight - (SliceHeight - 1))))
            << i;
    EXPECT_TRUE(pictureShown(QRect(TrayX + 3, TrayY[1] + 2, 20, 5))) << "side 1's tray is empty";
    EXPECT_FALSE(form->PaintBox2->toolTip().isEmpty());
    EXPECT_TRUE(form->PaintBox3->toolTip().isEmpty());
}

TEST_F(BoardPaintTest, MirroredBoardsSwapThePointsAndTheTrayButNotTheBar) {
    // Set before setPosition, which repaints the board with it.
    Settings.Display.Inverse = true;
    setPosition({{1, 25, 6, 6, 6, 6, 6, 8, 8, 8, -1, -1, -1, -1, -1}, std::vector<int>(15, 19)}, 1, 0, 0);
    const QPoint point1 = theme1Corner(1, 0);
    // The middle of the checker is mirrored, not its corner: 494 + 14 = 508 is taken from
    // MirrorWidth, and 14 less gives the corner again.
    EXPECT_TRUE(checkerShown(1, QPoint(MirrorWidth - (point1.x() + 14) - 14, point1.y())));
    EXPECT_TRUE(checkerShown(2, QPoint(304, 208)));
    // Nothing may be left at the place point 1 has on a board that is not mirrored.
    EXPECT_TRUE(pictureShown(QRect(point1 + QPoint(8, 8), QSize(14, 14))));
}

TEST_F(BoardPaintTest, PointNumbersFollowTheSideToPlayOrNameTheHalves) {
    Settings.Display.Coord = true;
    Settings.Rules.Notation = false;
    setPosition(StartPosition, 1, 0, 0);
    // Below point 1, above point 24; the name of a half 27 pixels beyond the end of a row.
    const QRect belowPoint1(508 - 10, 444 + LabelOffsetY, 20, 10);
    // The name of the half is centred at x 535, past the last point, where no point number is
    // drawn. Yellow here therefore tells the two kinds of label apart.
    const QRect aboveCorner(508 + 27 - 5, 38 - 6 - 10, 10, 10);
    EXPECT_TRUE(yellowIn(belowPoint1));
    const QImage side1Numbers = composed().copy(belowPoint1);
    SideToPlay = 2;
    // Only the bands are repainted, so this also shows that they cover the labels they have to
    // refresh.
    InvalidateNumberBands();
    EXPECT_NE(composed().copy(belowPoint1), side1Numbers); // 24 instead of 1
    EXPECT_FALSE(yellowIn(aboveCorner));

    Settings.Rules.Notation = true;
    form->repaintBoard();
    const QImage halves = composed().copy(belowPoint1);
    SideToPlay = 1;
    InvalidateNumberBands();
    // The names of the halves are the same for both sides, so a change of side must leave the
    // pixels as they were.
    EXPECT_EQ(composed().copy(belowPoint1), halves);
    EXPECT_TRUE(yellowIn(aboveCorner));

    Settings.Display.Coord = false;
    form->repaintBoard();
    EXPECT_FALSE(yellowIn(belowPoint1));
}

// Each case changes the globals and makes only the invalidating calls that go with the change. The
// board composed from those parts must equal one composed afresh; a part left out would show as
// old pixels.
TEST_F(BoardPaintTest, EachChangeInvalidatesWhatItChanges) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // With the halves named, the labels do not depend on the side, so cases that switch sides
        // need not refresh them. The one case about numbers turns this off.
        bool halves = true; // Rules/Notation
    };
    const std::vector<Case> cases = {
        {"another die selected",
         [] {
             SelectedDie = 2;
             InvalidateDieMarkers();
         }},
        {"a die used",
         [] {
             Dice[1] = 0;
             InvalidateDie(1, 1);
         }},
        {"dice of the other side",
         [] {
             // Called once before and once after the change, because the dice lie at a place of
             // their own for each side: the first call covers the old place, the second the new
             // one.
             InvalidateDice();
             SideToPlay = 2;
             Dice = {0, 4, 4, 0};
             InvalidateDice();
         }},
        {"a double's steps",
         [] {
             Dice = {0, 4, 4, 0};
             InvalidateDice();
             MovesThisTurn = 1;
             InvalidateDoubleCount();
         }},
        {"the cube taken",
         [] {
             // The cube moves to its new owner's place, so both the place it leaves and the one it
             // reaches are marked.
             InvalidateCube();
             CubeValue = 2;
             CubeOwner = 2;
             InvalidateCube();
         }},
        {"the cup of the next turn",
         [] {
             GameState = StateTurnStart;
             // Done while SideToPlay still names the side whose dice are on the board; after the
             // switch their old place would be missed.
             InvalidateDice();
             InvalidateCup();
             SideToPlay = 2;
             InvalidateCupTall();
         }},
        {"numbers that follow the side",
         [] {
             GameState = StateTurnStart;
             InvalidateDice();
             InvalidateCup();
             SideToPlay = 2;
             DrawCupAndLabels();
         },
         false},
        {"a checker moved by hand",
         [] {
             // The place comes from the record itself, so the old one must be marked before Zone,
             // Slot and Stack are overwritten.
             InvalidateChecker(Checkers[15]);
             Checkers[15].Zone = 1;
             Checkers[15].Slot = 3;
             Checkers[15].Stack = 0;
             InvalidateChecker(Checkers[15]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.Rules.Notation = c.halves;
        setPosition(StartPosition, 1, 5, 3);
        // Finishes the full repaint that setPosition asked for. Left waiting, it would be composed
        // together with the change and hide a part that was not invalidated.
        composed();
        c.change();
        // Copied, as the fresh composition below writes into the same image.
        const QImage stepByStep = composed().copy();
        const QImage fresh = recomposed();
        // Grows to enclose every pixel that differs. An empty rectangle means none, and a failure
        // prints the area to look at.
        QRect differ;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (fresh.pixel(x, y) != stepByStep.pixel(x, y)) differ |= QRect(x, y, 1, 1);
        EXPECT_EQ(differ, QRect());
    }
}

// No pixels are expected here: a round passes when painting, mouse handling and move code get
// through the state without crashing. The counts need not agree with the checkers.
TEST_F(BoardPaintTest, EveryStateTheTableCanHoldPaints) {
    // A fixed seed gives the same states on each run, so a failing round can be repeated.
    std::mt19937 random(77);
    const auto byte = [&random] { return static_cast<std::uint8_t>(random()); };
    // Mostly small values, which reach every branch; now and then anything at all.
    const auto small = [&](int below) {
        // One draw in eight is any byte from 0 to 255; the others stay below the limit, so
        // small(23) mostly gives 0 to 22.
        return random() % 8 == 0 ? byte() : static_cast<std::uint8_t>(random() % below);
    };
    for (int round = 0; round < 400; ++round) {
        for (CheckerRec& rec : Checkers)
            rec = {small(8), small(23), small(16), small(4), small(34)};
        BarCount = {byte(), small(16), small(16)};
        OffCount = {byte(), small(17), small(17)};
        Dice = {byte(), small(9), small(9), byte()};
        SelectedDie = small(3);
        MovesThisTurn = small(6);
        // Half the time a power of two from 1 to 512, otherwise any 16-bit number, which need not
        // have a cube face.
        CubeValue = static_cast<std::uint16_t>(random() % 2 ? 1u << (random() % 10) : random());
        CubeOwner = small(4);
        SideToPlay = small(4);
        GameState = small(9);
        Settings.Display.Inverse = random() % 2;
        Settings.Display.Coord = random() % 2;
        Settings.Rules.Notation = random() % 2;
        form->repaintBoard();
        // The mouse over it and a click on it must cope too.
        const int x = static_cast<int>(random() % 900) - 50;
        // The mouse runs from -50 to 849 across and -30 to 569 down, so some points fall outside
        // the board.
        const int y = static_cast<int>(random() % 600) - 30;
        form->MainPaintBoxMouseMove(x, y);
        ClickPos = {x, y};
        LeftClick = true;
        TryPlayerMove(false, 0, 0, 0);
        TryPlayerMove(true, small(22), small(8), small(3));
        // Delivers what the mouse and move calls posted to the window, so that its effects are in
        // the board composed next.
        QCoreApplication::sendPostedEvents(form.get());
        composed();
    }
    Settings.Display.Inverse = false;
}

TEST_F(BoardPaintTest, AScreenshotOfAMiddleGame) {
    Settings.Display.Coord = true;
    // Side 1 (the light checkers) to move with 5 and 3, the 5 selected; side 2 owns the cube at 4 and has
    // a checker on the bar; six of side 1 on its 6 point; both sides have borne off.
    setPosition({{25, 22, 22, 13, 13, 13, 8, 8, 6, 6, 6, 6, 6, 6, -1},
                 {0, 1, 1, 12, 12, 12, 12, 17, 17, 19, 19, 20, 20, -1, -1}},
                1, 5, 3);
    // setPosition leaves the cube alone, so it is set here and the board repainted.
    CubeValue = 4;
    CubeOwner = 2;
    form->repaintBoard();
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    const std::string folder = std::string(BREVALUNE_BUILD_DIR) + "/screenshots/";
    // Saving does not create folders, so the path is made first; one that exists already does no
    // harm.
    QDir().mkpath(QString::fromStdString(folder));
    ASSERT_TRUE(shot.save(QString::fromStdString(folder + "boardview-middlegame.png")));

    EXPECT_TRUE(checkerShown(1, QPoint(304, 208)));    // side 1's bar
    EXPECT_TRUE(checkerShown(16, QPoint(304, 243)));   // side 2's bar
    EXPECT_TRUE(checkerShown(14, theme1Corner(6, 5))); // the sixth on the 6 point
    EXPECT_TRUE(checkerShown(3, theme1Corner(22, 1))); // two on the 22 point
    // 4 is the second power of two, so face 3.
    EXPECT_TRUE(spriteShown(s().CubeFaces[3], s().CubeMask, QPoint(CubeX[2], CubeY[2])));
    EXPECT_TRUE(dieShows(1, 1, {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 1}}));
    EXPECT_TRUE(dieShows(1, 2, {{0, 0}, {2, 2}, {1, 1}}));
    // Side 1 has one checker off, drawn at the start of its tray. Side 2 has two, and the second
    // slice lies one step of 10 above the first, whose own top is 9 above TrayY.
    EXPECT_TRUE(spriteShown(s().Checkers[31], s().SliceMask, QPoint(TrayX, TrayY[1])));
    EXPECT_TRUE(spriteShown(s().Checkers[32], s().SliceMask, QPoint(TrayX, TrayY[2] - 10 - 9)));
}
