#pragma once

// Drawing the pieces of the board: checkers on the points and the bars, the borne-off slices in the
// trays, the dice with their pips and the selected-die marker, the cup, the doubling cube and the point
// numbers, all as sprites through their masks on the board paint box; and the rectangles that each
// change invalidates, so that the board is composed again there from its picture and `PaintBoard`.
//
// Every routine draws from the shared game variables (`Checkers`, the dice, the cube, `SideToPlay`,
// `GameState`, the counters) and copes with any values they may hold: nothing outside the known
// ranges is drawn, and nothing is drawn outside the board's image.

#include "engine/board.h"
#include "foundation/sprites.h"

#include <cstdint>
#include <string>

struct BoardSprites;

// The paint handler of the board paint box: the pieces over the board picture, in the part of the
// board being composed.
void PaintBoard();

void DrawChecker(const CheckerRec& Rec);
void DrawCheckerOn(BoardCanvas& Canvas, const CheckerRec& Rec);
// Checkers on the points and the bars, the lower ones first so that higher checkers cover them.
void DrawAllCheckers();
// The same onto another canvas, then the cube.
void DrawAllCheckersOn(BoardCanvas& Canvas);

void DrawTray(std::uint8_t Side);
// One die; nothing for a value of 0. Values 1 to 7 show their pips.
void DrawDie(std::uint8_t Side, std::uint8_t Die, std::uint8_t Value, bool Marked);
// The dice of the side to play; after a double, the dice still to be played and the count of steps left.
void DrawDice();
void DrawCube();
void DrawCup();
void DrawCupAndLabels();
void DrawPointNumbers();

void InvalidateChecker(const CheckerRec& Rec);
void InvalidateDie(std::uint8_t Side, std::uint8_t Die);
void InvalidateDice();
void InvalidateDieMarkers();
void InvalidateDoubleCount();
void InvalidateCube();
void InvalidateCup();
void InvalidateCupTall();
void InvalidateNumberBands();

namespace board {

// The sprites of the current theme; nullptr before the main window has them.
const BoardSprites* sprites();

// The cube face of a cube value: 1 for 1, 2 for 2, ... 8 for 128; values past the last face show it.
int cubeFace(std::uint16_t value);

// The pip cells (column, row of a 3 x 3 grid) of a die value; none outside 1..7.
struct PipCell {
    int column, row;
};
int pipCells(int value, PipCell (&cells)[7]);

// "%d" in Text replaced by the numbers in order ("%%" is a percent sign); a text from a data file is
// never handed to printf.
std::string formatIntegers(const std::string& text, int first, int second);

} // namespace board
