// The lobby window against the loopback server: the login through the real socket, its lists fed by
// the server, the errors of a login, a server that refuses, a lost connection; its texts in the three
// languages.

#include "lobbyfixture.h"
#include "support/eventwait.h"
#include "support/windowtexts.h"

#include "controls/glistbox.h"
#include "controls/pub.h"
#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/servdlg.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using testsupport::runUntil;

// These tests work a real TServDlg through its widgets while the fixture's loopback server
// answers. Replies arrive as events, so after a login or a server command a test spins the event
// loop with runUntil until the page, the lists or the server's log show the result. Other players
// are clients made by logIn, and ctl sends orders and questions to the server. The dialog and the
// tests share the globals Connected, Connecting, Language and Settings. open() must come before
// submitLogin, since it creates the dialog that is filled in.
class ServDlgTest : public LobbyServerFixture {
protected:
    void TearDown() override {
        // The dialog goes first, while the server and the global state it works with are still
        // there. The fixture's TearDown takes those down afterwards.
        dialog.reset();
        LobbyServerFixture::TearDown();
    }

    // A new lobby whose message boxes are recorded instead of shown.
    void open() {
        // The assignment builds the new dialog before it destroys an old one. A test that opens
        // several in turn must reset the pointer first, or two lobbies exist for a moment.
        dialog = std::make_unique<TServDlg>();
        recordMessages();
    }
    bool shown(const std::string& name) const {
        const TGListBox& list = *dialog->GListBox1;
        // The whole row text must equal the name, so "bob" is not found in a row that merely
        // contains it.
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i) == name) return true;
        return false;
    }
    bool onLoginPage() const {
        // The page index alone is not enough: the controls must accept input again and both
        // connection flags must be down, so an attempt still under way does not count.
        return dialog->Notebook1->currentIndex() == 0 && dialog->Button1->isEnabled() &&
               dialog->Edit1->isEnabled() && !Connected && !Connecting;
    }

    std::unique_ptr<TServDlg> dialog;
};

