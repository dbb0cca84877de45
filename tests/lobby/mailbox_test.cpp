// The mailbox end to end: the lobby logged in to the loopback server, a scripted player on the other
// side. Mail sent in pieces, fetched, read, protected, deleted and answered; the mailbox file read
// back at the next login and never written under another login's name; the private lists of
// Private.dat kept single across two logins; the texts of the mailbox tab, the compose dialog and the
// preferences in the three languages.

#include "lobbyfixture.h"
#include "support/eventwait.h"
#include "support/globalsfixture.h"
#include "support/windowtexts.h"

#include "controls/glistbox.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/colorgrid.h"
#include "lobby/lobbytext.h"
#include "lobby/modellist.h"
#include "lobby/mailbox.h"
#include "lobby/maildlg.h"
#include "lobby/mailfile.h"
#include "lobby/prefdlg.h"
#include "lobby/servdlg.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

using testsupport::runUntil;

// Marks where a message was split: a piece that goes on ends with it, and the piece that continues
// begins with it.
constexpr char Pound = '\xA3';

// The texts of a language from the build's data folder.
void useTexts(int language) {
    // The archive path of language 1 ends in "DATA/US.DAT"; cutting those 11 characters leaves the
    // folder above DATA with its closing slash, as in "/b/DATA/US.DAT" to "/b/".
    const std::string archive = testsupport::buildArchivePath(1);
    AppDir = archive.substr(0, archive.size() - std::string("DATA/US.DAT").size());
    Language = static_cast<std::uint8_t>(language);
    TranslationArchive = testsupport::buildArchivePath(language);
    LoadTexts(static_cast<std::uint8_t>(language));
}

// Repeats the alphabet, so that a lost, doubled or swapped stretch shows when the joined pieces
// are compared with the original.
std::string longText(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// A test usually calls open(), logInLobby() and fetch() in that order, then works on the mailbox's
// own controls. The server side is seen through ctl() and serverMail(), the disk side through
// mailFile(), all below a temporary folder of the test.
class MailboxTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        useTexts(1);
        localDir = testsupport::makeTempDir("mailbox");
        LocalDir = localDir;
        // Paths are built by plain joining, so localDir has to end with a slash. The DATA folder
        // must exist before a mailbox file can be written into it.
        ASSERT_TRUE(core::ensureDirectory(localDir + "DATA"));
        addAccount("anna", "pw");
        addAccount("carl", "pw");
    }
    void TearDown() override {
        // The lobby goes before the preferences, the reverse of open(), and both go before their
        // folder is removed. The delete does nothing if set-up failed before the preferences
        // existed.
        dialog.reset();
        delete PrefDlg;
        testsupport::removeTree(localDir);
        LobbyServerFixture::TearDown();
    }

    // The preferences first, as the start-up makes them, then the lobby; message boxes are recorded
    // and answered with `answer`.
    void open() {
        // A second open() in the same test finds the preferences still there and makes only a new
        // lobby.
        if (!PrefDlg) CreatePrefDlg();
        dialog = std::make_unique<TServDlg>();
        recordMessages();
        // The mailbox belongs to the lobby window, so this hook has to be set for each new one. It
        // looks up composer when the dialog is asked for, which lets a test change it after
        // open(); with no composer the answer is 2.
        mailbox().showMailDialog = [this](TMailDlg& compose) { return composer ? composer(compose) : 2; };
    }
    void logInLobby(const char* name) {
        submitLogin(*dialog, name);
        // Page 1 and a live connection together mean the login was accepted. On a timeout the last
        // message box is reported, or the label of the login page if there was none.
        ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1 && Connected; }))
            << (messages.empty() ? platform::fromUi(dialog->Label20->text()) : messages.back());
    }
    void logOut() {
        // The server cuts the connection of the login typed in Edit1, and the lobby is then
        // expected to return to page 0 by itself.
        ctl("drop " + platform::fromUi(dialog->Edit1->text()));
        ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 0 && !Connected; }));
    }
    TMailbox& mailbox() { return dialog->mailbox(); }
    void fetch() {
        mailbox().Button14->click();
        // The button is disabled as long as the fetch runs, so its coming back on is the sign that
        // the whole reply has been handled.
        EXPECT_FALSE(mailbox().Button14->isEnabled());
        ASSERT_TRUE(runUntil([this] { return mailbox().Button14->isEnabled(); }));
    }
    // Listbox7 holds one line for each piece, oldest first, whereas ListBox9 shows one row for
    // each whole message, newest first.
    std::vector<std::string> lines7() {
        std::vector<std::string> lines;
        for (int i = 0; i < mailbox().Listbox7->count(); ++i)
            lines.push_back(platform::fromUi(mailbox().Listbox7->item(i)->text()));
        return lines;
    }
    std::string memo() { return platform::fromUi(mailbox().Memo1->toPlainText()); }
    // The status is the character after the first colon, "T" in "0:T:sysop:...". The tests below
    // expect F for new, T for read and A for protected mail.
    static char status(const std::string& line) { return line.at(line.find(':') + 1); }
    // What the server holds in a mailbox, one text per message.
    std::vector<std::string> serverMail(const std::string& name) {
        std::vector<std::string> texts;
        for (const std::string& line : ctl("mail show " + name)) {
            std::size_t at = 0;
            // Steps over three blank-separated fields; the rest of the line is the text and may
            // hold blanks of its own.
            for (int field = 0; field < 3; ++field)
                at = line.find(' ', at) + 1;
            texts.push_back(line.substr(at));
        }
        return texts;
    }
    std::string mailFile(const char* name) { return localDir + "DATA/" + name + ".MES"; }

    std::string localDir;
    std::unique_ptr<TServDlg> dialog;
    std::function<int(TMailDlg&)> composer;
};

