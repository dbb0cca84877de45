/*
 * Paints the theme's bitmaps in code: gradients and paths make the shapes, and sheets collect them
 * at fixed positions. A shape is drawn by supersampled(), which leaves its coverage in the alpha
 * channel. opaqueOver() then flattens it for a picture sheet, while maskOf() turns the same
 * coverage into black and white for the mask sheet, so picture and mask share one outline. The
 * shapes' sizes and their places on the sheets belong together: changing one means checking the
 * other. themeBitmaps() gathers the results, and splashPicture() derives from the title picture.
 */
#include "tools/themegen/artwork.h"

#include "tools/themegen/boardpicture.h"
#include "tools/themegen/textures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace themegen {

namespace {

// ---- Colours --------------------------------------------------------------------------------------------

const QColor IvoryLight(0xF7, 0xF1, 0xE3);
const QColor Ivory(0xE9, 0xDF, 0xC8);
const QColor IvoryShade(0xB9, 0xA6, 0x80);
const QColor IvoryRim(0x7D, 0x6A, 0x4A);
const QColor EbonyLight(0x74, 0x68, 0x60);
const QColor Ebony(0x35, 0x2E, 0x2B);
const QColor EbonyShade(0x17, 0x13, 0x12);
const QColor EbonyRim(0x06, 0x05, 0x05);
const QColor Gold(0xD9, 0xB2, 0x4C);
const QColor GoldDark(0x8A, 0x66, 0x1E);
const QColor Silver(0xD8, 0xDC, 0xE0);
const QColor SilverDark(0x70, 0x78, 0x80);
const QColor EdgeBlend(0x2A, 0x20, 0x18); // what a sprite's outermost pixels are blended towards

// ---- Sprite helpers -----------------------------------------------------------------------------------

constexpr int Oversample = 4;

// Draws at four times the size and scales down, so that shapes get smooth edges; the alpha channel
// says how much of each pixel the shape covers.
QImage supersampled(int width, int height, const std::function<void(QPainter&)>& draw) {
    // A 58 pixel die is painted on 232 by 232 pixels. Premultiplied alpha keeps the colour of
    // fully transparent pixels out of the average when the picture is scaled down.
    QImage big(width * Oversample, height * Oversample, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read for scaling.
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // With this scale the drawing functions work in final pixels and may use fractions of
        // them.
        painter.scale(Oversample, Oversample);
        draw(painter);
    }
    return big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// Pixels the shape covers at least `coverage` of 255: black (opaque); the rest white.
QImage maskOf(const QImage& shape, int coverage = 128) {
    // With the default threshold an alpha of 128 gives black and 127 gives white; there is no step
    // between, so a higher threshold makes the shape narrower.
    QImage mask(shape.size(), QImage::Format_RGB32);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            mask.setPixel(x, y, qAlpha(shape.pixel(x, y)) >= coverage ? 0xFF000000u : 0xFFFFFFFFu);
    return mask;
}

// Checkers sit side by side on the board: a mask that let their half-covered outer pixels through
// would show the edge colour as dark marks between two discs, so it keeps to the nearly solid part.
constexpr int CheckerCoverage = 224;

// The shape over the edge colour: where the mask lets a partly covered pixel through, it shows a
// dark rim rather than a hard step to whatever lies beneath.
QImage opaqueOver(const QImage& shape, const QColor& under = EdgeBlend) {
    QImage result(shape.size(), QImage::Format_RGB32);
    result.fill(under);
    QPainter painter(&result);
    painter.drawImage(0, 0, shape);
    return result;
}

void place(QImage& target, const QImage& picture, int x, int y) {
    QPainter painter(&target);
    // Source mode replaces the target's pixels instead of blending, so where two pictures overlap
    // on a sheet the later one wins.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, picture);
}

// The size is in pixels, not points, so the lettering does not change with the screen's
// resolution.
QFont boldFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

QFont serifFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

struct Palette {
    QColor light, base, shade, rim;
};

// Side 1 is ivory; any other value gives ebony.
Palette checkerPalette(int side) {
    return side == 1 ? Palette{IvoryLight, Ivory, IvoryShade, IvoryRim}
                     : Palette{EbonyLight, Ebony, EbonyShade, EbonyRim};
}

// ---- Checkers and slices --------------------------------------------------------------------------------

QImage checkerShape(int size, int side, int variant) {
    const Palette colours = checkerPalette(side);
    return supersampled(size, size, [&](QPainter& p) {
        // Half a pixel short of the full radius, so that the outline fits: at size 30, r is 14.5,
        // the circle is drawn at 14.0 and its 1.1 wide pen reaches 14.55, inside the 15 available.
        const double r = (size - 1) / 2.0;
        const QPointF c(size / 2.0, size / 2.0);
        // Body: lit from the top left.
        QRadialGradient body(c + QPointF(-r * 0.35, -r * 0.4), r * 1.5);
        // The gradient's centre lies about 0.53 r up and left of the middle. The far rim is
        // therefore about 1.53 r away, just past the gradient's radius of 1.5 r, and gets the full
        // shade colour.
        body.setColorAt(0.0, colours.light);
        body.setColorAt(0.45, colours.base);
        body.setColorAt(1.0, colours.shade);
        p.setPen(QPen(colours.rim, 1.1));
        p.setBrush(body);
        p.drawEllipse(c, r - 0.5, r - 0.5);
        // A faint vein of the material, different on every checker.
        p.save();
        // The clip keeps the vein off the rim line; the restore below removes it again before the
        // groove and the highlight are drawn.
        QPainterPath disc;
        disc.addEllipse(c, r - 1.5, r - 1.5);
        p.setClipPath(disc);
        // In radians, about 48 degrees from one variant to the next. Over the fifteen variants
        // used on the checker sheet no angle comes up twice.
        const double angle = variant * 0.83;
        QPen vein(side == 1 ? QColor(0xC8, 0xB8, 0x96, 70) : QColor(0x90, 0x82, 0x78, 60), 0.9);
        p.setPen(vein);
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        // The vein crosses the whole disc, from the rim opposite `angle` to the rim at `angle`;
        // the two control points lie on different sides of that line and give it its bend.
        path.moveTo(c + QPointF(std::cos(angle) * -r, std::sin(angle) * -r));
        path.cubicTo(c + QPointF(std::cos(angle + 1.2) * r * 0.5, std::sin(angle + 1.2) * r * 0.5),
                     c + QPointF(std::cos(angle - 1.4) * r * 0.4, std::sin(angle - 1.4) * r * 0.4),
                     c + QPointF(std::cos(angle) * r, std::sin(angle) * r));
        p.drawPath(path);
        p.restore();
        // The turned groove and its lit lower edge.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colours.shade.darker(115), 1.0));
        p.drawEllipse(c, r * 0.62, r * 0.62);
        p.setPen(QPen(colours.light, 0.7));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this runs from 200 to 340 degrees, along the bottom. Its radius is 0.6 more than the
        // groove's, which puts the light just outside the dark line.
        p.drawArc(QRectF(c.x() - r * 0.62 - 0.6, c.y() - r * 0.62 - 0.6, r * 1.24 + 1.2, r * 1.24 + 1.2),
                  200 * 16, 140 * 16);
        // A highlight on the rim.
        QPen shine(QColor(255, 255, 255, side == 1 ? 150 : 70), 1.2);
        p.setPen(shine);
        // From 95 to 175 degrees, the upper left quarter, on the side the body is lit from.
        p.drawArc(QRectF(c.x() - r + 1.6, c.y() - r + 1.6, 2 * r - 3.2, 2 * r - 3.2), 95 * 16, 80 * 16);
    });
}

QImage sliceShape(int width, int height, int side) {
    const Palette colours = checkerPalette(side);
    return supersampled(width, height, [&](QPainter& p) {
        QLinearGradient edge(0, 0, 0, height);
        edge.setColorAt(0.0, colours.light);
        edge.setColorAt(0.5, colours.base);
        edge.setColorAt(1.0, colours.shade);
        p.setPen(QPen(colours.rim, 0.8));
        p.setBrush(edge);
        // The half pixel inset leaves room for the outline, whose pen is centred on the edge of
        // the rectangle.
        p.drawRoundedRect(QRectF(0.5, 0.5, width - 1.0, height - 1.0), 2.5, 2.5);
        p.setPen(QPen(colours.shade, 0.5));
        p.drawLine(QPointF(2, height / 2.0), QPointF(width - 2, height / 2.0));
    });
}

// ---- Dice, pips and markers -------------------------------------------------------------------------------

QImage dieShape(int side) {
    const Palette colours = checkerPalette(side);
    // The face is left blank, since the pips are sprites of their own. The 58 pixel size is
    // repeated in the layout of the sprite and mask sheets, which reserve fixed places for it.
    return supersampled(58, 58, [&](QPainter& p) {
        QLinearGradient face(0, 0, 58, 58);
        face.setColorAt(0.0, colours.light);
        face.setColorAt(0.55, colours.base);
        face.setColorAt(1.0, colours.shade);
        p.setPen(QPen(colours.rim, 1.2));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(1, 1, 56, 56), 10, 10);
        // The bevel of the cube's edges.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, side == 1 ? 140 : 60), 1.2));
        p.drawRoundedRect(QRectF(3, 3, 52, 52), 8, 8);
        // From clear at the top to a faint black at the bottom: it darkens the lower half of the
        // face without hiding the gradient beneath.
        QLinearGradient inner(0, 0, 0, 58);
        inner.setColorAt(0.0, QColor(0, 0, 0, 0));
        inner.setColorAt(1.0, QColor(0, 0, 0, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(inner);
        p.drawRoundedRect(QRectF(5, 5, 48, 48), 7, 7);
    });
}

QImage pipShape(int side) {
    return supersampled(12, 12, [&](QPainter& p) {
        // The gradient's centre is up and left of the dot's own centre at (6, 6), which puts the
        // light on the same side as on the dice and checkers.
        QRadialGradient dot(QPointF(5, 4.5), 6);
        if (side == 1) {
            dot.setColorAt(0.0, QColor(0x55, 0x4A, 0x40));
            dot.setColorAt(1.0, QColor(0x10, 0x0C, 0x0A));
        } else {
            dot.setColorAt(0.0, IvoryLight);
            dot.setColorAt(1.0, Ivory.darker(115));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(6, 6), 4.6, 4.6);
    });
}

QImage markerShape(int side) {
    const QColor light = side == 1 ? Gold : Silver;
    const QColor dark = side == 1 ? GoldDark : SilverDark;
    // The arrow points right: its tip is at (18, 15), and the corner at (6.5, 15) cuts a notch
    // into its back.
    return supersampled(20, 30, [&](QPainter& p) {
        QPainterPath arrow;
        arrow.moveTo(3, 4);
        arrow.lineTo(18, 15);
        arrow.lineTo(3, 26);
        arrow.lineTo(6.5, 15);
        arrow.closeSubpath();
        QLinearGradient fill(0, 4, 0, 26);
        fill.setColorAt(0.0, light.lighter(120));
        fill.setColorAt(1.0, dark);
        p.setPen(QPen(dark.darker(140), 1.0));
        p.setBrush(fill);
        p.drawPath(arrow);
    });
}

// ---- Cup and cube
// -------------------------------------------------------------------------------------------

QImage cupShape() {
    // The size is two pixels less each way than the cup bitmap, which leaves a white border around
    // it.
    return supersampled(87, 118, [&](QPainter& p) {
        const QColor leather(0x6B, 0x3A, 0x1E);
        // Body: a slightly tapered cylinder, lit from the left.
        QPainterPath body;
        body.moveTo(8, 16);
        body.lineTo(14, 108);
        // The control point is not reached: the curve's lowest point is halfway between 108 and
        // 118, at y 113, which gives the cup a gently rounded foot.
        body.quadTo(43.5, 118, 73, 108);
        body.lineTo(79, 16);
        body.closeSubpath();
        QLinearGradient shade(8, 0, 79, 0);
        shade.setColorAt(0.0, leather.darker(130));
        // The brightest strip lies 28 percent of the way across, at about x 28; both edges are
        // darker, and that makes the flat shape look round.
        shade.setColorAt(0.28, leather.lighter(150));
        shade.setColorAt(0.6, leather);
        shade.setColorAt(1.0, leather.darker(190));
        p.setPen(QPen(leather.darker(250), 1.0));
        p.setBrush(shade);
        p.drawPath(body);
        // Stitched bands and the gold rims.
        p.setPen(QPen(QColor(0xE8, 0xC9, 0x8A, 150), 0.8, Qt::DashLine));
        // The sides taper from x 8 to x 14, so the lower seam starts further in than the upper one
        // to stay on the leather.
        p.drawLine(QPointF(12, 30), QPointF(75, 30));
        p.drawLine(QPointF(15, 96), QPointF(72, 96));
        QLinearGradient gold(0, 0, 87, 0);
        gold.setColorAt(0.0, GoldDark);
        gold.setColorAt(0.3, Gold.lighter(125));
        gold.setColorAt(1.0, GoldDark.darker(130));
        p.setPen(QPen(GoldDark.darker(150), 0.8));
        p.setBrush(gold);
        // Wider than the body at this height, where the left side is at about x 13.5, so the band
        // stands out by some two pixels on either side.
        p.drawRect(QRectF(11.5, 100, 64, 6));
        // The mouth: a dark ellipse inside a gold ring.
        p.drawEllipse(QRectF(5, 6, 77, 20));
        QRadialGradient mouth(QPointF(43.5, 18), 36);
        mouth.setColorAt(0.0, QColor(0x14, 0x0A, 0x05));
        mouth.setColorAt(1.0, QColor(0x3A, 0x20, 0x10));
        p.setBrush(mouth);
        p.setPen(Qt::NoPen);
        // Smaller than the gold ellipse by 4 pixels at the sides and 3 at the top and bottom; that
        // difference is the visible ring.
        p.drawEllipse(QRectF(9, 9, 69, 14));
    });
}

QImage cubeShape(const QString& label) {
    return supersampled(26, 26, [&](QPainter& p) {
        QLinearGradient face(0, 0, 26, 26);
        face.setColorAt(0.0, QColor(0xFF, 0xFC, 0xF2));
        face.setColorAt(1.0, QColor(0xD6, 0xCB, 0xB0));
        p.setPen(QPen(QColor(0x5A, 0x48, 0x30), 1.0));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(0.5, 0.5, 25, 25), 4.5, 4.5);
        p.setPen(QColor(0x2B, 0x17, 0x0C));
        // Three digits, as in "128", need the smaller size to fit the 26 pixel face.
        p.setFont(boldFont(label.size() > 2 ? 10 : 13));
        p.drawText(QRectF(0, 0, 26, 26.5), Qt::AlignCenter, label);
    });
}

// ---- Painted buttons, the frame skin and the panel picture
// ----------------------------------------------------

using IconPainter = std::function<void(QPainter&)>;

// Icons are designed on a 32 by 32 grid centred on (16, 16); the caller's painter must already be
// scaled to that grid. Button 9 has no case of its own and gets the default picture, as would any
// unknown number.
void drawIcon(QPainter& p, int number) {
    const QColor ink(0x2A, 0x1A, 0x0E);
    p.setBrush(Qt::NoBrush);
    switch (number) {
    case 1: { // take the moves back: an arrow turning back on itself
        const QPointF centre(16, 17);
        const double radius = 7.0;
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::FlatCap));
        // Starts at -40 degrees and spans 190 counter-clockwise, so it ends at 150 degrees, the
        // angle the head is computed from below. Change one and the other has to follow.
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -40 * 16,
                  190 * 16);
        // The head at the end of the arc, pointing along it.
        const double end = 150.0 * M_PI / 180.0;
        // The sine is subtracted because y grows downwards on the screen while arc angles turn
        // counter-clockwise. At 150 degrees this is about (9.9, 13.5).
        const QPointF at(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
        // The direction of travel at the arc's end, here (-0.5, 0.87): left and down.
        const QPointF along(-std::sin(end), -std::cos(end));
        const QPointF outward(std::cos(end), -std::sin(end));
        QPainterPath head;
        // The tip lies 5.5 beyond the arc's end, and the base, 8.4 wide, half a unit before it, so
        // that no gap shows between arc and head.
        head.moveTo(at + along * 5.5);
        head.lineTo(at + outward * 4.2 - along * 0.5);
        head.lineTo(at - outward * 4.2 - along * 0.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
        break;
    }
    case 2: { // double: the cube with its 2
        p.setPen(QPen(ink, 1.4));
        p.setBrush(QColor(0xFB, 0xF6, 0xEA));
        p.drawRoundedRect(QRectF(8, 8, 16, 16), 3, 3);
        p.setPen(ink);
        p.setFont(boldFont(12));
        p.drawText(QRectF(8, 8, 16, 16.5), Qt::AlignCenter, QStringLiteral("2"));
        break;
    }
    case 3: { // resign: a white flag
        p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 7), QPointF(10, 26));
        QPainterPath flag;
        flag.moveTo(11, 8);
        flag.cubicTo(16, 5, 19, 11, 24, 8);
        flag.lineTo(24, 17);
        // The lower edge runs back along the same wave as the upper one, 9 units further down, so
        // the cloth has the same height throughout.
        flag.cubicTo(19, 20, 16, 14, 11, 17);
        flag.closeSubpath();
        p.setPen(QPen(ink, 1.0));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        p.drawPath(flag);
        break;
    }
    case 4: { // stop the match: a red octagon
        QPainterPath octagon;
        for (int i = 0; i < 8; ++i) {
            // The offset of 22.5 degrees puts the corners on either side of the axes, which gives
            // flat sides at the top, bottom, left and right.
            const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
            const QPointF corner(16 + 9.5 * std::cos(a), 16 + 9.5 * std::sin(a));
            if (i == 0)
                octagon.moveTo(corner);
            else
                octagon.lineTo(corner);
        }
        octagon.closeSubpath();
        p.setPen(QPen(QColor(0x60, 0x08, 0x08), 1.0));
        p.setBrush(QColor(0xC8, 0x1E, 0x1E));
        p.drawPath(octagon);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 14.5, 10, 3));
        break;
    }
    case 5: { // chat: a speech bubble
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(6, 7, 20, 14), 5, 5);
        QPainterPath tail;
        tail.moveTo(11, 20);
        tail.lineTo(9, 26);
        tail.lineTo(16, 20);
        tail.closeSubpath();
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(0xFB, 0xF6, 0xEA));
        // Uniting the two paths removes the outline where they meet; the tail starts at y 20, just
        // inside the bubble's lower edge at 21, so they do overlap.
        p.drawPath(bubble.united(tail));
        p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 12), QPointF(22, 12));
        p.drawLine(QPointF(10, 16), QPointF(19, 16));
        break;
    }
    case 6: { // sound: a speaker and its waves
        QPainterPath speaker;
        speaker.moveTo(7, 13);
        speaker.lineTo(11, 13);
        speaker.lineTo(16, 8);
        speaker.lineTo(16, 24);
        speaker.lineTo(11, 19);
        speaker.lineTo(7, 19);
        speaker.closeSubpath();
        p.setPen(QPen(ink, 1.0));
        p.setBrush(ink);
        p.drawPath(speaker);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Both waves run from -50 to 50 degrees and so open towards the speaker on their left.
        p.drawArc(QRectF(13, 11, 8, 10), -50 * 16, 100 * 16);
        p.drawArc(QRectF(13, 7, 13, 18), -50 * 16, 100 * 16);
        break;
    }
    case 7: { // confirm the moves: a check mark
        p.setPen(QPen(QColor(0x1F, 0x6E, 0x2E), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath check;
        check.moveTo(8, 16.5);
        check.lineTo(13.5, 22);
        check.lineTo(24, 9.5);
        p.drawPath(check);
        break;
    }
    case 8: { // options: a gear
        QPainterPath gear;
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8.0;
            // Sixteen points, 22.5 degrees apart, alternate between the outer and the inner
            // radius, which makes eight teeth.
            const double radius = (i % 2 == 0) ? 10.0 : 7.4;
            const QPointF corner(16 + radius * std::cos(a), 16 + radius * std::sin(a));
            if (i == 0)
                gear.moveTo(corner);
            else
                gear.lineTo(corner);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(16, 16), 3.2, 3.2);
        p.setPen(QPen(ink, 0.8));
        p.setBrush(QColor(0x55, 0x4B, 0x40));
        // The hole is cut out, not painted over, so the button's own face shows through it.
        p.drawPath(gear.subtracted(hole));
        break;
    }
    default: { // help: a question mark in a ring
        p.setPen(QPen(ink, 1.6));
        p.setBrush(QColor(0xFB, 0xF6, 0xEA));
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.setPen(ink);
        p.setFont(boldFont(15));
        p.drawText(QRectF(6, 6, 20, 21), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

// A square wooden button with its icon; pressed, the bevel turns round and the icon sinks a pixel.
QImage buttonPicture(int size, int number, bool down) {
    return opaqueOver(supersampled(size, size, [&](QPainter& p) {
        // Comes on top of the oversampling scale, so the 32 unit design fits a button of any size;
        // a 24 pixel button is drawn at 0.75.
        p.scale(size / 32.0, size / 32.0);
        QLinearGradient face(0, 0, 0, 32);
        face.setColorAt(0.0, down ? QColor(0xB8, 0x98, 0x6A) : QColor(0xF0, 0xDB, 0xB0));
        face.setColorAt(1.0, down ? QColor(0xD9, 0xC0, 0x92) : QColor(0xC4, 0xA4, 0x72));
        p.setPen(Qt::NoPen);
        p.setBrush(face);
        p.drawRect(QRectF(0, 0, 32, 32));
        const QColor lit(0xFF, 0xF6, 0xE0);
        const QColor dark(0x5A, 0x3E, 0x22);
        p.setPen(QPen(down ? dark : lit, 2.0));
        // The pen is 2 wide and centred one unit in, so the bevel fills the outer two units of the
        // button.
        p.drawLine(QPointF(1, 31), QPointF(1, 1));
        p.drawLine(QPointF(1, 1), QPointF(31, 1));
        p.setPen(QPen(down ? lit : dark, 2.0));
        p.drawLine(QPointF(31, 1), QPointF(31, 31));
        p.drawLine(QPointF(31, 31), QPointF(1, 31));
        p.setPen(QPen(QColor(0x2A, 0x1A, 0x0E), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.2, 0.2, 31.6, 31.6));
        // Shifted after the face, bevel and outline are done, so that the icon alone moves.
        if (down) p.translate(1, 1);
        drawIcon(p, number);
    }));
}

QImage frameSkin() {
    return opaqueOver(supersampled(39, 39, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF4, 0xEE, 0xE0));
        // Fills the whole square first: this is the light colour seen inside the ring.
        p.drawRect(QRectF(0, 0, 39, 39));
        QLinearGradient wood(0, 0, 39, 39);
        wood.setColorAt(0.0, QColor(0x8A, 0x5E, 0x38));
        wood.setColorAt(1.0, QColor(0x4E, 0x30, 0x1A));
        QPainterPath ring;
        ring.addRoundedRect(QRectF(0.5, 0.5, 38, 38), 4, 4);
        QPainterPath inside;
        inside.addRoundedRect(QRectF(5.5, 5.5, 28, 28), 2, 2);
        p.setBrush(wood);
        p.setPen(QPen(QColor(0x2A, 0x18, 0x0C), 1.0));
        // Subtracting the inner rectangle leaves a wooden ring 5 pixels wide, with the centre
        // still showing the light fill.
        p.drawPath(ring.subtracted(inside));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Gold, 0.9));
        p.drawRoundedRect(QRectF(3, 3, 33, 33), 3, 3);
        p.setPen(QPen(QColor(0x30, 0x1C, 0x0E), 1.0));
        p.drawRoundedRect(QRectF(6, 6, 27, 27), 2, 2);
    }));
}

