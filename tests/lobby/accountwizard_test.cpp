// The welcome screen and the account wizard against the loopback server: an account created and the
// lobby reached with it, an account confirmed with the number the server mailed, a taken name, a wrong
// number, input refused before any connection, a refused, a silent and a lost connection; the settings
// file afterwards; the windows' texts in the three languages.

#include "lobbyfixture.h"
#include "support/eventwait.h"
#include "support/globalsfixture.h"
#include "support/windowtexts.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/settings.h"
#include "foundation/texts.h"
#include "lobby/accountwizard.h"
#include "lobby/servdlg.h"
#include "lobby/welcome.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"
#include "platform/cp1252.h"
#include "platform/protect.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

using testsupport::runUntil;
using testsupport::whenShown;

namespace {

// The tests drive the windows from timers, because the calls that open them return only once the
// windows have been answered. Each test first queues what to do when a window shows, then makes
// the call. Meanwhile the fixture's closing timer answers message windows and records their texts
// and titles. The outcome is read from three places: those records, the settings file in a
// temporary folder, and the loopback server's control answers. The language test stops the closing
// timer and takes pictures of the windows instead.
constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

// Goes through fromUi so that the result is in the program's own byte encoding, the form
// SetupMessage returns, and the two can be compared directly.
std::string text(const QLabel* label) {
    return platform::fromUi(label->text());
}

class AccountWizardTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        // File names are joined to this path by plain concatenation, so it has to end with a
        // separator.
        m_root = testsupport::makeTempDir("brevalune-wizard");
        ::setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
        // Set after the base class's set-up, so that this folder is the one in force when the test
        // body runs. The settings file is then read from and written to m_root.
        LocalDir = m_root;
        // The translation archives of the build, where the wizard looks for them.
        AppDir = std::string(BREVALUNE_BUILD_DIR) + "/";
        // The message windows are answered as soon as they show, and what they said is kept.
        m_closer = new QTimer(&m_waits);
        // The timer also fires inside the nested event loops of modal windows and of runUntil. A
        // message opened in the middle of a call is therefore answered without help from the test.
        QObject::connect(m_closer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible()) continue;
                if (auto* note = qobject_cast<TForm2*>(window)) {
                    // Both texts are read before accept(), while the window is still up. Accepting
                    // hides it, so the next tick skips it and no message is recorded twice.
                    said.push_back(text(note->Label1));
                    captions.push_back(platform::fromUi(note->windowTitle()));
                    note->accept();
                } else if (auto* mailed = qobject_cast<TForm3*>(window)) {
                    said.push_back(text(mailed->Label9));
                    // A fixed word in place of the title, so that a test can tell the mailed
                    // notice from an ordinary message window.
                    captions.push_back("mailed");
                    mailed->accept();
                }
            }
        });
        m_closer->start(10);
    }
    void TearDown() override {
        // The timer belongs to m_waits, which outlives this method, so it has to be stopped by
        // hand before the rest is taken down.
        m_closer->stop();
        ::unsetenv("XDG_CONFIG_HOME");
        testsupport::removeTree(m_root);
        LobbyServerFixture::TearDown();
    }

    // Gives null until a visible wizard exists, which is what whenShown polls for. The pointer is
    // good only as long as the window, so callbacks ask for it again rather than keep it.
    static TForm1* shownWizard() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* wizard = qobject_cast<TForm1*>(window); wizard && wizard->isVisible()) return wizard;
        return nullptr;
    }
    static TPresDlg* shownWelcome() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* welcome = qobject_cast<TPresDlg*>(window); welcome && welcome->isVisible())
                return welcome;
        return nullptr;
    }
    // The arguments are UTF-8, so "n\xC3\xA9o" arrives in the field as three characters, the
    // middle one an accented e.
    static void fill(TForm1& wizard, const char* name, const char* password, const char* mail) {
        wizard.Edit1->setText(QString::fromUtf8(name));
        wizard.Edit2->setText(QString::fromUtf8(password));
        wizard.Edit3->setText(QString::fromUtf8(mail));
    }
    // The raw text of the file, for checking that a password appears nowhere in it. A missing file
    // counts as empty.
    std::string settingsText() const { return core::readFile(m_root + "QUORVA.INI").value_or(""); }
    // Opens the file anew at each call, so the answer is what is on disk and not what the program
    // holds in memory. An absent key and an empty one both give "".
    std::string setting(const char* section, const char* key) const {
        return core::IniFile(m_root + "QUORVA.INI").readString(section, key, "");
    }
    // The wizard has given its answer and waits for the user again.
    static bool idle(const TForm1& wizard) {
        // Both conditions are needed as the end of a request: the button is enabled again and
        // Label7 is put away. isHidden() reads the label's own flag, so it does not depend on
        // whether the window around it is on screen.
        return wizard.Button1->isEnabled() && wizard.Label7->isHidden();
    }

    // Parent of the closing timer and context of the queued waits, which end with it.
    QObject m_waits;
    QTimer* m_closer = nullptr;
    std::string m_root;
    // One entry for each window the timer closed, in the order they were closed.
    std::vector<std::string> said;
    std::vector<std::string> captions;
};