TEST_F(MailboxTest, FetchedMailIsReadProtectedAndDeletedWithItsPiecesAndKeptInTheFile) {
    auto bob = logIn("bob");
    open();
    logInLobby("anna");
    // A long message in three pieces, then a short one.
    const std::string text = longText(450);
    for (const std::string& piece : MailPieces(text))
        ASSERT_TRUE(bob->connection().send("@Mess:anna:" + piece));
    ASSERT_TRUE(bob->connection().send("@Mess:anna:see you"));
    // The pieces travel asynchronously, so the test waits until the server holds 3 + 1 = 4 of
    // them; an earlier fetch could bring back only some.
    ASSERT_TRUE(runUntil([this] { return serverMail("anna").size() == 4; }));

    fetch();
    ASSERT_EQ(lines7().size(), 4u);
    TGListBox& list = *mailbox().ListBox9;
    ASSERT_EQ(list.Count(), 2); // the continuations are not listed; the newest comes first
    EXPECT_NE(list.Item(0).find(":see you"), std::string::npos);
    // The selected row is shown and read; the other stays new.
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(status(list.Item(0)), 'T');
    EXPECT_EQ(status(list.Item(1)), 'F');
    EXPECT_EQ(memo(), "see you");
    // The long one reads as one text.
    list.setItemIndex(1);
    // The row is selected by code, so the click handler is called to show the text and mark the
    // message as read.
    mailbox().ListBox9Click();
    EXPECT_EQ(memo(), text);
    EXPECT_EQ(status(list.Item(1)), 'T');
    EXPECT_TRUE(serverMail("anna").empty()); // the server hands each message out once

    // Protected: the delete button is off and "Supprimer tous" keeps it; the file has it protected.
    mailbox().BitBtn1->click();
    EXPECT_EQ(status(list.Item(1)), 'A');
    EXPECT_FALSE(mailbox().Button10->isEnabled());
    EXPECT_EQ(platform::fromUi(mailbox().BitBtn1->text()), Text(267));
    {
        const std::optional<std::string> file = core::readFile(mailFile("ANNA"));
        ASSERT_TRUE(file);
        // Each piece takes one record of fixed size, so four pieces give four records, although
        // the list shows two messages.
        ASSERT_EQ(file->size(), 4 * lobby::MailRecordSize);
        EXPECT_EQ((*file)[3 * lobby::MailRecordSize + 308], 1); // the oldest piece, last in the file
    }
    // The question is answered with 1, and the unprotected "see you" goes; of the four lines, the
    // three pieces of the protected message remain.
    mailbox().Button16Click();
    EXPECT_EQ(messages.back(), Text(122));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(lines7().size(), 3u);
    EXPECT_EQ(memo(), text);

    // Unprotected and deleted: its pieces go with it.
    mailbox().BitBtn1->click();
    EXPECT_TRUE(mailbox().Button10->isEnabled());
    mailbox().Button10->click();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(lines7().empty());
    EXPECT_TRUE(memo().empty());
    EXPECT_FALSE(mailbox().Button21->isEnabled());
    // The file is expected to exist and be empty: a missing optional would not compare equal to an
    // empty string.
    EXPECT_EQ(core::readFile(mailFile("ANNA")), std::string());
}

