#pragma once

// Board bitmaps and masked drawing. Every board sprite, mask and picture is a `TMyBitmap`: a true-colour
// image (this platform has no palettes, so the palette of the board picture that sprites once took
// over has nothing left to carry). A mask has its sprite's size: black where the sprite is opaque,
// white where what lies under it shows through.
//
// Drawing goes to a `BoardCanvas`: an off-screen image and the part of it that may change. While the
// board is composed that part is the region being composed, so a sprite never paints over a neighbour
// that is not drawn again.

#include <QImage>
#include <QRegion>

#include <functional>
#include <string_view>

class TMyBitmap {
public:
    TMyBitmap() = default;
    TMyBitmap(int width, int height);
    explicit TMyBitmap(QImage image);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isNull(); }

    const QImage& image() const { return m_image; }
    // Replaces the picture; a control showing it is told (OnChange).
    void setImage(QImage image);
    // Reads one complete BMP file (file header, info header, colour table, pixels); false, and the
    // bitmap left as it was, when the bytes do not hold one.
    bool LoadFromBytes(std::string_view bytes);
    void Free() { m_image = QImage(); }

    // Runs after the picture changed through setImage or LoadFromBytes.
    std::function<void()> OnChange;

private:
    QImage m_image; // always Format_RGB32 when not empty
};

// An image to draw on and the part of it that may change; an empty clip means the whole image.
struct BoardCanvas {
    QImage* image = nullptr;
    QRegion clip;

    // The area drawing may change: the clip, cut to the image.
    QRegion drawable() const;
};

// Draws the W x H area of Image from (SrcX, SrcY) onto the canvas at (X, Y). With a mask (read from
// its corner 0, 0): destination XOR image, AND mask, XOR image, so that destination pixels under white
// mask pixels keep their value and those under black mask pixels take the image's. Without a mask
// (nullptr): a plain copy.
void DrawTransparent(BoardCanvas& DC, int X, int Y, int W, int H, const TMyBitmap& Image,
                     const TMyBitmap* Mask, int SrcX, int SrcY);
// The whole sprite through its mask at (X, Y); nothing for an empty or missing sprite.
void DrawSpriteOn(BoardCanvas& Canvas, const TMyBitmap* Sprite, const TMyBitmap* Mask, int X, int Y);

// Sprite := a new W x H bitmap holding the rectangle (X, Y, W, H) of Source.
void CutSprite(const TMyBitmap& Source, TMyBitmap& Sprite, int X, int Y, int W, int H);
// The same into an existing bitmap, which takes the size W x H (its change handler runs).
void RecutSprite(const TMyBitmap& Source, TMyBitmap& Sprite, int X, int Y, int W, int H);
// As CutSprite, for masks. (Sprites once took over the board picture's palette and masks did not;
// true-colour bitmaps have none, so both cut the same way.)
void CutSpriteNoPalette(const TMyBitmap& Source, TMyBitmap& Sprite, int X, int Y, int W, int H);