// The waits are nested in the order the windows appear: the welcome screen's callback queues the
// wizard's, then presses the button that leads there. Both run while LoadNetSettings is still on
// the stack.
TEST_F(AccountWizardTest, ANewAccountIsStoredWithItsPasswordProtectedAndOpensTheLobby) {
    whenShown(m_waits, shownWelcome, [this] {
        TPresDlg& welcome = *shownWelcome();
        // Queued before the click below, because the click may not return until the wizard has
        // closed.
        whenShown(m_waits, shownWizard, [this] {
            TForm1& wizard = *shownWizard();
            // The account page shows the mail field and hides the number field. The next test
            // recognises the number page by Edit5 being visible.
            EXPECT_FALSE(wizard.Edit3->isHidden());
            EXPECT_TRUE(wizard.Edit5->isHidden());
            EXPECT_EQ(platform::fromUi(wizard.Button1->text()), SetupMessage(12));
            fill(wizard, "newbie", "secret1", "newbie@example.org");
            wizard.Button1->click();
        });
        welcome.BitBtn1->click();
    });
    LoadNetSettings(true);
    // Comparing the whole list also proves that no second message came up on the way.
    EXPECT_EQ(said, std::vector<std::string>{SetupMessage(9)});
    EXPECT_EQ(captions, std::vector<std::string>{"newbie"});
    EXPECT_EQ(LoginName, "newbie");
    EXPECT_EQ(LoginPassword, "secret1");
    // The password is kept only in its protected form, and no temporary copy stays behind.
    EXPECT_EQ(settingsText().find("secret1"), std::string::npos);
    // Together with the search above this shows both halves: the plain text is not in the file,
    // yet the stored value turns back into it.
    EXPECT_EQ(platform::unprotectSecret(setting("Net", "Pass")), "secret1");
    EXPECT_EQ(setting("Net", "Logintemp"), "");
    EXPECT_EQ(setting("Net", "Passtemp"), "");
    EXPECT_EQ(setting("Display", "Langage"), "2");

    // The lobby logs in with what was stored.
    TServDlg lobbyWindow;
    // Answers the lobby's messages at once with 1, so that none opens a window that would hold up
    // the login.
    net::lobbyHooks().showMessage = [](const std::string&, std::uint16_t) { return 1; };
    lobbyWindow.Edit1->setText(platform::toUi(LoginName));
    lobbyWindow.Edit2->setText(platform::toUi(LoginPassword));
    lobbyWindow.Button1Click();
    // Page 0 of the notebook is the login page and page 1 the lobby, so the change of page is the
    // sign of an accepted login.
    ASSERT_TRUE(runUntil([&] { return lobbyWindow.Notebook1->currentIndex() == 1; }));
}