TEST_F(MailboxTest, DeletingASplitMessageKeepsTheMessageAfterIt) {
    auto bob = logIn("bob");
    open();
    logInLobby("anna");
    ASSERT_TRUE(bob->connection().send("@Mess:anna:before"));
    // 250 characters make two pieces, so the server holds 1 + 2 + 1 = 4 entries and the list shows
    // 3 rows.
    for (const std::string& piece : MailPieces(longText(250)))
        ASSERT_TRUE(bob->connection().send("@Mess:anna:" + piece));
    ASSERT_TRUE(bob->connection().send("@Mess:anna:after"));
    ASSERT_TRUE(runUntil([this] { return serverMail("anna").size() == 4; }));
    fetch();
    TGListBox& list = *mailbox().ListBox9;
    ASSERT_EQ(list.Count(), 3);
    // Row 1 is the split message, between its two neighbours. Deleting it has to remove exactly
    // its two lines and stop before ":after".
    list.setItemIndex(1);
    mailbox().ListBox9Click();
    mailbox().Button10Click();
    const std::vector<std::string> left = lines7();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(left[0].find(":before"), std::string::npos);
    EXPECT_NE(left[1].find(":after"), std::string::npos);
}

TEST_F(MailboxTest, ARepliedOrNewMessageReachesTheServerInPiecesAndArrivesWhole) {
    auto bob = logIn("bob");
    open();
    logInLobby("anna");
    ctl("mail add anna bob question?");
    fetch();
    ASSERT_EQ(mailbox().ListBox9->Count(), 1);

    // 430 characters need three pieces, which is the count awaited from the server below.
    const std::string answerText = longText(430);
    std::string offered;
    composer = [&](TMailDlg& compose) {
        offered = compose.recipient() + "|" + compose.text() + "|" + platform::fromUi(compose.windowTitle());
        EXPECT_TRUE(compose.Button1->isEnabled());
        compose.setText(answerText);
        return TMailDlg::ResultSend;
    };
    mailbox().Button21->click();
    // The reply opens with the sender filled in and the original text quoted under a dashed line,
    // leaving an empty first line for the answer.
    EXPECT_EQ(offered, "bob|\r\n-----------\r\nquestion?|" + Text(268));
    EXPECT_EQ(messages.back(), Text(123));
    ASSERT_TRUE(runUntil([this] { return serverMail("bob").size() == 3; }));

    // A new message: the recipient is typed in the dialog.
    composer = [&](TMailDlg& compose) {
        EXPECT_FALSE(compose.Button1->isEnabled());
        EXPECT_EQ(platform::fromUi(compose.windowTitle()), Text(269));
        compose.Edit1->setText(QStringLiteral("bob"));
        compose.setText("short one");
        return TMailDlg::ResultSend;
    };
    mailbox().Button15->click();
    // Cancelled: nothing goes out.
    composer = [](TMailDlg& compose) {
        compose.Edit1->setText(QStringLiteral("bob"));
        compose.setText("never sent");
        return TMailDlg::ResultCancel;
    };
    mailbox().Button15->click();
    // Three pieces and the short message make 4; the check on texts further down would show a
    // fifth entry if the cancelled one had been sent.
    ASSERT_TRUE(runUntil([this] { return serverMail("bob").size() == 4; }));

    // Bob's client reads the pieces back joined into one text.
    ASSERT_TRUE(bob->connection().send("@GetMess:"));
    std::vector<std::string> texts;
    for (;;) {
        const std::optional<std::string> line = bob->connection().take("#GetMess:");
        // The assertion guards the dereference below and ends the test if no further line arrives
        // before the closing "Endall".
        ASSERT_TRUE(line);
        if (*line == "#GetMess:Endall") break;
        // "#GetMess:sender:date:hh:nn:text"
        std::size_t at = 0;
        for (int field = 0; field < 5; ++field)
            at = line->find(':', at) + 1;
        texts.push_back(line->substr(at));
    }
    ASSERT_EQ(texts.size(), 4u);
    std::string joined;
    for (int i = 0; i < 3; ++i) {
        // The first piece loses only its trailing mark, the second one both marks, the third only
        // its leading one. What is left must join without a gap.
        std::string piece = texts[static_cast<std::size_t>(i)];
        if (i > 0) piece.erase(0, 1);
        if (i < 2) piece.pop_back();
        joined += piece;
    }
    EXPECT_EQ(joined, answerText);
    EXPECT_EQ(texts[0].back(), Pound);
    EXPECT_EQ(texts[3], "short one");
}

