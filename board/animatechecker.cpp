#include "board/animatechecker.h"

#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/boardsprites.h"
#include "board/boardsurface.h"
#include "board/mainform.h"
#include "foundation/core/globals.h"
#include "foundation/core/real48.h"
#include "foundation/core/rounding.h"
#include "foundation/core/scopedvalue.h"
#include "platform/pump.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool sliding = false;

// Copies a rectangle of the frame into the board's image; the paint handler shows it.
void showFrame(TBoardPaintBox& box, const QImage& frame, const QRect& rect) {
    BoardCanvas canvas = box.canvas();
    if (!canvas.image) return;
    const QRect part = rect & canvas.image->rect() & frame.rect();
    if (part.isEmpty()) return;
    QPainter painter(canvas.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.topLeft(), frame, part);
    painter.end();
    box.drawn(part);
}

// Puts back what a square of the frame held before the checker was drawn on it.
void restoreSquare(QImage& frame, const QImage& saved, const QPoint& at) {
    const QRect part = QRect(at, saved.size()) & frame.rect();
    if (part.isEmpty()) return;
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part.topLeft(), saved, part.translated(-at));
}

// The mouse cursor is hidden while the checker slides and comes back on every way out.
class HiddenCursor {
public:
    explicit HiddenCursor(QWidget& widget)
        : m_widget(widget), m_hadCursor(widget.testAttribute(Qt::WA_SetCursor)), m_previous(widget.cursor()) {
        widget.setCursor(Qt::BlankCursor);
    }
    ~HiddenCursor() {
        if (m_hadCursor)
            m_widget.setCursor(m_previous);
        else
            m_widget.unsetCursor();
    }
    HiddenCursor(const HiddenCursor&) = delete;
    HiddenCursor& operator=(const HiddenCursor&) = delete;

private:
    QWidget& m_widget;
    bool m_hadCursor;
    QCursor m_previous;
};

} // namespace

namespace board {

bool animating() {
    return sliding;
}

int animationSteps(int fromX, int fromY, int toX, int toY, int dragSpeed) {
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    const int steps = core::roundHalfEven(8.0 * std::sqrt(dx * dx + dy * dy) / (std::max(dragSpeed, 0) + 1));
    return std::max(steps, 1);
}

} // namespace board

void AnimateChecker(std::uint8_t Sprite, int FromX, int FromY, int ToX, int ToY, bool Final) {
    const BoardSprites* sprites = board::sprites();
    if (!Settings.Display.Drag || sliding || !MainForm || !sprites || Sprite >= sprites->Checkers.size())
        return;
    ScopedValue slide(sliding, true);
    TBoardPaintBox& box = *MainForm->MainPaintBox;
    HiddenCursor hidden(box);
    // Copies: a theme switched while the checker slides must not pull the pictures from under it.
    const TMyBitmap sprite = sprites->Checkers[Sprite];
    const TMyBitmap mask = sprites->CheckerMask;
    const int size = CheckerSize;

    // The background: the whole board as it is now, without the moving checker.
    box.invalidateAll();
    box.composeNow();
    QImage back = box.composed().copy();
    BoardCanvas backCanvas{&back, QRegion()};

    const int steps = board::animationSteps(FromX, FromY, ToX, ToY, Settings.Display.DragSpeed);
    QElapsedTimer clock;
    clock.start();
    QPoint cur(FromX, FromY);
    QPoint prev = cur;
    // The checker shows twice at its start, then at each step up to its end.
    for (int i = 0; i <= steps + 1; ++i) {
        const QImage saved = back.copy(QRect(cur, QSize(size, size)));
        DrawSpriteOn(backCanvas, &sprite, &mask, cur.x(), cur.y());
        const QPoint topLeft(std::min(cur.x(), prev.x()), std::min(cur.y(), prev.y()));
        const QPoint bottomRight(std::max(cur.x(), prev.x()) + size - 1,
                                 std::max(cur.y(), prev.y()) + size - 1);
        showFrame(box, back, QRect(topLeft, bottomRight));
        restoreSquare(back, saved, cur);
        prev = cur;
        // The fraction is kept as the stored reals are, so halves round the same way.
        const double t = core::roundToReal48(static_cast<double>(i) / steps);
        cur = QPoint(core::roundHalfEven(t * (ToX - FromX) + FromX),
                     core::roundHalfEven(t * (ToY - FromY) + FromY));

        PumpMessages();
        const qint64 left = static_cast<qint64>(i + 1) * board::AnimationFrameMs - clock.elapsed();
        if (left > 0) Pause(static_cast<std::uint16_t>(std::min<qint64>(left, board::AnimationFrameMs)));
    }
    if (Final) showFrame(box, back, QRect(prev, QSize(size, size)));
}
