// Invitations end to end: the real lobby, logged in as anna through its own socket, against the
// loopback server and a scripted player bob on 127.0.0.1. The lobby is driven through its buttons,
// from a pilot timer that keeps acting while the invitation dialog runs its own modal loop; bob runs
// on a thread of his own, since his calls wait for the server.

#include "lobbyfixture.h"
#include "support/eventwait.h"

#include "board/matchsession.h"
#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/cardreplies.h"
#include "lobby/invdlg.h"
#include "lobby/invitations.h"
#include "lobby/lobbylists.h"
#include "lobby/lobbymodel.h"
#include "lobby/programparts.h"
#include "lobby/rmatchdlg.h"
#include "lobby/servdlg.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using testsupport::runUntil;

// Steps taken one after the other, each once its condition holds. Each action is posted, so that an
// action that opens a modal dialog does not hold up the steps that must act inside it.
class Pilot {
public:
    // The timer's handler captures this pilot, so the pilot must stay where it was built. The
    // timer is a member and stops with it.
    Pilot() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }
    // `ready` may be asked many times, every 5 ms while its step is in front, so it should only
    // look. `act` runs once.
    void then(std::function<bool()> ready, std::function<void()> act) {
        m_steps.push_back({std::move(ready), std::move(act)});
    }
    // An action that is posted but not yet begun still counts as work. One that has begun does
    // not, but if it sits in a modal loop, a caller waiting outside that loop gets no turn before
    // it returns.
    bool done() const { return m_steps.empty() && !m_acting; }
    // Where the pilot stands, for a failure message.
    std::size_t left() const { return m_steps.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void tick() {
        // Takes one step at a time: nothing more is looked at between the posting of an action and
        // its start, and a later step waits even if its own condition already holds.
        if (m_acting || m_steps.empty() || !m_steps.front().ready()) return;
        // Moved out first, since pop_front destroys the step that holds it.
        std::function<void()> act = std::move(m_steps.front().act);
        m_steps.pop_front();
        m_acting = true;
        QTimer::singleShot(0, [this, act] {
            // Cleared before the action runs, not after. An action that opens a modal dialog
            // returns only when the dialog closes, and the steps that close it would otherwise
            // never be taken.
            m_acting = false;
            act();
        });
    }
    QTimer m_timer;
    std::deque<Step> m_steps;
    bool m_acting = false;
};

// The parts the program's start-up joins, for one test; the seams go back to their defaults after it.
struct ProgramParts {
    // Tied to a scope, so the seams are reset even when a failed ASSERT leaves the test early. As
    // a local of the test body it goes before TearDown destroys the lobby.
    ProgramParts() { lobby::InstallProgramParts(); }
    ~ProgramParts() {
        lobby::resetInvitationSeam();
        lobby::resetCardSeam();
    }
    ProgramParts(const ProgramParts&) = delete;
    ProgramParts& operator=(const ProgramParts&) = delete;
};

// InvDlg is null while no invitation dialog exists, hence the first test. A step that waited for
// this may use InvDlg in its action.
bool dialogOn(int page) {
    return InvDlg && InvDlg->isVisible() && InvDlg->page() == page;
}