TEST_F(MailboxTest, WritingToAPlayerChatsWhenHeIsOnlineAndLeavesAWholeMailWhenHeIsNot) {
    auto bob = logIn("bob");
    open();
    logInLobby("anna");
    // Whether the text goes out as chat or as mail depends on the player being online, so bob must
    // be in the lobby's model first.
    ASSERT_TRUE(runUntil([this] { return dialog->model().AllPlayers.IndexOf("BOB") >= 0; }));
    // The real dialog, answered from inside its modal loop: the recipient is fixed.
    auto writeNext = [](const std::string& text) {
        // The timer is queued before the dialog opens and fires once its modal loop runs. The text
        // is captured by value, as the lambda runs after writeNext has returned.
        QTimer::singleShot(0, [text] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* compose = qobject_cast<TMailDlg*>(window); compose && compose->isVisible()) {
                    EXPECT_FALSE(compose->Edit1->isEnabled());
                    compose->setText(text);
                    compose->Button1->click();
                }
        });
    };
    // Has to come before WriteToPlayer, which does not return until the dialog has been answered.
    writeNext("hello");
    WriteToPlayer("bob");
    EXPECT_EQ(bob->connection().take(">(anna)"), ">(anna)hello");

    const std::string text = longText(450);
    writeNext(text);
    WriteToPlayer("carl");
    // One more message box follows this notice, so it is the last but one.
    EXPECT_EQ(messages.at(messages.size() - 2), Text(310));
    ASSERT_TRUE(runUntil([this] { return serverMail("carl").size() == 3; }));
    std::string joined;
    // The control port writes the mark as "\xA3".
    for (std::string piece : serverMail("carl"))
        joined += QString::fromStdString(piece).remove(QStringLiteral("\\xA3")).toStdString();
    EXPECT_EQ(joined, text);
}

