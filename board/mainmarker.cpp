// The main window's mouse on the board, and the destination marker that shows, while the user hovers
// in the move phase, where the checker under the mouse would land and whether that step is legal.
//
// The marker lives in the board's composed image: drawing it keeps the 6 x 6 board pixels it covers in
// the marker's save bitmap, and erasing it puts them back. When the board is composed again under the
// marker, the part composed is taken as the new pixels beneath it.

#include "board/mainform.h"

#include "board/animatechecker.h"
#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/boardview.h"
#include "board/gameflow.h"
#include "board/takeback.h"
#include "engine/moverules.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "platform/privatemessages.h"
#include "platform/pump.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace {

constexpr int MarkerHalf = 3; // the marker covers (X - 3, Y - 3) .. (X + 2, Y + 2)
constexpr int MarkerSide = 2 * MarkerHalf;
constexpr QRgb IllegalColour = 0xFFFF0000u; // red
constexpr QRgb LegalColour = 0xFF00FF00u;   // lime

QRect markerRect(int x, int y) {
    return QRect(x - MarkerHalf, y - MarkerHalf, MarkerSide, MarkerSide);
}

bool markerPixel(int dx, int dy, bool illegal) {
    // A cross of two diagonals for an illegal step, a filled square for a legal one.
    return !illegal || dx == dy || dx == -(dy + 1);
}

// Visits the marker's pixels that lie inside the image and in `where`: (board x, board y, dx, dy),
// with dx and dy from -3 to 2.
template <typename Visit>
void forMarkerPixels(const QImage& image, int x, int y, const QRegion& where, Visit&& visit) {
    for (int dy = -MarkerHalf; dy < MarkerHalf; ++dy)
        for (int dx = -MarkerHalf; dx < MarkerHalf; ++dx) {
            const QPoint at(x + dx, y + dy);
            if (image.rect().contains(at) && where.contains(at)) visit(at, dx, dy);
        }
}

void savePixels(const QImage& image, int x, int y, const QRegion& where, TMyBitmap& save) {
    QImage pixels = save.image();
    if (pixels.width() < MarkerSide || pixels.height() < MarkerSide)
        pixels = QImage(MarkerSide, MarkerSide, QImage::Format_RGB32);
    forMarkerPixels(image, x, y, where, [&](const QPoint& at, int dx, int dy) {
        pixels.setPixel(dx + MarkerHalf, dy + MarkerHalf, image.pixel(at));
    });
    save.setImage(pixels);
}

void restorePixels(QImage& image, int x, int y, const QRegion& where, const TMyBitmap& save) {
    if (save.Width() < MarkerSide || save.Height() < MarkerSide) return;
    forMarkerPixels(image, x, y, where, [&](const QPoint& at, int dx, int dy) {
        image.setPixel(at, save.image().pixel(dx + MarkerHalf, dy + MarkerHalf));
    });
}

void drawPixels(QImage& image, int x, int y, bool illegal, const QRegion& where) {
    forMarkerPixels(image, x, y, where, [&](const QPoint& at, int dx, int dy) {
        if (markerPixel(dx, dy, illegal)) image.setPixel(at, illegal ? IllegalColour : LegalColour);
    });
}

bool keyDown(Qt::KeyboardModifier key) {
    return (QGuiApplication::queryKeyboardModifiers() & key) != 0;
}

} // namespace

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    // A click on the window beside the board is taken where it lies on the board, which is outside
    // every point, die and cube.
    const QPoint at = MainPaintBox->mapFrom(this, event->position().toPoint());
    FormMouseUp(event->button(), at.x(), at.y());
}

void TMainForm::FormMouseUp(Qt::MouseButton Button, int X, int Y) {
    // While a checker slides the table is in the middle of a move: the click is dropped.
    if (board::animating()) return;
    EraseMoveMarker();
    m_markerRequest.pending = false; // a marker asked for before the click would show the old position
    // A cursor shape the step changed shows at once: the board's cursor is set on the widget itself, so
    // the pointer need not be moved to refresh it.
    StepOnMouseUp(X, Y, Button == Qt::LeftButton, Button == Qt::RightButton);
    if (Button != Qt::RightButton || GameState != StateMoving || EngineThinking) return;
    // During the end-of-turn confirmation the dice are already put away: the right button takes the
    // turn's moves back.
    if (Dice[SelectedDie == 2 ? 2 : 1] == 0 || (DoublesRolled && MovesThisTurn >= 4)) {
        UnMouvement2Click();
        SelectedDie = 2;
    }
}

