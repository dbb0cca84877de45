// The invitation dialog on its own: what each way of inviting sends and queues, the counter-proposal,
// the crossing check, blocked players, the unrated notice, and every page in the three languages.

#include "netfixture.h"
#include "support/windowtexts.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/cardreplies.h"
#include "lobby/invdlg.h"
#include "lobby/lobbymodel.h"
#include "net/lobbyhooks.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lobby;

namespace {

// Builds the dialog with no lobby around it. The model, the private names and the answer to
// message boxes are members here, so a test sets them directly, then reads what went to the link,
// into the queues or into `questions`.
class InvDlgTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Fixed texts, so the strings the tests expect do not depend on a loaded language.
        EmptyListText = "Please wait...";
        TextTable[83] = "to resume the match:";
        TextTable[85] = "Waiting for the answer...";
        TextTable[86] = "Cancel";
        TextTable[249] = "%d-point match: you lead %d-%d";
        // The numbers are the match length, the leader's score and the other's: "bob > 3 \xE0 5
        // [7]" puts our 3 first, so bob leads and the text reads "7-point match: your opponent
        // leads 5-3".
        TextTable[250] = "%d-point match: your opponent leads %d-%d";
        TextTable[296] = "unlimited";
        TextTable[319] = "This player is blocked. Discard?";
        // `answer` is read when the box is asked for, not when the hook is set, so a test can
        // change it between two questions.
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t flags) {
            questions.push_back(text + " #" + std::to_string(flags));
            return answer;
        };
        // E0 is the à of code page 1252; the lines are held as bytes in that code page, not as
        // UTF-8.
        model.UnfinishedMatchLines.Add("12: bob > 3 \xE0 5 [7]");
        model.UnfinishedMatchLines.Add("13: carl > 0 \xE0 0 [3]");
    }
    void TearDown() override {
        // The dialog's context points to the model and its callbacks capture this fixture, so it
        // goes first, while everything it uses is still up.
        dialog.reset();
        NetTest::TearDown();
    }

    // A dialog on its send page for `name`, as the lobby fills it.
    void inviting(const std::string& name) {
        // Each call builds a new dialog and drops the former one. `names` is copied each time the
        // callback runs, so a change to it is seen by a dialog that already exists.
        InvitationContext context;
        context.model = &model;
        context.loginName = [] { return std::string("anna"); };
        context.privateNames = [this] { return names; };
        dialog = std::make_unique<TInvDlg>(std::move(context));
        dialog->Label15->setText(QString::fromStdString(name));
        dialog->showPage(TInvDlg::PageSend);
    }
    // A dialog on its received page for an invitation from `name`.
    void invitedBy(const std::string& name) {
        // Passes through the send page with an empty name, then moves to the received page, where
        // the other player's name stands in Label4 instead of Label15.
        inviting("");
        dialog->Label4->setText(QString::fromStdString(name));
        dialog->showPage(TInvDlg::PageReceived);
    }
    std::vector<std::string> lines(const InvitationQueue& queue) const {
        std::vector<std::string> out;
        for (const auto& line : queue.Lines.lines())
            out.push_back(line.text);
        return out;
    }
    // Players are keyed by upper-case name, so "anna" is stored as "ANNA". The model creates the
    // client, and nothing here frees it.
    Tclient* player(const std::string& name, double elo, int experience) {
        Tclient* client = model.newClient();
        client->Elo = elo;
        client->Experience = experience;
        model.AllPlayers.Add(upperCase(name), client);
        return client;
    }

    LobbyModel model;
    // Declared after the model it points to, so it is destroyed before it.
    std::unique_ptr<TInvDlg> dialog;
    PrivateNames names;
    std::vector<std::string> questions;
    int answer = 1;
};