// A test has two scripts running side by side: the pilot's steps, taken on this thread while fly()
// runs the events, and bob's on his thread. Locals that bob's script fills are read after
// bobThread.wait(), which guarantees that his writes are finished and visible.
class InvitationServerTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        // Anna gets an account and nothing more, because she logs in through the lobby's own
        // dialog below. Bob is logged in directly as a scripted peer.
        addAccount("anna");
        bob = logIn("bob");

        lobby = std::make_unique<TServDlg>();
        // Each box is recorded and answered with 1 at once, so no message box holds up the pilot.
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t flags) {
            messages.push_back(text + " #" + std::to_string(flags));
            return 1;
        };
        QObject::connect(lobby.get(), &QDialog::finished, [this](int result) { lobbyResult = result; });
        lobby->show();
        submitLogin(*lobby, "anna");
        // Both conditions are needed: the lobby page must be in front and the login sequence over
        // before a test presses anything.
        ASSERT_TRUE(runUntil([this] { return lobby->Notebook1->currentIndex() == 1 && !LoginSequence; }));
    }
    void TearDown() override {
        // Bob's script uses the peer that is reset below, so it has to end first. The future is
        // not valid in a test that gave bob no script.
        if (bobThread.valid()) bobThread.wait();
        lobby.reset();
        bob.reset();
        LobbyServerFixture::TearDown();
    }

    // Selects `name` in the lobby's player list, once the list shows him.
    bool select(const std::string& name) {
        // The list fills as the server's answers arrive, so each try copies it afresh and looks
        // again. Finding the row is not enough: the selection counts once the layout has enabled
        // Button24, the button that invites. Gives false if that does not happen in time.
        return runUntil([&] {
            lobby->lists().copyLobbyLists();
            const int row = lobby->GListBox1->IndexOf(name);
            if (row < 0) return false;
            lobby->GListBox1->setItemIndex(row);
            lobby->UpdateLobbyLayout();
            return lobby->Button24->isEnabled();
        });
    }
    // Runs the events until the pilot is through.
    void fly(int limitMs = 20000) {
        // Queue the steps before calling this. The count in the message tells which step was
        // stuck: with 1 left of 3, the last one never became ready.
        EXPECT_TRUE(runUntil([this] { return pilot.done(); }, limitMs)) << pilot.left() << " steps left";
    }
    // Bob's side, on his own thread.
    void asBob(std::function<void(localserver::ScriptedPeer&)> script) {
        // There is a single peer, so one script must end before the next begins.
        if (bobThread.valid()) bobThread.wait();
        // With the async policy the script starts at once on a thread of its own. A deferred one
        // would run inside wait(), on the thread that has to keep the lobby's events going.
        bobThread = std::async(std::launch::async, [this, script] { script(*bob); });
    }

    std::unique_ptr<TServDlg> lobby;
    std::unique_ptr<localserver::ScriptedPeer> bob;
    std::future<void> bobThread;
    Pilot pilot;
    // Stays -1 for as long as the lobby has not closed.
    int lobbyResult = -1;
};

TEST_F(InvitationServerTest, AnInvitationReceivedIsAnsweredInTheDialogAndTheMatchStartsOnBothSides) {
    // A refusal first: bob learns it with the answer.
    std::string refusal;
    asBob([&](localserver::ScriptedPeer& peer) {
        peer.invite("anna", 3, "une partie ?");
        // No reply becomes an empty string, so a missing refusal shows up as a failed comparison
        // after the wait.
        refusal = peer.connection().take("#Refuse:").value_or("");
    });
    pilot.then([] { return dialogOn(TInvDlg::PageReceived); },
               [] {
                   EXPECT_EQ(InvDlg->Label4->text(), QStringLiteral("bob"));
                   EXPECT_EQ(InvDlg->Memo2->toPlainText(), QStringLiteral("une partie ?"));
                   InvDlg->Memo3->setPlainText(QStringLiteral("pas ce soir"));
                   InvDlg->Button5->click();
               });
    fly();
    // `refusal` belongs to bob's thread until here.
    bobThread.wait();
    // What bob receives names the player who refused, then the length he had proposed, then her
    // text after the $.
    EXPECT_EQ(refusal, "#Refuse:anna:3$pas ce soir");
    EXPECT_TRUE(lobby->model().IncomingInvitations.Lines.empty());

    // Then an acceptance.
    bool started = false;
    asBob([&](localserver::ScriptedPeer& peer) {
        peer.invite("anna", 5, "revanche ?");
        started = peer.waitForMatch();
    });
    pilot.then([] { return dialogOn(TInvDlg::PageReceived); },
               [] {
                   // Looks for the digit alone, as the words around it depend on the language.
                   EXPECT_NE(InvDlg->Label10->text().indexOf(QLatin1Char('5')), -1);
                   InvDlg->Memo3->setPlainText(QStringLiteral("ok"));
                   InvDlg->Button3->click();
               });
    fly();
    // The pilot is through once Button3 is clicked, but the match starts on the server's answer,
    // which comes later. The checks below read what that answer sets, so the test stops here if it
    // never comes.
    ASSERT_TRUE(runUntil([this] { return lobbyResult == TServDlg::ResultMatchStarts; }));
    bobThread.wait();
    EXPECT_TRUE(started);
    EXPECT_EQ(bob->opponent(), "anna");
    EXPECT_EQ(OpponentName, "bob");
    EXPECT_EQ(NewMatchLength, 5);
    EXPECT_EQ(CurrentMatchNo, bob->matchNo());
    // The server may give either role to either player; what must hold is that the two differ. If
    // bob has role 1, anna has role zero.
    EXPECT_EQ(RoleZero, bob->role() != 0);
    EXPECT_EQ(messages.size(), 1u); // the box that says the match begins
}

