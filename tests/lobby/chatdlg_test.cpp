// The chat window against the loopback server: the user logs in through the real lobby and talks
// with scripted peers, to everybody and privately; blocked players stay unheard; every player
// command of its menus and buttons; the message lists' rules; its use under modal dialogs; its texts
// in the three languages.

#include "lobbyfixture.h"
#include "support/eventwait.h"
#include "support/windowtexts.h"

#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/chatdlg.h"
#include "lobby/chatmessages.h"
#include "lobby/chatrows.h"
#include "lobby/playercommands.h"
#include "lobby/presence.h"
#include "lobby/servdlg.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"
#include "platform/components.h"
#include "platform/modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using testsupport::runUntil;

// The texts the build made, in French.
void useBuiltTexts() {
    AppDir = std::string(BREVALUNE_BUILD_DIR) + "/";
    LoadTexts(1);
}

// For an empty list this asks for row -1. Tests that expect "" from a list without rows rely on
// ChatListRow answering that with an empty text.
std::string lastRow(const QListWidget* list) {
    return lobby::ChatListRow(*list, list->count() - 1);
}

class ChatDlgTest : public LobbyServerFixture {
protected:
    // The player command seam is shared by the whole process, so it is reset before a test as well
    // as after it.
    void SetUp() override {
        LobbyServerFixture::SetUp();
        useBuiltTexts();
        lobby::resetPlayerCommandSeam();
    }
    // The chat window goes before the lobby window, and the global ServDlg is cleared so that it
    // does not keep pointing at a destroyed window. The seam is reset because tests store lambdas
    // in it that refer to their own local variables, which are gone by now.
    void TearDown() override {
        chat.reset();
        lobbyWindow.reset();
        ServDlg = nullptr;
        lobby::resetPlayerCommandSeam();
        LobbyServerFixture::TearDown();
    }

