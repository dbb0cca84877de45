/*
 * Cuts the theme's archive bitmaps into board sprites and masks by way of a table: a bitmap number
 * selects a list of source rectangles and targets, the whole list is checked against the bitmap's
 * size, and only then is anything cut. The rectangles mix fixed pixel positions with sizes from
 * the theme, so the geometry must belong to the theme whose bitmap is passed in. The `created`
 * flag links cutting to freeing: a successful cut sets it, and freeing does nothing without it.
 */
#include "board/boardsprites.h"

#include <QRect>

#include <vector>

namespace {

// The target points into the caller's sprites or frame skin, so a list must not outlive the call
// it was built for. `recut` is tested before `mask`.
struct Cut {
    TMyBitmap* target;
    QRect rect;
    bool mask;
    bool recut = false;
};

// The x and y of painted button n's pictures in the up set; the down set lies 78 pixels further right.
constexpr std::array<int, 10> ButtonPictureY = {0, 102, 34, 34, 0, 136, 170, 68, 204, 0};
// Buttons 2 and 3 share y 34 and buttons 4 and 9 share y 0; the second column at 287 keeps them
// apart. Button 3 is cut at (287, 34) when up and at (365, 34) when down.
int buttonPictureX(int button) {
    return button == 3 || button == 9 ? 287 : 254;
}

std::vector<Cut> cutsOf(int number, const SpriteGeometry& g, BoardSprites& s, TMyBitmap& frameSkin) {
    const int size = g.checkerSize;
    const int sliceHeight = g.sliceHeight - 2;
    std::vector<Cut> cuts;
    switch (number) {
    case 2:
        cuts = {{&s.DieFaces[1][1], {1, 101, 58, 58}, false}, {&s.DieFaces[1][2], {151, 101, 58, 58}, false},
                {&s.DieFaces[2][1], {1, 1, 58, 58}, false},   {&s.DieFaces[2][2], {151, 1, 58, 58}, false},
                {&s.DieMarkers[1], {1, 221, 20, 30}, false},  {&s.DieMarkers[2], {151, 221, 20, 30}, false},
                {&s.Pips[1], {151, 201, 12, 12}, false},      {&s.Pips[2], {1, 201, 12, 12}, false},
                {&frameSkin, {75, 100, 39, 39}, false, true}, {&s.DestinationMarker, {0, 0, 10, 10}, false},
                {&s.PanelPicture, {71, 0, 64, 44}, false}};
        for (int button = 1; button <= 9; ++button) {
            const int y = ButtonPictureY[static_cast<std::size_t>(button)];
            cuts.push_back({&s.ButtonPictures[0][static_cast<std::size_t>(button)],
                            {buttonPictureX(button), y, g.buttonSize, g.buttonSize},
                            false});
            cuts.push_back({&s.ButtonPictures[1][static_cast<std::size_t>(button)],
                            {buttonPictureX(button) + 78, y, g.buttonSize, g.buttonSize},
                            false});
        }
        break;
    case 3:
        cuts = {{&s.Cup, {1, 1, 87, 118}, false}};
        break;
    case 4:
        for (int face = 1; face <= 8; ++face)
            cuts.push_back({&s.CubeFaces[static_cast<std::size_t>(face)],
                            {g.cubeFaceStep * (face - 1), 0, 26, 26},
                            false});
        break;
    case 5:
        // Two columns of fifteen records: with a checker size of 36, record 3 lies at (37, 72) and
        // record 18 at (0, 72).
        for (int record = 1; record <= 15; ++record)
            cuts.push_back({&s.Checkers[static_cast<std::size_t>(record)],
                            {37, (record - 1) * size, size, size},
                            false});
        for (int record = 16; record <= 30; ++record)
            cuts.push_back({&s.Checkers[static_cast<std::size_t>(record)],
                            {0, (record - 16) * size, size, size},
                            false});
        cuts.push_back({&s.Checkers[31], {37, g.sliceSourceY, size - 1, sliceHeight}, false});
        cuts.push_back({&s.Checkers[32], {0, g.sliceSourceY, size - 1, sliceHeight}, false});
        break;
    case 6:
        // Each mask repeats the width and height of the sprites it goes with in the other bitmaps,
        // so a size changed in one place has to change in both.
        cuts = {{&s.DieMask, {1, 0, 58, 58}, true},
                {&s.CheckerMask, {0, 101, size, size}, true},
                {&s.SliceMask, {0, 261, size - 1, sliceHeight}, true},
                {&s.PanelMask, {0, 142, 64, 44}, true},
                {&s.PipMask, {1, 201, 12, 12}, true},
                {&s.CupMask, {137, 1, 87, 118}, true},
                {&s.CubeMask, {148, 145, 26, 26}, true},
                {&s.MarkerMasks[1], {1, 221, 20, 30}, true},
                {&s.MarkerMasks[2], {151, 221, 20, 30}, true}};
        break;
    // An empty list has nothing to check or cut, so such a number still counts as success.
    default:
        break;
    }
    return cuts;
}

} // namespace

SpriteGeometry SpriteGeometryOf(const ThemeDescription& d) {
    return {d.values[4], d.values[42], d.values[43], d.values[47], d.values[38]};
}

SpriteGeometry CurrentSpriteGeometry() {
    return {CheckerSize, SliceHeight, SliceSourceY, ButtonSize, CubeFaceStep};
}

std::optional<std::string> CutThemeSprites(int number, const TMyBitmap& bitmap,
                                           const SpriteGeometry& geometry, BoardSprites& sprites,
                                           TMyBitmap& frameSkin) {
    const std::vector<Cut> cuts = cutsOf(number, geometry, sprites, frameSkin);
    const QRect inside(0, 0, bitmap.Width(), bitmap.Height());
    // A zero or negative size from the theme counts as empty and is refused. The cup at (1, 1), 87
    // x 118, needs a bitmap of at least 88 x 119.
    for (const Cut& cut : cuts)
        if (cut.rect.isEmpty() || !inside.contains(cut.rect))
            return "bitmap " + std::to_string(number) + " is " + std::to_string(bitmap.Width()) + " x " +
                   std::to_string(bitmap.Height()) + " pixels, too small for its sprites";
    for (const Cut& cut : cuts) {
        const QRect& r = cut.rect;
        if (cut.recut)
            RecutSprite(bitmap, *cut.target, r.x(), r.y(), r.width(), r.height());
        else if (cut.mask)
            CutSpriteNoPalette(bitmap, *cut.target, r.x(), r.y(), r.width(), r.height());
        else
            CutSprite(bitmap, *cut.target, r.x(), r.y(), r.width(), r.height());
    }
    sprites.created = true;
    return std::nullopt;
}

void FreeBoardSprites(BoardSprites& sprites) {
    if (!sprites.created) return;
    // The fresh value also clears `created`, so a second call returns at once.
    sprites = BoardSprites{};
}
