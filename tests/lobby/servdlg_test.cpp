// The lobby window against the loopback server: the login through the real socket, its lists fed by
// the server, the errors of a login, a server that refuses, a lost connection; its texts in the three
// languages.

#include "serverfixture.h"
#include "support/eventwait.h"
#include "support/windowtexts.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/lobbymodel.h"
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
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace {

using testsupport::runUntil;

class ServDlgTest : public LocalServerTest {
protected:
    void SetUp() override {
        LocalServerTest::SetUp();
        ResetGlobalState();
        net::resetNetworkUnit();
        net::resetServerHandlers();
        EmptyListText = "Please wait...";
        InstallTraceWriters([](const std::string&) {}, [](const std::string&) {});
        useServer(port());
    }
    void TearDown() override {
        dialog.reset();
        ResetTraceWriters();
        net::resetLobbyHooks();
        net::resetServerHandlers();
        net::resetNetworkUnit();
        ResetGlobalState();
        LocalServerTest::TearDown();
    }

    static void useServer(int serverPort) {
        ServerList[0] = ServerEntry{"Brevalune Server", "127.0.0.1", serverPort};
        ServerCount = 1;
    }
    // A new lobby whose message boxes are recorded instead of shown.
    void open() {
        dialog = std::make_unique<TServDlg>();
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t) {
            messages.push_back(text);
            return 1;
        };
    }
    void logInLobby(const char* name, const char* password) {
        dialog->Edit1->setText(QString::fromLatin1(name));
        dialog->Edit2->setText(QString::fromLatin1(password));
        dialog->Button1Click();
    }
    bool shown(const std::string& name) const {
        const TGListBox& list = *dialog->GListBox1;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i) == name) return true;
        return false;
    }
    bool onLoginPage() const {
        return dialog->Notebook1->currentIndex() == 0 && dialog->Button1->isEnabled() &&
               dialog->Edit1->isEnabled() && !Connected && !Connecting;
    }

    std::unique_ptr<TServDlg> dialog;
    std::vector<std::string> messages;
};

TEST_F(ServDlgTest, ALoginShowsTheListsThatFollowTheServerUntilTheConnectionIsLost) {
    addAccount("anna", "pw", "member=1 rating=1612.5 exp=40");
    auto bob = logIn("bob");
    open();
    logInLobby("anna", "pw");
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
    startMatch(*bob, *dave, 3);
    ASSERT_TRUE(
        runUntil([this] { return dialog->GListBox2->Count() == 1 && dialog->Button11->isEnabled(); }));

    // The server drops the session: back on the login page with every list empty.
    ctl("drop anna");
    ASSERT_TRUE(runUntil([this] { return onLoginPage(); }));
    EXPECT_EQ(dialog->GListBox1->Count(), 0);
    EXPECT_TRUE(dialog->model().AllPlayers.empty());
    EXPECT_EQ(dialog->width(), 321);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ServDlgTest, ARefusedLoginLeavesTheLoginPageUsable) {
    struct Case {
        const char* login;
        const char* password;
    };
    addAccount("anna", "pw");
    open();
    net::lobbyHooks().runAccountWizard = [this] { messages.push_back("the account wizard"); };
    for (const Case& c : {Case{"anna", "wrong"}, Case{"nobody", "pw"}, Case{"", "pw"}, Case{"an na", "pw"}}) {
        SCOPED_TRACE(c.login);
        messages.clear();
        logInLobby(c.login, c.password);
        ASSERT_TRUE(runUntil([this] { return !messages.empty() && onLoginPage(); }));
        EXPECT_TRUE(dialog->model().AllPlayers.empty());
    }
    // The page still logs in.
    logInLobby("anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1; }));
}

TEST_F(ServDlgTest, AServerThatRefusesOrNeverAnswersIsReportedAndTheLobbyStaysUsable) {
    addAccount("anna", "pw");
    open();
    // Nothing listens on a port just given back.
    int closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    useServer(closedPort);
    logInLobby("anna", "pw");
    EXPECT_TRUE(onLoginPage());
    EXPECT_FALSE(dialog->Label20->isHidden());
    EXPECT_FALSE(dialog->Label20->text().isEmpty());

    // A server that takes the connection and never answers the login: given up after the wait.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    useServer(silent.serverPort());
    dialog->connectTimeoutMs = 300;
    dialog->Label20->clear();
    logInLobby("anna", "pw");
    ASSERT_TRUE(runUntil([this] { return onLoginPage() && !dialog->Label20->text().isEmpty(); }));

    useServer(port());
    logInLobby("anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1; }));
}

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

TEST_F(ServDlgTest, EveryTextIsTranslatedAndEachPageIsPhotographedInEachLanguage) {
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        Language = static_cast<std::uint8_t>(language);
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
            EXPECT_TRUE(testsupport::saveScreenshot(dialog->grab().toImage(),
                                                    std::string(page ? "lobby-" : "lobbylogin-") +
                                                        LanguageNames[language]));
        }
        Connected = false;
        dialog.reset();
    }
}

} // namespace
