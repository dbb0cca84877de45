// The operator's side of the client against the loopback server: the rights granted by the login
// sequence only, every command of the console carried out with its effect on the server, the server
// refusing operators' commands to ordinary users and restricted ones to limited operators.

#include "lobbyfixture.h"
#include "support/eventwait.h"

#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/masterdlg.h"
#include "lobby/operatorcommands.h"
#include "lobby/operatorreplies.h"
#include "lobby/servdlg.h"
#include "net/connectdlg.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using localserver::PeerConnection;
using testsupport::runUntil;

// Adds an operator's view to the server fixture. A test logs in through the real lobby dialog,
// gives commands through the console or as raw text, then reads the effect from the server's
// control channel, from a second user's connection or from the recorded message boxes.
class OperatorTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        // The third value is the operator level: sysop has full rights (1), lim limited ones (2).
        // The options are filled in before the base SetUp so that they are in place when it runs.
        options.seedAccounts = {{"sysop", "sysop", 1}, {"lim", "lim", 2}};
        // The at sign separates ticker texts, so one that belongs to a text is sent as byte A3.
        // This value gives two texts, "Bienvenue" and "Prix: 10@".
        options.pub = "Bienvenue@Prix: 10\xA3";
        options.servPub = "127.0.0.1:5:127.0.0.1";
        LobbyServerFixture::SetUp();
    }
    void TearDown() override {
        // The lobby dialog goes first, while the base fixture it was used with is still standing.
        delete ServDlg;
        lobby::resetBannerServer();
        lobby::resetOperatorCommandSeam();
        LobbyServerFixture::TearDown();
    }

    // The program's lobby logged in as `name`, its message boxes recorded instead of shown.
    void logInLobby(const char* name, const char* password) {
        CreateServDlg();
        // Recording starts before the login is submitted, so that a message raised during the
        // login is caught too.
        recordMessages();
        submitLogin(*ServDlg, name, password);
        // The lobby page alone is not enough: rights are accepted as long as the login sequence
        // runs, so tests of late commands need it finished. A failed assertion here leaves this
        // helper, not the calling test.
        ASSERT_TRUE(runUntil([] { return ServDlg->Notebook1->currentIndex() == 1 && !LoginSequence; }));
    }
    static QAction* masterItem() {
        return ServDlg->PopupMenu1->findChild<QAction*>(QStringLiteral("Master1"),
                                                        Qt::FindDirectChildrenOnly);
    }
    // The console opened from the lobby's player menu, the command chosen and confirmed as a user does.
    static void runConsole(const std::string& caption, const std::vector<std::string>& parameters) {
        bool found = false;
        // The timer is queued before the menu item is triggered, because the console is modal and
        // trigger() does not return until it closes. The lambda runs inside the console's own
        // event loop, while the locals it refers to are still alive.
        QTimer::singleShot(0, [&] {
            auto* console = qobject_cast<TMasterDlg*>(QApplication::activeModalWidget());
            if (!console) return;
            for (int i = 0; i < lobby::ConsoleCommandCount; ++i) {
                // One index serves both the command table and the radio buttons, so the two must
                // stay in the same order. The page is brought forward before the button on it is
                // clicked.
                if (lobby::ConsoleCommands[i].caption != caption) continue;
                console->TabbedNotebook1->setCurrentIndex(lobby::ConsoleCommands[i].page);
                console->RadioButton[i]->click();
                found = true;
            }
            // Parameters fill the three edits from the first on, so a command can be given at most
            // three.
            QLineEdit* edits[] = {console->Edit1, console->Edit2, console->Edit3};
            for (std::size_t p = 0; p < parameters.size(); ++p)
                edits[p]->setText(QString::fromLatin1(parameters[p]));
            // A console that refuses its input keeps the button disabled. It is then closed by
            // hand, since trigger() would otherwise wait for ever.
            if (console->Button1->isEnabled())
                console->Button1->click();
            else
                console->reject();
        });
        masterItem()->trigger();
        EXPECT_TRUE(found) << caption;
    }
    // Looks through all the messages still recorded, so a text from an earlier step also counts.
    // Callers should wait for wording that no earlier step produces.
    bool shown(const std::string& part) const {
        for (const std::string& message : messages)
            if (message.find(part) != std::string::npos) return true;
        return false;
    }
    bool accountHas(const std::string& name, const std::string& part) {
        // No answer counts as "not yet", which lets a caller poll for an account that is still to
        // be created or renamed.
        std::optional<std::vector<std::string>> lines = control().command("account show " + name);
        if (!lines) return false;
        for (const std::string& line : *lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    bool matchHas(const std::string& no, const std::string& part) {
        for (const std::string& line : ctl("match show " + no))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    bool received(const std::string& part) {
        for (const std::string& line : ctl("log 0"))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    static bool arrives(PeerConnection& peer, const std::string& prefix) {
        return peer.take(prefix, std::chrono::seconds(10)).has_value();
    }
};

TEST_F(OperatorTest, TheLoginSequenceGrantsTheRightsAndConfiguresTickerAndWebSite) {
    logInLobby("sysop", "sysop");
    EXPECT_EQ(SysopLevel, 1);
    EXPECT_TRUE(masterItem()->isVisible());
    EXPECT_EQ(WebSiteUrl, "http://127.0.0.1");
    EXPECT_EQ(lobby::lastBannerServer().Host, "127.0.0.1");
    EXPECT_EQ(lobby::lastBannerServer().Minutes, 5);
    // The ticker texts are counted from 1, and the entry after the last text sent stays empty.
    EXPECT_EQ(TickerTexts[1], "Bienvenue");
    EXPECT_EQ(TickerTexts[2], "Prix: 10@");
    EXPECT_EQ(TickerTexts[3], "");
}

TEST_F(OperatorTest, RightsOrWebSiteSentAfterTheLoginAreIgnored) {
    auto bob = logIn("bob");
    addAccount("anna");
    // Left by an operator's earlier login: a new login starts without rights.
    SysopLevel = 1;
    logInLobby("anna", "pw");
    ASSERT_EQ(SysopLevel, 0);
    // The address set during the login is kept for comparison, as the forged one must leave it
    // unchanged.
    const std::string site = WebSiteUrl;
    // Relayed by another user, and injected by the server itself.
    bob->connection().send("@STo:anna:#SysopR:1");
    bob->connection().send("@STo:anna:#ServPub:evil.example:5:evil.example");
    ctl("send anna #SysopR:1");
    // This text is a marker: once it is shown, the rights injected just before it have been
    // handled. Without it the checks below could pass merely by running too early.
    ctl("send anna #Display:done");
    ASSERT_TRUE(runUntil([this] { return shown("done"); }));
    EXPECT_EQ(SysopLevel, 0);
    // The signal is raised by hand because the menu decides there whether the operator's item is
    // visible. No menu has to be opened.
    emit ServDlg->PopupMenu1->aboutToShow();
    EXPECT_FALSE(masterItem()->isVisible());
    EXPECT_EQ(WebSiteUrl, site);

    // The operator command does nothing for him, and the server refuses it when sent all the same.
    Master1Click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    SendCommand("@Master:4:bob");
    ASSERT_TRUE(runUntil([this] { return shown(Text(208)); }));
    EXPECT_TRUE(accountHas("bob", "member=0"));
}

TEST_F(OperatorTest, ALimitedOperatorIsRefusedTheRestrictedCommands) {
    addAccount("carl", "pw", "rating=1600");
    logInLobby("lim", "lim");
    ASSERT_EQ(SysopLevel, 2);
    {
        // The block destroys this console before runConsole opens another one further down.
        TMasterDlg console;
        for (int i = 0; i < lobby::ConsoleCommandCount; ++i) {
            SCOPED_TRACE(lobby::ConsoleCommands[i].caption);
            EXPECT_EQ(console.RadioButton[i]->isEnabled(), !lobby::ConsoleCommands[i].restricted());
        }
    }
    // The server checks again: a restricted command sent all the same changes nothing.
    SendCommand("@Master:6:carl:1900:10");
    // The refusal is awaited first. An unchanged rating read earlier could just mean that the
    // command had not arrived yet.
    ASSERT_TRUE(runUntil([this] { return shown(Text(208)); }));
    EXPECT_TRUE(accountHas("carl", "rating=1600.00"));
    // An unrestricted command still works, so the refusal above comes from the command and not
    // from a login without rights.
    runConsole("Register a player", {"carl"});
    ASSERT_TRUE(runUntil([this] { return accountHas("carl", "member=1"); }));
}

TEST_F(OperatorTest, EveryConsoleCommandHasItsEffectOnTheServer) {
    addAccount("carl", "pw", "email=carl@example.org rating=1600");
    addAccount("erin", "pw");
    auto bob = logIn("bob");
    // The reply's first line is the match number. Two matches are needed because one row deletes
    // its match while other rows go on using theirs.
    const std::string no = ctl("match add bob carl 5 position=" + positions::start).at(0);
    const std::string other = ctl("match add bob erin 3 position=" + positions::start).at(0);
    logInLobby("sysop", "sysop");
    ASSERT_EQ(SysopLevel, 1);

    struct Case {
        const char* caption;
        std::vector<std::string> parameters;
        // Polled until it holds. A check that something is gone also asks for something still
        // there, as with "position=", because an empty reply would otherwise pass.
        std::function<bool()> done; // the effect, as the server or the peer shows it
    };
    PeerConnection& peer = bob->connection();
    // The order of the rows matters. The rating is set to 1650,5, read back as 1650.50, before the
    // old one, 1600.00, is asked for. The address changed in one row is the one searched for in
    // the next. Bob is disconnected last, since earlier rows need his connection.
    const Case cases[] = {
        {"Change the match score", {no, "2", "1"}, [&] { return matchHas(no, "s0=2 s1=1"); }},
        {"Efface position", {no}, [&] { return matchHas(no, "position=") && !matchHas(no, "position=1P"); }},
        {"Flag a match To end ", {no, "carl"}, [&] { return matchHas(no, "absent1=1"); }},
        {"Delete a match", {other, "bob"}, [&] { return matchHas(other, "status=deleted"); }},
        {"Stats payante", {}, [&] { return shown(" accounts, "); }},
        {"Silence", {"bob", "2"}, [&] { return accountHas("bob", "muted=2"); }},
        {"Set the user message ",
         {"carl", "Bienvenue"},
         [&] { return accountHas("carl", "message=Bienvenue"); }},
        {"Send a Sysop message to", {"bob", "Bonjour"}, [&] { return arrives(peer, "#Sysop:Bonjour"); }},
        {"Change Elo / exp",
         {"carl", "1650,5", "42"},
         [&] { return accountHas("carl", "rating=1650.50 exp=42"); }},
        {"Old Elo", {"carl"}, [&] { return shown("carl 1600.00"); }},
        {"Sanction", {"carl", "2"}, [&] { return accountHas("carl", "rating=1300.00"); }},
        {"Change Email Adress",
         {"carl", "c@example.org"},
         [&] { return accountHas("carl", "email=c@example.org"); }},
        {"Search by email", {"c@example.org"}, [&] { return shown("c@example.org: carl"); }},
        {"Send a Sysop message to ALL",
         {"Maintenance"},
         [&, got = false]() mutable {
             // Success is remembered because the message comes once: a later round must not wait
             // for it again while the message box is still to appear.
             got = got || arrives(peer, "#Sysop:Maintenance");
             return got && shown(Text(193) + "Maintenance");
         }},
        {"See same IP", {"bob", "5"}, [&] { return shown("127.0.0.1:"); }},
        {"See IP address and config info", {"bob"}, [&] { return shown("bob 127.0.0.1"); }},
        {"Register a player",
         {"carl"},
         [&] { return accountHas("carl", "identified=1") && accountHas("carl", "member=1"); }},
        {"See password and email address", {"carl"}, [&] { return shown("carl c@example.org"); }},
        {"Create an user account", {"dave", "secret", "FR"}, [&] { return accountHas("dave", ":FR::"); }},
        {"Rename player", {"erin", "erwan"}, [&] { return accountHas("erwan", "name=erwan"); }},
        {"Rating of the # 1st players", {"10"}, [&] { return received("@Class:10"); }},
        {"Rating of the # 1st players EXP", {"7"}, [&] { return received("@ClassE:7"); }},
        {"Rating of the # 1st players (country)", {"FR", "5"}, [&] { return received("@ClassP:FR:5"); }},
        {"Dowload mails for a account", {"carl"}, [&] { return received("@GetMess:carl"); }},
        {"Ping a player", {"bob"}, [&] { return arrives(peer, "#Ping:sysop:"); }},
        {"See match of a player",
         {"bob"},
         [&] {
             // Carl is the sole opponent left, in capitals, because the match with erin was
             // deleted by an earlier row.
             const std::vector<std::string>& opponents = ServDlg->model().UnfinishedOpponents;
             return opponents == std::vector<std::string>{"CARL"} && OperatorTarget == "bob";
         }},
        {"be Invisible", {}, [&] { return accountHas("sysop", "invisible=1") && shown("Invisible"); }},
        {"Disconnect a player", {"bob"}, [&] { return arrives(peer, "#Err:1000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        runConsole(c.caption, c.parameters);
        // The console has closed by now, but the effect still has to travel through the server,
        // hence the wait. A row that fails does not stop the rest.
        EXPECT_TRUE(runUntil(c.done));
    }
    // The new account's password works.
    EXPECT_TRUE(logIn("dave", "secret"));
}

TEST_F(OperatorTest, TheLocalCommandsSendNothing) {
    logInLobby("sysop", "sysop");
    std::unique_ptr<QWidget> trace(CreateConnectDlg());
    std::vector<std::string> views;
    // Stands in for the match view and records what it is asked to show, so "See position" with 77
    // can be checked as the request "1:77".
    lobby::operatorCommandSeam().showMatchView = [&](const std::string& request) {
        views.push_back(request);
    };
    // Taken after the login, whose own traffic would otherwise be counted.
    const std::size_t before = ctl("log 0").size();

    runConsole("See position", {"77"});
    EXPECT_EQ(views, std::vector<std::string>{"1:77"});
    runConsole("Debug", {});
    EXPECT_TRUE(ConnectDlg->isVisible());
    // The debug command brings up page 2 of the lobby, and the button leads back to page 1.
    EXPECT_EQ(ServDlg->Notebook1->currentIndex(), 2);
    ServDlg->Button6->click();
    EXPECT_EQ(ServDlg->Notebook1->currentIndex(), 1);

    // A round trip, so that anything sent before has reached the log.
    SendCommand("@X:");
    ASSERT_TRUE(runUntil([this] { return received("@X:"); }));
    // The round trip accounts for exactly two new lines. A command above that had sent something
    // would have added more.
    EXPECT_EQ(ctl("log 0").size(), before + 2);
}

} // namespace
