/*
 * Turns mouse events on a painted button into changes of its Tag and a call of OnCommand. The
 * Tag's sign is the pressed look: press negates it, dragging an ordinary button off and on flips
 * it, and release makes it positive again. m_captured ties moves and releases to a press that
 * began on an enabled button.
 */
#include "board/toolbuttonbox.h"

#include "board/boardsprites.h"
#include "platform/components.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

TToolButtonBox::TToolButtonBox(const BoardSprites* sprites, QWidget* parent)
    : QWidget(parent), m_sprites(sprites) {
    // Qt does not clear the background of such a widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TToolButtonBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_sprites) DrawToolButton(this, *m_sprites, painter);
}

int TToolButtonBox::number() const {
    // Tags 3, -3 and 103 all belong to button 3: up, pressed and disabled.
    return std::abs(platform::Tag(this)) % 100;
}

bool TToolButtonBox::clickable() const {
    return std::abs(platform::Tag(this)) <= 50;
}

bool TToolButtonBox::inside(int x, int y) const {
    return x >= 0 && y >= 0 && x <= width() && y <= height();
}

void TToolButtonBox::Buttondown() {
    if (!clickable()) return;
    m_captured = true;
    // Negating rather than forcing a minus sign lets a toggle that is on (-6) show up (6) while it
    // is pressed.
    platform::setTag(this, -platform::Tag(this));
    update();
}

void TToolButtonBox::Buttonmove(int X, int Y) {
    // A toggle keeps its pressed look wherever the mouse goes, since its release counts anywhere.
    if (!clickable() || !m_captured || isToggle(number())) return;
    const int tag = platform::Tag(this);
    const int wanted = inside(X, Y) ? -std::abs(tag) : std::abs(tag);
    if (wanted == tag) return;
    platform::setTag(this, wanted);
    update();
}

void TToolButtonBox::ButtonUp(int X, int Y) {
    if (!clickable() || !m_captured) return;
    m_captured = false;
    // Read before the command runs, because the command may change the Tag.
    const int n = number();
    if (isToggle(n)) {
        // The Tag is left alone here: the command sets a toggle's state, and writing it afterwards
        // would undo that.
        if (OnCommand) OnCommand(n);
        return;
    }
    const bool run = inside(X, Y);
    // Shown up and enabled even when the command has just disabled it: the next state switch of the
    // game flow sets it again.
    if (run && OnCommand) OnCommand(n);
    platform::setTag(this, n);
    update();
}

void TToolButtonBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Buttondown();
}

void TToolButtonBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Buttonmove(at.x(), at.y());
}

void TToolButtonBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    ButtonUp(at.x(), at.y());
}

void DrawToolButton(QWidget* Button, const BoardSprites& Sprites, QPainter& Canvas) {
    if (!Sprites.created) return;
    const int tag = platform::Tag(Button);
    const bool up = tag >= 0 && tag <= 50;
    const auto number = static_cast<std::size_t>(std::abs(tag) % 100);
    // Keeps the index within the picture numbers 1 to 9; a button whose Tag was never set draws
    // nothing.
    if (number < 1 || number > 9) return;
    const TMyBitmap& picture = Sprites.ButtonPictures[up ? 0 : 1][number];
    if (!picture.Empty()) Canvas.drawImage(0, 0, picture.image());
}