TEST_F(InvDlgTest, EachKindOfInvitationIsSentQueuedAndShownWhileWaiting) {
    // `sent` is the text on the wire, `queued` the line kept in the outgoing queue and
    // `waitingFor` what Label13 shows. An unlimited match travels as length 9999, and the computer
    // player gets @Play instead of @Inv but is queued and cancelled like anyone else.
    struct Case {
        const char* name;
        const char* invitee;
        std::function<void(TInvDlg&)> choose;
        const char* sent;
        const char* queued;
        const char* waitingFor;
    };
    const Case cases[] = {
        {"a match in points", "carl",
         [](TInvDlg& d) {
             d.RadioButton2->setChecked(true);
             d.SpinEdit1->setValue(5);
         },
         "@Inv:carl:5$hello|", "carl:5", "5 "},
        {"an unlimited match", "carl", [](TInvDlg& d) { d.RadioButton3->setChecked(true); },
         "@Inv:carl:9999$hello|", "carl:9999", "unlimited"},
        {"a resumed match", "bob",
         [](TInvDlg& d) {
             // The match number moves from the front to the end: "12: bob > 3 \xE0 5 [7]" is sent
             // as "bob > 3 \xE0 5 [7]:#12", and the queued line has a colon after the name as
             // well.
             d.ComboBox1->addItem(QString::fromLatin1("12: bob > 3 \xE0 5 [7]"));
             d.ComboBox1->setEnabled(true);
             d.RadioButton1->setChecked(true);
         },
         "@Inv:bob > 3 \xE0 5 [7]:#12$hello|", "bob:> 3 \xE0 5 [7]:#12",
         "7-point match: your opponent leads 5-3"},
        {"the computer player", "Quorvalindo", [](TInvDlg& d) { d.SpinEdit1->setValue(3); },
         "@Play:Quorvalindo:3$hello|", "Quorvalindo:3", "3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link and the model outlast each case while the dialog does not, so both are emptied
        // before the next one.
        link.writes.clear();
        model.OutgoingInvitations.Lines.Clear();
        inviting(c.invitee);
        c.choose(*dialog);
        dialog->Memo1->setPlainText(QStringLiteral("hello"));
        dialog->Button4->click();
        EXPECT_EQ(link.written(), c.sent);
        EXPECT_EQ(lines(model.OutgoingInvitations), std::vector<std::string>{c.queued});
        EXPECT_EQ(dialog->page(), TInvDlg::PageWaiting);
        EXPECT_EQ(dialog->Label7->text().toStdString(), c.invitee);
        EXPECT_EQ(platform::fromUi(dialog->Label13->text()), c.waitingFor);
        EXPECT_EQ(dialog->Button6->text(), QStringLiteral("Cancel"));

        link.writes.clear();
        dialog->Button6->click();
        // The withdrawal names the player alone, even for a resumed match: "@CancelInv:bob|"
        // carries no match number.
        EXPECT_EQ(link.written(), std::string("@CancelInv:") + c.invitee + "|");
        EXPECT_EQ(dialog->result(), TInvDlg::ResultClosed);
        EXPECT_TRUE(model.OutgoingInvitations.Lines.empty());
    }
}

TEST_F(InvDlgTest, TheMessageKeepsAtMostItsLimit) {
    inviting("carl");
    // The limit must hold for text set by the program, not just for typed text: of 200 characters,
    // MessageMax remain.
    dialog->Memo1->setPlainText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(dialog->Memo1->toPlainText().size(), TInvDlg::MessageMax);
}

TEST_F(InvDlgTest, ACounterProposalWithdrawsTheInvitationOnShowAndSendsOurOwn) {
    // The queued line has a space before its colon, and the name "bob" must still find it when the
    // invitation is withdrawn.
    model.IncomingInvitations.Lines.Add("bob : 7$salut");
    invitedBy("bob");
    dialog->Button9->click();
    EXPECT_TRUE(dialog->CounterProposal);
    EXPECT_EQ(dialog->page(), TInvDlg::PageSend);
    EXPECT_EQ(dialog->Label15->text(), QStringLiteral("bob"));
    // His unfinished match is proposed first.
    EXPECT_TRUE(dialog->RadioButton1->isChecked());
    // Of the two unfinished matches set up for each test, bob's is offered and carl's is left out.
    ASSERT_EQ(dialog->ComboBox1->count(), 1);

    // The crossing check leaves a counter-proposal alone: the queued invitation is the one answered.
    dialog->Timer1Timer();
    EXPECT_EQ(dialog->result(), 0);

    // Choosing points replaces the resumption proposed first, so the length 9 goes out and match
    // 12 is not mentioned.
    dialog->RadioButton2->setChecked(true);
    dialog->SpinEdit1->setValue(9);
    dialog->Button4->click();
    // The order counts: his invitation is withdrawn before ours is sent.
    EXPECT_EQ(link.written(), "@CancelInv:bob|@Inv:bob:9$|");
    EXPECT_TRUE(model.IncomingInvitations.Lines.empty());
    EXPECT_EQ(lines(model.OutgoingInvitations), std::vector<std::string>{"bob:9"});
}

TEST_F(InvDlgTest, AnInvitationFromTheInviteeClosesTheSendAndCancelledPagesOnly) {
    // The names differ in case and outer spaces, "Carl " in the queue against " carl " in the
    // dialog, and must still be taken as the same player.
    model.IncomingInvitations.Lines.Add("Carl : 3$");
    for (const int page :
         {TInvDlg::PageSend, TInvDlg::PageCancelled, TInvDlg::PageWaiting, TInvDlg::PageRefused}) {
        SCOPED_TRACE(page);
        inviting(" carl ");
        dialog->showPage(page);
        dialog->Timer1Timer();
        const bool crossing = page == TInvDlg::PageSend || page == TInvDlg::PageCancelled;
        EXPECT_EQ(dialog->result(), crossing ? TInvDlg::ResultCrossing : 0);
    }
    // The queue still holds Carl's invitation, but it is not from dan, so the send page stays open
    // with result 0.
    inviting("dan");
    dialog->Timer1Timer();
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(InvDlgTest, ABlockedPlayerIsAskedAboutAtOnce) {
    // Blocked names are held in upper case; "eve" has to match "EVE".
    names.Blocked = {"EVE"};
    struct Case {
        bool received;
        int answer;
        int result;
    };
    // Answer 1 refuses a received invitation but merely closes the dialog when we are the one
    // inviting. Answer 2 leaves the dialog open in both directions, with result 0.
    for (const Case c : {Case{true, 1, TInvDlg::ResultRefuse}, Case{true, 2, 0},
                         Case{false, 1, TInvDlg::ResultClosed}, Case{false, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.received) + " answer " + std::to_string(c.answer));
        questions.clear();
        answer = c.answer;
        if (c.received)
            invitedBy("eve");
        else
            inviting("eve");
        dialog->Timer2Timer();
        EXPECT_EQ(questions, std::vector<std::string>{"This player is blocked. Discard? #3"});
        EXPECT_EQ(dialog->result(), c.result);
    }
    // A player who is not on the list raises no question at all.
    questions.clear();
    invitedBy("bob");
    dialog->Timer2Timer();
    EXPECT_TRUE(questions.empty());
}

TEST_F(InvDlgTest, TheUnratedNoticeShowsForPlayersFarApart) {
    // Anna is the one logged in. The novice is 500 points below her and the peer 50; a stranger,
    // taken as 1500, is 400 below.
    player("anna", 1900, 400);
    player("novice", 1400, 20);
    player("peer", 1850, 300);
    // A player the lobby does not know counts as 1500 with no experience: far from anna too.
    struct Case {
        const char* other;
        bool unrated;
    };
    for (const Case c : {Case{"novice", true}, Case{"peer", false}, Case{"stranger", true}}) {
        SCOPED_TRACE(c.other);
        inviting(c.other);
        dialog->show();
        // isVisibleTo asks whether the notice would show if its panel did, so the check does not
        // depend on the panel being on screen.
        EXPECT_EQ(dialog->R2->isVisibleTo(dialog->Panel1), c.unrated);
        invitedBy(c.other);
        dialog->show();
        EXPECT_EQ(dialog->R1->isVisibleTo(dialog->Panel2), c.unrated);
    }
}

// ---- Every page in every language

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

TEST_F(InvDlgTest, EveryPageIsTranslatedAndPhotographedInEachLanguage) {
    // Widgets whose text is filled in at run time; the check for untranslated texts is given their
    // names as exceptions.
    const std::set<QString> filled = {"Label15",   "Label4", "Label10", "Label7", "Label13",  "GroupBox4",
                                      "GroupBox5", "R1",     "Label8",  "Label9", "ComboBox1"};
    player("anna", 1900, 400);
    player("bob", 1400, 20);
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        // Language, archive and directory are set before LoadTexts, and the dialogs are built
        // after it, so none keeps texts of the language before.
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        AppDir = std::string(BREVALUNE_BUILD_DIR) + "/";
        LoadTexts(Language);
        // Counts on the page numbers running without a gap from PageSend to PageAccepted.
        for (int page = TInvDlg::PageSend; page <= TInvDlg::PageAccepted; ++page) {
            SCOPED_TRACE(page);
            inviting("bob");
            dialog->showPage(page);
            dialog->show();
            QApplication::processEvents();
            // Runs before the sample texts below go in, so that it meets the dialog's own texts
            // and not phrases such as "Une partie ?".
            if (language == 1) {
                EXPECT_EQ(testsupport::untranslatedTexts(*dialog, "Inv.US", filled),
                          std::vector<std::string>{});
            }
            // What the lobby and the replies put in before the page is seen.
            dialog->GroupBox4->setTitle(platform::toUi(Text(275) + "bob"));
            dialog->GroupBox5->setTitle(dialog->GroupBox4->title());
            dialog->ComboBox1->addItem(QString::fromLatin1("12: bob > 3 \xE0 5 [7]"));
            dialog->ComboBox1->setEnabled(true);
            dialog->RadioButton1->setEnabled(true);
            dialog->RadioButton1->setChecked(true);
            dialog->Memo1->setPlainText(QStringLiteral("Une partie ?"));
            dialog->Label4->setText(QStringLiteral("bob"));
            dialog->Label10->setText(platform::toUi(Text(84) + " 7"));
            dialog->Memo2->setPlainText(QStringLiteral("Salut !"));
            dialog->fillPlayerPanel(
                lobby::readCardFields("Robert:Lyon:M:Tournois:1620.5:42:TTTTT:FR:", "FR::bob"),
                "+30 -12 =0:05-01-26 09:05:::");
            dialog->Label7->setText(QStringLiteral("bob"));
            dialog->Label13->setText(platform::toUi("7 " + Text(84)));
            dialog->Label8->setText(platform::toUi("bob" + Text(127)));
            dialog->Memo4->setPlainText(QStringLiteral("Pas ce soir."));
            dialog->Label9->setText(platform::toUi("bob" + Text(128)));
            dialog->Memo5->setPlainText(QStringLiteral("Bonne chance !"));
            // Called by hand because the dialog is already visible: a second show() would bring no
            // new show event, and the texts just filled in would not be taken into account.
            dialog->FormShow();
            QApplication::processEvents();
            EXPECT_EQ(testsupport::misdecodedTexts(*dialog), std::vector<std::string>{});
            EXPECT_TRUE(testsupport::saveScreenshot(dialog->grab().toImage(), "invdlg-page" +
                                                                                  std::to_string(page) + "-" +
                                                                                  LanguageNames[language]));
            // Gone before the next round, so no dialog is alive while another language is loaded.
            dialog.reset();
        }
    }
}

} // namespace