// Three windows are expected in a fixed order: the mailed notice, the refusal of the wrong number,
// then the success message. The indexes into said follow that order.
TEST_F(AccountWizardTest, AMailedNumberConfirmsTheAccountAfterAWrongOne) {
    // Has to be set before the account is requested, since it makes the server answer with the
    // mailed number step instead of accepting at once.
    ctl("option identification mailed");
    whenShown(m_waits, shownWelcome, [this] {
        TPresDlg& welcome = *shownWelcome();
        whenShown(m_waits, shownWizard, [this] {
            TForm1& wizard = *shownWizard();
            fill(wizard, "newbie", "secret1", "newbie@example.org");
            // The number page follows the mailed notice: the temporary login waits there.
            whenShown(
                m_waits,
                [] { return shownWizard() && !shownWizard()->Edit5->isHidden() ? shownWizard() : nullptr; },
                [this] {
                    TForm1& numberPage = *shownWizard();
                    // The login waits under the temporary keys while the number is outstanding,
                    // and even there the password is stored protected.
                    EXPECT_EQ(setting("Net", "Logintemp"), "newbie");
                    EXPECT_EQ(platform::unprotectSecret(setting("Net", "Passtemp")), "secret1");
                    EXPECT_EQ(settingsText().find("secret1"), std::string::npos);
                    EXPECT_EQ(platform::fromUi(numberPage.Button1->text()), SetupMessage(13));
                    numberPage.Edit5->setText(QStringLiteral("WRONG123"));
                    // Typing into the number field changes the button's text from message 13 to
                    // message 17.
                    EXPECT_EQ(platform::fromUi(numberPage.Button1->text()), SetupMessage(17));
                    numberPage.Button1->click();
                    // The mailed notice was the first message, so the refusal makes two. Waiting
                    // for idle as well matters, because the next click would be lost on a disabled
                    // button.
                    ASSERT_TRUE(runUntil([&] { return said.size() == 2 && idle(numberPage); }));

                    EXPECT_EQ(said[1], SetupMessage(7));
                    // The server is asked for the number it really issued; the first line of its
                    // answer is the number itself.
                    numberPage.Edit5->setText(platform::toUi(ctl("idnumber newbie")[0]));
                    numberPage.Button1->click();
                });
            wizard.Button1->click();
        });
        welcome.BitBtn1->click();
    });
    LoadNetSettings(true);
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(captions[0], "mailed");
    EXPECT_EQ(said[2], SetupMessage(9));
    EXPECT_EQ(LoginName, "newbie");
    EXPECT_EQ(setting("Net", "Passtemp"), "");
    std::string account;
    // The answer comes one field to a line. Joining the lines allows a single search and prints
    // the whole account on failure.
    for (const std::string& line : ctl("account show newbie"))
        account += line + " ";
    EXPECT_NE(account.find("identified=1"), std::string::npos) << account;
}