    // The lobby and the chat window as the start-up makes them, message boxes recorded.
    void open() {
        lobbyWindow.reset(static_cast<TServDlg*>(CreateServDlg()));
        chat.reset(static_cast<TChatDlg*>(CreateChatDlg()));
        recordMessages();
        // The lambda copies names at the moment it is called, so a test may fill the lists before
        // or after the windows are made.
        lobbyWindow->replies().seam.privateNames = [this] { return names; };
    }
    // The account has to exist before the login is submitted, and the login has succeeded once the
    // notebook shows page 1. A failed ASSERT here leaves this helper but not the test that called
    // it.
    void logInAs(const char* name) {
        addAccount(name, "pw");
        open();
        submitLogin(*lobbyWindow, name);
        ASSERT_TRUE(runUntil([this] { return lobbyWindow->Notebook1->currentIndex() == 1; }));
    }
    bool chatLists(const std::string& name) const { return chat->GListBox1->IndexOf(name) >= 0; }
    static bool holds(const QListWidget* list, const std::string& row) {
        for (const std::string& r : lobby::ChatListRows(*list))
            if (r == row) return true;
        return false;
    }
    // What the server received from the user's connection since the log was cleared.
    bool serverGot(const std::string& part) {
        // This is a plain search for a part of a line, so a test that repeats a request must clear
        // the log first, or an earlier line would satisfy the search.
        for (const std::string& line : ctl("log"))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<TServDlg> lobbyWindow;
    std::unique_ptr<TChatDlg> chat;
    lobby::PrivateNames names;
};

TEST_F(ChatDlgTest, TheUserChatsWithEverybodyAndPrivately) {
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    logInAs("anna");
    chat->show();
    // Both peers must be listed before the talk starts: carl is selected in this list further
    // down, and an absent name would give the index -1.
    ASSERT_TRUE(runUntil([this] { return chatLists("bob") && chatLists("carl"); }));

    // To everybody, both ways; the server names the sender.
    bob->connection().send("@SMes:All:hello all");
    ASSERT_TRUE(runUntil([this] { return lastRow(chat->ListBox3) == "(bob)hello all"; }));
    chat->Edit3->setText(QStringLiteral("hi everybody"));
    QTest::keyClick(chat->Edit3, Qt::Key_Return);
    // The user's own row is checked without waiting, so it has to be added while the key is
    // handled and not when the server echoes it. Its first part is a translated text, not the
    // user's name.
    EXPECT_EQ(lastRow(chat->ListBox3), lobby::OwnChatRow(Text(135), "hi everybody"));
    EXPECT_TRUE(carl->connection().take("#SMes:A(anna)hi everybody"));
    EXPECT_FALSE(chat->Button1->isEnabled());
    EXPECT_TRUE(chat->Edit3->text().isEmpty());

    // A private line, and the answer to it from the private list.
    bob->connection().send("@STo:anna:>(bob)psst");
    ASSERT_TRUE(runUntil([this] { return lastRow(chat->ListBox2) == "(bob)psst"; }));
    chat->ListBox2->setCurrentRow(chat->ListBox2->count() - 1);
    chat->Edit1->setText(QStringLiteral("see you"));
    QTest::keyClick(chat->Edit1, Qt::Key_Return);
    // The recipient comes from the selected row: "(bob)psst" gives bob. The user's own row names
    // the recipient too, marked with "$", so that it can be told from a received one.
    EXPECT_TRUE(bob->connection().take(">(anna)see you"));
    EXPECT_EQ(lastRow(chat->ListBox2), "($bob)see you");

    // A private message to the player selected on the players' tab.
    chat->GListBox1->setItemIndex(chat->GListBox1->IndexOf("carl"));
    chat->Edit2->setText(QStringLiteral("carl?"));
    QTest::keyClick(chat->Edit2, Qt::Key_Return);
    EXPECT_TRUE(carl->connection().take(">(anna)carl?"));
    EXPECT_EQ(lastRow(chat->ListBox2), "($carl)carl?");

    // A line that names another sender: the server refuses it in transit; one that reaches the
    // client anyway is shown under the name it gives.
    bob->connection().send("@STo:anna:>(carl)not me");
    // The control command makes the server send the line to anna directly, which bypasses the
    // check that stops bob's line.
    ctl("send anna >(carl)forged");
    ASSERT_TRUE(runUntil([this] { return lastRow(chat->ListBox2) == "(carl)forged"; }));
    EXPECT_FALSE(holds(chat->ListBox2, "(carl)not me"));
    // An unnamed line is the opponent's: outside a match it is dropped.
    ctl("send anna >who am I");
    sync(*bob);
    // This later line serves as a marker: once it is shown, the unnamed one before it has been
    // dealt with, and its absence can be checked without a fixed delay. The two rows looked for
    // are one with an empty name and one under the name of a player who has just written.
    bob->connection().send("@STo:anna:>(bob)after");
    ASSERT_TRUE(runUntil([this] { return lastRow(chat->ListBox2) == "(bob)after"; }));
    EXPECT_FALSE(holds(chat->ListBox2, "()who am I"));
    EXPECT_FALSE(holds(chat->ListBox2, "(bob)who am I"));

    // Without the general messages the server sends the user none.
    QTest::mouseClick(chat->CheckBox1, Qt::LeftButton, {}, QPoint(4, chat->CheckBox1->height() / 2));
    ASSERT_FALSE(chat->CheckBox1->isChecked());
    // The server must have received the setting before bob speaks; otherwise his line could still
    // be sent on to anna.
    ASSERT_TRUE(runUntil([this] { return serverGot("@Silent:F"); }));
    bob->connection().send("@SMes:All:unheard");
    sync(*bob);
    bob->connection().send("@STo:anna:>(bob)heard");
    ASSERT_TRUE(runUntil([this] { return lastRow(chat->ListBox2) == "(bob)heard"; }));
    EXPECT_FALSE(holds(chat->ListBox3, "(bob)unheard"));
    // The dropped line leaves exactly one entry among the recorded errors, and no message box. The
    // front() below is evaluated only when the check fails, so an empty list does no harm.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find(">who am I") != std::string::npos; }),
              1);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ChatDlgTest, ABlockedPlayersLinesAreNeverShown) {
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    // Upper case shows that blocking disregards case. The player still appears in the players'
    // list; what is suppressed is what he writes.
    names.Blocked = {"CARL"};
    logInAs("anna");
    ASSERT_TRUE(runUntil([this] { return chatLists("carl"); }));
    carl->connection().send("@STo:anna:>(carl)private");
    carl->connection().send("@SMes:All:general");
    // carl's lines must have passed through the server before bob writes. When bob's general row
    // then appears, carl's have been handled as well, and comparing the whole lists proves that
    // they left no row.
    sync(*carl);
    bob->connection().send("@STo:anna:>(bob)private");
    bob->connection().send("@SMes:All:general");
    ASSERT_TRUE(runUntil([this] { return lastRow(chat->ListBox3) == "(bob)general"; }));
    EXPECT_EQ(lobby::ChatListRows(*chat->ListBox2), std::vector<std::string>{"(bob)private"});
    EXPECT_EQ(lobby::ChatListRows(*chat->ListBox3), std::vector<std::string>{"(bob)general"});
}

