/*
 * Tests the message box and the timed note that ShowMessageDlg chooses between by its flags.
 * Layout tests call build on a box of their own and compare its geometry without running it.
 * Answer tests queue a key press, click or close with whenShown and then read the value
 * ShowMessageDlg returns. Placement tests install anchors, a lobby window and a board, and check
 * where boxes and notes appear. MesDlg2, the note's window, is shared and stays in existence
 * between notes.
 */
#include "foundation/messagedlg.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/mesdlg2.h"
#include "foundationfixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

class MessageDlgTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The ampersands mark accelerators, so the tests can see whether a box keeps or removes
        // them. Flags 3 take texts 212 and 213, flags 12 take 214 and 100.
        TextTable[100] = "&Annuler";
        TextTable[212] = "&Oui";
        TextTable[213] = "&Non";
        TextTable[214] = "O&k";
    }
    void TearDown() override {
        // The anchors tests install refer to windows local to the test body, which are gone by
        // now.
        foundation::installMessageAnchors({});
        if (MesDlg2) MesDlg2->hide();
        FoundationTest::TearDown();
    }
    // Runs `answer` on the box once it is shown modally.
    static void whenShown(std::function<void(TMessageDlg&)> answer) {
        // Has to be called before ShowMessageDlg: the timer fires inside the box's modal loop. The
        // answer is copied because it runs after this function has returned.
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<TMessageDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            answer(*box);
        });
    }
    // The event is delivered at once and straight to the widget, so its effect can be checked on
    // the next line.
    static void press(QWidget& widget, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &down);
    }
};

} // namespace

TEST_F(MessageDlgTest, AShortLineGivesTheNarrowestBox) {
    TMessageDlg box;
    box.build("Bonjour", 3);
    ASSERT_EQ(box.Labels.size(), 1u);
    // The content is at least 220 wide, plus 8 for the borders; the label is 10 narrower than the
    // content. The buttons, 75 wide, leave 5 on each side of the middle at 110, so they start at
    // 30 and 115.
    EXPECT_EQ(box.width(), 228);
    EXPECT_EQ(box.Labels[0]->geometry(), QRect(5, 5, 210, 17));
    EXPECT_EQ(box.Labels[0]->text(), "Bonjour");
    EXPECT_EQ(box.Button1->geometry(), QRect(30, 36, 75, 25));
    EXPECT_EQ(box.Button2->geometry(), QRect(115, 36, 75, 25));
    EXPECT_EQ(box.height(), 65);
    EXPECT_EQ(box.Button1->text(), "&Oui");
    EXPECT_EQ(box.Button2->text(), "&Non");
    EXPECT_TRUE(box.Button1->isDefault());
}

TEST_F(MessageDlgTest, EachLineHasItsLabelAndTheButtonsComeBelowTheLast) {
    TMessageDlg box;
    // The length is given because a zero byte separates the lines and would otherwise end the text
    // after "un". The three words and two separators make 13 bytes.
    box.build(std::string("un\0deux\0trois", 13), 12);
    ASSERT_EQ(box.Labels.size(), 3u);
    EXPECT_EQ(box.Labels[0]->y(), 5);
    EXPECT_EQ(box.Labels[1]->y(), 25);
    EXPECT_EQ(box.Labels[2]->y(), 45);
    EXPECT_EQ(box.Labels[2]->text(), "trois");
    // The last label's top, its height and a gap of 14 put the buttons at 76; their height of 25
    // and 4 more make the box 105 high.
    EXPECT_EQ(box.Button1->y(), 45 + 17 + 14);
    EXPECT_EQ(box.height(), 76 + 25 + 4);
    EXPECT_EQ(box.Button1->text(), "O&k");
    EXPECT_EQ(box.Button2->text(), "&Annuler");
}

TEST_F(MessageDlgTest, TheWidestLineSetsTheWidth) {
    const std::string wide(120, 'W');
    TMessageDlg box;
    box.build(std::string("court\0", 6) + wide, 3);
    const int w = QFontMetrics(box.font()).horizontalAdvance(QString::fromStdString(wide)) + 20;
    // The test would prove nothing if this font kept the line within the minimum width.
    ASSERT_GT(w, 220);
    EXPECT_EQ(box.width(), w + 8);
    // The short first line's label is as wide as the longest line needs.
    EXPECT_EQ(box.Labels[0]->width(), w - 10);
    EXPECT_EQ(box.Button2->x(), w / 2 + 5);
    // Markup is shown as it is written.
    TMessageDlg markup;
    markup.build("<b>bold</b>", 4);
    EXPECT_EQ(markup.Labels[0]->textFormat(), Qt::PlainText);
}