TEST_F(ServDlgTest, ALoginShowsTheListsThatFollowTheServerUntilTheConnectionIsLost) {
    addAccount("anna", "pw", "member=1 rating=1612.5 exp=40");
    // Bob is there before Anna logs in and tests the list sent at login. Carl comes and goes later
    // and tests its updates.
    auto bob = logIn("bob");
    open();
    submitLogin(*dialog, "anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1 && shown("bob"); }));
    EXPECT_TRUE(shown("anna"));
    EXPECT_TRUE(dialog->panel2->isVisible() || !dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), Text(121) + "32 (Brevalune Server)");
    EXPECT_EQ(dialog->width(), 695);

    auto carl = logIn("carl");
    ASSERT_TRUE(runUntil([this] { return shown("carl"); }));
    carl->leave();
    ASSERT_TRUE(runUntil([this] { return !shown("carl"); }));

    // A match between two others shows its row, which can be watched.
    auto dave = logIn("dave");
    // Anna takes no part in this match, so the row can only come from what the server tells the
    // lobby about others.
    startMatch(*bob, *dave, 3);
    ASSERT_TRUE(
        runUntil([this] { return dialog->GListBox2->Count() == 1 && dialog->Button11->isEnabled(); }));

    // The server drops the session: back on the login page with every list empty.
    ctl("drop anna");
    ASSERT_TRUE(runUntil([this] { return onLoginPage(); }));
    EXPECT_EQ(dialog->GListBox1->Count(), 0);
    // The model is checked as well as the list box, since clearing only the box would leave old
    // players to come back at the next refresh.
    EXPECT_TRUE(dialog->model().AllPlayers.empty());
    EXPECT_EQ(dialog->width(), 321);
    // The streamed text is evaluated only if the check fails, that is, when there is a first
    // message, so front() is not called on an empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ServDlgTest, ARefusedLoginLeavesTheLoginPageUsable) {
    struct Case {
        const char* login;
        const char* password;
    };
    addAccount("anna", "pw");
    open();
    // The wizard is recorded in the same list as the message boxes, so the wait below accepts
    // either answer to a refused login.
    net::lobbyHooks().runAccountWizard = [this] { messages.push_back("the account wizard"); };
    // The four cases are a wrong password, an unknown login, an empty login and a login with a
    // space in it.
    for (const Case& c : {Case{"anna", "wrong"}, Case{"nobody", "pw"}, Case{"", "pw"}, Case{"an na", "pw"}}) {
        SCOPED_TRACE(c.login);
        // Without this, the message of the previous case would satisfy the wait at once.
        messages.clear();
        submitLogin(*dialog, c.login, c.password);
        ASSERT_TRUE(runUntil([this] { return !messages.empty() && onLoginPage(); }));
        EXPECT_TRUE(dialog->model().AllPlayers.empty());
    }
    // The page still logs in.
    submitLogin(*dialog, "anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1; }));
}

TEST_F(ServDlgTest, AServerThatRefusesOrNeverAnswersIsReportedAndTheLobbyStaysUsable) {
    addAccount("anna", "pw");
    open();
    // Nothing listens on a port just given back.
    int closedPort = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free port. The probe's destructor closes it at the end
        // of the block, which leaves a number with no listener.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    useServer(closedPort);
    submitLogin(*dialog, "anna", "pw");
    EXPECT_TRUE(onLoginPage());
    // isHidden() is asked because the dialog itself is never shown here, and isVisible() would be
    // false whatever the label's state.
    EXPECT_FALSE(dialog->Label20->isHidden());
    EXPECT_FALSE(dialog->Label20->text().isEmpty());

    // A server that takes the connection and never answers the login: given up after the wait.
    QTcpServer silent;
    // The system completes the connection for a listening socket by itself, so the client gets
    // through although no code here reads or replies.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    useServer(silent.serverPort());
    dialog->connectTimeoutMs = 300;
    // The label still holds the error of the refused connection, which would otherwise pass for
    // the new one.
    dialog->Label20->clear();
    submitLogin(*dialog, "anna", "pw");
    ASSERT_TRUE(runUntil([this] { return onLoginPage() && !dialog->Label20->text().isEmpty(); }));

    useServer(port());
    submitLogin(*dialog, "anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1; }));
}

TEST_F(ServDlgTest, TheLobbysCommandsSendTheirRequestsOrHandTheirWindowsWhatTheyNeed) {
    addAccount("anna", "pw");
    addAccount("bob", "pw", "rating=1711.5 exp=120");
    auto bob = logIn("bob");
    open();
    std::vector<std::string> opened;
    lobby::lobbySeam().openUrl = [&](const std::string& address, bool) {
        opened.push_back(address);
        return true;
    };
    std::vector<std::string> asked;
    dialog->actions.fillEloDialog = [&](int experience, int length, double rating) {
        // The rating is multiplied by ten and cut to a whole number to keep one decimal: 1711.5
        // becomes 17115.
        asked.push_back("elo " + std::to_string(experience) + " " + std::to_string(length) + " " +
                        std::to_string(static_cast<int>(rating * 10)));
    };
    dialog->actions.showWelcomeScreen = [&] { asked.push_back("welcome"); };
    dialog->actions.invitePlayer = [&](const std::string& name) { asked.push_back("invite " + name); };

    dialog->Button4->click(); // the login page's help
    submitLogin(*dialog, "anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1 && shown("bob"); }));
    Settings.Net.DefaultMatch = 5;
    dialog->GListBox1->setItemIndex(-1);
    // With no player selected, the dialog is asked for experience 0 and rating 1500, and the
    // length comes from DefaultMatch, hence "elo 0 5 15000".
    dialog->Button3->click(); // no row: a newcomer
    const TGListBox& players = *dialog->GListBox1;
    for (int row = 0; row < players.Count(); ++row)
        if (players.Item(row) == "bob") dialog->GListBox1->setItemIndex(row);
    // The row was selected by code, so the layout is brought up to date before the buttons that
    // act on the selected player are clicked.
    dialog->UpdateLobbyLayout();
    dialog->Button3->click();
    dialog->Button24->click();
    dialog->BitBtn9->click();
    // The order follows the clicks: Button4, Button3 without a row, Button3 on Bob, Button24 and
    // BitBtn9.
    EXPECT_EQ(asked, (std::vector<std::string>{"welcome", "elo 0 5 15000", "elo 120 5 17115", "invite bob",
                                               "welcome"}));

    // The card request and the ping go to the server; their buttons wait for the replies.
    dialog->Button9->click();
    EXPECT_FALSE(dialog->Button9->isEnabled());
    dialog->BitBtn7->click();
    EXPECT_FALSE(dialog->BitBtn7->isEnabled());
    // The requests need time to reach the server, so its log is fetched anew on each pass. The
    // lines are joined, and the two requests may stand in either order.
    ASSERT_TRUE(runUntil([this] {
        std::string log;
        for (const std::string& line : ctl("log 0"))
            log += line + "\n";
        return log.find("@GetInfo:bob") != std::string::npos &&
               log.find("@STo:anna:#Ping:anna:") != std::string::npos;
    }));

    // The site's pages by language; an unknown language opens nothing.
    WebSiteUrl = "https://example.org";
    // Each known language adds two addresses, with no suffix, "_us" or "_sp", and 0 adds none.
    // With the plain site address from BitBtn4 that makes seven.
    for (const int language : {1, 2, 3, 0}) {
        Language = static_cast<std::uint8_t>(language);
        dialog->BitBtn10->click();
        dialog->BitBtn8->click();
    }
    dialog->BitBtn4->click();
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://example.org/link/faq.html", "https://example.org/link/Quorvali.html",
                          "https://example.org/link/faq_us.html", "https://example.org/link/Quorvali_us.html",
                          "https://example.org/link/faq_sp.html", "https://example.org/link/Quorvali_sp.html",
                          "https://example.org"}));

    // Closing asks first while logged in: no keeps the session, yes leaves the server.
    answer = 2;
    EXPECT_FALSE(dialog->FormCloseQuery());
    EXPECT_TRUE(Connected);
    EXPECT_EQ(messages.back(), Text(133));
    answer = 1;
    // The yes ends the session inside the call itself, so Connected and the result can be checked
    // directly.
    EXPECT_TRUE(dialog->FormCloseQuery());
    EXPECT_FALSE(Connected);
    EXPECT_EQ(dialog->result(), TServDlg::ResultLeave);
    // The server learns of the departure later than the dialog does, so its session list is polled
    // until Anna is gone.
    ASSERT_TRUE(runUntil([this] {
        for (const std::string& line : ctl("sessions"))
            if (line.find("anna") != std::string::npos) return false;
        return true;
    }));
}

