/*
 * Keeps an off-screen image of the board and redraws only the parts marked as changed.
 * `invalidate` adds to a dirty region and posts one event; when that arrives, or on `composeNow`,
 * `compose` moves the region into the clip, lays down the board picture and lets the `OnPaint`
 * handler draw on `canvas()`. The paint event then copies from the image. A change of size
 * discards the image and marks the whole board.
 */
#include "board/boardsurface.h"

#include "board/missingpieces.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace {

QEvent::Type composeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

TBoardImage::TBoardImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Picture.OnChange = [this] { update(); };
}

void TBoardImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (!Picture.Empty()) painter.drawImage(event->rect().topLeft(), Picture.image(), event->rect());
}

TBoardPaintBox::TBoardPaintBox(TBoardImage* picture, QWidget* parent) : QWidget(parent), m_picture(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

BoardCanvas TBoardPaintBox::canvas() {
    fitBuffer();
    return BoardCanvas{&m_buffer, m_composing ? m_clip : QRegion()};
}

void TBoardPaintBox::invalidate(const QRect& rect) {
    fitBuffer();
    const QRect visible = rect & this->rect();
    if (visible.isEmpty()) return;
    m_dirty += visible;
    scheduleCompose();
}

void TBoardPaintBox::scheduleCompose() {
    if (m_composePosted) return;
    m_composePosted = true;
    QCoreApplication::postEvent(this, new QEvent(composeEventType()));
}

void TBoardPaintBox::composeNow() {
    // An event already posted stays in the queue; it finds the dirty region empty unless something
    // was marked since.
    compose();
}

void TBoardPaintBox::drawn(const QRect& rect) {
    if (!m_composing) update(rect);
}

bool TBoardPaintBox::event(QEvent* event) {
    if (event->type() == composeEventType()) {
        // Cleared before composing, so that a rectangle invalidated by the paint handler can post
        // the next event.
        m_composePosted = false;
        compose();
        return true;
    }
    return QWidget::event(event);
}

void TBoardPaintBox::compose() {
    if (m_dirty.isEmpty() || m_composing) return;
    fitBuffer();
    // Moved out before anything is drawn: what `OnPaint` invalidates gathers for the next compose
    // instead of being lost with this one.
    m_clip = m_dirty;
    m_dirty = QRegion();
    m_composing = true;
    {
        // The picture lies one pixel to the right of the paint box: board x is picture x + 1.
        QPainter painter(&m_buffer);
        // This painter ends with the block, before `OnPaint` draws, because an image takes only
        // one active painter at a time.
        painter.setClipRegion(m_clip);
        painter.fillRect(m_buffer.rect(), palette().color(QPalette::Window));
        if (m_picture && !m_picture->Picture.Empty())
            painter.drawImage(m_picture->x() - x(), m_picture->y() - y(), m_picture->Picture.image());
    }
    // Resets the flag on every way out, even for an exception not caught below; left set, it would
    // block later composes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_composing};
    // A failure while the pieces are drawn costs those pieces until the next compose, nothing more.
    try {
        if (OnPaint) OnPaint();
    } catch (const NotBuiltYet& missing) {
        ReportMissing(missing.what());
    } catch (const std::exception& error) {
        ReportMissing(std::string("drawing the board: ") + error.what());
    }
    update(m_clip);
}

void TBoardPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& part : event->region())
        painter.drawImage(part.topLeft(), m_buffer, part);
}

void TBoardPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (OnMouseUp) OnMouseUp(event->button(), at.x(), at.y());
}

void TBoardPaintBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(at.x(), at.y());
}

void TBoardPaintBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBuffer();
}

void TBoardPaintBox::fitBuffer() {
    // The geometry of a hidden widget changes before its resize event arrives.
    if (m_buffer.size() == size()) return;
    m_buffer = QImage(size(), QImage::Format_RGB32);
    m_buffer.fill(palette().color(QPalette::Window));
    // The new image is blank, so the rectangles marked earlier give way to the whole board.
    m_dirty = QRegion(rect());
    scheduleCompose();
}
