/*
 * Draws bitmaps onto a canvas, optionally through a mask, and cuts sprites out of larger pictures.
 * Pictures enter through the constructors, setImage or LoadFromBytes, where they are brought to
 * 32-bit pixels, and the drawing code relies on that when it walks raw rows. DrawSpriteOn draws a
 * whole sprite through DrawTransparent, which limits its work to the area BoardCanvas::drawable
 * allows.
 */
#include "foundation/sprites.h"

#include <QByteArray>

#include <algorithm>

namespace {

constexpr QRgb Opaque = 0xFF000000u;

// A null image is passed through unconverted, so Empty() still recognises it.
QImage asRgb32(QImage image) {
    return image.isNull() || image.format() == QImage::Format_RGB32
               ? image
               : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TMyBitmap::TMyBitmap(int width, int height) : m_image(width, height, QImage::Format_RGB32) {
    m_image.fill(Qt::black);
}

TMyBitmap::TMyBitmap(QImage image) : m_image(asRgb32(std::move(image))) {}

void TMyBitmap::setImage(QImage image) {
    m_image = asRgb32(std::move(image));
    if (OnChange) OnChange();
}

bool TMyBitmap::LoadFromBytes(std::string_view bytes) {
    // A BMP file begins with "BM"; anything else is refused before the decoder sees it.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    // Decoded into a local image, so a failed decode leaves the present picture alone. The byte
    // array refers to the caller's memory without copying it, which is enough because decoding
    // ends within this call.
    QImage image;
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!image.loadFromData(data, "BMP") || image.isNull()) return false;
    setImage(std::move(image));
    return true;
}

QRegion BoardCanvas::drawable() const {
    const QRegion whole(image ? image->rect() : QRect());
    return clip.isEmpty() ? whole : clip.intersected(whole);
}

void DrawTransparent(BoardCanvas& DC, int X, int Y, int W, int H, const TMyBitmap& Image,
                     const TMyBitmap* Mask, int SrcX, int SrcY) {
    if (!DC.image || Image.Empty() || W <= 0 || H <= 0) return;
    // The destination rectangle, cut to where the image (and the mask) have pixels.
    QRect area(X, Y, W, H);
    // Source pixel (SrcX, SrcY) lands on (X, Y), so the image's own corner lies at (X - SrcX, Y -
    // SrcY). After these cuts no row or column index below can leave the source or the mask.
    area &= QRect(X - SrcX, Y - SrcY, Image.Width(), Image.Height());
    if (Mask) area &= QRect(X, Y, Mask->Width(), Mask->Height());
    QImage& target = *DC.image;
    const QImage& source = Image.image();
    for (const QRect& part : DC.drawable().intersected(area)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            // Rows are accessed as QRgb, so the canvas image must have 32-bit pixels too.
            auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
            const auto* img = reinterpret_cast<const QRgb*>(source.constScanLine(y - Y + SrcY));
            const auto* msk =
                Mask ? reinterpret_cast<const QRgb*>(Mask->image().constScanLine(y - Y)) : nullptr;
            for (int x = part.left(); x <= part.right(); ++x) {
                const QRgb pixel = img[x - X + SrcX];
                if (!msk) {
                    dst[x] = pixel | Opaque;
                    continue;
                }
                // With destination 102030 and image 405060 the XOR gives 507050. A black mask
                // turns that into 0 and the last XOR yields 405060; a white mask keeps it and the
                // last XOR restores 102030.
                QRgb value = dst[x] ^ pixel;
                value &= msk[x - X];
                value ^= pixel;
                dst[x] = value | Opaque;
            }
        }
    }
}

void DrawSpriteOn(BoardCanvas& Canvas, const TMyBitmap* Sprite, const TMyBitmap* Mask, int X, int Y) {
    if (!Sprite || Sprite->Empty()) return;
    DrawTransparent(Canvas, X, Y, Sprite->Width(), Sprite->Height(), *Sprite, Mask, 0, 0);
}

void CutSprite(const TMyBitmap& Source, TMyBitmap& Sprite, int X, int Y, int W, int H) {
    // The whole object is replaced, so an OnChange handler set on Sprite is lost; RecutSprite
    // keeps the handler and runs it. Parts of the rectangle outside Source come out black.
    Sprite = TMyBitmap(Source.image().copy(X, Y, W, H));
}

void RecutSprite(const TMyBitmap& Source, TMyBitmap& Sprite, int X, int Y, int W, int H) {
    Sprite.setImage(Source.image().copy(X, Y, W, H));
}

void CutSpriteNoPalette(const TMyBitmap& Source, TMyBitmap& Sprite, int X, int Y, int W, int H) {
    CutSprite(Source, Sprite, X, Y, W, H);
}
