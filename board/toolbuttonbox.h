#pragma once

// A painted tool button of the main window (`Gbtn1` .. `gbtn9`): a square box showing one of the
// theme's button pictures. Its Tag holds its state: |Tag| mod 100 is its number, 0 <= Tag <= 50 shows
// the up picture, anything else (pressed, toggled on, or disabled above 100) the down picture.

#include <QWidget>

struct BoardSprites;

class TToolButtonBox : public QWidget {
    Q_OBJECT
public:
    TToolButtonBox(const BoardSprites* sprites, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BoardSprites* m_sprites;
};

// Paints the button's picture for its Tag; nothing while the theme's pictures do not exist.
void DrawToolButton(QWidget* Button, const BoardSprites& Sprites, QPainter& Canvas);
