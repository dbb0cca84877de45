#pragma once

// Every sprite and mask of the board theme, cut from the archive's bitmaps at their rectangles. The
// main window owns them; they live until a new theme replaces them or the window is destroyed.
// Arrays by side have entry 0 unused; the cube faces are 1..8 (values 1, 2, 4 .. 128, face 1 showing
// 64); the checker sprites are those of the checker records 1..30, with the two tray slices as 31 and
// 32. Every sprite but the masks would once have taken the board picture's palette.

#include "board/boardgeometry.h"
#include "foundation/sprites.h"

#include <array>
#include <optional>
#include <string>

struct BoardSprites {
    bool created = false;

    std::array<std::array<TMyBitmap, 3>, 3> DieFaces; // [side][die]
    std::array<TMyBitmap, 3> DieMarkers;              // the selected-die markers
    std::array<TMyBitmap, 3> Pips;
    std::array<std::array<TMyBitmap, 10>, 2> ButtonPictures; // [0 up, 1 down][button 1..9]
    TMyBitmap DestinationMarker;                             // only a save buffer of its size
    TMyBitmap PanelPicture;                                  // the new-message icon
    TMyBitmap Cup;
    std::array<TMyBitmap, 9> CubeFaces;
    std::array<TMyBitmap, 33> Checkers;

    TMyBitmap DieMask;
    TMyBitmap CheckerMask;
    TMyBitmap SliceMask;
    TMyBitmap PanelMask;
    TMyBitmap PipMask;
    TMyBitmap CupMask;
    TMyBitmap CubeMask;
    std::array<TMyBitmap, 3> MarkerMasks;
};

// The values of the theme that the sprites' rectangles depend on.
struct SpriteGeometry {
    int checkerSize = 0;
    int sliceHeight = 0;
    int sliceSourceY = 0;
    int buttonSize = 0;
    int cubeFaceStep = 0;
};
SpriteGeometry SpriteGeometryOf(const ThemeDescription& description);
SpriteGeometry CurrentSpriteGeometry();

// Cuts the sprites of archive bitmap `number` (2 to 6). The skin of the main window's frame is cut into
// its existing bitmap. A reason, and nothing cut, when a rectangle does not lie inside the bitmap.
std::optional<std::string> CutThemeSprites(int number, const TMyBitmap& bitmap,
                                           const SpriteGeometry& geometry, BoardSprites& sprites,
                                           TMyBitmap& frameSkin);

// Frees every sprite (only when they were created).
void FreeBoardSprites(BoardSprites& sprites);