// Every player command of the chat window's menus and buttons, and of the lobby's lists, acting on
// the row or name it is given.
TEST_F(ChatDlgTest, EveryPlayerCommandActsOnTheNameOfItsRow) {
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    auto dave = logIn("dave");
    // carl stays out of the match, which the search for a player's match relies on further down.
    startMatch(*bob, *dave, 3);
    logInAs("anna");
    ASSERT_TRUE(runUntil([this] { return chatLists("carl") && chat->ListBox4->Count() == 1; }));
    ASSERT_TRUE(runUntil([this] { return lobbyWindow->GListBox2->Count() == 1; }));
    bob->connection().send("@STo:anna:>(bob)psst");
    carl->connection().send("@SMes:All:hi");
    ASSERT_TRUE(runUntil([this] { return chat->ListBox2->count() == 1 && chat->ListBox3->count() == 1; }));
    // Neither eve nor zed is logged in, so the commands on this row must work from its text alone.
    chat->AddFinishedMatch("  12: eve/zed >eve wins 3 \xE0 0");
    // The lists as the server filled them, for a look.
    chat->show();
    for (const int tab : {1, 2, 3}) {
        chat->TabbedNotebook1->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_TRUE(
            testsupport::saveScreenshot(chat->grab().toImage(), "chat-online-" + std::to_string(tab)));
    }

    std::vector<std::string> done;
    lobby::PlayerCommandSeam& seam = lobby::playerCommandSeam();
    // These three actions are recorded in place of their real effect. Card requests have no such
    // replacement here and are looked for in the server's log.
    seam.toggleFavourite = [&](const std::string& name) { done.push_back("favourite " + name); };
    seam.toggleBlocked = [&](const std::string& name) { done.push_back("blocked " + name); };
    seam.showHistory = [&](const std::string& name) { done.push_back("history " + name); };

    struct Case {
        const char* command; // a menu item or button of the chat window, or "lobby:" and the lobby's
        const char* outcome; // what the command did, or the card request the server got
    };
    // The expected names follow from the selections made below: bob in the private list and the
    // name field, carl in the general and players' lists, bob and dave in the running match, eve
    // and zed in the finished one. A command that read the wrong list would mostly give another
    // name.
    const Case cases[] = {
        {"Cartedevisite1", "@GetInfo:bob"},
        {"Historique1", "history bob"},
        {"Favoris1", "favourite bob"},
        {"Exclus1", "blocked bob"},
        {"Cartedevisite2", "@GetInfo:carl"},
        {"Historique2", "history carl"},
        {"Favoris2", "favourite carl"},
        {"Exclus2", "blocked carl"},
        {"Carte1er1", "@GetInfo:bob"},
        {"Histo1er1", "history bob"},
        {"Carte2nd1", "@GetInfo:dave"},
        {"Histo2nd1", "history dave"},
        {"Cartedevisite3", "@GetInfo:carl"},
        {"Historique3", "history carl"},
        {"Favoris3", "favourite carl"},
        {"Exclus3", "blocked carl"},
        {"Carte1er2", "@GetInfo:eve"},
        {"Histo1er2", "history eve"},
        {"Carte2nd2", "@GetInfo:zed"},
        {"Histo2nd2", "history zed"},
        {"Button4", "@GetInfo:bob"},
        {"Button7", "history bob"},
        {"lobby:Cartedevisite1", "@GetInfo:carl"},
        {"lobby:Historique1", "history carl"},
        {"lobby:Favoris1", "favourite carl"},
        {"lobby:Exclus1", "blocked carl"},
        {"lobby:Carte1er1", "@GetInfo:bob"},
        {"lobby:Histo1er1", "history bob"},
        {"lobby:Carte2nd1", "@GetInfo:dave"},
        {"lobby:Histo2nd1", "history dave"},
    };
    chat->ListBox2->setCurrentRow(0);
    chat->ListBox3->setCurrentRow(0);
    chat->GListBox1->setItemIndex(chat->GListBox1->IndexOf("carl"));
    chat->ListBox4->setItemIndex(0);
    chat->ListBox5->setItemIndex(0);
    chat->Edit4->setText(QStringLiteral("bob"));
    lobbyWindow->GListBox1->setItemIndex(lobbyWindow->GListBox1->IndexOf("carl"));
    lobbyWindow->GListBox2->setItemIndex(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        done.clear();
        // Several commands ask for the same card, so without this an earlier "@GetInfo:bob" would
        // pass for the current one.
        ctl("log clear");
        const std::string command = c.command;
        // The two windows use the same object names, hence the prefix. For "lobby:Histo1er1" the
        // first six characters are cut off and "Histo1er1" is looked up in the lobby window.
        const bool inLobby = command.rfind("lobby:", 0) == 0;
        QWidget* window = inLobby ? static_cast<QWidget*>(lobbyWindow.get()) : chat.get();
        const QString name = QString::fromStdString(inLobby ? command.substr(6) : command);
        // A card command stays disabled until the reply to the card asked for before.
        if (auto* item = window->findChild<QAction*>(name)) {
            ASSERT_TRUE(runUntil([&] { return item->isEnabled(); }));
            item->trigger();
        } else {
            auto* button = window->findChild<QPushButton*>(name);
            ASSERT_TRUE(runUntil([&] { return button->isEnabled(); }));
            button->click();
        }
        // A card request travels to the server and has to be waited for. The recorded actions
        // happen within the click or trigger itself, so they can be compared at once.
        if (std::string(c.outcome).front() == '@') {
            sync(*bob);
            ASSERT_TRUE(runUntil([&] { return serverGot(c.outcome); })) << c.outcome;
            EXPECT_TRUE(done.empty());
        } else {
            EXPECT_EQ(done, std::vector<std::string>{c.outcome});
        }
    }

    // Enter in the name field is the card button; an empty field asks for nobody.
    ctl("log clear");
    chat->Edit4->setText(QStringLiteral("carl"));
    QTest::keyClick(chat->Edit4, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return serverGot("@GetInfo:carl"); }));
    // The request for dave comes after the click on the empty field and marks the point up to
    // which the log is complete. A request for nobody would show in it as a line ending in
    // "@GetInfo:".
    chat->Edit4->clear();
    chat->Button4->click();
    chat->Edit4->setText(QStringLiteral("dave"));
    QTest::keyClick(chat->Edit4, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return serverGot("@GetInfo:dave"); }));
    for (const std::string& line : ctl("log"))
        EXPECT_FALSE(line.ends_with("@GetInfo:")) << line;
    // While the unfinished-matches dialog is open, the name field's commands act on its opponent.
    lobby::playerCommandSeam().unfinishedMatchLine = [] { return std::string("  44: carl > 2 \xE0 1 [5]"); };
    done.clear();
    chat->Button7->click();
    EXPECT_EQ(done, std::vector<std::string>{"history carl"});

    // Finding a player's match selects it in both windows and shows their match tabs.
    for (const char* find : {"Chercher1", "Chercher2", "Cherchermatch1"}) {
        SCOPED_TRACE(find);
        // Both selections and the tab are set back each round, so that a result left by the
        // previous command cannot pass for this one's. For carl, who has no match, they must stay
        // at -1 and on tab 0.
        chat->TabbedNotebook1->setCurrentIndex(0);
        chat->ListBox4->setItemIndex(-1);
        lobbyWindow->GListBox2->setItemIndex(-1);
        // This row matters to "Cherchermatch1", which searches for the player selected here. dave
        // is the second player of the match, so the search has to look at both names.
        chat->GListBox1->setItemIndex(chat->GListBox1->IndexOf("dave"));
        chat->findChild<QAction*>(QString::fromLatin1(find))->trigger();
        // The private and general rows are bob's and carl's: only bob plays.
        const bool plays = std::string(find) != "Chercher2";
        EXPECT_EQ(chat->ListBox4->ItemIndex(), plays ? 0 : -1);
        EXPECT_EQ(lobbyWindow->GListBox2->ItemIndex(), plays ? 0 : -1);
        EXPECT_EQ(chat->TabbedNotebook1->currentIndex(), plays ? 2 : 0);
    }
    EXPECT_EQ(chat->findChild<QAction*>(QStringLiteral("Chercher1"))->text(),
              chat->findChild<QAction*>(QStringLiteral("Cherchermatch1"))->text());
}

