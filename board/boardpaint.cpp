/*
 * Draws the board from the game's global state and asks for repaints of its parts. PaintBoard runs
 * the whole picture in a fixed order, while the Invalidate functions name the rectangle of one
 * part so that a change need not repaint everything. Places come from the theme's geometry
 * variables and pictures from the main form's sprites; without sprites the functions that need
 * them return and draw nothing. The rectangles to repaint repeat offsets used in the drawing, so
 * the two have to be changed together.
 */
#include "board/boardpaint.h"

#include "board/boardgeometry.h"
#include "board/boardsprites.h"
#include "board/boardview.h"
#include "board/mainform.h"
#include "board/thinkinggauge.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/texttable.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QPainter>

#include <cmath>

namespace {

// Checkers are drawn only on the points and the bars, and only up to the height of three columns of
// five; a table holding anything else draws the rest nowhere.
bool drawnOnBoard(const CheckerRec& rec) {
    return (rec.Zone >= 1 && rec.Zone <= 4) || rec.Zone == ZoneBar1 || rec.Zone == ZoneBar2;
}

// Gives null for a sprite number beyond the table instead of indexing past it. The pointer refers
// into the sprites passed in and is good only as long as they are.
const TMyBitmap* checkerSprite(const BoardSprites& sprites, const CheckerRec& rec) {
    return rec.Sprite < sprites.Checkers.size() ? &sprites.Checkers[rec.Sprite] : nullptr;
}

// The three passes over the checkers: stacks 0..4, then 5..9, then 10..14.
template <typename Draw>
void forCheckersInDrawingOrder(Draw&& draw) {
    // Later passes paint over earlier ones, so a checker of stack 7 (pass 1) lies on those of
    // stacks 0 to 4 whatever their record numbers. Stack 15 and above match no pass. Records 31
    // and 32 stay out: DrawTray uses them for the slices.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t record = 1; record <= 30; ++record) {
            const CheckerRec& rec = Checkers[record];
            if (rec.Stack / 5 == pass && drawnOnBoard(rec)) draw(rec);
        }
}

// The point-number font is the board's; the doubles count is the same in bold.
void drawLabel(const QRect& rect, const std::string& text, TColor color, bool bold) {
    if (!bold) {
        DrawBoardText(rect, text, color);
        return;
    }
    foundation::BoardWindow* window = foundation::boardWindow();
    if (!window) return;
    BoardCanvas canvas = window->boardCanvas();
    if (!canvas.image) return;
    QPainter painter(canvas.image);
    painter.setClipRegion(canvas.drawable());
    QFont font = window->boardFont();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(platform::toQColor(color));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, platform::toUi(text));
    // Painting ends before the window is told which rectangle has changed.
    painter.end();
    window->boardDrawn(rect);
}

int sideToPlayIndex() {
    return board::sideIndex(SideToPlay);
}

// An owner above 2 counts as 0, the centred cube, which keeps the index inside CubeX and CubeY.
int cubeOwnerIndex() {
    return CubeOwner <= 2 ? CubeOwner : 0;
}

// The gauge panel over the board, while the computer searches.
void drawGauge() {
    TBoard live{};
    CheckersToBoard(Checkers, static_cast<std::uint8_t>(sideToPlayIndex()), live);
    DrawThinkingGauge(8, &live, nullptr, 0);
}

} // namespace

