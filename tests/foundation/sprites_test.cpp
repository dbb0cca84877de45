/*
 * Checks sprite drawing pixel by pixel on small images in memory: masked and plain copying,
 * clipping, cutting a sprite out of a picture, and refusing data that is not a bitmap file. A
 * BoardCanvas points to the target image and carries a clip region, and an empty region means no
 * clipping. The drawing goes straight into the image, so the tests read their results from it.
 */
#include "foundation/sprites.h"

#include <gtest/gtest.h>

namespace {

QImage filled(int width, int height, QRgb colour) {
    // This format reads back with an alpha of FF, so the expected colours include it.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Worked by hand: XOR, AND, XOR per pixel leaves the destination under white and takes the image under
// black, whatever the colours.
TEST(DrawTransparent, PixelsUnderWhiteMaskPixelsKeepTheirValue) {
    QImage board = filled(4, 1, 0xFF123456);
    board.setPixel(2, 0, 0xFFABCDEF);
    const TMyBitmap sprite(filled(4, 1, 0xFF0F0F0F));
    QImage maskPixels = filled(4, 1, 0xFFFFFFFF);
    maskPixels.setPixel(1, 0, 0xFF000000);
    maskPixels.setPixel(3, 0, 0xFF000000);
    const TMyBitmap mask(maskPixels);

    BoardCanvas canvas{&board, {}};
    // For pixel 0, 123456 XOR 0F0F0F is 1D3B59; the white mask keeps that, and the second XOR
    // restores 123456. A black mask turns it into 0, and the second XOR leaves 0F0F0F.
    DrawTransparent(canvas, 0, 0, 4, 1, sprite, &mask, 0, 0);
    EXPECT_EQ(board.pixel(0, 0), 0xFF123456u); // white: unchanged
    EXPECT_EQ(board.pixel(1, 0), 0xFF0F0F0Fu); // black: the image
    EXPECT_EQ(board.pixel(2, 0), 0xFFABCDEFu); // white: unchanged
    EXPECT_EQ(board.pixel(3, 0), 0xFF0F0F0Fu);
}

TEST(DrawTransparent, WithoutAMaskTheAreaIsCopiedFromItsSourceCorner) {
    QImage board = filled(6, 6, 0xFF000000);
    QImage source = filled(4, 4, 0xFF112233);
    source.setPixel(1, 2, 0xFFFF0000);
    BoardCanvas canvas{&board, {}};
    // The last two numbers are the source corner, so source pixel (1, 2) lands on (3, 3). The area
    // ends at (4, 4); (2, 2) and (5, 5) lie just outside it.
    DrawTransparent(canvas, 3, 3, 2, 2, TMyBitmap(source), nullptr, 1, 2);
    EXPECT_EQ(board.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(board.pixel(4, 4), 0xFF112233u);
    EXPECT_EQ(board.pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(board.pixel(5, 5), 0xFF000000u);
}

TEST(DrawTransparent, NothingOutsideTheClipOrTheCanvasChanges) {
    QImage board = filled(8, 8, 0xFF000000);
    BoardCanvas canvas{&board, QRegion(0, 0, 4, 8)};
    // Half inside the clip, half outside; the sprite also reaches past the canvas.
    const TMyBitmap white(filled(12, 12, 0xFFFFFFFF));
    // The sprite would cover columns 2 to 13, but the clip ends at column 3, so only columns 2 and
    // 3 change.
    DrawSpriteOn(canvas, &white, nullptr, 2, 2);
    EXPECT_EQ(board.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(board.pixel(4, 3), 0xFF000000u);
    EXPECT_EQ(board.pixel(1, 3), 0xFF000000u);
}

TEST(CutSprite, TheSpriteHasItsRectangleAndItsPixels) {
    QImage picture = filled(20, 10, 0xFF000000);
    picture.setPixel(5, 3, 0xFF00FF00);
    const TMyBitmap source(picture);
    TMyBitmap sprite;
    CutSprite(source, sprite, 5, 3, 7, 4);
    EXPECT_EQ(sprite.Width(), 7);
    EXPECT_EQ(sprite.Height(), 4);
    EXPECT_EQ(sprite.image().pixel(0, 0), 0xFF00FF00u);

    int changes = 0;
    // Recutting changes both size and pixels, yet must notify once.
    sprite.OnChange = [&changes] { ++changes; };
    RecutSprite(source, sprite, 0, 0, 3, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sprite.Width(), 3);
}

TEST(TMyBitmap, OnlyABmpFileIsRead) {
    TMyBitmap bitmap(2, 2);
    EXPECT_FALSE(bitmap.LoadFromBytes("GIF89a"));
    // The signature is right here, but the data is far too short for a header.
    EXPECT_FALSE(bitmap.LoadFromBytes("BM\x10\x00"));
    EXPECT_EQ(bitmap.Width(), 2); // left as it was
}