TEST_F(ChatDlgTest, AMessageFromTheMenuGoesToAnOnlinePlayerOrToAnAbsentOnesMailbox) {
    auto bob = logIn("bob");
    logInAs("anna");
    ASSERT_TRUE(runUntil([this] { return chatLists("bob"); }));
    std::vector<std::string> composed, mailed;
    lobby::PlayerCommandSeam& seam = lobby::playerCommandSeam();
    // A returned text stands for a message the user has written; an optional result leaves room
    // for giving none.
    seam.composeMessage = [&](const std::string& name) -> std::optional<std::string> {
        composed.push_back(name);
        return "a word";
    };
    seam.sendMail = [&](const std::string& name, const std::string& text) {
        mailed.push_back(name + ":" + text);
    };

    chat->GListBox1->setItemIndex(chat->GListBox1->IndexOf("bob"));
    lobby::RunPlayerCommand(lobby::PlayerCommandTag(lobby::SourceChatPlayers, lobby::ActionMessage));
    EXPECT_TRUE(bob->connection().take(">(anna)a word"));
    EXPECT_EQ(lastRow(chat->ListBox2), "($bob)a word");
    EXPECT_TRUE(messages.empty());

    // bob leaves: the same command offers his mailbox, and sends there only when the user agrees.
    bob->leave();
    // Whether a message goes out directly or to the mailbox depends on the player being online, so
    // the lobby has to have noticed that bob is gone.
    ASSERT_TRUE(runUntil([this] { return lobbyWindow->replies().IndexOfPlayer("bob") < 0; }));
    // The first answer, 2, declines and the second, 1, agrees. The question is put both times, but
    // a single mail results.
    for (const int agreed : {2, 1}) {
        answer = agreed;
        lobby::RunPlayerCommand(lobby::PlayerCommandTag(lobby::SourceChatPlayers, lobby::ActionMessage));
    }
    // The text is asked for in all three runs, including the one whose mail is then declined.
    EXPECT_EQ(composed, (std::vector<std::string>{"bob", "bob", "bob"}));
    EXPECT_EQ(messages, (std::vector<std::string>{Text(310), Text(310)}));
    EXPECT_EQ(mailed, std::vector<std::string>{"bob:a word"});
}

