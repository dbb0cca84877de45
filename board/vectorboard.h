#pragma once

// The board drawn with lines, ellipses and text into a rectangle of any canvas (an image, a widget, a
// printer page), for printing, the print preview, the bitmap export and the match view. Every element
// is placed by fractions of the rectangle, so one drawing serves a small preview and a printer page;
// checkers, dice and the cube keep their shape whatever the rectangle's proportions. Black and white
// with two greys, so that it prints well. `Display/Inverse` mirrors the board left to right.
//
// The renderers keep no state between calls; the painter is left with the last pen, brush and font
// size used, and its font face is the caller's choice.

#include "engine/board.h"

#include <cstdint>

class QPainter;

// Set by the print dialog and read here: the fill of side 2's checkers and of the dice pips, black
// (0) or grey (0x808080, to save ink); whether a bitmap is being exported, and whether the exported
// bitmap's dark points are solid silver (else hatched diagonally).
extern std::uint32_t PrintDarkColour;
extern bool BitmapExportActive;
extern bool ExportGreyPoints;

inline constexpr std::uint32_t PrintBlack = 0x000000;
inline constexpr std::uint32_t PrintGrey = 0x808080;

// The position the match view shows: checker records 1..30, the cube and the side to move.
struct PreviewPosition {
    CheckerTable Checkers{};
    std::uint16_t CubeValue = 1;
    std::uint8_t CubeOwner = 0;
    std::uint8_t SideToPlay = 1;
};

// The game in progress: `Checkers`, the cube, the side to play, its dice (or its cup) while a turn
// is being played.
void RenderBoard(QPainter& Canvas, int Left, int Top, int Width, int Height);

// The match view's variant: the given position, the cup of the side to move and never dice, points
// filled solid, side 2's checkers always black.
void RenderPreviewBoard(QPainter& Canvas, const PreviewPosition& Position, int Left, int Top, int Width,
                        int Height);
