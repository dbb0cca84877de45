// The main window's online panel and commands through its input: the chat line, the painted buttons,
// the keys the window previews and the close query during a match.

#include "board/boardsurface.h"
#include "board/mainform.h"
#include "board/lastingwindows.h"
#include "board/toolbuttonbox.h"
#include "controls/pub.h"
#include "boardfixture.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "board/matchsession.h"
#include "net/dispatcher.h"
#include "net/gamelink.h"
#include "serverlink.h"
#include "net/protocol.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QCloseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Google Test builds a new fixture object for each test, so every test starts with its own link
// and an empty `asked`.
class OnlinePanelTest : public GameWindowTest {
protected:
    // The base fixture is set up first and torn down last, so the link is installed only while the
    // base set-up is in force.
    void SetUp() override {
        GameWindowTest::SetUp();
        net::installGameLink(&link);
    }
    // The installed pointer refers to a member of this object. It has to be withdrawn before the
    // fixture is destroyed, or it would dangle.
    void TearDown() override {
        net::installGameLink(nullptr);
        GameWindowTest::TearDown();
    }
    // Answers the next message box with its button `button` (1 or 2) and keeps its first line.
    void answerNextBox(int button) {
        // A zero timer fires only when an event loop next runs, which here is the loop of the
        // modal box itself. So this must be called before the action that opens the box, and once
        // for each box expected.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<TMessageDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The line is kept before the click, while the box is still open. A box without labels
            // adds an empty string, so the count in `asked` still matches the boxes answered.
            asked.push_back(box->Labels.empty() ? std::string() : platform::fromUi(box->Labels[0]->text()));
            (button == 1 ? box->Button1 : box->Button2)->click();
        });
    }

    ServerLink link;
    std::vector<std::string> asked;
};

// Return sends the line only with a human opponent and a usable peer id; "-1", an empty id or the
// computer as opponent send nothing. The typed "a|b" goes out as "a\xA6b|": a bar inside the text
// is replaced, as the bar closes the message.
TEST_F(OnlinePanelTest, EnterInTheChatLineSendsItToTheOpponentOnly) {
    struct Case {
        const char* opponent;
        const char* peer;
        std::string sent; // empty: nothing
    };
    // The literal is split after \xA6 because a following "b" would be read as one more
    // hexadecimal digit of the escape.
    const Case cases[] = {
        {"bob", "42",
         "@SToSP:42:#ModalM:a\xA6"
         "b|"},
        {ComputerOpponentName, "42", ""},
        {"bob", "-1", ""},
        {"bob", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent + std::string("/") + c.peer);
        link.writes.clear();
        // The list and the recorded writes are emptied for each case, so the counts below belong
        // to that case alone.
        form->ListBox1->clear();
        OpponentName = c.opponent;
        PeerId = c.peer;
        form->Memo1->setPlainText(QStringLiteral("a|b"));
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        if (c.sent.empty()) {
            EXPECT_TRUE(link.writes.empty());
            EXPECT_EQ(form->ListBox1->count(), 0);
            continue;
        }
        // Comparing the whole vector also proves that the line was sent once and nothing else with
        // it.
        EXPECT_EQ(link.writes, std::vector<std::string>{c.sent});
        ASSERT_EQ(form->ListBox1->count(), 1);
        // The local echo shows the replaced bar too, behind the prefix "\xA7- ".
        EXPECT_EQ(platform::fromUi(form->ListBox1->item(0)->text()), "\xA7- a\xA6"
                                                                     "b");
        EXPECT_EQ(form->ListBox1->currentRow(), 0);
        EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    }
    // The game did not move meanwhile.
    EXPECT_EQ(MoveConfirmAnswer, 0);
}

