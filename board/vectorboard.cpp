#include "board/vectorboard.h"

#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/texttable.h"
#include "platform/cp1252.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

std::uint32_t PrintDarkColour = PrintBlack;
bool BitmapExportActive = false;
bool ExportGreyPoints = false;

namespace {

constexpr double PointWidth = 0.32 / 6;

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Black(0, 0, 0);
const QColor Silver(0xC0, 0xC0, 0xC0);

QColor colourOf(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// What one drawing shows, from the live game or from the match view.
struct Scene {
    const CheckerTable& checkers;
    std::uint16_t cubeValue;
    std::uint8_t cubeOwner;
    std::uint8_t sideToPlay;
    std::uint8_t die1, die2;
    std::uint8_t gameState;
    std::uint8_t movesThisTurn;
    bool preview; // the match view: filled points, black checkers, always the cup
};

// A rectangle given by two corners in any order, its right and bottom edges excluded as the drawing
// calls of the board's geometry count them.
QRect spanOf(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

class VectorBoard {
public:
    VectorBoard(QPainter& canvas, int left, int top, int width, int height)
        : m_canvas(canvas), m_left(left), m_top(top), m_width(width), m_height(height),
          m_aspect(width > 0 ? static_cast<double>(height) / width : 1.0),
          m_inverse(Settings.Display.Inverse) {
        if (m_aspect <= 0) m_aspect = 1.0;
    }

    void draw(const Scene& scene) {
        m_canvas.setRenderHint(QPainter::Antialiasing, false);
        useBrush(White);
        m_canvas.setPen(Black);
        rectangle(area(0.1, 0.1, 0.9, 0.9));

        fitFontToHeight(0.1);
        const QString top = platform::toUi(Text(4));
        const QString bottom = platform::toUi(Text(3));
        const std::pair<QRect, const QString&> corners[] = {{area(0, 0, 0.15, 0.15), top},
                                                            {area(0.85, 0, 1.0, 0.15), top},
                                                            {area(0, 0.85, 0.15, 1.0), bottom},
                                                            {area(0.85, 0.85, 1.0, 1.0), bottom}};
        for (const auto& [corner, text] : corners)
            label(corner, text);

        // The board again over what the labels painted on its corners: their overlap with the board
        // is all that changed since it was filled.
        const QRect board = area(0.1, 0.1, 0.9, 0.9);
        useBrush(White);
        for (const auto& [corner, text] : corners)
            m_canvas.fillRect(corner & board, White);
        m_canvas.setPen(Black);
        clearBrush();
        rectangle(board);
        useBrush(White);

        fitFontToHeight(0.05);
        for (int i = 0; i <= 5; ++i) {
            const double a = 0.15 + i * PointWidth, b = a + PointWidth;
            const double c = 0.53 + i * PointWidth, d = c + PointWidth;
            const bool topDark = i % 2 == 1;
            point(a, b, 0.15, 0.48, topDark, scene.preview);
            point(c, d, 0.15, 0.48, topDark, scene.preview);
            point(a, b, 0.85, 0.52, !topDark, scene.preview);
            point(c, d, 0.85, 0.52, !topDark, scene.preview);
            label(area(a, 0, b, 0.1), QString::number(12 - i));
            label(area(c, 0, d, 0.1), QString::number(6 - i));
            label(area(a, 0.9, b, 1.0), QString::number(12 - i));
            label(area(c, 0.9, d, 1.0), QString::number(6 - i));
        }

        // Four passes of five heights each: a higher layer covers a lower one.
        for (int layer = 0; layer < 4; ++layer)
            for (int record = 1; record <= 30; ++record) {
                const CheckerRec& rec = scene.checkers[static_cast<std::size_t>(record)];
                if (rec.Stack / 5 == layer) checker(rec, scene.preview);
            }

        cube(scene.cubeValue, scene.cubeOwner);

        if (scene.preview)
            cup(diceOrigin(scene.sideToPlay));
        else if (scene.gameState == StateTurnStart || scene.gameState == StateMoving)
            dice(scene);

        frames();
    }

private:
    // ---- Conversions from fractions of the target to pixels

    int scaleX(double x) const {
        return m_left + static_cast<int>(core::roundHalfEven((m_inverse ? 1.0 - x : x) * m_width));
    }
    int scaleY(double y) const { return m_top + static_cast<int>(core::roundHalfEven(y * m_height)); }
    QRect area(double x1, double y1, double x2, double y2) const {
        return spanOf(scaleX(x1), scaleY(y1), scaleX(x2), scaleY(y2));
    }
    int pixels(double length) const { return static_cast<int>(core::roundHalfEven(length)); }

    // ---- Drawing calls

    void useBrush(const QColor& colour) { m_canvas.setBrush(QBrush(colour, Qt::SolidPattern)); }
    void clearBrush() { m_canvas.setBrush(Qt::NoBrush); }

    // The outline in the pen, the inside in the brush; a solid inside is filled apart, which a raster
    // device does far faster than a filled shape.
    void rectangle(const QRect& r) {
        const QBrush brush = m_canvas.brush();
        if (brush.style() == Qt::SolidPattern) {
            m_canvas.fillRect(r.adjusted(1, 1, -1, -1), brush.color());
            m_canvas.setBrush(Qt::NoBrush);
        }
        m_canvas.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
        m_canvas.setBrush(brush);
    }
    void ellipse(const QRect& r) { m_canvas.drawEllipse(r.x(), r.y(), r.width() - 1, r.height() - 1); }
    void roundRect(const QRect& r, int cornerWidth, int cornerHeight) {
        m_canvas.drawRoundedRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1), cornerWidth / 2.0,
                                 cornerHeight / 2.0);
    }

    // The largest font size whose line height stays below the fraction of the target's height; at
    // least 1. The line height grows with the size, so the size is found by halving an interval.
    void fitFontToHeight(double fraction) {
        const int wanted = pixels(fraction * m_height);
        QFont font = m_canvas.font();
        const auto heightAt = [&](int size) {
            font.setPointSize(size);
            return QFontMetrics(font, m_canvas.device()).height();
        };
        int size = 1;
        if (wanted > heightAt(1)) {
            int low = 1, high = 2; // heightAt(low) < wanted; find high with heightAt(high) >= wanted
            while (heightAt(high) < wanted && high < 4096) {
                low = high;
                high *= 2;
            }
            while (high - low > 1) {
                const int middle = (low + high) / 2;
                (heightAt(middle) < wanted ? low : high) = middle;
            }
            size = low;
        }
        font.setPointSize(size);
        m_canvas.setFont(font);
    }

    // Text on one line, centred in the rectangle: the line's height split evenly above and below it.
    // Unless the brush is clear, the text's cell is filled with the brush's colour first.
    void centredText(const QRect& r, const QString& text) {
        const QFontMetrics metrics = m_canvas.fontMetrics();
        const int width = metrics.horizontalAdvance(text);
        const QRect cell(r.left() + (r.width() - width) / 2, r.top() + (r.height() - metrics.height()) / 2,
                         width, metrics.height());
        if (m_canvas.brush().style() != Qt::NoBrush) m_canvas.fillRect(cell, m_canvas.brush());
        m_canvas.setPen(Black);
        m_canvas.drawText(QPoint(cell.left(), cell.top() + metrics.ascent()), text);
    }
    void label(const QRect& r, const QString& text) {
        useBrush(White);
        centredText(r, text);
    }

    // ---- The board's pieces

    // A triangle with its base from (x1, yb) to (x2, yb) and its tip at yt.
    void point(double x1f, double x2f, double ybf, double ytf, bool dark, bool preview) {
        const int x1 = scaleX(x1f), x2 = scaleX(x2f), yb = scaleY(ybf), yt = scaleY(ytf);
        const int xm = (x1 + x2) / 2;
        const QPolygon triangle({QPoint(x1, yb), QPoint(xm, yt), QPoint(x2, yb)});
        m_canvas.setPen(Black);
        if (preview) {
            useBrush(dark ? Silver : White);
            m_canvas.drawPolygon(triangle);
            return;
        }
        if (dark && BitmapExportActive) {
            m_canvas.setBrush(ExportGreyPoints ? QBrush(Silver, Qt::SolidPattern)
                                               : QBrush(Black, Qt::BDiagPattern));
            m_canvas.drawPolygon(triangle);
            useBrush(m_canvas.brush().color());
            return;
        }
        if (dark) hatch(x1, x2, yb, yt);
        m_canvas.drawLine(x1, yb, xm, yt);
        m_canvas.drawLine(xm, yt, x2, yb);
    }

    // Horizontal lines every g pixel rows from the base to the tip, the full base wide at the base and
    // nothing at the tip; wider apart when the dark colour is grey. Each line is a rectangle one pixel
    // high in the pen's colour: a raster device fills those far faster than it strokes lines.
    void hatch(int x1, int x2, int yb, int yt) {
        if (yb == yt) return;
        const int gap = PrintDarkColour == PrintGrey ? 4 : 2;
        const int xm = (x1 + x2) / 2;
        const int step = yt > yb ? gap : -gap;
        std::vector<QRect> lines;
        lines.reserve(static_cast<std::size_t>(std::abs(yt - yb) / gap + 1));
        for (int y = yb; step > 0 ? y <= yt : y >= yt; y += step) {
            const int w = pixels(static_cast<double>(y - yt) / (yt - yb) * (x2 - x1) * 0.5);
            const int from = std::min(xm - w, xm + w), to = std::max(xm - w, xm + w);
            if (to > from) lines.emplace_back(from, y, to - from, 1); // the end pixel is left out
        }
        const QPen pen = m_canvas.pen();
        const QBrush brush = m_canvas.brush();
        m_canvas.setPen(Qt::NoPen);
        m_canvas.setBrush(pen.color());
        m_canvas.drawRects(lines.data(), static_cast<int>(lines.size()));
        m_canvas.setPen(pen);
        m_canvas.setBrush(brush);
    }

    void checker(const CheckerRec& rec, bool preview) {
        const int zone = rec.Zone;
        if (zone > ZoneBar2) return;
        const bool bar = zone == ZoneBar1 || zone == ZoneBar2;
        if (preview && !bar && (zone < 1 || zone > 4)) return;
        const bool bottomZone = zone == 1 || zone == 2;
        const int s = bottomZone ? 7 - rec.Slot : rec.Slot;
        double x = 0.53 + (s - 1) * PointWidth;
        if (zone == 2 || zone == 3) x = 0.15 + (s - 1) * PointWidth;
        if (zone == 0 || bar) x = 0.5 - PointWidth / 2;
        const double h = PointWidth / m_aspect;
        double y0 = 0.85 - h;
        bool downward = false;
        if (zone == 3 || zone == 4) {
            y0 = 0.15;
            downward = true;
        } else if (bar) {
            downward = rec.Side != 1;
            y0 = downward ? 0.5 + h : 0.5 - h;
        }
        const double offset = h * (rec.Stack % 5) + h * 0.25 * (rec.Stack / 5);
        const double y = downward ? y0 + offset : y0 - offset;

        if (rec.Side == 2) {
            const QColor dark = preview ? Black : colourOf(PrintDarkColour);
            useBrush(dark);
            m_canvas.setPen(dark == Black ? White : Black);
        } else {
            useBrush(White);
            m_canvas.setPen(Black);
        }
        int x1 = scaleX(x), x2 = scaleX(x + PointWidth);
        int y1 = scaleY(y), y2 = scaleY(y + h);
        if (bottomZone) ++y1, ++y2;
        if (preview && bar) ++x1, ++x2;
        ellipse(spanOf(x1, y1, x2, y2));
    }

    void cube(std::uint16_t value, std::uint8_t owner) {
        if ((owner != 1 && owner != 2) || value == 1) return;
        const double y = owner == 2 ? 0.12 : 0.84;
        const QRect square = area(0.48, y, 0.52, y + 0.04 / m_aspect);
        useBrush(White);
        m_canvas.setPen(Black);
        roundRect(square, pixels(0.01 * m_width), pixels(0.01 / m_aspect * m_height));
        fitFontToHeight(0.03);
        clearBrush();
        centredText(square, QString::number(value));
    }

    static double diceOrigin(std::uint8_t side) { return side == 2 ? 0.92 : 0.0; }

    void dice(const Scene& scene) {
        const double x0 = diceOrigin(scene.sideToPlay);
        const int movesLeft = 4 - scene.movesThisTurn;
        const bool doublet = scene.die1 == scene.die2;
        if ((scene.die1 == 0 && scene.die2 == 0) || (doublet && movesLeft <= 0) ||
            scene.gameState == StateTurnStart) {
            cup(x0);
            return;
        }
        if (scene.die1 != 0) die(x0, 0.4, scene.die1);
        if (doublet ? movesLeft >= 2 : scene.die2 != 0) die(x0, 0.52, scene.die2);
        if (doublet && movesLeft > 2) {
            fitFontToHeight(0.04);
            useBrush(White);
            centredText(area(x0, 0.64, x0 + 0.08, 0.68), movesLeft == 3 ? "x3" : "x4");
        }
    }

    void die(double x, double y, std::uint8_t value) {
        useBrush(White);
        m_canvas.setPen(Black);
        roundRect(area(x, y, x + 0.08, y + 0.08 / m_aspect), pixels(0.02 * m_width),
                  pixels(0.02 / m_aspect * m_height));
        // The pips of each face on a 3 x 3 grid, as (column, row).
        static constexpr std::pair<int, int> corners[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
        std::vector<std::pair<int, int>> pips;
        if (value >= 2 && value <= 6) pips.assign(corners, corners + (value >= 4 ? 4 : 2));
        if (value == 1 || value == 3 || value == 5) pips.emplace_back(1, 1);
        if (value == 6) pips.insert(pips.end(), {{0, 1}, {2, 1}});
        useBrush(colourOf(PrintDarkColour));
        m_canvas.setPen(Black);
        const double rx = 0.008, ry = 0.008 / m_aspect;
        for (const auto& [col, row] : pips) {
            const double cx = x + 0.02 + 0.02 * col, cy = y + (0.02 + 0.02 * row) / m_aspect;
            ellipse(area(cx - rx, cy - ry, cx + rx, cy + ry));
        }
    }

    // The dice cup beside the board; its heights stretch with the rectangle.
    void cup(double x0) {
        constexpr double y0 = 0.4;
        useBrush(White);
        m_canvas.setPen(Black);
        ellipse(area(x0, y0, x0 + 0.08, y0 + 0.04));
        m_canvas.drawLine(scaleX(x0), scaleY(y0 + 0.02), scaleX(x0 + 0.015), scaleY(y0 + 0.15));
        m_canvas.drawLine(scaleX(x0 + 0.08), scaleY(y0 + 0.02), scaleX(x0 + 0.065), scaleY(y0 + 0.15));
        const QRect bottom = area(x0 + 0.015, y0 + 0.13, x0 + 0.065, y0 + 0.17);
        m_canvas.drawArc(QRect(bottom.x(), bottom.y(), bottom.width() - 1, bottom.height() - 1), 180 * 16,
                         180 * 16);
    }

    // The two half-board frames over everything, their bottom edges one pixel lower, the right edge
    // of the left frame two pixels and that of the right frame one pixel further right.
    void frames() {
        clearBrush();
        m_canvas.setPen(Black);
        const std::pair<QRect, int> halves[] = {{area(0.15, 0.15, 0.47, 0.85), 2},
                                                {area(0.53, 0.15, 0.85, 0.85), 1}};
        for (auto [r, nudge] : halves) {
            r.setBottom(r.bottom() + 1);
            r.setRight(r.right() + nudge);
            rectangle(r);
        }
    }

    QPainter& m_canvas;
    const int m_left, m_top, m_width, m_height;
    double m_aspect; // height / width: lengths in width units are laid out vertically divided by it
    const bool m_inverse;
};

} // namespace

void RenderBoard(QPainter& Canvas, int Left, int Top, int Width, int Height) {
    const Scene scene{Checkers, CubeValue, CubeOwner,     SideToPlay, Dice[1],
                      Dice[2],  GameState, MovesThisTurn, false};
    VectorBoard(Canvas, Left, Top, Width, Height).draw(scene);
}

void RenderPreviewBoard(QPainter& Canvas, const PreviewPosition& Position, int Left, int Top, int Width,
                        int Height) {
    const Scene scene{Position.Checkers,
                      Position.CubeValue,
                      Position.CubeOwner,
                      Position.SideToPlay,
                      0,
                      0,
                      StateTurnStart,
                      0,
                      true};
    VectorBoard(Canvas, Left, Top, Width, Height).draw(scene);
}
