/*
 * Keeps the state of the computer's search in three globals and paints it as a panel placed
 * relative to the dice of the side to play. Search steps store values and invalidate the parts
 * they change, so the text appears when the board is next painted and step 8 arrives. Progress is
 * the exception: it is painted on the board image at once. GaugeNothing in a value suppresses that
 * entry, and in GaugeProgress the whole panel.
 */
#include "board/thinkinggauge.h"

#include "board/boardgeometry.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/sprites.h"
#include "platform/cp1252.h"

#include <QFontMetrics>
#include <QPainter>

GaugeEntry GaugeBest;
GaugeEntry GaugeCurrent;
double GaugeProgress = GaugeNothing;

namespace board {

namespace {

// The least room between a heading and the value drawn after it on its line.
constexpr int ValueGap = 3;
constexpr int GaugeFontPixels = 9;

// Anything but 2 counts as side 1, which keeps the index into the dice positions at 1 or 2.
int side() {
    return SideToPlay == 2 ? 2 : 1;
}

int left() {
    const int s = side();
    return s == 1 ? DieX[1][2] - 22 : DieX[2][1];
}

int top() {
    return DieY[static_cast<std::size_t>(side())][1] - 3;
}

// The bar has 78 - 4 = 74 pixels for a progress of 0 to 1. Progress 0.5 gives 37; 0.25 gives 18.5,
// which rounds to the even 18.
int barWidth(double progress) {
    const int x = left();
    const int r = x + 78;
    return static_cast<int>(core::roundHalfEven(progress * (r - x - 4)));
}

// Fills a rectangle of the board at once, outside the board's compose.
template <typename Paint>
void paintOnBoard(const QRect& area, Paint&& paint) {
    foundation::BoardWindow* window = foundation::boardWindow();
    if (!window) return;
    BoardCanvas canvas = window->boardCanvas();
    if (!canvas.image) return;
    {
        // The inner block ends the painter before the window is told that the area was drawn, so
        // the image is no longer being painted on at that moment.
        QPainter painter(canvas.image);
        painter.setClipRegion(canvas.drawable());
        paint(painter);
    }
    window->boardDrawn(area);
}

// The panel is laid out for a small font: its texts are drawn in the board's font no larger than
// GaugeFontPixels, so that a heading and a play's steps stay inside it.
QFont gaugeFont() {
    foundation::BoardWindow* window = foundation::boardWindow();
    QFont font = window ? window->boardFont() : QFont();
    // Qt reports a pixel size of -1 for a font set in points, so such a font gets the panel's size
    // too. Smaller pixel sizes are kept.
    if (font.pixelSize() <= 0 || font.pixelSize() > GaugeFontPixels) font.setPixelSize(GaugeFontPixels);
    return font;
}

// One text of the panel, black, vertically centred, left- (0) or right-aligned (2).
void drawGaugeText(const QRect& area, const std::string& text, int align) {
    paintOnBoard(area, [&](QPainter& painter) {
        painter.setFont(gaugeFont());
        painter.setPen(Qt::black);
        painter.drawText(area,
                         static_cast<int>((align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter |
                                          Qt::TextSingleLine),
                         platform::toUi(text));
    });
}

std::string playText(const GaugeEntry& entry) {
    std::string text;
    if (!entry.node) return text;
    // The notation is built from the board stored with the entry, not from the live position. The
    // node is read here, at drawing time, so it must still exist while its entry has a value.
    const TMoveNode& n = *entry.node;
    MoveNotation(static_cast<std::uint8_t>(side()), entry.board, n.From[1], n.From[2], n.From[3], n.From[4],
                 n.StepDie[1], n.StepDie[2], text);
    return text;
}

void drawEntry(const GaugeEntry& entry, int textNumber, int dy) {
    if (entry.value == GaugeNothing) return;
    const int x = left();
    const int y = top();
    const std::string heading = Text(textNumber);
    // A QRect made from two points includes both corners, hence the -1 on the right and bottom
    // edges here and below.
    drawGaugeText(QRect(QPoint(x + 5, y + dy), QPoint(x + 100 - 1, y + dy + 10 - 1)), heading, 0);
    const int X = x + 10;
    const int Y = y + dy + 10;
    // The value's place on the heading's line is taken by a heading longer than the panel allows for:
    // the value then goes to the right end of the play's first line.
    const int headingEnd = x + 5 + QFontMetrics(gaugeFont()).horizontalAdvance(platform::toUi(heading));
    // The value starts at x + 40 and the heading at x + 5, so a heading up to 32 pixels wide
    // leaves the gap of 3. At 33 pixels the value moves down to the play's line.
    if (headingEnd + ValueGap <= X + 30) {
        DrawGaugeEntry(playText(entry), X, Y, entry.value);
        return;
    }
    // GaugeNothing makes DrawGaugeEntry draw the play without its value, which is then drawn
    // separately.
    DrawGaugeEntry(playText(entry), X, Y, GaugeNothing);
    drawGaugeText(QRect(QPoint(X + 30, Y), QPoint(x + 78 - 2 - 1, Y + 12 - 1)), RealStr(entry.value, 5, 2),
                  2);
}

} // namespace

QRect gaugePanel() {
    const int x = left();
    const int y = top();
    return QRect(QPoint(x, y), QPoint(x + 78, y + 141));
}

QRect gaugeBar(double progress) {
    const int x = left();
    const int y = top();
    return QRect(x + 2, y + 122, barWidth(progress), 16);
}

} // namespace board

// Y is the top of the play's first line; the value goes ten pixels higher, on the heading's line.
void DrawGaugeEntry(const std::string& Text, int X, int Y, double Value) {
    if (Value != GaugeNothing)
        board::drawGaugeText(QRect(QPoint(X + 30, Y - 10), QPoint(X + 100 - 1, Y - 1)), RealStr(Value, 5, 2),
                             0);
    // Play texts end with a blank: each step stands on its own line.
    std::string rest = Text;
    int y = Y;
    for (;;) {
        const std::size_t blank = rest.find(' ');
        // The blank stays with its part, so removing the part also removes the separator. "13/7
        // 8/7 " gives "13/7 ", then "8/7 " twelve pixels lower, then an empty rest that ends the
        // loop. Without a final blank the last step is taken whole.
        const std::string part = blank == std::string::npos ? rest : rest.substr(0, blank + 1);
        if (part.empty()) break;
        board::drawGaugeText(QRect(QPoint(X, y), QPoint(X + 100 - 1, y + 12 - 1)), part, 0);
        rest = rest.substr(part.size());
        y += 12;
    }
}

void DrawThinkingGauge(int Step, const TBoard* Board, const TMoveNode* Node, double Value) {
    const int x = board::left();
    const int y = board::top();
    const auto keep = [&](GaugeEntry& entry) {
        // A null Board keeps the board stored earlier, while the node and value are always
        // replaced. Only the node's pointer is stored.
        if (Board) entry.board = *Board;
        entry.node = Node;
        entry.value = Value;
    };
    switch (Step) {
    case 5:
    case 4:
        // Clearing the values is enough: drawEntry returns on them before it looks at the old
        // board or node.
        GaugeBest.value = GaugeNothing;
        GaugeCurrent.value = GaugeNothing;
        // Progress 0 shows the panel with an empty bar when a search starts; GaugeNothing makes
        // step 8 skip the panel when it ends.
        GaugeProgress = Step == 5 ? 0 : GaugeNothing;
        // One pixel more than the frame's 78 by 141, because its right and bottom lines lie on
        // those offsets.
        InvalidateBoardRect(x, y, 79, 142);
        break;
    case 2:
        keep(GaugeBest);
        InvalidateBoardRect(x + 5, y + 6, 73, 59);
        break;
    case 3:
        keep(GaugeCurrent);
        InvalidateBoardRect(x + 5, y + 66, 73, 54);
        break;
    case 1:
        // Only the number changes; the play already stored stays, and just the strip with the
        // value is invalidated.
        GaugeCurrent.value = Value;
        InvalidateBoardRect(x + 30, y + 66, 48, 10);
        break;
    case 6: {
        GaugeProgress = Value;
        const QRect bar = board::gaugeBar(Value);
        // This adds red up to the new width and erases nothing; the white remainder of the bar is
        // painted by step 8.
        board::paintOnBoard(bar, [&](QPainter& painter) { painter.fillRect(bar, QColor(255, 0, 0)); });
        break;
    }
    case 8: {
        // The board painter can call step 8 at any time, so outside a search it must end here.
        if (GaugeProgress == GaugeNothing) break;
        board::drawEntry(GaugeBest, 13, 6);
        board::drawEntry(GaugeCurrent, 14, 66);
        const QRect panel = board::gaugePanel();
        const QRect bar = board::gaugeBar(GaugeProgress);
        const int r = x + 78;
        board::paintOnBoard(panel, [&](QPainter& painter) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
            painter.drawRect(x, y, r - x, 141);
            painter.drawLine(x, y + 120, r, y + 120);
            painter.fillRect(bar, QColor(255, 0, 0));
            painter.fillRect(QRect(QPoint(x + 3 + bar.width(), y + 122), QPoint(r - 2 - 1, y + 138 - 1)),
                             Qt::white);
        });
        break;
    }
    default:
        break;
    }
}
