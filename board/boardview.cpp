/*
 * Converts between places on the board and pixels, in both directions. `SlotScreenPos` turns zone,
 * slot and stack into an anchor, from which `board::checkerCorner` gets the sprite's corner;
 * `board::pointAt` and `board::dieAt` go from a pixel to a point or a die. The hit tests read the
 * shared `ClickPos`, so it must be set before they are called. Points are computed unmirrored and
 * reflected last, while a click on them is reflected first.
 */
#include "board/boardview.h"

#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/gameflow.h"
#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"

namespace {

int mirrored(int x) {
    return Settings.Display.Inverse ? MirrorWidth - x : x;
}

// The anchor of a checker on a point (zones 0 to 10), before mirroring.
void pointAnchor(int zone, int slot, int stack, int& X, int& Y) {
    const int s = CheckerSize;
    // Zones 3 and 4 count slots from the other end, so slot 1 there shares its column with slot 6
    // of the zone opposite.
    if (zone == 3 || zone == 4) slot = 7 - slot;
    X = RightPointsX - ((slot - 1) * s + 8);
    if (zone == 2 || zone == 3) X -= HalfGap;
    int extra = 0;
    // Stacks count from 0, and each further five start a new layer a quarter checker along: with
    // size 36, stack 7 becomes 2 with 9 extra, 81 pixels from the base.
    while (stack > 4) {
        stack -= 5;
        extra += s / 4;
    }
    if (zone == 1 || zone == 2)
        Y = BottomBaseY - (extra + stack * s);
    else
        Y = extra + stack * s + TopBaseY;
}

} // namespace

void SlotScreenPos(std::uint8_t Zone, std::uint8_t Slot, std::uint8_t Stack, std::uint8_t Side, int& X,
                   int& Y) {
    const int s = CheckerSize;
    if (Zone <= 10) {
        pointAnchor(Zone, Slot, Stack, X, Y);
        X = mirrored(X);
    } else if (Zone == ZoneOff) {
        // The tray lies level with the first checkers of the side's home board.
        int unused = 0;
        // Only Y is kept. Stack 1 puts side 1 at `BottomBaseY` less one checker size; stack 0 puts
        // the other side at `TopBaseY`.
        if (Side == 1)
            pointAnchor(1, 1, 1, unused, Y);
        else
            pointAnchor(4, 1, 0, unused, Y);
        X = mirrored((s - 1) / 2 + TrayX);
    } else if (Zone == ZoneExtra) {
        X = Side == 1 ? 50 : 590;
        Y = 90;
    } else {
        // The bars: side 1's stacks upward from the middle, side 2's downward; five to a column, the
        // next five 7 pixels further along.
        X = BarX;
        // With size 36, stack 7 is the third checker of the second five: 2 * 46 + 7 = 99 pixels.
        const int offset = (Stack % 5) * (s + 10) + (Stack / 5) * 7;
        if (Zone == ZoneBar1)
            Y = BarMidY - core::roundHalfEven(s * 1.333) + s / 2 - offset;
        else
            Y = core::roundHalfEven(s * 1.33) + BarMidY - s + offset;
    }
}

std::uint8_t TopCheckerAt(std::uint8_t Zone, std::uint8_t Slot) {
    std::uint8_t top = 0;
    for (std::uint8_t record = 1; record <= 30; ++record) {
        const CheckerRec& checker = Checkers[record];
        if (checker.Zone != Zone || checker.Slot != Slot) continue;
        // On equal stacks the later record wins; 0 remains when no checker is there.
        if (top == 0 || checker.Stack >= Checkers[top].Stack) top = record;
    }
    return top;
}

