#include "board/toolbuttonbox.h"

#include "board/boardsprites.h"
#include "platform/components.h"

#include <QPainter>

#include <cstdlib>

TToolButtonBox::TToolButtonBox(const BoardSprites* sprites, QWidget* parent)
    : QWidget(parent), m_sprites(sprites) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TToolButtonBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_sprites) DrawToolButton(this, *m_sprites, painter);
}

void DrawToolButton(QWidget* Button, const BoardSprites& Sprites, QPainter& Canvas) {
    if (!Sprites.created) return;
    const int tag = platform::Tag(Button);
    const bool up = tag >= 0 && tag <= 50;
    const auto number = static_cast<std::size_t>(std::abs(tag) % 100);
    if (number < 1 || number > 9) return;
    const TMyBitmap& picture = Sprites.ButtonPictures[up ? 0 : 1][number];
    if (!picture.Empty()) Canvas.drawImage(0, 0, picture.image());
}