TEST_F(MessageDlgTest, FlagsFourShowOneCentredButton) {
    TMessageDlg box;
    box.build("Fin", 4);
    EXPECT_TRUE(box.Button2->isHidden());
    // Half the content width less half the button width: 110 - 37 = 73.
    EXPECT_EQ(box.Button1->x(), 110 - 37);
    EXPECT_EQ(box.Button1->text(), "O&k");
}

TEST_F(MessageDlgTest, FlagsSixtySevenTakeTheAcceleratorsAndTheDefaultAway) {
    TMessageDlg box;
    box.build("Question", 67);
    // The same words as with flags 3, but without the ampersands, so no letter answers by
    // accident.
    EXPECT_EQ(box.Button1->text(), "Oui");
    EXPECT_EQ(box.Button2->text(), "Non");
    EXPECT_FALSE(box.Button1->isDefault());
    EXPECT_FALSE(box.Button1->autoDefault());
    EXPECT_FALSE(box.Button2->autoDefault());
    // The panel holds the focus, so no button is there to receive a key.
    EXPECT_EQ(box.focusWidget(), box.Panel1);
}

TEST_F(MessageDlgTest, EnterDoesNothingWithFlagsSixtySevenAndEscAnswersTwo) {
    whenShown([](TMessageDlg& box) {
        press(box, Qt::Key_Return);
        // Still being visible shows that Enter was ignored; Esc then ends the modal loop so that
        // the call below can return.
        EXPECT_TRUE(box.isVisible());
        press(box, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMessageDlg("Question", 67), 2);
}

TEST_F(MessageDlgTest, EnterPressesTheFirstButtonOtherwise) {
    whenShown([](TMessageDlg& box) { press(box, Qt::Key_Return); });
    EXPECT_EQ(ShowMessageDlg("Question", 3), 1);
    whenShown([](TMessageDlg& box) { box.Button2->click(); });
    EXPECT_EQ(ShowMessageDlg("Question", 9), 2);
}

// Esc and the window's closing answer as the box's buttons say: the second button when there is one,
// else the only one (so that a box with one button never leaves the user stuck).
TEST_F(MessageDlgTest, EscAndClosingAnswerAsTheButtonsSay) {
    struct Case {
        std::uint16_t flags;
        bool byEsc;
        int expected;
    };
    // Flags 4 show one button and answer 1 either way. The other flags answer 2, also where Enter
    // has been taken away as with 67.
    for (const Case c : {Case{4, true, 1}, Case{4, false, 1}, Case{3, true, 2}, Case{12, false, 2},
                         Case{69, true, 2}, Case{67, false, 2}}) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.byEsc ? " Esc" : " close"));
        whenShown([c](TMessageDlg& box) {
            if (c.byEsc)
                press(box, Qt::Key_Escape);
            else
                box.close();
        });
        EXPECT_EQ(ShowMessageDlg("Fin", c.flags), c.expected);
    }
}

// Start-up shows its first messages while the main window still waits off screen: they go to the
// centre of the screen, and no anchor ever puts a box partly off screen.
TEST_F(MessageDlgTest, ASplashScreenClosingUnderABoxLeavesTheBoxAlone) {
    auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->resize(100, 80);
    splash->show();
    // The splash is made the active window, the one a dialog might take as its parent. A box owned
    // by it would be destroyed with it while ShowMessageDlg is still running.
    QApplication::setActiveWindow(splash);
    ASSERT_EQ(QApplication::activeWindow(), splash);
    whenShown([splash](TMessageDlg& box) {
        splash->close(); // frees the splash, as its own timer does
        QApplication::processEvents();
        box.Button1->click();
    });
    EXPECT_EQ(ShowMessageDlg("Fin", 4), 1);
}

