#pragma once

// The pictures of a board theme, drawn from its values: the seven bitmaps of the theme's archive, in
// their order. Every sprite sits at the rectangle where the board cuts it; every mask is black where
// its sprite is opaque and white elsewhere.

#include "tools/themegen/themes.h"

#include <QImage>

#include <array>

namespace themegen {

// 0 title picture, 1 empty board, 2 dice, markers, pips, buttons, frame skin and panel picture,
// 3 cup, 4 cube faces, 5 checkers and tray slices, 6 masks.
std::array<QImage, 7> themeBitmaps(const ThemeSpec& spec);
// The start-up picture of the main window, the same for every theme.
QImage splashPicture();

} // namespace themegen
