#include "tools/themegen/boardpicture.h"

#include "tools/themegen/textures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace themegen {

namespace {

const QColor PointLight(0xE4, 0xD3, 0xAC);
const QColor PointDark(0x8E, 0x24, 0x2A);
const QColor Brass(0xC9, 0xA2, 0x4A);

// A recessed area: the surface, then shadows along its top and left edges and light along the others.
void drawRecess(QPainter& p, const QRect& area, const QImage& surface, int depth) {
    p.drawImage(area.topLeft(), surface, QRect(QPoint(0, 0), area.size()));
    for (int i = 0; i < depth; ++i) {
        const int alpha = 120 - i * (110 / depth);
        p.setPen(QColor(0, 0, 0, alpha));
        p.drawLine(area.left() + i, area.top() + i, area.right() - i, area.top() + i);
        p.drawLine(area.left() + i, area.top() + i, area.left() + i, area.bottom() - i);
    }
    p.setPen(QColor(255, 240, 210, 60));
    p.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    p.drawLine(area.right(), area.top(), area.right(), area.bottom());
}

// One point: a long triangle from its base on the frame towards the middle of the board.
void drawPoint(QPainter& p, int left, int width, int baseY, int tipY, bool dark) {
    const double inset = 1.0;
    QPainterPath triangle;
    triangle.moveTo(left + inset, baseY);
    triangle.lineTo(left + width - inset, baseY);
    triangle.lineTo(left + width / 2.0, tipY);
    triangle.closeSubpath();
    const QColor colour = dark ? PointDark : PointLight;
    QLinearGradient shade(0, baseY, 0, tipY);
    shade.setColorAt(0.0, colour.lighter(108));
    shade.setColorAt(1.0, colour.darker(118));
    p.setPen(QPen(colour.darker(170), 0.8));
    p.setBrush(shade);
    p.drawPath(triangle);
    // A fine inlaid line along the point's axis.
    QPen inlay(dark ? QColor(0xD8, 0x90, 0x70, 70) : QColor(0x9A, 0x80, 0x50, 80), 0.8);
    p.setPen(inlay);
    p.drawLine(QPointF(left + width / 2.0, baseY + (tipY > baseY ? 6 : -6)),
               QPointF(left + width / 2.0, tipY + (tipY > baseY ? -18 : 18)));
}

void drawHalf(QPainter& p, const ThemeSpec& t, int left, const QImage& felt) {
    const int s = t.CheckerSize;
    const QRect field(left - 2, t.TopBaseY - 2, 6 * s + 4, t.BottomBaseY - t.TopBaseY + 4);
    drawRecess(p, field, felt.copy(field.translated(-left, 0)), 4);
    p.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < 6; ++column) {
        const int x = left + column * s;
        drawPoint(p, x, s, t.TopBaseY - 1, t.TopBaseY + t.pointLength, column % 2 == 0);
        drawPoint(p, x, s, t.BottomBaseY + 1, t.BottomBaseY - t.pointLength, column % 2 == 1);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The tray column: two felt-lined trays, one a side, parted by a wooden rail across the middle.
void drawTrays(QPainter& p, const ThemeSpec& t, const QImage& felt) {
    const QRect column(t.trayLeft, t.TopBaseY - 2, t.trayRight - t.trayLeft, t.BottomBaseY - t.TopBaseY + 4);
    const int railTop = t.TrayY[2] + 4;
    const int railBottom = t.TrayY[1] - 5;
    const QRect top(column.left(), column.top(), column.width(), railTop - column.top());
    const QRect bottom(column.left(), railBottom, column.width(), column.bottom() - railBottom + 1);
    drawRecess(p, top, felt.copy(top).scaled(top.size()), 3);
    drawRecess(p, bottom, felt.copy(bottom).scaled(bottom.size()), 3);
    // The rail carries two brass studs.
    p.setRenderHint(QPainter::Antialiasing);
    for (const int y : {railTop + (railBottom - railTop) / 3, railTop + 2 * (railBottom - railTop) / 3}) {
        QRadialGradient stud(QPointF(column.center().x() - 1, y - 1), 4);
        stud.setColorAt(0.0, Brass.lighter(140));
        stud.setColorAt(1.0, Brass.darker(160));
        p.setPen(QPen(QColor(0x40, 0x2A, 0x10), 0.8));
        p.setBrush(stud);
        p.drawEllipse(QPointF(column.center().x() + 0.5, y), 3.5, 3.5);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The cube's column beside the left half, with a brass ring where the centred cube waits.
void drawCubeWell(QPainter& p, const ThemeSpec& t, const QImage& felt) {
    const QRect well(t.cubeWellLeft, t.TopBaseY - 2, t.cubeWellRight - t.cubeWellLeft,
                     t.BottomBaseY - t.TopBaseY + 4);
    drawRecess(p, well, felt.copy(well), 3);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(Brass.red(), Brass.green(), Brass.blue(), 150), 1.2));
    p.drawRoundedRect(QRectF(t.CubeX[0] - 4.5, t.CubeY[0] - 4.5, 35, 35), 6, 6);
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

QImage boardPicture(const ThemeSpec& t) {
    // Drawn in board coordinates. The picture lies one pixel to the right of the paint box, so board
    // x is picture x + 1; the image is cut accordingly at the end.
    const int width = t.pictureWidth() + 1;
    QImage board = linen(QSize(width, 600), 3);
    QPainter p(&board);

    // The board's shadow on the linen, then the walnut frame with its bevel.
    const QRect frame(QPoint(t.frameLeft, t.frameTop), QPoint(t.frameRight - 1, t.frameBottom - 1));
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x20, 0x10, 14));
        p.drawRoundedRect(QRectF(frame).adjusted(-i + 3, -i + 4, i + 3, i + 4), 9 + i, 9 + i);
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(frame).adjusted(0.5, 0.5, 0.5, 0.5), 8, 8);
    p.setClipPath(outline);
    p.drawImage(frame.topLeft(), walnut(frame.size(), 21, true));
    p.setClipping(false);
    QLinearGradient sheen(0, frame.top(), 0, frame.bottom());
    sheen.setColorAt(0.0, QColor(255, 230, 190, 40));
    sheen.setColorAt(0.5, QColor(0, 0, 0, 0));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawPath(outline);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1E, 0x10, 0x06), 1.2));
    p.drawPath(outline);
    p.setPen(QPen(QColor(255, 225, 180, 70), 1.0));
    p.drawRoundedRect(QRectF(frame).adjusted(2, 2, -1, -1), 7, 7);
    p.setRenderHint(QPainter::Antialiasing, false);

    // A brass line inlaid around the playing area, hugging its edge: the point numbers sit just
    // outside it and need a clear row between them and the line.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(Brass.red(), Brass.green(), Brass.blue(), 170), 1.0));
    p.drawRoundedRect(QRectF(t.cubeWellLeft - 2.5, t.TopBaseY - 2.5, t.trayRight - t.cubeWellLeft + 5,
                             t.BottomBaseY - t.TopBaseY + 5),
                      4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The bar: walnut with its grain along the bar, and a groove down its middle.
    const int barLeft = t.leftHalfRight() + 2;
    const int barRight = t.rightHalfLeft() - 2;
    const QRect bar(barLeft, frame.top() + 3, barRight - barLeft, frame.height() - 6);
    p.drawImage(bar.topLeft(), walnut(bar.size(), 33, false, 1.2));
    p.setPen(QColor(0, 0, 0, 90));
    p.drawLine(bar.left(), bar.top(), bar.left(), bar.bottom());
    p.drawLine(bar.right(), bar.top(), bar.right(), bar.bottom());
    p.setPen(QColor(255, 230, 190, 50));
    p.drawLine(bar.left() + 1, bar.top(), bar.left() + 1, bar.bottom());
    p.setPen(QColor(0, 0, 0, 60));
    p.drawLine(t.BarX + 1, t.TopBaseY, t.BarX + 1, t.BottomBaseY);

    const QImage felt = baize(QSize(width, 600), 5);
    drawHalf(p, t, t.leftHalfLeft(), felt);
    drawHalf(p, t, t.rightHalfLeft(), felt);
    drawTrays(p, t, felt);
    drawCubeWell(p, t, felt);

    p.end();
    return board.copy(1, 0, t.pictureWidth(), 600);
}

} // namespace themegen