TEST_F(InvitationServerTest, OurInvitationIsRefusedThenCounterProposedAndTheCounterProposalAccepted) {
    std::string invitation;
    asBob([&](localserver::ScriptedPeer& peer) {
        invitation = peer.connection().take("#Inv:").value_or("");
        // The 3 repeats the length anna proposes below. A refusal has to fit the invitation that
        // is waiting, or it is turned away as misplaced.
        peer.connection().send("@Refuse:anna:3$non merci");
    });
    ASSERT_TRUE(select("bob"));
    // The click goes through the pilot because it opens a modal dialog. Called directly, it would
    // not return, and the steps meant to act inside the dialog would not have been queued yet.
    pilot.then([] { return true; }, [this] { lobby->Button24->click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   EXPECT_EQ(InvDlg->Label15->text(), QStringLiteral("bob"));
                   InvDlg->SpinEdit1->setValue(3);
                   InvDlg->Memo1->setPlainText(QStringLiteral("partie ?"));
                   InvDlg->Button4->click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageRefused); },
               [] {
                   EXPECT_EQ(InvDlg->Memo4->toPlainText(), QStringLiteral("non merci"));
                   InvDlg->Button8->click();
               });
    fly();
    bobThread.wait();
    EXPECT_EQ(invitation, "#Inv:anna:3$partie ?");
    EXPECT_TRUE(lobby->model().OutgoingInvitations.Lines.empty());
    // The length just sent is kept as the default for the next invitation.
    EXPECT_EQ(Settings.Net.DefaultMatch, 3);

    // Bob invites for 5; anna answers with 7 points, which bob accepts.
    std::string cancelled;
    bool started = false;
    asBob([&](localserver::ScriptedPeer& peer) {
        peer.invite("anna", 5, "");
        // The withdrawal is awaited before the acceptance, so what bob accepts is anna's 7 points
        // and not something left from his own 5.
        cancelled = peer.connection().take("#CancelInv:").value_or("");
        started = peer.acceptInvitation("d'accord");
    });
    pilot.then([] { return dialogOn(TInvDlg::PageReceived); }, [] { InvDlg->Button9->click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   EXPECT_TRUE(InvDlg->CounterProposal);
                   // The dialog has gone from the received page to the send page without closing,
                   // so InvDlg is still the one that showed bob's invitation.
                   InvDlg->SpinEdit1->setValue(7);
                   InvDlg->Button4->click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageAccepted); },
               [] {
                   EXPECT_EQ(InvDlg->Memo5->toPlainText(), QStringLiteral("d'accord"));
                   InvDlg->Button2->click();
               });
    fly();
    ASSERT_TRUE(runUntil([this] { return lobbyResult == TServDlg::ResultMatchStarts; }));
    bobThread.wait();
    EXPECT_EQ(cancelled, "#CancelInv:anna");
    EXPECT_TRUE(started);
    EXPECT_EQ(OpponentName, "bob");
    EXPECT_EQ(NewMatchLength, 7);
    // After accepting bob's invitation there is one message box; here the accepted page has
    // already given the news.
    EXPECT_TRUE(messages.empty()); // the dialog said it
}