// Indexed by Language, whose values start at 1, so entry 0 only fills the place.
constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

// The tickers rest on a row of unlit dots in the dot-matrix face: lone pixels on a 2-pixel grid, a
// column of 8 every 4 pixels. Any other face draws the row's character 190 as connected strokes.
TEST_F(ServDlgTest, TheTickersRestOnARowOfLoneUnlitDots) {
    open();
    dialog->show();
    // No login takes place: the flag alone makes UpdateLobbyLayout lay out the lobby page with its
    // tickers.
    Connected = true;
    dialog->UpdateLobbyLayout();
    QApplication::processEvents();
    for (TPub* pub : {dialog->Pub1, dialog->Pub2}) {
        SCOPED_TRACE(pub->objectName().toStdString());
        const QImage picture = pub->Picture();
        const QColor unlit = platform::toQColor(pub->PointColor());
        int dots = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y) != unlit) continue;
                ++dots;
                // Looking right and down is enough, because two touching dots are always met from
                // the left or upper one first.
                EXPECT_FALSE(x + 1 < picture.width() && picture.pixelColor(x + 1, y) == unlit)
                    << x << "," << y;
                EXPECT_FALSE(y + 1 < picture.height() && picture.pixelColor(x, y + 1) == unlit)
                    << x << "," << y;
                // One wrong glyph would fail at a great many pixels, so the test stops at the
                // first.
                if (HasFailure()) return;
            }
        EXPECT_GE(dots, 8 * 2 * (pub->width() / 4));
        // A ticker 400 pixels wide expects 400 / 4 + 1 = 101, or MaxDots if that is smaller.
        EXPECT_EQ(pub->DotCount(), std::min(pub->width() / 4 + 1, TPub::MaxDots));
    }
}

TEST_F(ServDlgTest, EveryTextIsTranslatedAndEachPageIsPhotographedInEachLanguage) {
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        Language = static_cast<std::uint8_t>(language);
        // Language and archive are set before open(), so that the new dialog is built with this
        // language's texts.
        TranslationArchive = testsupport::buildArchivePath(language);
        open();
        dialog->show();
        for (const int page : {0, 1}) {
            Connected = page == 1;
            dialog->UpdateLobbyLayout();
            QApplication::processEvents();
            if (language == 1) {
                EXPECT_EQ(
                    testsupport::untranslatedTexts(
                        *dialog, "Server.US", {"ServDlg", "Image3", "Label20", "ComboBox3", "ComboBox5"}),
                    std::vector<std::string>{});
            }
            EXPECT_EQ(testsupport::misdecodedTexts(*dialog), std::vector<std::string>{});
            // The lobby page once with each tab of its notebook.
            for (int tab = 0; tab < (page ? dialog->TabbedNotebook1->count() : 1); ++tab) {
                dialog->TabbedNotebook1->setCurrentIndex(tab);
                QApplication::processEvents();
                // The third tab in French is saved as "lobby-tab2-fr", and the login page, which
                // goes round once, as "lobbylogin-fr".
                const std::string name = page ? "lobby-tab" + std::to_string(tab) + "-" : "lobbylogin-";
                EXPECT_TRUE(
                    testsupport::saveScreenshot(dialog->grab().toImage(), name + LanguageNames[language]));
            }
            dialog->TabbedNotebook1->setCurrentIndex(0);
        }
        // There was no real connection, so the flag is taken back before the dialog is destroyed
        // and the next language starts logged out.
        Connected = false;
        dialog.reset();
    }
}

} // namespace
