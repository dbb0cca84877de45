#pragma once

// A painted tool button of the main window (`Gbtn1` .. `gbtn9`): a square box showing one of the
// theme's button pictures. Its Tag holds its state: |Tag| mod 100 is its number, 0 <= Tag <= 50 shows
// the up picture, anything else (pressed, toggled on, or disabled above 100) the down picture.

#include <QWidget>

#include <functional>

struct BoardSprites;

class TToolButtonBox : public QWidget {
    Q_OBJECT
public:
    TToolButtonBox(const BoardSprites* sprites, QWidget* parent = nullptr);

    // Buttons 6 and 7 are toggles: released anywhere, they run their command and their drawn state is
    // set again by it. The others run theirs only when released over the button.
    static bool isToggle(int number) { return number == 6 || number == 7; }
    // Runs the command of button `number` (1 .. 9).
    std::function<void(int number)> OnCommand;

    // The button's number, and whether clicks reach it (|Tag| at most 50).
    int number() const;
    bool clickable() const;

    // The mouse handling as its handlers name it; (X, Y) in the button's coordinates.
    void Buttondown();
    void Buttonmove(int X, int Y);
    void ButtonUp(int X, int Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool inside(int x, int y) const;

    const BoardSprites* m_sprites;
    bool m_captured = false;
};

// Paints the button's picture for its Tag; nothing while the theme's pictures do not exist.
void DrawToolButton(QWidget* Button, const BoardSprites& Sprites, QPainter& Canvas);
