/*
 * Checks the free board helpers against a fake board window. BoardWindowTest installs the fake for
 * the length of each test; the helpers then send it status text, cursor shapes and drawn
 * rectangles, which it keeps for the test to read back. The tool-button test needs no such window,
 * because those helpers work on the widget's tag alone.
 */
#include "foundation/boardwindow.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "platform/components.h"
#include "support/globalsfixture.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A board window with what the helpers reach: commands, a status line, a cursor.
class FakeBoardWindow : public foundation::BoardWindow {
public:
    QWidget window;
    std::string status;
    int cursor = 0;
    // One rectangle is added for each boardDrawn call, so the size also counts the calls.
    std::vector<QRect> drawn;
    // boardCanvas hands out a pointer to this image, so the helpers have a real surface to paint
    // on.
    QImage board{40, 40, QImage::Format_RGB32};

    QWidget* mainWindow() override { return &window; }
    QWidget* lobbyWindow() const override { return nullptr; }
    BoardCanvas boardCanvas() override { return {&board, {}}; }
    QFont boardFont() const override { return QFont(); }
    void invalidateBoard(const QRect&) override {}
    void boardDrawn(const QRect& rect) override { drawn.push_back(rect); }
    QPoint boardToScreen(const QPoint& point) const override { return point; }
    QPoint boardCentre() const override { return {}; }
    void showStatusText(const std::string& text) override { status = text; }
    int boardCursor() const override { return cursor; }
    void setBoardCursor(int shape) override { cursor = shape; }
    void placeDialog(QWidget*) override {}
};

class BoardWindowTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        foundation::installBoardWindow(&fake);
    }
    void TearDown() override {
        // The fake is a member of the fixture, so it is taken out before it is destroyed and no
        // helper keeps a dangling pointer.
        foundation::installBoardWindow(nullptr);
        GlobalStateTest::TearDown();
    }
    FakeBoardWindow fake;
};

} // namespace

TEST(SetToolButton, TheTagKeepsTheNumberAndTheStates) {
    QWidget button;
    struct Step {
        int before;
        bool enabled;
        int after;
    };
    // A disabled painted button has |Tag| above 100; the sign (drawn down) survives both ways.
    for (const Step& s : {Step{-3, false, -103}, Step{-103, true, -3}, Step{3, false, 103},
                          Step{103, true, 3}, Step{103, false, 103}}) {
        SCOPED_TRACE(s.before);
        platform::setTag(&button, s.before);
        SetToolButtonEnabled(&button, s.enabled);
        EXPECT_EQ(platform::Tag(&button), s.after);
    }
    platform::setTag(&button, 7);
    SetToolButtonUp(&button, false);
    EXPECT_EQ(platform::Tag(&button), -7);
    SetToolButtonUp(&button, true);
    EXPECT_EQ(platform::Tag(&button), 7);
}

// The action and the tool button share tag 4 and go grey in one call; the action with tag 1 shows
// that other groups are left alone.
TEST_F(BoardWindowTest, CommandGroupsAreEnabledByTheirTag) {
    auto* item = new QAction(&fake.window);
    auto* other = new QAction(&fake.window);
    auto* button = new QToolButton(&fake.window);
    platform::setTag(item, 4);
    platform::setTag(other, 1);
    platform::setTag(button, 4);
    EnableByTag(false, 4);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(BoardWindowTest, TheThinkingCursorPutsItsTextOnTheStatusLine) {
    TextTable[44] = "thinking";
    SetBoardCursor(CursorThinking);
    EXPECT_EQ(fake.cursor, CursorThinking);
    EXPECT_EQ(fake.status, "thinking");
    EXPECT_EQ(StatusText, "thinking");
    // Leaving the thinking cursor changes the shape only: the text stays until something else is
    // written.
    SetBoardCursor(CursorNormal);
    EXPECT_EQ(fake.cursor, CursorNormal);
    EXPECT_EQ(fake.status, "thinking");
}

TEST_F(BoardWindowTest, DrawingOnTheBoardShowsWhatWasDrawn) {
    const TMyBitmap sprite(QImage(6, 5, QImage::Format_RGB32));
    DrawSprite(&sprite, nullptr, 3, 4);
    // A null sprite draws nothing and reports nothing, so the list still holds one rectangle,
    // placed at (3, 4) with the sprite's own size of 6 by 5.
    DrawSprite(nullptr, nullptr, 0, 0);
    ASSERT_EQ(fake.drawn.size(), 1u);
    EXPECT_EQ(fake.drawn[0], QRect(3, 4, 6, 5));
}
