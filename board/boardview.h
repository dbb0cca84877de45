#pragma once

// Where the pieces of the board are and what lies under a mouse position: the screen anchor of a
// checker record, the corner of its sprite, the top checker of a point, and the hit tests of the
// points, the dice and the cube. Everything is in board coordinates (those of the board paint box) and
// follows the theme's geometry and the `Display/Inverse` setting, which mirrors the points and the
// trays but not the bar, the dice, the cup or the cube.

#include "engine/board.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

// The anchor of a checker of the given zone, slot, stack and side (see the placement of the sprite
// below). Stacks of more than five start again from the base, a quarter checker further inside for each
// group of five.
void SlotScreenPos(std::uint8_t Zone, std::uint8_t Slot, std::uint8_t Stack, std::uint8_t Side, int& X,
                   int& Y);

// Index 1..30 of the highest checker (largest Stack; the later record on equal Stack) of the zone and
// slot; 0 when there is none.
std::uint8_t TopCheckerAt(std::uint8_t Zone, std::uint8_t Slot);

// The point under `ClickPos`; 0 and 0 when there is none. A click between the two halves is the bar of
// the side to play.
void PointHitTest(std::uint8_t& Zone, std::uint8_t& Slot);

// 1 or 2 when `ClickPos` lies on a die of the side to play that is still to be used, else 0. A hit
// selects that die (and redraws the markers when ShowMarker is set), unless `LargerDieOnly` shares a
// bit with DisallowMask: then a note says that the larger die must be played, and nothing is taken.
std::uint8_t DieHitTest(bool ShowMarker, std::uint8_t DisallowMask);

// `SideToPlay` when `ClickPos` lies on the cube, else 0; `DoubleOffered` is set on a hit and cleared
// otherwise.
std::uint8_t CubeHitTest();

namespace board {

// The top-left corner of a checker's sprite: 14 pixels left of its anchor, and for the bottom points
// 30 pixels above it (the sprite then reaches down to the point's base).
QPoint checkerCorner(std::uint8_t Zone, std::uint8_t Slot, std::uint8_t Stack, std::uint8_t Side);
QPoint checkerCorner(const CheckerRec& rec);
// The square a checker's sprite covers.
QRect checkerRect(const CheckerRec& rec);

// The point under a board position, as PointHitTest answers it for `ClickPos`.
void pointAt(int x, int y, std::uint8_t& zone, std::uint8_t& slot);

// 1 or 2 when a board position lies on a die of the side to play that is still to be used, else 0.
std::uint8_t dieAt(int x, int y);

// A side number that can index the arrays by side: 1 or 2 as given, anything else 1.
inline std::uint8_t sideIndex(int side) {
    return side == 2 ? 2 : 1;
}

} // namespace board