// The tag carries the state of a painted button: 2 is up, -2 is down and 102 is disabled. Dragging
// off the button brings -2 back to 2, and the release outside then runs nothing.
TEST_F(OnlinePanelTest, APaintedButtonRunsItsCommandOnlyWhenReleasedOverIt) {
    TToolButtonBox* button = form->Gbtn[2];
    std::vector<int> run;
    // Replacing the handler records the command number instead of running the real command.
    button->OnCommand = [&run](int number) { run.push_back(number); };
    const QPoint inside(5, 5);
    const QPoint outside(button->width() + 20, 5);

    platform::setTag(button, 2);
    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(platform::Tag(button), -2); // drawn down
    // The event is built by hand so that it reports the left button as held while no button
    // changes, which is how Qt describes a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(outside), button->mapToGlobal(QPointF(outside)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(button, &move);
    EXPECT_EQ(platform::Tag(button), 2); // up again outside
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(platform::Tag(button), 2);

    QTest::mouseClick(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(run, std::vector<int>{2});
    EXPECT_EQ(platform::Tag(button), 2);

    // Adding 100 to the number disables the button. The click leaves both the tag and the list of
    // commands as they were.
    platform::setTag(button, 102); // disabled
    QTest::mouseClick(button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(run, std::vector<int>{2});
    EXPECT_EQ(platform::Tag(button), 102);
}

// Both tool buttons work inversely: SpeedButton 25 is checked while sound is off, and 30 is
// unchecked once automatic sending is on. A second click on the sound button restores the first
// state.
TEST_F(OnlinePanelTest, ThePaintedTogglesSwitchSoundAndAutomaticSend) {
    Settings.Sound.Actif = true;
    Settings.Help.AutoSend = false;
    // Positive tags below 100 make both buttons start up and enabled, in step with sound being on.
    platform::setTag(form->Gbtn[6], 6);
    platform::setTag(form->Gbtn[7], 7);
    QTest::mouseClick(form->Gbtn[6], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Settings.Sound.Actif);
    EXPECT_TRUE(form->SpeedButton[25]->isChecked());
    EXPECT_LT(platform::Tag(form->Gbtn[6]), 0); // drawn down while sound is off
    QTest::mouseClick(form->Gbtn[7], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Settings.Help.AutoSend);
    EXPECT_FALSE(form->SpeedButton[30]->isChecked());
    QTest::mouseClick(form->Gbtn[6], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Settings.Sound.Actif);
    EXPECT_GT(platform::Tag(form->Gbtn[6]), 0);
}

// On the board Space answers 1 and Esc answers 2. In the chat line the same Space must stay
// ordinary typing, so the answer remains 0.
TEST_F(OnlinePanelTest, TheWindowPreviewsTheKeysOfTheTurn) {
    struct Case {
        const char* what;
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int confirm; // MoveConfirmAnswer afterwards
        bool dieOfSeven;
    };
    const Case cases[] = {
        {"Space on the board", form->MainPaintBox, Qt::Key_Space, {}, 1, false},
        {"Esc on the board", form->MainPaintBox, Qt::Key_Escape, {}, 2, false},
        {"Space in the chat line", form->Memo1, Qt::Key_Space, {}, 0, false},
        {"Enter in the chat line", form->Memo1, Qt::Key_Return, {}, 0, false},
        {"Ctrl+T away from the corner", form->MainPaintBox, Qt::Key_T, Qt::ControlModifier, 0, false},
        {"Ctrl+Shift+T", form->MainPaintBox, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, 0, false},
    };
    // The pointer is put at a fixed place because the Ctrl+T case depends on its being away from
    // the corner.
    QCursor::setPos(100, 100);
    OpponentName = "bob";
    PeerId = "-1"; // the chat line sends nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both globals outlast a key press, so without this reset one case's answer would show up
        // in the next.
        MoveConfirmAnswer = 0;
        NextDieSeven = false;
        c.target->setFocus();
        QTest::keyClick(c.target, c.key, c.modifiers);
        EXPECT_EQ(MoveConfirmAnswer, c.confirm);
        EXPECT_EQ(NextDieSeven, c.dieOfSeven);
    }
}

// close() returns false after either answer, so the difference shows only in the opponent's name
// and in ReopenLobby.
TEST_F(OnlinePanelTest, ClosingDuringAMatchAsksToStopIt) {
    OpponentName = "bob";
    RemoteSide = 2;
    Connected = true;
    // "No": the window and the match stay.
    answerNextBox(2);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(OpponentName, "bob");
    EXPECT_FALSE(ReopenLobby);
    // "Yes": the match is left and the lobby comes back at the next step; the window stays.
    answerNextBox(1);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(OpponentName.empty());
    EXPECT_TRUE(ReopenLobby);
    // The size is asserted first because the next line reads an element of `asked`.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], Text(274));
}

} // namespace

namespace {

// Each tick moves to the next entry and an empty one sends the ticker back to entry 1. With
// fifteen texts the sixteenth tick shows "a" again.
TEST_F(OnlinePanelTest, TheTickerShowsTheTextsInTurnAndStartsAgainAtAnEmptyOne) {
    auto* ticker = new TPub(LastingWindowOf(LastingWindow::ServDlg));
    ticker->setObjectName(QStringLiteral("Pub2"));
    struct Case {
        std::vector<std::string> texts; // entries 1 ..
        std::vector<std::string> shown;
    };
    // The order of the cases matters: the second one has no texts and expects "two", which is what
    // the first case left on the shared ticker.
    const Case cases[] = {
        {{"one", "two", ""}, {"one", "two", "one", "two"}},
        {{}, {"two", "two", "two"}}, // without texts the ticker keeps what it shows (the counts)
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"},
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "a"}},
    };
    for (const Case& c : cases) {
        // Without this clearing, "one" and "two" would still be there in the second case and the
        // ticker would go on turning.
        TickerTexts = {};
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            TickerTexts[i + 1] = c.texts[i];
        // From index 0 the first tick shows entry 1, so the texts are stored one place higher than
        // in the case.
        TickerIndex = 0;
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            form->Timer4Timer();
            shown.push_back(ticker->StaticText());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
