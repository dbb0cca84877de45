#pragma once

// The empty board: the theme's picture under the pieces, BoardOffsetX + 800 by 600 pixels.

#include "tools/themegen/themes.h"

#include <QImage>

namespace themegen {

QImage boardPicture(const ThemeSpec& spec);

} // namespace themegen