TEST_F(MailboxTest, TheFileIsReadBackAtTheNextLoginAndNeverWrittenUnderAnotherName) {
    // A mailbox of the installation stands in for a login without a file of his own; it is never written.
    const std::string shared = lobby::mailFileOfLines({"0:T:sysop:5 janv. 26 9-05:welcome"});
    ASSERT_TRUE(core::writeFileAtomic(localDir + "DATA/MESSAGE.DAT", shared));
    open();
    logInLobby("anna");
    ctl("mail add anna bob first");
    fetch();
    ASSERT_EQ(mailbox().ListBox9->Count(), 2);
    EXPECT_EQ(mailbox().fileName(), mailFile("ANNA"));
    logOut();
    EXPECT_EQ(mailbox().ListBox9->Count(), 0);
    EXPECT_FALSE(mailbox().MailboxLoaded);
    const std::optional<std::string> annas = core::readFile(mailFile("ANNA"));
    ASSERT_TRUE(annas);
    // Two records: the shared welcome was taken over into Anna's own file together with the
    // fetched message.
    EXPECT_EQ(annas->size(), 2 * lobby::MailRecordSize);

    // Carl starts from the shared mailbox; Anna's messages never reach his file.
    logInLobby("carl");
    ASSERT_EQ(mailbox().ListBox9->Count(), 1);
    EXPECT_NE(mailbox().ListBox9->Item(0).find(":welcome"), std::string::npos);
    mailbox().Button10->click();
    // Deleting his only message writes Carl's own file, now empty, while the shared file and
    // Anna's file must stay byte for byte as they were.
    EXPECT_EQ(core::readFile(mailFile("CARL")), std::string());
    EXPECT_EQ(core::readFile(localDir + "DATA/MESSAGE.DAT"), shared);
    EXPECT_EQ(core::readFile(mailFile("ANNA")), annas);
    logOut();

    // At the next start Anna's messages come back from her file.
    dialog.reset();
    open();
    logInLobby("anna");
    ASSERT_EQ(mailbox().ListBox9->Count(), 2);
    EXPECT_NE(mailbox().ListBox9->Item(0).find(":first"), std::string::npos);
}

TEST_F(MailboxTest, AnUnreadableMailboxFileIsNeitherShownNorOverwritten) {
    // A folder in the file's place cannot be read as a file.
    ASSERT_TRUE(core::ensureDirectory(mailFile("ANNA")));
    open();
    logInLobby("anna");
    ctl("mail add anna bob hello");
    fetch();
    // The mailbox stays marked as not loaded even though the fetched message is shown, and the
    // folder is still in place afterwards.
    EXPECT_FALSE(mailbox().MailboxLoaded);
    EXPECT_EQ(mailbox().ListBox9->Count(), 1);
    EXPECT_TRUE(core::directoryExists(mailFile("ANNA")));
}

TEST_F(MailboxTest, TwoLoginsInOneRunKeepThePrivateListsSingle) {
    const std::string path = localDir + "DATA/Private.dat";
    // A leading "*" makes a name a favourite, any other line a blocked player. The sample has an
    // empty line, the same name in two spellings and a last line without CR, all of which the
    // reader has to cope with.
    ASSERT_TRUE(core::writeFileAtomic(path, "bob\r\n\r\n*Carl\r\nBOB\r\n*dave\n"));
    open();
    // Before a login nothing is read and nothing written.
    PrefDlg->Button1Click();
    EXPECT_EQ(core::readFile(path), "bob\r\n\r\n*Carl\r\nBOB\r\n*dave\n");

    // The second login reads what the first one wrote; lists that were not emptied in between
    // would show 2 and 4 entries instead of 1 and 2.
    for (int login = 0; login < 2; ++login) {
        SCOPED_TRACE(login);
        logInLobby("anna");
        EXPECT_EQ(PrefDlg->ListBox1->count(), 1);
        EXPECT_EQ(PrefDlg->ListBox2->count(), 2);
        PrefDlg->Button1Click();
        // Written back in upper case with the blocked names first, each line ending in CR LF, and
        // with the empty line and the second BOB gone.
        EXPECT_EQ(core::readFile(path), "BOB\r\n*CARL\r\n*DAVE\r\n");
        logOut();
    }
    // The lists answer in any case; the same name may be on both.
    EXPECT_EQ(IsBlockedPlayer(PrefDlg, "Bob"), 0);
    EXPECT_EQ(IsFavouritePlayer(PrefDlg, "dave"), 1);
    EXPECT_EQ(IsFavouritePlayer(PrefDlg, "bob"), -1);
    ToggleFavouritePlayer("bob");
    // The lookups return the position in the list, or -1 if the name is not there. BOB is added
    // behind CARL and DAVE and so stands at 2.
    EXPECT_EQ(IsFavouritePlayer(PrefDlg, "BOB"), 2);
    EXPECT_EQ(IsBlockedPlayer(PrefDlg, "BOB"), 0);
    ToggleBlockedPlayer("bob");
    ToggleFavouritePlayer("Carl");
    // BOB has left the blocked list and CARL the favourites. The toggles write the file
    // themselves, with no button of the dialog pressed.
    EXPECT_EQ(core::readFile(path), "*DAVE\r\n*BOB\r\n");
    // The lobby's rows ask the same lists.
    EXPECT_TRUE(IsFavouriteName(PrefDlg->names(), "bob"));
}

