/*
 * Shows a fixed palette as a grid of cells and keeps the index of the chosen one. Mouse and arrow
 * keys both go through choose, which stores the index, repaints and then calls OnChange, while
 * setForegroundIndex changes the same state silently. Painting and hit testing share cellRect, so
 * what is drawn is what can be clicked.
 */
#include "lobby/colorgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace {

constexpr int Columns = 4;

// The platform's default palette: the 16 standard colours with four pale ones after the eighth.
constexpr std::array<TColor, 20> DefaultPalette = {
    clBlack,  clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clSilver,  0xC0DCC0, 0xF0CAA6,
    0xF0FBFF, 0xA4A0A0, clGray,  clRed,   clLime, clYellow, clBlue, clFuchsia, clAqua,   clWhite};

// Squared distance over the three colour bytes. The largest value is 3 * 255 * 255 = 195075, well
// within an int.
int distance(TColor a, TColor b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

} // namespace

// Built once, on first use. Cells 0 to 7 take the palette entries of the same index and later
// cells skip the four pale ones: cell 8 is entry 12, clGray, and cell 15 is entry 19, clWhite.
const std::array<TColor, TColorGrid::CellCount>& TColorGrid::GridColors() {
    static const std::array<TColor, CellCount> colors = [] {
        std::array<TColor, CellCount> result{};
        for (int i = 0; i < CellCount; ++i)
            result[static_cast<std::size_t>(i)] = DefaultPalette[static_cast<std::size_t>(i < 8 ? i : i + 4)];
        return result;
    }();
    return colors;
}

int TColorGrid::CellOfColor(TColor color) {
    const TColor plain = ColorToRGB(color) & 0xFFFFFF;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < static_cast<int>(DefaultPalette.size()); ++i) {
        const int d = distance(plain, DefaultPalette[static_cast<std::size_t>(i)]);
        // The strict comparison lets the earlier entry win a tie.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best >= 9 ? best - 4 : best;
}

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
    // Without a focus policy the widget would get no arrow keys.
    setFocusPolicy(Qt::StrongFocus);
}

void TColorGrid::setForegroundIndex(int index) {
    if (index < 0 || index >= CellCount || index == m_foreground) return;
    m_foreground = index;
    update();
}

// Integer division leaves spare pixels at the right and bottom: a width of 103 gives cells of 25,
// and the last 3 columns belong to no cell.
QRect TColorGrid::cellRect(int index) const {
    const int w = width() / Columns;
    const int h = height() / (CellCount / Columns);
    return QRect((index % Columns) * w, (index / Columns) * h, w, h);
}

void TColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < CellCount; ++i) {
        const QRect cell = cellRect(i).adjusted(2, 2, -2, -2);
        painter.fillRect(cell, platform::toQColor(GridColors()[static_cast<std::size_t>(i)]));
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    const QRect chosen = cellRect(m_foreground).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(hasFocus() ? palette().highlight().color() : QColor(Qt::black), 2));
    painter.drawRect(chosen.adjusted(1, 1, -1, -1));
}

void TColorGrid::choose(int index) {
    // The range test also stops the arrow keys at the ends: Up from cell 2 asks for -2 and is
    // ignored, while Left from cell 4 goes to cell 3 in the row above.
    if (index < 0 || index >= CellCount || index == m_foreground) return;
    m_foreground = index;
    update();
    // Called after the index is stored, so a handler reading ForegroundColor gets the new colour.
    if (OnChange) OnChange(*this);
}

void TColorGrid::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < CellCount; ++i)
        if (cellRect(i).contains(event->position().toPoint())) choose(i);
}

void TColorGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        choose(m_foreground - 1);
        break;
    case Qt::Key_Right:
        choose(m_foreground + 1);
        break;
    case Qt::Key_Up:
        choose(m_foreground - Columns);
        break;
    case Qt::Key_Down:
        choose(m_foreground + Columns);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
