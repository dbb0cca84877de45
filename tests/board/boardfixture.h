#pragma once

// A main window over the build's data files: a temporary program folder holding a copy of the build's
// DATA, per-user folders of its own, and a settings file that names the board theme. The program's
// halt and its platform message boxes are caught.

#include "board/mainform.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

// What a halt of the program throws in these tests.
struct Halted {
    int code;
};

class BoardWindowTest : public GlobalStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings file chooses the theme; the choice is also made at once for a program whose
    // settings are not read yet.
    void useTheme(char theme);

    // Delivers the private messages posted to the window so far, not those they post in turn.
    static void nextMessage(TMainForm& form);
    // The three start-up steps; without a lobby step the board is then placed as for a match.
    static void runStartUp(TMainForm& form);

    std::string m_root;
    std::vector<std::string> m_messages;
};

// A main window started up for play with a lobby that stays hidden, placed where the lobby would put
// it for a match, with the real double dialog; checkers do not slide, sounds and notes are off, the
// forced pass is automatic and the 5-second step timer is stopped, so the test drives every step.
class GameWindowTest : public BoardWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TMainForm> form;
};

// A main window started up and shown, without a lobby, so that no game step runs by itself: the test
// sets up the board and calls the board's routines as the game flow would. Checkers do not slide and
// sounds are off unless a test asks for them; notes are on.
class BoardViewTest : public BoardWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The move phase of Side with the dice, over the position; the game record holds the turn.
    void setPosition(const testsupport::Position& position, int side, int die1, int die2);

    // Composes what is waiting to be composed, and returns the board as it is now.
    const QImage& composed();
    // The whole board composed afresh.
    QImage recomposed();

    // The sprite's opaque pixels (black in its mask) show at corner.
    bool spriteShown(const TMyBitmap& sprite, const TMyBitmap& mask, QPoint corner);
    bool checkerShown(int record, QPoint corner);
    // Only the board picture shows in the rectangle.
    bool pictureShown(const QRect& rect);

    // The text of the transient note shown since the last call (empty: none).
    std::string takeNote();

    std::unique_ptr<TMainForm> form;
};

// Where a checker of the board sits, worked out by hand for theme 1 (checkers 30 pixels apart, point 1's
// anchor at x 508, the left half 230 pixels further left, the bottom points based at y 444 and the top
// ones at y 38): the top-left corner of its sprite.
QPoint theme1Corner(int point, int stack);
// A click on a point of theme 1 (side 1's numbering; 25 and 0 are the bar).
QPoint theme1Click(int point);