TEST_F(InvitationServerTest, ACancelledInvitationIsSaidOnBothSides) {
    // Bob withdraws his invitation while anna reads it.
    std::atomic<bool> onShow = false;
    asBob([&](localserver::ScriptedPeer& peer) {
        peer.invite("anna", 3, "");
        // Without this pause the withdrawal could reach anna before the invitation is on show, and
        // the cancelled page would never come up.
        while (!onShow)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        peer.connection().send("@CancelInv:anna");
    });
    pilot.then([] { return dialogOn(TInvDlg::PageReceived); }, [&] { onShow = true; });
    // The open dialog changes page by itself when the withdrawal arrives; the pilot merely closes
    // it.
    pilot.then([] { return dialogOn(TInvDlg::PageCancelled); }, [] { InvDlg->Button7->click(); });
    fly();
    bobThread.wait();
    EXPECT_TRUE(lobby->model().IncomingInvitations.Lines.empty());

    // Anna withdraws hers while she waits.
    std::string invitation, cancelled;
    asBob([&](localserver::ScriptedPeer& peer) {
        invitation = peer.connection().take("#Inv:").value_or("");
        // Taken after the invitation, in the order anna sends them.
        cancelled = peer.connection().take("#CancelInv:").value_or("");
    });
    ASSERT_TRUE(select("bob"));
    pilot.then([] { return true; }, [this] { lobby->Button24->click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   // An unlimited match, which bob receives as length 9999.
                   InvDlg->RadioButton3->setChecked(true);
                   InvDlg->Button4->click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageWaiting); }, [] { InvDlg->Button6->click(); });
    fly();
    bobThread.wait();
    EXPECT_EQ(invitation, "#Inv:anna:9999$");
    EXPECT_EQ(cancelled, "#CancelInv:anna");
    // The dialog is gone and the lobby is still open: a withdrawn invitation starts no match.
    EXPECT_EQ(InvDlg, nullptr);
    EXPECT_EQ(lobbyResult, -1);
}

TEST_F(InvitationServerTest, AReceivedInvitationShowsTheInvitersCardInTheDialogsPanel) {
    // The server sends the inviter's short card with the invitation: it fills the panel when the
    // dialog opens. A click on an emptied panel asks again, and the answer fills the open dialog.
    const ProgramParts parts;
    // Set before bob invites, so that the card sent along already has these values. Each one is
    // different, which shows up a value put in the wrong label: "Robert" belongs in Label17 and
    // "bob" in Label20.
    ctl("account set bob name=Robert free1=Lyon free2=Tournois sex=M country=FR rating=1620.5 won=4");
    asBob([](localserver::ScriptedPeer& peer) { peer.invite("anna", 3, ""); });
    const auto panelShowsBob = [] {
        EXPECT_EQ(InvDlg->Label17->text(), QStringLiteral("Robert"));
        EXPECT_EQ(InvDlg->Label20->text(), QStringLiteral("bob"));
        EXPECT_EQ(InvDlg->Label18->text(), QStringLiteral("Lyon"));
        EXPECT_EQ(InvDlg->Label21->text(), QStringLiteral("Tournois"));
        // Compares the whole part of the rating, 1620, and leaves open how the .5 is written.
        EXPECT_TRUE(InvDlg->Label25->text().startsWith(QStringLiteral("1620")));
        // The account has four wins and nothing else, so the expected counts are +4 -0 =0.
        EXPECT_EQ(InvDlg->Label28->text(), platform::toUi(FormatMatchCounts("+4 -0 =0")));
        EXPECT_FALSE(InvDlg->Label23->text().isEmpty());
        EXPECT_TRUE(InvDlg->Image2->isVisibleTo(InvDlg));
        EXPECT_FALSE(InvDlg->Image1->isVisibleTo(InvDlg));
    };
    // The page can be on show before the card arrives, so a filled Label17 serves as the sign that
    // the panel is ready.
    const auto panelFilled = [] {
        return dialogOn(TInvDlg::PageReceived) && !InvDlg->Label17->text().isEmpty();
    };
    pilot.then(panelFilled, [panelShowsBob] {
        panelShowsBob();
        // Emptying the label makes `panelFilled` false again, so the next step can be reached only
        // when a second answer has filled the panel.
        InvDlg->Label17->clear();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press before it returns, so the event can live on the stack;
        // postEvent would need one on the heap.
        QCoreApplication::sendEvent(InvDlg->Panel7, &press);
    });
    pilot.then(panelFilled, [panelShowsBob] {
        panelShowsBob();
        InvDlg->Button5->click();
    });
    fly();
    bobThread.wait();
    EXPECT_TRUE(lobby->model().IncomingInvitations.Lines.empty());
}