namespace board {

// Null until the main form exists and its sprites are created, so callers test the result before
// each use.
const BoardSprites* sprites() {
    return MainForm && MainForm->Sprites.created ? &MainForm->Sprites : nullptr;
}

// Doubling the value moves one face on: 1 gives face 1, 2 gives 2, 64 gives 7 and 128 gives 8,
// where larger values stay. Values 0 and 1 return early, which also keeps 0 away from the
// logarithm.
int cubeFace(std::uint16_t value) {
    if (value <= 1) return 1;
    const int face = core::roundHalfEven(std::log2(static_cast<double>(value))) + 1;
    return face > 8 ? 8 : face;
}

// Builds a face from shared parts on a 3 by 3 grid: the centre for odd values, one pair of corners
// from 2, the other from 4, the middles of the left and right columns from 6. So 5 is centre plus
// four corners, and 7 fills the whole array. Other values return 0 and leave the cells untouched.
int pipCells(int value, PipCell (&cells)[7]) {
    if (value < 1 || value > 7) return 0;
    int count = 0;
    const auto add = [&](int column, int row) { cells[count++] = {column, row}; };
    if (value % 2 == 1) add(1, 1);
    if (value >= 2) {
        add(0, 0);
        add(2, 2);
    }
    if (value >= 4) {
        add(2, 0);
        add(0, 2);
    }
    if (value >= 6) {
        add(0, 1);
        add(2, 1);
    }
    return count;
}

// Fills the first two %d in order, and 0 for further ones, so a text with too many cannot read a
// missing argument. %% becomes one percent sign and a lone % stays: "%d/%d%%" with 3 and 12 gives
// "3/12%".
std::string formatIntegers(const std::string& text, int first, int second) {
    std::string result;
    int used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'd') {
                result += std::to_string(used == 0 ? first : used == 1 ? second : 0);
                ++used;
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

} // namespace board

void DrawChecker(const CheckerRec& Rec) {
    const BoardSprites* s = board::sprites();
    if (!s) return;
    const QPoint at = board::checkerCorner(Rec);
    DrawSprite(checkerSprite(*s, Rec), &s->CheckerMask, at.x(), at.y());
}

void DrawCheckerOn(BoardCanvas& Canvas, const CheckerRec& Rec) {
    const BoardSprites* s = board::sprites();
    if (!s) return;
    const QPoint at = board::checkerCorner(Rec);
    DrawSpriteOn(Canvas, checkerSprite(*s, Rec), &s->CheckerMask, at.x(), at.y());
}

void DrawAllCheckers() {
    forCheckersInDrawingOrder([](const CheckerRec& rec) { DrawChecker(rec); });
}

// Unlike DrawAllCheckers this also puts the cube on the canvas, after the checkers.
void DrawAllCheckersOn(BoardCanvas& Canvas) {
    forCheckersInDrawingOrder([&Canvas](const CheckerRec& rec) { DrawCheckerOn(Canvas, rec); });
    const BoardSprites* s = board::sprites();
    if (!s) return;
    const int owner = cubeOwnerIndex();
    DrawSpriteOn(Canvas, &s->CubeFaces[static_cast<std::size_t>(board::cubeFace(CubeValue))], &s->CubeMask,
                 CubeX[owner], CubeY[owner]);
}

void DrawTray(std::uint8_t Side) {
    const BoardSprites* s = board::sprites();
    if (!s || (Side != 1 && Side != 2)) return;
    // A tray holds fifteen slices; a larger count draws no more than that.
    const int count = std::min<int>(OffCount[Side], CheckersPerSide);
    const CheckerRec& slice = Checkers[30u + Side];
    for (int i = 1; i <= count; ++i) {
        // Side 1 fills downwards from its top edge, side 2 upwards from its bottom row. With
        // SliceHeight 10, TrayY[1] = 50 gives slices at 50, 60, 70, and TrayY[2] = 400 gives 391,
        // 381, 371, the first ending on row 400.
        const int y = Side == 1 ? TrayY[1] + (i - 1) * SliceHeight
                                : TrayY[2] - (i - 1) * SliceHeight - (SliceHeight - 1);
        DrawSprite(checkerSprite(*s, slice), &s->SliceMask, TrayX, y);
    }
    if (MainForm) {
        QWidget* area = Side == 1 ? MainForm->PaintBox3 : MainForm->PaintBox2;
        const std::string hint =
            OffCount[Side] == 0
                ? std::string()
                : board::formatIntegers(Text(321), OffCount[Side], CheckersPerSide - OffCount[Side]);
        platform::setHint(area, platform::toUi(hint));
    }
}

void DrawDie(std::uint8_t Side, std::uint8_t Die, std::uint8_t Value, bool Marked) {
    const BoardSprites* s = board::sprites();
    if (!s || Value == 0 || (Side != 1 && Side != 2) || (Die != 1 && Die != 2)) return;
    const int x = DieX[Side][Die];
    const int y = DieY[Side][Die];
    // InvalidateDieMarkers repeats these offsets.
    if (Marked) DrawSprite(&s->DieMarkers[Side], &s->MarkerMasks[Side], x - 20, y + 10);
    DrawSprite(&s->DieFaces[Side][Die], &s->DieMask, x, y);
    board::PipCell cells[7];
    const int count = board::pipCells(Value, cells);
    for (int i = 0; i < count; ++i)
        DrawSprite(&s->Pips[Side], &s->PipMask, x + cells[i].column * PipStep + PipOffsetX,
                   y + cells[i].row * PipStep + PipOffsetY);
}

void DrawDice() {
    if (Dice[1] == 0 && Dice[2] == 0) return;
    const auto side = static_cast<std::uint8_t>(sideToPlayIndex());
    // Drawing also refreshes this global, but only once there are dice to show.
    DoublesRolled = Dice[1] == Dice[2];
    if (DoublesRolled) {
        // Four steps: die 1 stands until the last, die 2 until the third, and the count of the steps
        // left until two of them are played.
        if (MovesThisTurn != 4) DrawDie(side, 1, Dice[1], false);
        // After 0 or 1 moves both dice show with x4 or x3, after 2 both without a count, after 3
        // only die 1, and after 4 none.
        if (MovesThisTurn < 3) DrawDie(side, 2, Dice[2], false);
        if (MovesThisTurn < 2) {
            const QRect around(DoubleCountX[side] - 10, DoubleCountY[side] - 5, 20, 10);
            drawLabel(around, "x" + std::to_string(4 - MovesThisTurn), clBlack, true);
        }
        return;
    }
    DrawDie(side, 1, Dice[1], SelectedDie == 1);
    DrawDie(side, 2, Dice[2], SelectedDie == 2);
}

void DrawCube() {
    const BoardSprites* s = board::sprites();
    if (!s) return;
    const int owner = cubeOwnerIndex();
    DrawSprite(&s->CubeFaces[static_cast<std::size_t>(board::cubeFace(CubeValue))], &s->CubeMask,
               CubeX[owner], CubeY[owner]);
}

void DrawCup() {
    const BoardSprites* s = board::sprites();
    if (!s) return;
    const int side = sideToPlayIndex();
    DrawSprite(&s->Cup, &s->CupMask, CupX[side], CupY[side]);
}

void DrawCupAndLabels() {
    DrawCup();
    // Numbers that follow the side to play change with it.
    if (!Settings.Rules.Notation) InvalidateNumberBands();
}

void DrawPointNumbers() {
    const int s = CheckerSize;
    const bool halves = Settings.Rules.Notation;
    const auto anchor = [](int point, int& x, int& y) {
        SlotScreenPos(PointToQuadrant(static_cast<std::uint8_t>(point), 1),
                      PointToSlot(static_cast<std::uint8_t>(point), 1), 1, 1, x, y);
    };
    // One pass labels point p in the bottom row and point 25 - p in the top row. For p = 3 with
    // side 1 to play these read 3 and 22, with side 2 to play 22 and 3; with Notation set both
    // read 3.
    for (int p = 1; p <= 12; ++p) {
        int x = 0;
        int y = 0;
        anchor(p, x, y);
        const int bottomTop = y + s + LabelOffsetY;
        DrawBoardText(QRect(x - 10, bottomTop, 20, 10),
                      std::to_string(halves || SideToPlay == 1 ? p : 25 - p), clYellow);
        anchor(25 - p, x, y);
        const int topBottom = y - s - 4;
        DrawBoardText(QRect(x - 10, topBottom - 10, 20, 10),
                      std::to_string(halves || SideToPlay == 2 ? p : 25 - p), clYellow);
    }
    if (!halves) return;
    // The names of the two halves, 27 pixels beyond their outer points (measured on the unmirrored
    // board), below the bottom row and above the top row.
    struct HalfName {
        int point, outward, text;
        bool bottom;
    };
    for (const HalfName& name : {HalfName{1, 27, 3, true}, HalfName{12, -27, 3, true},
                                 HalfName{24, 27, 4, false}, HalfName{13, -27, 4, false}}) {
        int x = 0;
        int y = 0;
        anchor(name.point, x, y);
        // The outward shift is defined on the unmirrored board, so a mirrored x is turned back,
        // shifted and mirrored again. With MirrorWidth 641, x = 541 becomes 100, then 127, then
        // 514: 27 pixels the other way.
        const int unmirrored = Settings.Display.Inverse ? MirrorWidth - x : x;
        int centre = unmirrored + name.outward;
        if (Settings.Display.Inverse) centre = MirrorWidth - centre;
        const int top = name.bottom ? y + s + LabelOffsetY + 2 : y - s - 6 - 10;
        DrawBoardText(QRect(centre - 5, top, 10, 10), Text(name.text), clYellow);
    }
}

// Later parts paint over earlier ones, so checkers and cube come before the gauge and the numbers.
// The cup shows only at the start of a turn and the dice only while moving; the move marker comes
// last.
void PaintBoard() {
    DrawAllCheckers();
    DrawCube();
    drawGauge();
    if (Settings.Display.Coord) DrawPointNumbers();
    if (GameState == StateTurnStart)
        DrawCup();
    else if (GameState == StateMoving)
        DrawDice();
    DrawTray(1);
    DrawTray(2);
    if (MainForm) MainForm->repaintMoveMarker(GameState == StateMoving);
}

void InvalidateChecker(const CheckerRec& Rec) {
    const QRect r = board::checkerRect(Rec);
    InvalidateBoardRect(r.x(), r.y(), r.width(), r.height());
}

void InvalidateDie(std::uint8_t Side, std::uint8_t Die) {
    const int side = board::sideIndex(Side);
    const int die = Die == 2 ? 2 : 1;
    // Die 2's rectangle reaches down over the doubles count below it.
    InvalidateBoardRect(DieX[side][die] - 20, DieY[side][die], 88, die == 1 ? 58 : 88);
}

void InvalidateDice() {
    InvalidateDie(SideToPlay, 1);
    InvalidateDie(SideToPlay, 2);
}

void InvalidateDieMarkers() {
    const int side = sideToPlayIndex();
    for (int die = 1; die <= 2; ++die)
        InvalidateBoardRect(DieX[side][die] - 20, DieY[side][die] + 10, 20, 30);
}

// Covers a strip under each die as well as the text itself, whose rectangle must match the one in
// DrawDice.
void InvalidateDoubleCount() {
    const int side = sideToPlayIndex();
    for (int die = 1; die <= 2; ++die)
        InvalidateBoardRect(DieX[side][die], DieY[side][die] + 63, 58, 20);
    InvalidateBoardRect(DoubleCountX[side] - 10, DoubleCountY[side] - 5, 20, 10);
}

// Covers only the place given by the present CubeOwner; when the cube changes hands, the old place
// needs its own call before the change.
void InvalidateCube() {
    const int owner = cubeOwnerIndex();
    InvalidateBoardRect(CubeX[owner], CubeY[owner], 58, 58);
}

void InvalidateCup() {
    const int side = sideToPlayIndex();
    InvalidateBoardRect(CupX[side], CupY[side], 87, 125);
}

// The same place as InvalidateCup, carried 40 pixels further down.
void InvalidateCupTall() {
    const int side = sideToPlayIndex();
    InvalidateBoardRect(CupX[side], CupY[side], 87, 165);
}

// Fixed board coordinates: columns 98 to 543, rows 20 to 40 above and 450 to 470 below.
void InvalidateNumberBands() {
    InvalidateBoardRect(98, 20, 446, 21);
    InvalidateBoardRect(98, 450, 446, 21);
}