TEST_F(MessageDlgTest, ABoxIsOnScreenWhateverItsAnchor) {
    QWidget board;
    // Far left of the screen, like a main window that has not been placed yet.
    board.setGeometry(-9876, 40, 640, 480);
    QWidget paintBox(&board);
    paintBox.setGeometry(10, 20, 600, 400);
    board.show();
    foundation::installMessageAnchors([&] {
        return foundation::MessageAnchors{nullptr, &paintBox, QPoint(320, 200)};
    });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The box itself is 228 by 65; 6 and 25 are allowed for the window frame, which makes 234 by
    // 90 to centre and keep on screen.
    const QSize outer(228 + 6, 65 + 25);

    TMessageDlg beforePlacing;
    beforePlacing.build("Players.dat", 4);
    EXPECT_EQ(beforePlacing.pos(), screen.center() - QPoint(outer.width() / 2, outer.height() / 2));

    // Over a window reaching past the screen's corner, the box is pushed back inside.
    board.move(screen.right() - 100, screen.bottom() - 100);
    TMessageDlg nearTheCorner;
    nearTheCorner.build("Players.dat", 4);
    EXPECT_TRUE(screen.contains(QRect(nearTheCorner.pos(), outer)));
}

TEST_F(MessageDlgTest, BoxesAndNotesArePlacedOverTheVisibleLobbyElseTheBoardCentre) {
    QWidget lobby;
    lobby.setGeometry(100, 120, 400, 300);
    QWidget board;
    board.setGeometry(30, 40, 640, 480);
    QWidget paintBox(&board);
    paintBox.setGeometry(10, 20, 600, 400);
    // Both windows are offered throughout the test, so only the lobby's visibility decides between
    // them.
    foundation::installMessageAnchors([&] {
        return foundation::MessageAnchors{&lobby, &paintBox, QPoint(320, 200)};
    });

    board.show();
    TMessageDlg overBoard;
    overBoard.build("Bonjour", 3);
    const QSize outer(228 + 6, 65 + 25);
    EXPECT_EQ(overBoard.pos(),
              paintBox.mapToGlobal(QPoint(320, 200)) - QPoint(outer.width() / 2, outer.height() / 2));

    lobby.show();
    TMessageDlg overLobby;
    overLobby.build("Bonjour", 3);
    EXPECT_EQ(overLobby.pos(),
              lobby.pos() + QPoint(200, 150) - QPoint(outer.width() / 2, outer.height() / 2));

    Settings.Help.MesSpeed = 4;
    ShowMessageDlg("Note", 0);
    const QSize note = MesDlg2->size();
    // A note is centred by its own size, with no allowance for a frame.
    EXPECT_EQ(MesDlg2->pos(), lobby.mapToGlobal(QPoint(200 - note.width() / 2, 150 - note.height() / 2)));
}

TEST_F(MessageDlgTest, NotesLastHalfSecondsOfMesSpeedAndCloseWhenClicked) {
    // At speed 0 no note appears and the call answers 1. At other speeds it answers 0 at once,
    // while the note stays up.
    Settings.Help.MesSpeed = 0;
    EXPECT_EQ(ShowMessageDlg("Rien", 0), 1);
    EXPECT_TRUE(!MesDlg2 || !MesDlg2->isVisible());

    Settings.Help.MesSpeed = 4;
    EXPECT_EQ(ShowMessageDlg("Votre tour", 0), 0);
    ASSERT_NE(MesDlg2, nullptr);
    EXPECT_TRUE(MesDlg2->isVisible());
    EXPECT_EQ(MesDlg2->Label1->text(), "Votre tour");
    // The speed counts half seconds: 4 gives 2000 milliseconds, and 6 below gives 3000.
    EXPECT_EQ(MesDlg2->Timer1->interval(), 2000);
    EXPECT_TRUE(MesDlg2->Timer1->isActive());
    EXPECT_EQ(MesDlg2->width(), QFontMetrics(MesDlg2->font()).horizontalAdvance("Votre tour") + 20);

    // A new note replaces the one on screen and starts its time again.
    Settings.Help.MesSpeed = 6;
    EXPECT_EQ(ShowMessageDlg("Encore", 0), 0);
    EXPECT_EQ(MesDlg2->Label1->text(), "Encore");
    EXPECT_EQ(MesDlg2->Timer1->interval(), 3000);
    EXPECT_TRUE(MesDlg2->Timer1->isActive());

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(MesDlg2, &click);
    EXPECT_FALSE(MesDlg2->isVisible());
    // The timer stops with the note, so an old one cannot cut short the next note.
    EXPECT_FALSE(MesDlg2->Timer1->isActive());

    ShowMessageDlg("Encore", 0);
    // The timer's handler is called directly instead of waiting out the three seconds.
    MesDlg2->Timer1Timer();
    EXPECT_FALSE(MesDlg2->isVisible());
}