TEST_F(InvitationServerTest, InvitingTheComputerPlayerStartsALocalMatch) {
    // The computer player is chosen from the same list as the people, and bob gets no script
    // because he takes no part.
    ASSERT_TRUE(select(ComputerOpponentName));
    pilot.then([] { return true; }, [this] { lobby->Button24->click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   InvDlg->SpinEdit1->setValue(3);
                   InvDlg->Button4->click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageAccepted); }, [] { InvDlg->Button2->click(); });
    fly();
    ASSERT_TRUE(runUntil([this] { return lobbyResult == TServDlg::ResultMatchStarts; }));
    EXPECT_EQ(OpponentName, ComputerOpponentName);
    EXPECT_EQ(NewMatchLength, 3);
    // The local match gives anna role zero; there is no other side to compare with.
    EXPECT_TRUE(RoleZero);
}

TEST_F(InvitationServerTest, AnUnfinishedMatchIsResumedFromTheResumeCommand) {
    // The scores are 1 for anna, named first, and 2 for bob, in a match to 5. Her list shows her
    // own score first, so the line reads "bob > 1 \xE0 2 [5]".
    const std::vector<std::string> added =
        ctl("match add anna bob 5 s0=1 s1=2 position=" + positions::afterPlay);
    ASSERT_EQ(added.size(), 1u);
    // The reply starts with the match number; stoi reads those digits and stops at the first
    // character that is not one.
    const int no = std::stoi(added[0]);
    // The match was added after anna's login, so the list is asked for again.
    RequestUnfinishedMatches([] {});
    ASSERT_TRUE(runUntil([this] {
        const auto& lines = lobby->model().UnfinishedMatchLines;
        // A placeholder is a line too, so the count alone would let the test go on before the real
        // list is there.
        return lines.Count() == 1 && !lobby::isPlaceholder(lines.Strings(0));
    }));
    // The program's own chooser: the unfinished-match list, with bob's line selected.
    const ProgramParts parts;
    std::string offered;
    bool started = false;
    asBob([&](localserver::ScriptedPeer& peer) { started = peer.acceptInvitation(); });
    ASSERT_TRUE(select("bob"));
    pilot.then([] { return true; }, [this] { lobby->Button25->click(); });
    // Waits for the button as well as the window, as the click would do nothing while it is
    // disabled.
    pilot.then([] { return RMatchDlg && RMatchDlg->isVisible() && RMatchDlg->Button1->isEnabled(); },
               [&offered] {
                   // Read before the click, while the chooser is still open.
                   offered = RMatchDlg->selectedLine();
                   RMatchDlg->Button1->click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   EXPECT_TRUE(InvDlg->RadioButton1->isChecked());
                   InvDlg->Button4->click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageAccepted); }, [] { InvDlg->Button2->click(); });
    fly();
    ASSERT_TRUE(runUntil([this] { return lobbyResult == TServDlg::ResultMatchStarts; }));
    bobThread.wait();
    EXPECT_EQ(offered, std::to_string(no) + ": bob > 1 \xE0 2 [5]");
    EXPECT_TRUE(started);
    EXPECT_EQ(CurrentMatchNo, no);
    // A resumed match brings its length in ResumeLength, where a new one uses NewMatchLength.
    EXPECT_EQ(ResumeLength, 5);
    EXPECT_TRUE(RoleZero);
    // The outer brackets keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(ServerScores, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(PositionText, positions::afterPlay);
}