// ---- The message lists, without a server

class ChatListTest : public ::testing::Test {
protected:
    // The texts are loaded after the global state is reset and before the window that shows them
    // is built.
    void SetUp() override {
        ResetGlobalState();
        useBuiltTexts();
        net::resetServerHandlers();
        chat = std::make_unique<TChatDlg>(nullptr);
    }
    // The window is destroyed first, while the handlers and global state are still in place.
    void TearDown() override {
        chat.reset();
        net::resetServerHandlers();
        ResetGlobalState();
    }
    void fill(int kind, int rows, const char* sender = "bob") {
        for (int i = 0; i < rows; ++i)
            chat->AddChatMessage(kind, lobby::ReceivedChatRow(sender, "line " + std::to_string(i)));
    }
    std::unique_ptr<TChatDlg> chat;
};

TEST_F(ChatListTest, EachListKeepsItsNewest150Rows) {
    for (QListWidget* list : {chat->ListBox2, chat->ListBox3}) {
        fill(list == chat->ListBox2 ? lobby::ChatKindPrivate : 3, 151);
        EXPECT_EQ(list->count(), 150);
        EXPECT_EQ(lobby::ChatListRow(*list, 0), "(bob)line 1");
        EXPECT_EQ(lobby::ChatListRow(*list, 149), "(bob)line 150");
    }
}

