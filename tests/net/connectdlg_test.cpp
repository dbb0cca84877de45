/*
 * Drives the protocol trace window through the calls the network code uses, TraceLine, TraceError,
 * SendCommand and PumpSystemQueue, and reads the result from its two memos. Memo1 takes protocol
 * lines, filtered by SysopLevel and by CheckBox1 and CheckBox2; Memo2 takes errors, filtered by
 * CheckBox3 alone. The fixture creates the window after the network state and destroys it before
 * that state is torn down. Other tests cover masking, the line limits, use under a modal dialog,
 * and translation.
 */
#include "net/connectdlg.h"

#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/rings.h"
#include "net/trace.h"
#include "netfixture.h"
#include "support/windowtexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The trace window as the start-up makes it: the target of the protocol trace.
class ConnectDlgTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The cast is unchecked, so CreateConnectDlg must really return a TConnectDlg; from here
        // the fixture owns it.
        window.reset(static_cast<TConnectDlg*>(CreateConnectDlg()));
    }
    void TearDown() override {
        // Resetting an empty pointer does nothing, so this also suits the test that has already
        // dropped the window.
        window.reset();
        NetTest::TearDown();
    }

    // An empty document is handled apart because splitting an empty string gives one empty line,
    // not none.
    QStringList lines(const QPlainTextEdit* memo) const {
        return memo->document()->isEmpty() ? QStringList() : memo->toPlainText().split('\n');
    }

    std::unique_ptr<TConnectDlg> window;
};

// Indexed by the language number; the numbers start at 1, so entry 0 is only a filler.
constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

} // namespace

// A line with " #" or " @" follows CheckBox2 and other lines follow CheckBox1, while level 0
// records nothing whatever the boxes say. So "S: 25-3(" at level 1 is kept with the games box
// alone and dropped with the messages box alone.
TEST_F(ConnectDlgTest, ProtocolLinesAreRecordedForOperatorsOnlyAndEachKindBehindItsBox) {
    struct Case {
        int sysopLevel;
        bool games, messages;
        const char* line;
        bool recorded;
    };
    const Case cases[] = {
        {0, true, true, "R:    3 #Add:bob", false}, // an ordinary user records nothing
        {0, true, true, "S: 25-3(", false},
        {1, false, true, "R:    3 #Add:bob", true}, // " #": a handled server message
        {1, false, true, "S: @Dispo:", true},       // " @": a command
        {1, true, false, "R:    3 #Add:bob", false},
        {1, true, false, "S: 25-3(", true}, // a game move
        {1, false, true, "S: 25-3(", false},
        {2, true, false, "R:    25-3(", true}, // a limited operator records too
        {1, true, true, "-", true},            // a pump run cut at its budget counts as game traffic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from an empty memo, so the list below can only hold the line just
        // traced.
        window->Memo1->clear();
        SysopLevel = c.sysopLevel;
        window->CheckBox1->setChecked(c.games);
        window->CheckBox2->setChecked(c.messages);
        TraceLine(c.line);
        EXPECT_EQ(lines(window->Memo1), c.recorded ? QStringList{c.line} : QStringList());
    }
}

TEST_F(ConnectDlgTest, ErrorsAreRecordedForEveryoneWhileTheirBoxIsChecked) {
    // The box starts unchecked, and an error that comes then is dropped rather than kept for
    // later: only the two sent after checking appear. The byte E9 in the second must show as "é".
    TraceError("Receive queue overflow");
    EXPECT_TRUE(lines(window->Memo2).isEmpty());
    window->CheckBox3->setChecked(true);
    TraceError("Receive queue overflow");
    TraceError("##Except :caf\xE9");
    EXPECT_EQ(lines(window->Memo2),
              (QStringList{"Receive queue overflow", QString::fromUtf8("##Except :café")}));
    EXPECT_TRUE(lines(window->Memo1).isEmpty());
}