// The wizard is shown without exec() here, so the test body keeps control and calls the button's
// handler directly. The same window goes through every attempt, which shows that each failure
// leaves it usable.
TEST_F(AccountWizardTest, RefusedInputAndServerAnswersLeaveTheWizardReadyToTryAgain) {
    addAccount("anna");
    TForm1 wizard;
    wizard.showAccountPage();
    wizard.show();
    // Input the server would refuse never opens a connection.
    const struct {
        const char* name;
        const char* password;
        const char* mail;
        int message;
    } refused[] = {
        {"new bie", "secret1", "a@b.c", 1}, {"n\xC3\xA9o", "secret1", "a@b.c", 1},
        {"", "secret1", "a@b.c", 1},        {"newbie", "sec ret", "a@b.c", 2},
        {"newbie", "", "a@b.c", 2},         {"newbie", "secret1", "a@bc", 8},
        {"newbie", "secret1", "a @b.c", 8},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name + std::string("/") + c.password + "/" + c.mail);
        said.clear();
        fill(wizard, c.name, c.password, c.mail);
        // No wait is needed afterwards: the message has been shown, recorded and closed by the
        // time the handler returns.
        wizard.Button1Click();
        EXPECT_EQ(said, std::vector<std::string>{SetupMessage(c.message)});
        // captions keeps growing from row to row, so only its last entry belongs to this one.
        EXPECT_EQ(captions.back(), SetupMessage(10));
        EXPECT_TRUE(idle(wizard));
    }
    // The server saw no session at all, so the rows above were turned down locally.
    EXPECT_EQ(ctl("sessions").size(), 0u);

    // A taken name, then a server that refuses the connection, then one that never answers: each is
    // said and the wizard may be used again.
    said.clear();
    fill(wizard, "anna", "secret1", "anna@example.org");
    wizard.Button1Click();
    // The button is off while the request is under way. That is why the idle() below can only come
    // true through the server's answer.
    EXPECT_FALSE(wizard.Button1->isEnabled());
    ASSERT_TRUE(runUntil([&] { return said.size() == 1 && idle(wizard); }));
    EXPECT_EQ(said[0], SetupMessage(5));

    int closedPort = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of the
        // block, so a connection to that port is then refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    useServer(closedPort);
    fill(wizard, "newbie", "secret1", "newbie@example.org");
    wizard.Button1Click();
    ASSERT_TRUE(runUntil([&] { return said.size() == 2 && idle(wizard); }));
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(said[1].empty());
    EXPECT_EQ(captions[1], SetupMessage(10));

    // Connections to this port succeed, but nothing is ever written to them, so only the wizard's
    // own time limit can end the wait.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    useServer(silent.serverPort());
    wizard.answerWaitMs = 300;
    // The fields still hold the newbie account from the attempt before, and so they do for the
    // last attempt on the real server.
    wizard.Button1Click();
    ASSERT_TRUE(runUntil([&] { return said.size() == 3 && idle(wizard); }));
    EXPECT_EQ(said[2], SetupMessage(18));

    useServer(port());
    wizard.Button1Click();
    // Success hides the wizard, whereas every failure before left it open.
    ASSERT_TRUE(runUntil([&] { return !wizard.isVisible(); }));
    EXPECT_EQ(wizard.result(), TForm1::ResultAccepted);
    EXPECT_EQ(setting("Net", "Login"), "newbie");
}

// A refused connection lets the user try again, but one that opened and then broke ends the wizard
// with ResultCancel and stores no login.
TEST_F(AccountWizardTest, AConnectionLostMidWizardClosesIt) {
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&dropping, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = dropping.nextPendingConnection();
        peer->readAll();
        // abort() drops the connection at once without an answer. The socket is then deleted
        // later, since this still runs inside the server's signal.
        peer->abort();
        peer->deleteLater();
    });
    useServer(dropping.serverPort());
    TForm1 wizard;
    wizard.showNumberPage();
    // The callback can only run once exec() below turns the event loop, so it has to be queued
    // first.
    whenShown(
        m_waits, [&] { return &wizard; },
        [&] {
            wizard.Edit1->setText(QStringLiteral("anna"));
            wizard.Edit5->setText(QStringLiteral("ABCD1234"));
            wizard.Button1->click();
        });
    EXPECT_EQ(wizard.exec(), TForm1::ResultCancel);
    EXPECT_EQ(setting("Net", "Login"), "");
}

// Saving the settings without keeping the password also drops the welcome screen's temporary copy.
TEST_F(AccountWizardTest, SettingsSavedWithoutThePasswordKeepNoTemporaryLogin) {
    // The file starts with a temporary login already in it, so the empty values checked below must
    // come from SaveSettings removing them.
    core::writeFileAtomic(m_root + "QUORVA.INI", "[Net]\r\nLogin=newbie\r\nLogintemp=newbie\r\nPasstemp=" +
                                                     platform::protectSecret("secret1") +
                                                     "\r\nAskPass=0\r\n");
    LoadSettings();
    EXPECT_FALSE(AskPass);
    SaveSettings();
    EXPECT_EQ(setting("Net", "Logintemp"), "");
    EXPECT_EQ(setting("Net", "Passtemp"), "");
    EXPECT_EQ(setting("Net", "Login"), "newbie");
}