TEST_F(ChatListTest, TheSelectionFollowsNewRowsOnlyFromTheLastRowAndALockedListOnlyItsConversation) {
    struct Case {
        const char* name;
        int kind;
        bool locked;
        int selectBefore; // the selection before the new row, of 5 rows
        const char* sender;
        int selectedAfter;
    };
    // The five rows have the indices 0 to 4, so the new one is row 5. The lock does not touch the
    // general list. In the locked private list a new row from the selected sender moves the
    // selection even from row 2, another sender's does not even from the last row, and the first
    // row holds the selection in spite of the same sender.
    const Case cases[] = {
        {"general, on the last row", 3, true, 4, "carl", 5},
        {"general, higher up", 3, true, 2, "carl", 2},
        {"private unlocked, on the last row", 2, false, 4, "carl", 5},
        {"private unlocked, higher up", 2, false, 1, "bob", 1},
        {"private locked, same sender", 2, true, 2, "bob", 5},
        {"private locked, another sender", 2, true, 4, "carl", 4},
        {"private locked, on the first row", 2, true, 0, "bob", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window gives each case an empty list and the initial lock, so the single double
        // click below is sure to unlock it.
        chat = std::make_unique<TChatDlg>(nullptr);
        ASSERT_TRUE(chat->privateListLocked()); // the window starts locked
        if (!c.locked) chat->ListBox2DblClick();
        EXPECT_EQ(chat->Verrouiller1->isChecked(), c.locked);
        QListWidget* list = c.kind == 2 ? chat->ListBox2 : chat->ListBox3;
        fill(c.kind, 5);
        list->setCurrentRow(c.selectBefore);
        chat->AddChatMessage(c.kind, lobby::ReceivedChatRow(c.sender, "new"));
        EXPECT_EQ(list->currentRow(), c.selectedAfter);
    }
}

TEST_F(ChatListTest, TheIconsTellOfAPrivateMessageUntilTheWindowIsActivated) {
    chat->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat.get()));
    chat->hide();
    chat->AddChatMessage(lobby::ChatKindPrivate, "(bob)hello");
    // The window is hidden, so isVisible() would be false for anything in it. isVisibleTo() tells
    // whether the icon would show if the window did.
    EXPECT_TRUE(chat->Image1->isVisibleTo(chat.get()));
    // The user's own rows tell of nothing.
    chat->Image1->hide();
    chat->AddChatMessage(lobby::ChatKindPrivate, "($bob)hi");
    EXPECT_FALSE(chat->Image1->isVisibleTo(chat.get()));
    chat->AddChatMessage(lobby::ChatKindPrivate, "(bob)again");
    // The activation is sent as an event, so the result does not depend on the desktop really
    // giving the window the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(chat.get(), &activate);
    EXPECT_FALSE(chat->Image1->isVisibleTo(chat.get()));
}

TEST_F(ChatListTest, AnExportHasALineAPerRowAndTheIntegrityNumber) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("chat.txt"));
    // This takes the place of the file dialog, which would otherwise wait for a user.
    chat->chooseExportFile = [&](const QString&) { return file; };
    chat->AddChatMessage(lobby::ChatKindPrivate, "(bob)hello");
    chat->AddChatMessage(lobby::ChatKindPrivate, "($bob)hi: there");
    chat->AddChatMessage(lobby::ChatKindPrivate, "(carl)bye");
    chat->SAuve1->trigger();
    // Binary mode keeps the carriage returns. getline removes just the line feed, which is why the
    // expected lines end in "\r".
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(contents, line))
        lines.push_back(line);
    // Three rows and the number make four lines. A prefix text tells received rows from sent ones,
    // and a colon inside a message is kept as it is.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Text(79) + "bob : hello\r");
    EXPECT_EQ(lines[1], Text(80) + "bob : hi: there\r");
    std::size_t digits = 0;
    const int number = std::stoi(lines[3], &digits);
    // stoi reports how many characters it read; exactly one more, the carriage return, may follow,
    // so nothing else stands on the number's line.
    EXPECT_EQ(digits + 1, lines[3].size());
    // The number changes when a row is edited.
    const std::string edited = lobby::ChatExportText({"(bob)hello", "($bob)hi: there", "(carl)bye!"});
    // The text ends in a digit, "\r" and "\n", so searching back from size - 3 skips the final
    // line feed and finds the one before the last line. getline took the line feed from lines[3],
    // so it is put back for the comparison.
    EXPECT_NE(edited.substr(edited.rfind('\n', edited.size() - 3) + 1), lines[3] + "\n");
    EXPECT_NE(number, 0);
}