namespace board {

QPoint checkerCorner(std::uint8_t Zone, std::uint8_t Slot, std::uint8_t Stack, std::uint8_t Side) {
    int x = 0;
    int y = 0;
    SlotScreenPos(Zone, Slot, Stack, Side, x, y);
    // The constants belong to the sprite, whatever the theme's checker size.
    return Zone == 1 || Zone == 2 ? QPoint(x - 14, y - 30) : QPoint(x - 14, y);
}

QPoint checkerCorner(const CheckerRec& rec) {
    return checkerCorner(rec.Zone, rec.Slot, rec.Stack, rec.Side);
}

QRect checkerRect(const CheckerRec& rec) {
    return QRect(checkerCorner(rec), QSize(CheckerSize, CheckerSize));
}

void pointAt(int x, int y, std::uint8_t& zone, std::uint8_t& slot) {
    const int s = CheckerSize;
    const int r = RightPointsX;
    const int g = HalfGap;
    zone = 0;
    slot = 0;
    bool left = false;
    x = mirrored(x) + 14 - PointOffsetX;
    const int rightStart = r - (5 * s + 8);
    const int rightEnd = r - 8 + s;
    // The strip between the two halves counts as the bar of the side to play, at any height. With
    // size 36, `RightPointsX` 600 and `HalfGap` 250 it covers x 379 to 411.
    if (rightEnd - g < x && x < rightStart) {
        zone = static_cast<std::uint8_t>(sideIndex(SideToPlay) + 10);
        slot = 1;
    }
    if (rightStart - g <= x && x < rightEnd - g) {
        left = true;
        // Shifts the left half onto the right one, so that one column formula serves both.
        x += g - 1;
    }
    if (rightStart <= x && x < rightEnd) {
        // With size 36 and `RightPointsX` 600, x 520 gives 86 / 36 = 2.39, rounded to 2: slot 4 in
        // the top row, slot 3 in the bottom row. At x 627 it rounds to -1, and the limits below
        // bring slot 7 back to 6 and slot 0 to 1.
        const double columns = static_cast<double>(r + 6 - x) / s;
        const int rowHeight = BarMidY - s;
        if (TopBaseY - 1 <= y && y < TopBaseY - 1 + rowHeight) {
            const int column = 6 - core::roundHalfEven(columns);
            slot = static_cast<std::uint8_t>(column > 6 ? 6 : column);
            zone = left ? 3 : 4;
        } else if (BottomBaseY - 1 - rowHeight <= y && y < BottomBaseY - 1) {
            const int column = core::roundHalfEven(columns) + 1;
            slot = static_cast<std::uint8_t>(column < 1 ? 1 : column);
            zone = left ? 2 : 1;
        }
    }
}

std::uint8_t dieAt(int x, int y) {
    const int side = sideIndex(SideToPlay);
    for (std::uint8_t die = 1; die <= 2; ++die) {
        const int left = DieX[side][die];
        const int top = DieY[side][die];
        if (Dice[die] != 0 && x >= left && x <= left + 60 && y >= top && y <= top + 60) return die;
    }
    return 0;
}

} // namespace board

void PointHitTest(std::uint8_t& Zone, std::uint8_t& Slot) {
    board::pointAt(ClickPos[0], ClickPos[1], Zone, Slot);
}

std::uint8_t DieHitTest(bool ShowMarker, std::uint8_t DisallowMask) {
    const std::uint8_t die = board::dieAt(ClickPos[0], ClickPos[1]);
    if (die == 0) return 0;
    // A refused die leaves `SelectedDie` as it was; a mask of 0 lets both dice through.
    if ((static_cast<std::uint8_t>(LargerDieOnly) & DisallowMask) != 0) {
        ShowMessageDlg(Text(12), 0);
        return 0;
    }
    SelectedDie = die;
    if (ShowMarker) InvalidateDieMarkers();
    return die;
}

std::uint8_t CubeHitTest() {
    // Reset first, so a click that misses the cube also withdraws the flag.
    DoubleOffered = false;
    // An owner above 2 falls back to position 0, which keeps the index within 0 to 2.
    const int owner = CubeOwner <= 2 ? CubeOwner : 0;
    const int x = ClickPos[0];
    const int y = ClickPos[1];
    // Only the cube's top-left 24 x 23 pixels take the click.
    if (x < CubeX[owner] || x > CubeX[owner] + 23 || y < CubeY[owner] || y >= CubeY[owner] + 23) return 0;
    DoubleOffered = true;
    return SideToPlay;
}