QImage panelShape() {
    return supersampled(64, 44, [&](QPainter& p) {
        // An envelope with a wax seal: a message is waiting.
        QLinearGradient paper(0, 4, 0, 40);
        paper.setColorAt(0.0, QColor(0xFF, 0xFB, 0xEE));
        paper.setColorAt(1.0, QColor(0xE3, 0xD5, 0xB4));
        p.setPen(QPen(QColor(0x6A, 0x55, 0x38), 1.2));
        p.setBrush(paper);
        p.drawRoundedRect(QRectF(6, 6, 52, 33), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        QPainterPath flap;
        flap.moveTo(7, 7.5);
        flap.lineTo(32, 26);
        flap.lineTo(57, 7.5);
        // The path is left open and the brush is off, so this draws the two slanting edges of the
        // flap and no line across the top.
        p.drawPath(flap);
        p.drawLine(QPointF(7, 38), QPointF(25, 22));
        p.drawLine(QPointF(57, 38), QPointF(39, 22));
        QRadialGradient wax(QPointF(30.5, 24.5), 7);
        wax.setColorAt(0.0, QColor(0xE0, 0x40, 0x34));
        wax.setColorAt(1.0, QColor(0x80, 0x12, 0x10));
        p.setPen(QPen(QColor(0x60, 0x0C, 0x0A), 0.8));
        p.setBrush(wax);
        // Drawn last and centred on (32, 26), the point of the flap, so that the seal hides where
        // the lines meet.
        p.drawEllipse(QPointF(32, 26), 6, 6);
    });
}

// ---- The seven bitmaps
// ------------------------------------------------------------------------------------------

QImage titlePicture() {
    QImage image = walnut(QSize(640, 480), 11, true).convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Darkens the wood increasingly towards the bottom. It goes on before the checkers and the
    // lettering, which keep their full brightness.
    QLinearGradient veil(0, 0, 0, 480);
    veil.setColorAt(0.0, QColor(0, 0, 0, 40));
    veil.setColorAt(1.0, QColor(0, 0, 0, 140));
    p.fillRect(image.rect(), veil);
    for (int i = 0; i < 5; ++i) {
        const QImage white = checkerShape(60, 1, i);
        const QImage black = checkerShape(60, 2, i);
        // The two stacks mirror each other about the middle at x 320: the white one climbs to the
        // right, the black one to the left, 8 pixels across and 14 up for each checker. Later
        // checkers overlap earlier ones.
        p.drawImage(120 + i * 8, 300 - i * 14, white);
        p.drawImage(460 - i * 8, 300 - i * 14, black);
    }
    p.setFont(serifFont(72));
    p.setPen(QColor(0, 0, 0, 160));
    // The shadow, three pixels right and down of the gold lettering, has to be drawn first to lie
    // beneath it.
    p.drawText(QRect(3, 123, 640, 100), Qt::AlignCenter, QStringLiteral("Brevalune"));
    p.setPen(Gold.lighter(115));
    p.drawText(QRect(0, 120, 640, 100), Qt::AlignCenter, QStringLiteral("Brevalune"));
    p.setFont(serifFont(20));
    p.setPen(QColor(0xF0, 0xE4, 0xC8));
    p.drawText(QRect(0, 215, 640, 40), Qt::AlignCenter, QStringLiteral("Backgammon"));
    return image;
}

} // namespace