TEST_F(ChatListTest, TheWindowStaysUsableUnderModalDialogs) {
    chat->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat.get()));
    // The program's own modal forms disable every other window: this one enables itself again.
    QWidget form;
    bool checked = false;
    // The timer fires inside the modal loop, which is the one moment that counts: after ShowModal
    // has returned, the window would be enabled anyway. Setting the result also ends the loop.
    QTimer::singleShot(0, [&] {
        checked = platform::isFormEnabled(chat.get());
        platform::setModalResult(&form, 1);
    });
    platform::ShowModal(&form);
    EXPECT_TRUE(checked);
    // A Qt modal dialog blocks every other window but its own transient children: this one
    // becomes one of them.
    QDialog dialog;
    bool child = false;
    // The delay lets the dialog get its native window and the chat window attach itself to it. As
    // above, the check must run before the dialog closes, and accept() is what lets exec() return.
    QTimer::singleShot(50, [&] {
        child = chat->windowHandle()->transientParent() == dialog.windowHandle();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(child);
}

TEST_F(ChatListTest, ChatLinesGoToTheirListsAndAnUnnamedLineIsTheOpponentsOnlyDuringAMatch) {
    struct Case {
        const char* message;
        const char* opponent;
        bool watching;
        const char* privateRow; // "" when the private list stays empty
        const char* generalRow;
    };
    // A name in parentheses decides the row's sender. Without one the opponent's name is used,
    // provided there is an opponent and the user is not just watching, as in the second case
    // against the third and fourth. Of general messages, those marked A and N are shown alike,
    // without the letter.
    const Case cases[] = {
        {">(anna)hi", "", false, "(anna)hi", ""},
        {">hello", "bob", false, "(bob)hello", ""},
        {">hello", "", false, "", ""},
        {">hello", "bob", true, "", ""},
        {"SMes:A(carl)all", "", false, "", "(carl)all"},
        {"SMes:N(sysop)notice", "", false, "", "(sysop)notice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        chat = std::make_unique<TChatDlg>(nullptr);
        // A private line to a hidden window can lead to a question, so the window is shown before
        // the message is handled.
        chat->show();
        OpponentName = c.opponent;
        Watching = c.watching;
        HandleServerMessage(c.message);
        EXPECT_EQ(lastRow(chat->ListBox2), c.privateRow);
        EXPECT_EQ(lastRow(chat->ListBox3), c.generalRow);
    }
    OpponentName.clear();
    Watching = false;
}

TEST_F(ChatListTest, APrivateLineToAHiddenWindowOffersToShowIt) {
    // The window is made directly here, so the global pointer to it is set by hand.
    ChatDlg = chat.get();
    std::vector<std::string> asked;
    net::lobbyHooks().showMessage = [&](const std::string& text, std::uint16_t) {
        asked.push_back(text);
        return 1;
    };
    // With the setting off there is no question and the window stays hidden, but the line is still
    // added: the count of 3 at the end includes it.
    Settings.Net.GetMess = false;
    HandleServerMessage(">(bob)quiet");
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(chat->isVisible());
    Settings.Net.GetMess = true;
    HandleServerMessage(">(bob)hello");
    EXPECT_EQ(asked, std::vector<std::string>{Text(211)});
    EXPECT_TRUE(chat->isVisible());
    // Shown, it asks no more.
    HandleServerMessage(">(bob)again");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(chat->ListBox2->count(), 3);
    // The hook refers to the local list of questions and must not outlive it.
    net::resetLobbyHooks();
}

TEST_F(ChatListTest, TheFieldsKeysMoveTheListsAboveThemAndThePrivateMenuEditsItsList) {
    fill(lobby::ChatKindPrivate, 4);
    fill(3, 3);
    struct Case {
        QLineEdit* field;
        QListWidget* list;
        int start;
        Qt::Key key;
        int selected;
    };
    // Up on the first row and Down on the last leave the selection where it is; it neither wraps
    // round nor gets lost.
    const Case cases[] = {
        {chat->Edit1, chat->ListBox2, 2, Qt::Key_Up, 1},   {chat->Edit1, chat->ListBox2, 0, Qt::Key_Up, 0},
        {chat->Edit1, chat->ListBox2, 3, Qt::Key_Down, 3}, {chat->Edit3, chat->ListBox3, 0, Qt::Key_Down, 1},
        {chat->Edit3, chat->ListBox3, 2, Qt::Key_Down, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " " + std::to_string(c.start));
        c.list->setCurrentRow(c.start);
        QTest::keyClick(c.field, c.key);
        EXPECT_EQ(c.list->currentRow(), c.selected);
    }
    for (int i = 0; i < 30; ++i)
        chat->GListBox1->Add("player" + std::to_string(i));
    chat->GListBox1->setItemIndex(0);
    QTest::keyClick(chat->Edit2, Qt::Key_PageDown);
    // How many rows make a page depends on the list's height, so the test asks just for a jump of
    // more than one row and measures the next step from there.
    const int page = chat->GListBox1->ItemIndex();
    EXPECT_GT(page, 1);
    QTest::keyClick(chat->Edit2, Qt::Key_Down);
    EXPECT_EQ(chat->GListBox1->ItemIndex(), page + 1);
    // Thirty pages are far more than thirty rows need, so the selection must stop at the last
    // index, 29.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(chat->Edit2, Qt::Key_PageDown);
    EXPECT_EQ(chat->GListBox1->ItemIndex(), 29);

    // "Effacer" deletes the selected row, "Vider" the whole list; the general list has its own.
    chat->ListBox2->setCurrentRow(1);
    chat->findChild<QAction*>(QStringLiteral("Effacer1"))->trigger();
    EXPECT_EQ(lobby::ChatListRows(*chat->ListBox2),
              (std::vector<std::string>{"(bob)line 0", "(bob)line 2", "(bob)line 3"}));
    chat->findChild<QAction*>(QStringLiteral("Vider1"))->trigger();
    EXPECT_EQ(chat->ListBox2->count(), 0);
    EXPECT_EQ(chat->ListBox3->count(), 3);
    chat->findChild<QAction*>(QStringLiteral("Vider2"))->trigger();
    EXPECT_EQ(chat->ListBox3->count(), 0);
}

// ---- Names read from rows

TEST(PlayerCommandNames, EachSourceReadsThePlayerFromItsRow) {
    struct Case {
        int source;
        const char* row;
        const char* name;
    };
    // The source decides how a row is read. In a match row the names stand on either side of the
    // slash, in a ranking row the name is the second field, and in a mail row the third, with a
    // leading "$" dropped. A chat row's name ends at the first closing parenthesis. Rows that do
    // not fit, and an unknown source such as 99, give an empty name; the case of a name is kept.
    const Case cases[] = {
        {lobby::SourceLobbyPlayers, "Bob", "Bob"},
        {lobby::SourceLobbyMatchFirst, "  317: Anna/Bob > 3 \xE0 1 [7]", "Anna"},
        {lobby::SourceLobbyMatchSecond, "  317: Anna/Bob > 3 \xE0 1 [7]", "Bob"},
        {lobby::SourceChatFinishedSecond, "  12: eve/zed >eve wins 3 \xE0 0", "zed"},
        {lobby::SourceLobbyMatchSecond, "no players here", ""},
        {lobby::SourceLobbyRanking, "12:Carl:1712.40", "Carl"},
        {lobby::SourceLobbyMail, "3:F:$dave:12/03 14:05:hello", "dave"},
        {lobby::SourceLobbyMail, "3:F:eve:12/03 14:05:hello", "eve"},
        {lobby::SourceChatPrivate, "($bob)see you", "bob"},
        {lobby::SourceChatGeneral, "(carl)hi (all)", "carl"},
        {lobby::SourceChatGeneral, "(", ""},
        {lobby::SourceChatNameField, "zoe", "zoe"},
        {lobby::SourcePrefBlocked, "ZED", "ZED"},
        {99, "anything", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(lobby::PlayerNameFromRow(c.source, c.row), c.name);
    }
}

// ---- Its texts

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

TEST_F(ChatListTest, EveryTextIsTranslatedAndEachTabIsPhotographedInEachLanguage) {
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        // The language, its archive and its texts are switched before the window is made, so that
        // the window is built in the new language.
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        LoadTexts(static_cast<std::uint8_t>(language));
        chat = std::make_unique<TChatDlg>(nullptr);
        chat->resize(420, 460);
        chat->show();
        // The byte E0 is an accented letter in the program's single-byte encoding, which gives the
        // check for misdecoded texts a received row to work on.
        chat->AddChatMessage(3, "(bob)Bonjour \xE0 tous, une partie ?");
        chat->AddChatMessage(3, lobby::OwnChatRow(Text(135), "Volontiers, quand tu veux."));
        chat->AddChatMessage(lobby::ChatKindPrivate, "(carl)Une revanche demain soir ?");
        chat->AddChatMessage(lobby::ChatKindPrivate, "($carl)Oui, vers vingt heures.");
        QApplication::processEvents();
        // The private header's first section is the lock's, a text of the text table.
        chat->ListBox2DblClick();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(*chat, "Chat.US", {"ChatDlg", "ListBox2", "ListBox3"}),
                      std::vector<std::string>{});
        }
        // The second double click restores the lock before the pictures are taken. The check for
        // wrongly decoded texts runs in all three languages, the one for untranslated texts in
        // French alone.
        chat->ListBox2DblClick();
        EXPECT_EQ(testsupport::misdecodedTexts(*chat), std::vector<std::string>{});
        for (int tab = 0; tab < chat->TabbedNotebook1->count(); ++tab) {
            chat->TabbedNotebook1->setCurrentIndex(tab);
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::saveScreenshot(
                chat->grab().toImage(), "chat-" + std::to_string(tab) + "-" + LanguageNames[language]));
        }
        // The window is destroyed before the next round replaces the texts it was built with.
        chat.reset();
    }
}

} // namespace