TEST_F(InvitationServerTest, MisplacedRepliesLeaveTheLobbyAndTheInvitationWaitingUnharmed) {
    ASSERT_TRUE(select("bob"));
    std::atomic<bool> injected = false;
    bool started = false;
    // Bob accepts only once every misplaced reply has been refused.
    asBob([&](localserver::ScriptedPeer& peer) {
        // An early acceptance would take the dialog off its waiting page, and the checks made
        // there for each reply would fail.
        while (!injected)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        started = peer.acceptInvitation();
    });
    pilot.then([] { return true; }, [this] { lobby->Button24->click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); }, [] { InvDlg->Button4->click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageWaiting); },
               [&] {
                   // Each is a known command that does not fit the invitation waiting for bob: a
                   // match with someone who was not invited, a resumption that was not proposed,
                   // watching that was not asked for, or a refusal from the wrong player or of
                   // match #99.
                   const char* misplaced[] = {
                       "#Play:carl:3:99:0$",
                       "#Play:Quorvalindo:3:99:0$",
                       "#Replay:bob:0:1:2:5:N:99:pos$",
                       "#Watch:bob:carl:0:0:5:N:99:pos",
                       "#WatchS:pos",
                       "#Refuse:carl:1$no",
                       "#Refuse:bob:#99$no",
                   };
                   for (const char* message : misplaced) {
                       SCOPED_TRACE(message);
                       ctl(std::string("send anna ") + message);
                       // Takes the text after the # up to and including the colon, so
                       // "#Play:carl:3:99:0$" gives "Play:" and the trace must hold "Refused
                       // Play:". Each entry has a colon, so strchr finds one.
                       const std::string command(message + 1, std::strchr(message, ':') + 1);
                       EXPECT_TRUE(runUntil([&] { return errorTraced("Refused " + command); }));
                       // Play and Refuse each occur twice in the table. An error left from the
                       // first would satisfy the wait for the second before it was handled.
                       errors.clear();
                       EXPECT_TRUE(dialogOn(TInvDlg::PageWaiting));
                       EXPECT_EQ(lobbyResult, -1);
                       EXPECT_TRUE(OpponentName.empty());
                       EXPECT_FALSE(Watching);
                   }
                   // Reached even when a check above has failed, because EXPECT does not leave the
                   // function; bob is not left waiting.
                   injected = true;
               });
    pilot.then([] { return dialogOn(TInvDlg::PageAccepted); }, [] { InvDlg->Button2->click(); });
    // More time than usual, since one step waits for seven replies in turn.
    fly(30000);
    ASSERT_TRUE(runUntil([this] { return lobbyResult == TServDlg::ResultMatchStarts; }));
    bobThread.wait();
    EXPECT_TRUE(started);
    EXPECT_EQ(OpponentName, "bob");
}

TEST_F(InvitationServerTest, TheInviteCommandProposesWhatTheUnfinishedMatchesAllow) {
    // Recognisable texts in place of the real ones, so that each message shows which case was
    // taken.
    TextTable[126] = "not online";
    TextTable[129] = "unfinished with him";
    TextTable[313] = "still loading";
    lobby::ModelList& unfinished = lobby->model().UnfinishedMatchLines;
    lobby::LobbyInvitations& invitations = *lobby::lobbyInvitations();

    // The computer player's matches not known yet: a note, and no dialog.
    unfinished.Add(EmptyListText);
    ASSERT_TRUE(select(ComputerOpponentName));
    // Called directly, without the pilot: no dialog is expected here, so the call returns at once.
    invitations.Button24Click();
    EXPECT_EQ(messages, std::vector<std::string>{"still loading #0"});
    EXPECT_EQ(InvDlg, nullptr);

    // One unfinished match of each kind against it: only resuming is left, and the user is told.
    unfinished.Clear();
    // One unlimited match, 9999, and one in points, 5. Each rules out a new match of its own kind,
    // so both radio buttons are disabled and the box offers these two for resuming.
    unfinished.Add("7: Quorvalindo > 0 \xE0 1 [9999]");
    unfinished.Add("8: Quorvalindo > 1 \xE0 0 [5]");
    messages.clear();
    pilot.then([] { return true; }, [&] { invitations.Button24Click(); });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   EXPECT_TRUE(InvDlg->RadioButton1->isChecked());
                   EXPECT_EQ(InvDlg->ComboBox1->count(), 2);
                   EXPECT_FALSE(InvDlg->RadioButton2->isEnabled());
                   EXPECT_FALSE(InvDlg->RadioButton3->isEnabled());
                   InvDlg->Button1->click();
               });
    fly();
    EXPECT_EQ(messages, std::vector<std::string>{"unfinished with him #4"});

    // Resuming with an opponent who is offline: only a match marked absent can be proposed.
    messages.clear();
    // zed is not logged in and the length is a plain 5, so the match is not marked absent and no
    // dialog opens.
    invitations.ResumeRequest = "9: zed > 1 \xE0 2 [5]";
    invitations.Button24Click();
    EXPECT_EQ(messages, std::vector<std::string>{"not online #4"});
    // The request is used up even when it is turned down, so the next press of the button does not
    // repeat it.
    EXPECT_TRUE(invitations.ResumeRequest.empty());
    messages.clear();
    // The minus sign marks the match as absent: with [-5] it can be proposed to a player who is
    // offline.
    unfinished.Add("9: zed > 1 \xE0 2 [-5]");
    pilot.then([] { return true; },
               [&] {
                   // Set in the same action as the call, because each call uses the request up.
                   invitations.ResumeRequest = "9: zed > 1 \xE0 2 [-5]";
                   invitations.Button24Click();
               });
    pilot.then([] { return dialogOn(TInvDlg::PageSend); },
               [] {
                   EXPECT_EQ(InvDlg->Label15->text(), QStringLiteral("zed"));
                   EXPECT_EQ(InvDlg->ComboBox1->currentText(), QString::fromLatin1("9: zed > 1 \xE0 2 [-5]"));
                   InvDlg->Button1->click();
               });
    fly();
    EXPECT_EQ(messages, std::vector<std::string>{});
}