QImage splashPicture() {
    // The title picture at half size, framed by a thin gold line: what shows while the program starts.
    QImage image = titlePicture().scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&image);
    p.setPen(Gold);
    // A one pixel outline covers one pixel more than the rectangle's width and height, so without
    // the -1 the right and bottom lines would fall outside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(0x40, 0x24, 0x10));
    p.drawRect(image.rect().adjusted(1, 1, -2, -2));
    return image;
}

namespace {

// Lays out the sprite sheet at fixed coordinates; the code that cuts sprites out has to use the
// same ones. The white fill shows wherever nothing is placed.
QImage sprites(const ThemeSpec& t) {
    QImage image(400, 260, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int side = 1; side <= 2; ++side) {
        const QImage die = opaqueOver(dieShape(side));
        // The dice of side 1 lie in the lower band and those of side 2 in the upper one, with the
        // same picture at x 1 and x 151.
        const int y = side == 1 ? 101 : 1;
        place(image, die, 1, y);
        place(image, die, 151, y);
        place(image, opaqueOver(markerShape(side)), side == 1 ? 1 : 151, 221);
        // Blended over the colour of the die's face instead of the dark edge colour, so a pip's
        // soft border melts into the die. The columns are the reverse of the markers': side 1 is
        // on the right.
        place(image, opaqueOver(pipShape(side), side == 1 ? Ivory : Ebony), side == 1 ? 151 : 1, 201);
    }
    // Two sets of the nine painted buttons: up at x 254, down at x 332; buttons 3 and 9 one column on.
    constexpr std::array<int, 10> buttonY = {0, 102, 34, 34, 0, 136, 170, 68, 204, 0};
    // buttonY is indexed by the button's number, so its entry 0 is a filler. Buttons 2 and 3 share
    // the row at 34, and 4 and 9 the row at 0, which is why 3 and 9 move to the second column.
    // That column starts 33 pixels on, so a larger ButtonSize would make neighbours overlap.
    for (int number = 1; number <= 9; ++number) {
        const int column = number == 3 || number == 9 ? 33 : 0;
        place(image, buttonPicture(t.ButtonSize, number, false), 254 + column, buttonY[number]);
        place(image, buttonPicture(t.ButtonSize, number, true), 332 + column, buttonY[number]);
    }
    place(image, frameSkin(), 75, 100);
    // Uses the same cream as the inside of the frame skin, so partly covered edge pixels blend
    // into that colour.
    place(image, opaqueOver(panelShape(), QColor(0xF4, 0xEE, 0xE0)), 71, 0);
    return image;
}

QImage cupBitmap() {
    QImage image(89, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The offset of one pixel centres the 87 by 118 cup in the bitmap.
    place(image, opaqueOver(cupShape()), 1, 1);
    return image;
}

QImage cubeFaces(const ThemeSpec& t) {
    constexpr std::array<const char*, 8> labels = {"64", "2", "4", "8", "16", "32", "64", "128"};
    // Eight faces need seven steps and the width of the last face. From face 1 on, face i shows 2
    // to the power i, so face 3 is "8"; face 0 shows "64", as face 6 does.
    QImage image(7 * t.CubeFaceStep + 26, 26, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 8; ++i)
        place(image, opaqueOver(cubeShape(QString::fromLatin1(labels[static_cast<std::size_t>(i)]))),
              t.CubeFaceStep * i, 0);
    return image;
}

QImage checkers(const ThemeSpec& t) {
    const int s = t.CheckerSize;
    // The height ends exactly with the slices, which are SliceHeight - 2 tall. The ebony column is
    // 37 pixels wide, so a CheckerSize above that would run into the ivory one.
    QImage image(37 + s, t.SliceSourceY + t.SliceHeight - 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 15; ++i) {
        // The row number is also the variant, so the fifteen checkers of a side have different
        // veins.
        place(image, opaqueOver(checkerShape(s, 1, i)), 37, i * s);
        place(image, opaqueOver(checkerShape(s, 2, i)), 0, i * s);
    }
    // Drawn after the checkers and replacing what lies there, so SliceSourceY must be at least 15
    // * CheckerSize or the slices cut into the last rows.
    place(image, opaqueOver(sliceShape(s - 1, t.SliceHeight - 2, 1)), 37, t.SliceSourceY);
    place(image, opaqueOver(sliceShape(s - 1, t.SliceHeight - 2, 2)), 0, t.SliceSourceY);
    return image;
}

QImage masks(const ThemeSpec& t) {
    const int s = t.CheckerSize;
    // The slice mask starts at y 261 and is SliceHeight - 2 tall, so it ends at the sheet's lower
    // edge: a SliceHeight of 12 gives a sheet 271 pixels high.
    QImage image(226, std::max(251, 261 + t.SliceHeight - 2), QImage::Format_RGB32);
    image.fill(Qt::white);
    // One mask serves both sides, because a side changes a shape's colours but not its outline.
    // The same functions draw picture and mask, so a change of outline reaches both.
    place(image, maskOf(dieShape(1)), 1, 0);
    // Variant 0 stands for all of them: the vein lies on the opaque body and does not change the
    // coverage.
    place(image, maskOf(checkerShape(s, 1, 0), CheckerCoverage), 0, 101);
    place(image, maskOf(sliceShape(s - 1, t.SliceHeight - 2, 1), CheckerCoverage), 0, 261);
    place(image, maskOf(panelShape()), 0, 142);
    place(image, maskOf(pipShape(1)), 1, 201);
    place(image, maskOf(cupShape()), 137, 1);
    // The label lies within the opaque face, so this one mask fits every value of the cube.
    place(image, maskOf(cubeShape(QStringLiteral("64"))), 148, 145);
    // The marker masks sit at the coordinates the markers have on the sprite sheet, one for each
    // side.
    place(image, maskOf(markerShape(1)), 1, 221);
    place(image, maskOf(markerShape(2)), 151, 221);
    return image;
}

} // namespace

// The bitmaps are told apart by their position in the array alone, so the order here must match
// what the callers expect. The title and the cup do not depend on the spec. Every call paints
// everything anew, and the lettering needs a running QGuiApplication, as fonts do in Qt.
std::array<QImage, 7> themeBitmaps(const ThemeSpec& spec) {
    return {titlePicture(),  boardPicture(spec), sprites(spec), cupBitmap(),
            cubeFaces(spec), checkers(spec),     masks(spec)};
}

} // namespace themegen