void TMainForm::MainPaintBoxMouseMove(int X, int Y) {
    if (GameState != StateMoving || board::animating()) return;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    if (m_boardCursor == CursorThinking || Watching || SideToPlay == RemoteSide) return;
    if (SideToPlay != 1 && SideToPlay != 2) return;
    const std::uint8_t side = SideToPlay;

    // The hover is not a click: the last click's position stays as it was.
    std::uint8_t zone = 0;
    std::uint8_t slot = 0;
    board::pointAt(X, Y, zone, slot);
    if (zone == 0 && slot == 0) return EraseMoveMarker();
    const std::uint8_t idx = TopCheckerAt(zone, slot);
    if ((zone == ZoneBar1 || zone == ZoneBar2) && BarCount[side] == 0) return EraseMoveMarker();
    const int die = keyDown(Qt::ControlModifier) ? Dice[1] + Dice[2] : Dice[SelectedDie == 2 ? 2 : 1];
    if (die == 0) return EraseMoveMarker();

    const std::uint8_t from = QuadrantToPoint(zone, slot);
    const bool illegal = idx == 0 || Checkers[idx].Side != side ||
                         !CanMoveChecker(Checkers, side, from, static_cast<std::uint8_t>(die));
    int point = side == 1 ? from - die : from + die;
    point = std::clamp(point, 0, 25);
    std::uint8_t markerZone = ZoneOff;
    std::uint8_t markerSlot = 1;
    if (point != 0 && point != 25) {
        markerZone = PointToQuadrant(static_cast<std::uint8_t>(point), 1);
        markerSlot = PointToSlot(static_cast<std::uint8_t>(point), 1);
    }
    int x = 0;
    int y = 0;
    SlotScreenPos(markerZone, markerSlot, 0, side, x, y);
    if (markerZone == 1 || markerZone == 2)
        y -= MarkerLift;
    else
        y += CheckerSize / 2;
    x += PointOffsetX;
    // Over the tray the place stays the same from checker to checker; erasing it first shows the new
    // legality.
    if (x == MarkerX && (point == 0 || point == 25)) EraseMoveMarker();
    platform::PostMessage(this, MsgDrawMarker, illegal ? 1 : 0, platform::pointParam(x, y));
}

void TMainForm::moveMarkerMessage(std::intptr_t wParam, std::intptr_t lParam) {
    m_markerRequest = {static_cast<std::int16_t>(lParam & 0xFFFF),
                       static_cast<std::int16_t>((lParam >> 16) & 0xFFFF), wParam != 0, true};
    // Each request lets the pending messages run first. Requests that come meanwhile only replace the
    // one to draw: the handler that is already pumping draws the latest when its pump returns.
    if (m_markerPumping) return;
    {
        ScopedValue pumping(m_markerPumping, true);
        PumpMessages();
    }
    if (!m_markerRequest.pending) return;
    m_markerRequest.pending = false;
    DrawMoveMarker(m_markerRequest.x, m_markerRequest.y, m_markerRequest.illegal);
}

void TMainForm::DrawMoveMarker(int X, int Y, bool Illegal) {
    if (GameState != StateMoving || Watching || board::animating()) return;
    if (X == MarkerX && Y == MarkerY) return;
    if (!Settings.Help.HelpPoint && !keyDown(Qt::ShiftModifier)) return;
    if (IsComputerSide(SideToPlay) || AutoFinish || SideToPlay == RemoteSide) return;
    EraseMoveMarker();
    BoardCanvas canvas = MainPaintBox->canvas();
    if (!canvas.image) return;
    const QRegion everywhere(canvas.image->rect());
    savePixels(*canvas.image, X, Y, everywhere, MarkerSave);
    drawPixels(*canvas.image, X, Y, Illegal, everywhere);
    MainPaintBox->drawn(markerRect(X, Y));
    MarkerX = X;
    MarkerY = Y;
    MarkerIllegal = Illegal;
}

void TMainForm::EraseMoveMarker() {
    if (MarkerX == 0) return;
    BoardCanvas canvas = MainPaintBox->canvas();
    if (canvas.image) {
        // Inside a compose the part being composed is already the board without the marker.
        const QRegion outside =
            QRegion(canvas.image->rect()) - (MainPaintBox->composing() ? canvas.clip : QRegion());
        restorePixels(*canvas.image, MarkerX, MarkerY, outside, MarkerSave);
        MainPaintBox->update(markerRect(MarkerX, MarkerY));
    }
    MarkerX = 0;
    MarkerY = 0;
}

void TMainForm::repaintMoveMarker(bool shown) {
    if (MarkerX == 0 || !MainPaintBox->composing()) return;
    if (!shown) {
        EraseMoveMarker();
        return;
    }
    BoardCanvas canvas = MainPaintBox->canvas();
    if (!canvas.image) return;
    // What was composed is the new board beneath the marker; the rest still shows the marker.
    savePixels(*canvas.image, MarkerX, MarkerY, canvas.drawable(), MarkerSave);
    drawPixels(*canvas.image, MarkerX, MarkerY, MarkerIllegal, canvas.drawable());
}