// ---- The preferences' own commands

class PreferencesTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        useTexts(1);
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t) {
            messages.push_back(text);
            return 1;
        };
        dialog = std::make_unique<TPrefDlg>();
    }
    void TearDown() override {
        // The dialog goes first, while the message hook that captures this fixture is still in
        // place.
        dialog.reset();
        net::resetLobbyHooks();
        GlobalStateTest::TearDown();
    }
    std::unique_ptr<TPrefDlg> dialog;
    std::vector<std::string> messages;
};

TEST_F(PreferencesTest, NamesAreAddedOnceInUpperCaseAndRemovedBySelection) {
    struct Step {
        const char* typed;
        std::vector<const char*> list;
    };
    for (const bool favourites : {false, true}) {
        SCOPED_TRACE(favourites);
        QLineEdit* edit = favourites ? dialog->Edit2 : dialog->Edit1;
        QListWidget* list = favourites ? dialog->ListBox2 : dialog->ListBox1;
        QPushButton* add = favourites ? dialog->Button6 : dialog->Button4;
        QPushButton* remove = favourites ? dialog->Button5 : dialog->Button3;
        // The same name in another case and an empty entry leave the list as it is, yet the field
        // is cleared each time. The last step shows that accented letters are folded to upper case
        // too.
        for (const Step& step : {Step{"anna", {"ANNA"}}, Step{"Anna", {"ANNA"}}, Step{"", {"ANNA"}},
                                 Step{"b\xE9la", {"ANNA", "B\xC9LA"}}}) {
            edit->setText(platform::toUi(step.typed));
            add->click();
            EXPECT_TRUE(edit->text().isEmpty());
            ASSERT_EQ(list->count(), static_cast<int>(step.list.size()));
            for (int i = 0; i < list->count(); ++i)
                EXPECT_EQ(platform::fromUi(list->item(i)->text()), step.list[static_cast<std::size_t>(i)]);
        }
        // With nothing selected the remove button must do nothing, so both names stay; only with
        // row 0 chosen does the count drop to 1.
        list->clearSelection();
        remove->click();
        EXPECT_EQ(list->count(), 2);
        list->setCurrentRow(0);
        remove->click();
        EXPECT_EQ(list->count(), 1);
    }
    // ANNA was removed, so the remaining name has moved up to position 0.
    EXPECT_EQ(IsBlockedPlayer(dialog.get(), "b\xE9la"), 0);
    EXPECT_EQ(IsBlockedPlayer(nullptr, "anna"), -1);
}