TEST_F(AccountWizardTest, EveryWindowIsTranslatedAndPhotographedInEachLanguage) {
    m_closer->stop(); // the message window stays up for its picture
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        const std::string suffix = std::string("-") + LanguageNames[language];
        // Set together with WizardLanguage and the archive before the windows are built, since a
        // window takes its texts when it is created.
        Language = static_cast<std::uint8_t>(language);
        WizardLanguage = language;
        TranslationArchive = testsupport::buildArchivePath(language);
        TForm1 wizard;
        TPresDlg welcome(wizard);
        (language == 1 ? welcome.fr : language == 3 ? welcome.sp : welcome.US)->setChecked(true);
        // setChecked() does not emit clicked(), so the handler is called by hand.
        welcome.LanguageClick();
        EXPECT_EQ(WizardLanguage, language);
        welcome.show();
        wizard.showAccountPage();
        wizard.show();
        QApplication::processEvents();
        if (language == 1) {
            // The names given are widgets left out of the comparison.
            EXPECT_EQ(testsupport::untranslatedTexts(welcome, "Pres.US", {"fr", "US", "sp"}),
                      std::vector<std::string>{});
            EXPECT_EQ(testsupport::untranslatedTexts(wizard, "Setup.US",
                                                     {"Button1", "RadioButton1", "RadioButton2",
                                                      "RadioButton3", "Label12", "ComboBox1", "Label7"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(welcome), std::vector<std::string>{});
        EXPECT_EQ(testsupport::misdecodedTexts(wizard), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(welcome.grab().toImage(), "welcome" + suffix));
        EXPECT_TRUE(testsupport::saveScreenshot(wizard.grab().toImage(), "wizard-account" + suffix));
        wizard.showNumberPage();
        // The number page shows other fields than the account page, so the window is fitted to it
        // before the picture.
        wizard.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(testsupport::saveScreenshot(wizard.grab().toImage(), "wizard-number" + suffix));

        TVerifDlg verify;
        verify.show();
        QApplication::processEvents();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(verify, "verif.US", {"Button1"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(verify), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(verify.grab().toImage(), "verifdlg" + suffix));

        TForm2 note;
        note.Label1->setText(platform::toUi(SetupMessage(5)));
        note.show();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::misdecodedTexts(note), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(note.grab().toImage(), "wizard-message" + suffix));
    }
}

TEST(VerifDlgTest, APasswordTypedAgainIsAskedInTheVerificationDialogMaskedWithQuestionMarks) {
    // The card's password change and the preferences' rating reset both ask through it.
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        bool seen = false;
        // The dialog blocks inside askPasswordAgain, so the checks are queued first and run from
        // its event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TVerifDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Check"));
            // The text goes in with the single byte E0 and has to show as U+00E0, so this also
            // checks the conversion to the screen.
            EXPECT_EQ(dialog->Label1->text(), QString::fromUtf8("Retapez-le \u00e0 nouveau"));
            EXPECT_EQ(dialog->Edit6->echoMode(), QLineEdit::Password);
            EXPECT_EQ(dialog->Edit6->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                        dialog->Edit6),
                      '?');
            dialog->Edit6->setText(QStringLiteral("S3cret"));
            (confirmed ? dialog->Button1 : dialog->Button2)->click();
        });
        const std::optional<std::string> typed =
            lobby::askPasswordAgain(nullptr, "Check", "Retapez-le \xE0 nouveau");
        EXPECT_TRUE(seen);
        // Text was typed in both rounds, so the empty result shows that the second button discards
        // it.
        EXPECT_EQ(typed, confirmed ? std::optional<std::string>("S3cret") : std::nullopt);
    }
}

} // namespace