TEST_F(InvitationServerTest, InvitationsThatCrossOrQueueAreShownOneAfterTheOther) {
    // Anna is composing her invitation to bob when his arrives: hers gives way and his shows at once.
    ASSERT_TRUE(select("bob"));
    pilot.then([] { return true; }, [this] { lobby->Button24->click(); });
    // Bob has no script running at this point, so his peer can be used from this thread.
    pilot.then([] { return dialogOn(TInvDlg::PageSend); }, [this] { bob->invite("anna", 3, "moi d'abord"); });
    pilot.then([] { return dialogOn(TInvDlg::PageReceived); },
               [] {
                   EXPECT_EQ(InvDlg->Memo2->toPlainText(), QStringLiteral("moi d'abord"));
                   InvDlg->Button1->click(); // Esc's answer: no reply, the invitation stays queued
               });
    fly();
    // Closing the dialog without a reply is no answer, so bob's invitation is still there to be
    // shown again below.
    EXPECT_EQ(lobby->model().IncomingInvitations.Lines.Count(), 1);

    // Two waiting: the second shows once the first is answered.
    auto carl = logIn("carl");
    carl->invite("anna", 5, "et moi ?");
    std::vector<std::string> shown;
    // Both steps wait for the same page. The click closes the dialog at once, so the second step
    // is not ready until the next invitation is on show.
    for (int i = 0; i < 2; ++i)
        pilot.then([] { return dialogOn(TInvDlg::PageReceived); },
                   [&] {
                       shown.push_back(InvDlg->Label4->text().toStdString());
                       InvDlg->Button5->click();
                   });
    fly();
    // The order of arrival: bob's invitation was still queued when carl's came.
    EXPECT_EQ(shown, (std::vector<std::string>{"bob", "carl"}));
    EXPECT_TRUE(lobby->model().IncomingInvitations.Lines.empty());
    EXPECT_TRUE(carl->connection().take("#Refuse:anna:5$"));
}

TEST_F(InvitationServerTest, AReceivedInvitationWaitsForAnOpenBoxToClose) {
    // A modal box of the lobby's own, declared here so that it is destroyed before its parent.
    QDialog box(lobby.get());
    // exec() returns when the box is accepted; until then the later steps run inside its loop.
    pilot.then([] { return true; }, [&] { box.exec(); });
    pilot.then([&] { return box.isVisible(); }, [this] { bob->invite("anna", 3, ""); });
    // The invitation is queued on arrival although the box is open; what has to wait is its
    // showing.
    pilot.then([this] { return lobby->model().IncomingInvitations.Lines.Count() == 1; },
               // Two ticks of the presenting timer pass with the box still open.
               [&] { QTimer::singleShot(2200, &box, [&] { box.accept(); }); });
    pilot.then([] { return dialogOn(TInvDlg::PageReceived); },
               [&] {
                   // Had the dialog come up over the box, the box would still be visible here.
                   EXPECT_FALSE(box.isVisible());
                   InvDlg->Button5->click();
               });
    fly();
    EXPECT_TRUE(bob->connection().take("#Refuse:anna:3$"));
}

} // namespace