TEST_F(PreferencesTest, OptionsLanguageAndColoursSetWhatTheyStandFor) {
    std::vector<bool> general;
    int repaints = 0;
    dialog->setChatGeneralMessages = [&](bool on) { general.push_back(on); };
    dialog->repaintPlayerLists = [&] { ++repaints; };
    struct Option {
        QCheckBox* box;
        bool* setting;
    };
    for (const Option& option :
         {Option{dialog->CheckBox9, &Settings.Sound.BeepM}, Option{dialog->CheckBox10, &Settings.Sound.Beep},
          Option{dialog->CheckBox8, &Settings.Sound.BeepI}, Option{dialog->CheckBox7, &Settings.Net.GetMess},
          Option{dialog->CheckBox11, &Settings.Display.EloDec}}) {
        SCOPED_TRACE(option.box->objectName().toStdString());
        const bool before = *option.setting;
        // The box is first brought in line with the setting, so that one click reverses it
        // whatever the default is.
        option.box->setChecked(before);
        option.box->click();
        EXPECT_EQ(*option.setting, !before);
    }
    // Of the five options clicked, exactly one asks for the player lists to be drawn again.
    EXPECT_EQ(repaints, 1);
    dialog->CheckBox3->click();
    EXPECT_EQ(general, std::vector<bool>{dialog->CheckBox3->isChecked()});

    // Another language than the running one is noted for the next start, with a notice.
    Language = 1;
    dialog->RadioButtonu->click();
    EXPECT_EQ(NextLanguage, 2);
    EXPECT_EQ(messages, std::vector<std::string>{Text(264)});
    // Going back to the running language sets the next one to 1 without a second notice.
    dialog->RadioButtonf->click();
    EXPECT_EQ(NextLanguage, 1);
    EXPECT_EQ(messages.size(), 1u);

    // Colours: the grid shows the colour of the chosen kind and sets it.
    const QList<QRadioButton*> kinds = dialog->RadioGroup1->findChildren<QRadioButton*>();
    ASSERT_EQ(kinds.size(), 10);
    ListColors[5] = clRed;
    // The buttons count from 0 and the colours from 1, so the fifth button stands for
    // ListColors[5].
    kinds[4]->click();
    EXPECT_EQ(dialog->ColorGrid1->ForegroundIndex(), 9);
    dialog->ColorGrid1->setForegroundIndex(12);
    // The index is set by code, so the change handler is called explicitly to store cell 12, blue,
    // and repaint the lists.
    dialog->ColorGrid1Change();
    EXPECT_EQ(ListColors[5], clBlue);
    EXPECT_EQ(repaints, 2);
}

TEST_F(PreferencesTest, TheGridTakesTheNearestColourOfTheDefaultPalette) {
    struct Case {
        TColor color;
        int cell;
    };
    // A TColor holds red in its lowest byte, so 0x0000F0 is a red of 240 and falls to pure red in
    // cell 9. 8421504 is 0x808080, the grey of cell 8, and 16711935 is 0xFF00FF, cell 13.
    for (const Case& c : {Case{clBlack, 0}, Case{clSilver, 7}, Case{clGray, 8}, Case{clRed, 9},
                          Case{clWhite, 15}, Case{0x0000F0, 9}, Case{0xF0CAA6, 5}, Case{clWindowText, 0},
                          Case{8421504, 8}, Case{16711935, 13}}) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(TColorGrid::CellOfColor(c.color), c.cell);
    }
}

TEST_F(PreferencesTest, TheRatingIsResetOnlyWithTheRightPasswordAndAYes) {
    // Without a connection the request itself goes nowhere; the questions show how far it got.
    struct Case {
        std::optional<std::string> typed;
        std::vector<std::string> shown;
    };
    dialog->loginPassword = [] { return std::string("Secret"); };
    // A cancelled prompt ends without a word, a wrong password shows text 185, and "SECRET" passes
    // for "Secret" because case does not count, which leads on to the question in text 308.
    for (const Case& c : {Case{std::nullopt, {}}, Case{"wrong", {Text(185)}}, Case{"SECRET", {Text(308)}}}) {
        messages.clear();
        dialog->askPassword = [&](const std::string& title, const std::string& prompt) {
            EXPECT_EQ(title, Text(278));
            EXPECT_EQ(prompt, Text(286));
            return c.typed;
        };
        dialog->Button2Click();
        EXPECT_EQ(messages, c.shown);
    }
}