// The loops run from 0 through the maximum, so they write one line more than it and all of them
// stay. The next line finds the memo over its limit, empties it and becomes its only content. A
// memo therefore holds at most the maximum plus one line.
TEST_F(ConnectDlgTest, AFullMemoIsEmptiedBeforeTheNextLine) {
    SysopLevel = 1;
    window->CheckBox1->setChecked(true);
    window->CheckBox3->setChecked(true);
    for (int i = 0; i <= TConnectDlg::MaxTraceLines; ++i)
        TraceLine("S: " + std::to_string(i));
    for (int i = 0; i <= TConnectDlg::MaxErrorLines; ++i)
        TraceError("error " + std::to_string(i));
    EXPECT_EQ(lines(window->Memo1).size(), TConnectDlg::MaxTraceLines + 1);
    EXPECT_EQ(lines(window->Memo2).size(), TConnectDlg::MaxErrorLines + 1);
    TraceLine("S: next");
    TraceError("next error");
    EXPECT_EQ(lines(window->Memo1), QStringList{"S: next"});
    EXPECT_EQ(lines(window->Memo2), QStringList{"next error"});
}

// Masking hides an answer in the trace, not from its handler. "@Master:7" marks the next
// "Display:" for masking; "Add:dan" in between is shown and does not use the mark up, and the
// "Display:" after the masked one is shown again.
TEST_F(ConnectDlgTest, TheAnswerToThePasswordRequestIsMaskedAndOnlyThatAnswer) {
    SysopLevel = 1;
    window->CheckBox2->setChecked(true);
    int handled = 0;
    net::registerServerHandler("Display:", [&](const std::string&) { ++handled; });
    net::registerServerHandler("Add:", [&](const std::string&) { ++handled; });

    SendCommand("@Master:8:carl"); // an address request is not a secret one
    SystemRing.Push("Display:carl 127.0.0.1");
    // The first answer is taken from the ring before the second request goes out, so it cannot be
    // mistaken for the answer to that request.
    PumpSystemQueue();
    SendCommand("@Master:7:carl");
    SystemRing.Push("Add:dan");
    SystemRing.Push("Display:carl carl@example.org\xB5(hashed)");
    SystemRing.Push("Display:OK 2");
    PumpSystemQueue();

    // Three "Display:" messages and one "Add:" make four, so the masked one reached its handler
    // too.
    EXPECT_EQ(handled, 4);
    const QStringList shown = lines(window->Memo1);
    // Two sent commands and four received messages. The ASSERT guards the indexes below.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0], "S: @Master:8:carl");
    EXPECT_TRUE(shown[1].endsWith(" #Display:carl 127.0.0.1"));
    EXPECT_EQ(shown[2], "S: @Master:7:carl");
    EXPECT_TRUE(shown[3].endsWith(" #Add:dan"));
    EXPECT_TRUE(shown[4].endsWith(" #<masked>")) << shown[4].toStdString();
    EXPECT_TRUE(shown[5].endsWith(" #Display:OK 2"));
    // The address must not appear in another line either.
    EXPECT_EQ(window->Memo1->toPlainText().indexOf("example.org"), -1);
}

TEST_F(ConnectDlgTest, ItStaysUsableWhileAModalDialogIsShown) {
    window->show();
    QDialog modal;
    bool clickedUnderModal = false;
    // Fires once modal.exec() runs its event loop, that is, while the dialog is already blocking.
    QTimer::singleShot(0, &modal, [&] {
        // Lets pending show events finish first, so both windows are up when the click is sent.
        QApplication::processEvents();
        // Through the window system, where a modal dialog blocks the input of other windows.
        const QPoint box = window->CheckBox3->mapTo(window.get(), QPoint(8, window->CheckBox3->height() / 2));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, box);
        clickedUnderModal = window->CheckBox3->isChecked();
        // Ends exec(); without it the test would never return.
        modal.accept();
    });
    modal.exec();
    EXPECT_TRUE(clickedUnderModal);
}

TEST_F(ConnectDlgTest, ItsTextsAreTranslatedAndPhotographedInEachLanguage) {
    // The fixture built its window before the language was chosen. It is dropped, and each pass
    // builds its own after setting both globals.
    window.reset();
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        TConnectDlg shown;
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(shown, "Connect.US"), std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(shown), std::vector<std::string>{});
        shown.show();
        QApplication::processEvents();
        EXPECT_TRUE(testsupport::saveScreenshot(shown.grab().toImage(),
                                                std::string("connectdlg-") + LanguageNames[language]));
    }
}
