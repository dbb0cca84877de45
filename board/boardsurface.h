#pragma once

// The board surface of the main window: the picture control `ImageBoard`, holding the theme's picture
// of the empty board, and above it the paint box `MainPaintBox`, one pixel further left, on which the
// pieces are drawn. Board coordinates are the paint box's.
//
// The paint box keeps the composed board in an off-screen image. Invalidating a rectangle schedules it
// to be composed again (the picture copied in, then the paint handler drawing the pieces, clipped to
// what is being composed); composing happens outside paint events, and the paint event only copies the
// image to the screen. Drawing on the board outside a compose goes straight into the image and is
// shown at the next paint.

#include "foundation/sprites.h"

#include <QRegion>
#include <QWidget>

#include <functional>

class TBoardImage : public QWidget {
    Q_OBJECT
public:
    explicit TBoardImage(QWidget* parent = nullptr);

    // The picture; empty until a theme is loaded. Changing it repaints the control.
    TMyBitmap Picture;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TBoardPaintBox : public QWidget {
    Q_OBJECT
public:
    TBoardPaintBox(TBoardImage* picture, QWidget* parent = nullptr);

    // The paint handler: draws the pieces on `canvas()` while the board is composed.
    std::function<void()> OnPaint;
    // A mouse button released, and the mouse moved, over the board (board coordinates).
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseUp;
    std::function<void(int x, int y)> OnMouseMove;

    // The drawing target: during a compose the region being composed, else the whole board.
    BoardCanvas canvas();
    bool composing() const { return m_composing; }

    // Marks a rectangle (board coordinates) to be composed again and shown.
    void invalidate(const QRect& rect);
    void invalidateAll() { invalidate(rect()); }
    // Composes what is marked now, instead of when the event loop comes to it.
    void composeNow();
    // A rectangle drawn outside a compose is shown.
    void drawn(const QRect& rect);

    // The composed board (for tests and for saving a picture of the board).
    const QImage& composed() const { return m_buffer; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void compose();
    void fitBuffer();
    void scheduleCompose();

    TBoardImage* m_picture;
    QImage m_buffer;
    QRegion m_dirty;
    QRegion m_clip;
    bool m_composePosted = false;
    bool m_composing = false;
};