TEST(MailDlg, SendIsEnabledExactlyWhileThereIsARecipient) {
    TMailDlg dialog;
    EXPECT_FALSE(dialog.Button1->isEnabled());
    dialog.setRecipient("bob");
    EXPECT_TRUE(dialog.Button1->isEnabled());
    // Text alone does not count: with the recipient cleared the button goes off although the memo
    // is filled.
    dialog.Memo1->setPlainText(QStringLiteral("x"));
    dialog.Edit1->clear();
    EXPECT_FALSE(dialog.Button1->isEnabled());
    // The text keeps its line breaks as CR LF and stops at its limit.
    dialog.setText("one\r\ntwo \xA3");
    EXPECT_EQ(dialog.text(), "one\r\ntwo \xA3");
    // 3000 characters are more than the field takes, so the memo must hold exactly TextMax of
    // them.
    dialog.Memo1->setPlainText(QString(3000, QLatin1Char('z')));
    EXPECT_EQ(dialog.Memo1->toPlainText().size(), TMailDlg::TextMax);
}

// ---- Texts and screenshots

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

TEST_F(PreferencesTest, EveryTextIsTranslatedAndEachWindowIsPhotographedInEachLanguage) {
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        // The texts are loaded before the windows are built, so each window is created in the
        // language of this pass.
        useTexts(language);
        const std::string suffix = std::string("-") + LanguageNames[language];

        TPrefDlg preferences;
        preferences.ListBox1->addItem(QStringLiteral("BOB"));
        preferences.ListBox2->addItem(QStringLiteral("CARL"));
        preferences.show();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(preferences, "PREF.US",
                                                     {"Image3", "Image4", "Image5", "ListBox1", "ListBox2"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(preferences), std::vector<std::string>{});
        for (int page = 0; page < preferences.TabbedNotebook1->count(); ++page) {
            preferences.TabbedNotebook1->setCurrentIndex(page);
            // Lets the page lay itself out and paint before it is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::saveScreenshot(preferences.grab().toImage(),
                                                    "preferences" + std::to_string(page) + suffix));
        }

        TMailDlg compose;
        compose.setWindowTitle(platform::toUi(Text(269)));
        compose.setRecipient("bob");
        compose.setText("Bonjour,\r\n\xE0 demain \xA3");
        compose.show();
        QApplication::processEvents();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(compose, "mail.US", {"MailDlg", "Edit1", "Memo1"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(compose), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(compose.grab().toImage(), "maildlg" + suffix));
    }
}

TEST_F(MailboxTest, TheMailboxTabIsPhotographedInEachLanguage) {
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        useTexts(language);
        // Each pass builds a new lobby after its texts are loaded, and destroys it at the end.
        open();
        dialog->show();
        logInLobby("anna");
        if (language == 1) {
            // Mail is added only in the first pass; the later logins read it back from Anna's
            // mailbox file, so their pictures show messages as well.
            ctl("mail add anna bob Bonjour, une partie ce soir ?");
            ctl("mail add anna carl \\xE0 demain, 5 \\xA3 la partie");
            fetch();
        }
        dialog->TabbedNotebook1->setCurrentWidget(mailbox().MailTab);
        QApplication::processEvents();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(
                          *dialog, "Server.US",
                          {"ServDlg", "Image3", "Label20", "Listbox7", "ComboBox3", "ComboBox5"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(*dialog), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(dialog->grab().toImage(),
                                                std::string("mailbox-") + LanguageNames[language]));
        // The login is ended while the lobby still exists, because logOut() reads the name from
        // its field and waits for its first page.
        logOut();
        dialog.reset();
    }
}

} // namespace
