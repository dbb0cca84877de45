// The invitation and match-start replies: what each does to the queues, the open invitation dialog
// and the match-start values, and the replies refused because nothing of ours asked for them.

#include "netfixture.h"

#include "board/matchsession.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/invdlg.h"
#include "lobby/invitereplies.h"
#include "lobby/lobbylists.h"
#include "lobby/presence.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/requests.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace lobby;

namespace {

// Only the model is set. Dialog and reply handlers must share the same one, because the tests
// queue a line on one side and expect the other to act on it.
InvitationContext contextOf(LobbyModel& model) {
    InvitationContext context;
    context.model = &model;
    return context;
}

// Feeds raw server lines to HandleServerMessage() and observes the effects in three places: the
// model's queues, the global match values, and the two vectors filled by the lobby hooks. No real
// message box or lobby window is needed.
class InvitationRepliesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        EmptyListText = "Please wait...";
        TextTable[85] = "Waiting for the answer...";
        TextTable[188] = "%d invitations wait for you";
        TextTable[189] = "Cancel and answer them";
        TextTable[190] = "Cancel";
        TextTable[200] = "The %d-point match against %s begins.";
        TextTable[201] = "The %d-point match against %s is resumed.";
        TextTable[202] = "You are about to watch this match.";
        TextTable[298] = "The unlimited match against %s begins.";
        net::LobbyHooks& hooks = net::lobbyHooks();
        // Stands in for the message box: the text is kept with its flags appended, as in "...
        // begins. #4", and 1 is returned at once as the user's answer, so no test blocks.
        hooks.showMessage = [this](const std::string& text, std::uint16_t flags) {
            messages.push_back(text + " #" + std::to_string(flags));
            return 1;
        };
        hooks.setLobbyModalResult = [this](int result) { lobbyResults.push_back(result); };
        // The order matters: presence is built on *lists, so lists must exist first. TearDown()
        // lets them go in the opposite order.
        lists = std::make_unique<LobbyLists>(model);
        presence = std::make_unique<PresenceReplies>(*lists);
        replies = std::make_unique<InvitationReplies>(model);
        replies->seam.updateLobbyLayout = [] {};
        // A leftover opponent name would count as a match in progress, and invitations and match
        // starts are refused during one.
        OpponentName.clear();
    }
    void TearDown() override {
        dialog.reset();
        replies.reset();
        presence.reset();
        lists.reset();
        WatchedPlayer.clear();
        NetTest::TearDown();
    }

public:
    // This and the members below are public because the case lambdas further down reach them
    // through an InvitationRepliesTest&. Code inside a TEST_F belongs to a derived class and may
    // not touch protected members through a reference to the base.
    std::vector<std::string> lines(const InvitationQueue& queue) const {
        std::vector<std::string> out;
        for (const auto& line : queue.Lines.lines())
            out.push_back(line.text);
        return out;
    }
    // An invitation dialog waiting for `name`'s answer, as the send page leaves it.
    void waitFor(const std::string& name, const std::string& queued) {
        // The new dialog is built before the assignment destroys an earlier one, so the two exist
        // together for a moment when a test calls this with a dialog still open.
        dialog = std::make_unique<TInvDlg>(contextOf(model));
        dialog->Label15->setText(QString::fromStdString(name));
        dialog->Label7->setText(QString::fromStdString(name));
        dialog->showPage(TInvDlg::PageWaiting);
        // The queued line is what makes a later answer count as one to us; with the dialog alone,
        // a reply from this player would have nothing to match.
        model.OutgoingInvitations.Lines.Add(queued);
    }

    LobbyModel model;
    std::unique_ptr<LobbyLists> lists;
    std::unique_ptr<PresenceReplies> presence;
    std::unique_ptr<InvitationReplies> replies;
    std::unique_ptr<TInvDlg> dialog;
    std::vector<std::string> messages;
    // One entry for each time the lobby is told to close. Comparing the whole vector proves both
    // that it closed and that it did not close twice.
    std::vector<int> lobbyResults;
};

TEST_F(InvitationRepliesTest, AnInvitationIsQueuedAndOneThatCrossesOursGoesFirstAndClosesTheDialog) {
    HandleServerMessage("Inv:carl:3$hello");
    HandleServerMessage("Inv:bob:7$salut");
    // The wire form "carl:3$hello" is stored as "carl : 3$hello", the spaced form the invitation
    // readers split. New lines go to the end, and the first one stays the current row when the
    // second arrives.
    EXPECT_EQ(lines(model.IncomingInvitations),
              (std::vector<std::string>{"carl : 3$hello", "bob : 7$salut"}));
    EXPECT_EQ(model.IncomingInvitations.ItemIndex, 0);

    // A second invitation of the same player stands for his first, which the server has dropped.
    HandleServerMessage("Inv:carl:5$again");
    EXPECT_EQ(lines(model.IncomingInvitations),
              (std::vector<std::string>{"bob : 7$salut", "carl : 5$again"}));

    waitFor("dan", "dan:7");
    // The dialog has to be visible first, or the check below that it is hidden would pass without
    // anything having closed it.
    dialog->show();
    // "Dan" answers our line "dan:7" although case and length differ: the player alone decides
    // that two invitations cross. His line then goes to index 0, ahead of bob's and carl's.
    HandleServerMessage("Inv:Dan:9999$");
    EXPECT_EQ(model.IncomingInvitations.Lines.Strings(0), "Dan : 9999$");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), TInvDlg::ResultClosed);
}

TEST_F(InvitationRepliesTest, ARefusalRemovesOurInvitationAndShowsTheAnswer) {
    waitFor("bob", "bob:7");
    model.OutgoingInvitations.Lines.Add("carl:> 1 \xE0 2 [5]:#12");
    // The part before "$" names our line, "bob:7", and the part after it is the text shown. Carl's
    // line must survive, since a refusal takes away one invitation and not the whole queue.
    HandleServerMessage("Refuse:bob:7$pas ce soir");
    EXPECT_EQ(lines(model.OutgoingInvitations), (std::vector<std::string>{"carl:> 1 \xE0 2 [5]:#12"}));
    EXPECT_EQ(dialog->page(), TInvDlg::PageRefused);
    EXPECT_EQ(dialog->Memo4->toPlainText(), QStringLiteral("pas ce soir"));

    // A resume refusal while no dialog is open only updates the queue.
    dialog.reset();
    // Only the name and "#12" are sent back, so the line is found by its end and not by its full
    // text with the score.
    HandleServerMessage("Refuse:carl:#12$");
    EXPECT_TRUE(model.OutgoingInvitations.Lines.empty());
}

TEST_F(InvitationRepliesTest, AnAcceptedInvitationStartsTheMatch) {
    // Ours, accepted by the other player: the dialog shows his answer and the lobby closes.
    waitFor("anna", "anna:9999");
    // The fields are opponent, length, match number and role, with the answer after "$". Role 0
    // makes RoleZero true, and ResumeLength stays 0 because this match starts afresh.
    HandleServerMessage("Play:anna:9999:412:0$ok");
    EXPECT_EQ(OpponentName, "anna");
    EXPECT_EQ(NewMatchLength, 9999);
    EXPECT_EQ(CurrentMatchNo, 412);
    EXPECT_TRUE(RoleZero);
    EXPECT_EQ(ResumeLength, 0);
    EXPECT_EQ(dialog->page(), TInvDlg::PageAccepted);
    EXPECT_EQ(dialog->Memo5->toPlainText(), QStringLiteral("ok"));
    EXPECT_EQ(lobbyResults, std::vector<int>{1});

    // His, accepted by us: no dialog is open, so a box says what begins.
    dialog.reset();
    OpponentName.clear();
    // A new match has no saved position, so a text left by an earlier one must be wiped, or the
    // board could be given the wrong start.
    PositionText = "stale";
    // The expectation takes the place of a queued line when we are the side that accepts. It is
    // compared without case: "Bob" here, "bob" in the reply.
    replies->expectMatchWith("Bob");
    HandleServerMessage("Play:bob:5:413:1$");
    EXPECT_EQ(OpponentName, "bob");
    EXPECT_FALSE(RoleZero);
    EXPECT_TRUE(PositionText.empty());
    // Exactly one message also shows that the first acceptance, with its dialog open, put up no
    // box.
    EXPECT_EQ(messages, std::vector<std::string>{"The 5-point match against bob begins. #4"});
    EXPECT_EQ(lobbyResults, (std::vector<int>{1, 1}));
}

TEST_F(InvitationRepliesTest, AResumedMatchTakesItsScoresByRoleAndItsPosition) {
    replies->expectResume(88);
    // After the name come the role, two scores, the length, the rule flag and the match number.
    // The scores are stored by role: with role 1, "3:5" becomes {5, 3}; with role 0, as in the
    // second reply below, "1:2" stays {1, 2}. The position is everything left up to "$", including
    // its own colons.
    HandleServerMessage("Replay:anna:1:3:5:7:Y:88:0PPPPPPPPPPPPPPPPPPPPPPPPPP!!:1:42$");
    EXPECT_EQ(OpponentName, "anna");
    EXPECT_FALSE(RoleZero);
    EXPECT_EQ(ServerScores, (std::array<int, 2>{5, 3}));
    EXPECT_EQ(ResumeLength, 7);
    EXPECT_EQ(NewMatchLength, 7);
    EXPECT_TRUE(ResumeRuleFlag);
    EXPECT_EQ(CurrentMatchNo, 88);
    EXPECT_EQ(PositionText, "0PPPPPPPPPPPPPPPPPPPPPPPPPP!!:1:42");
    EXPECT_EQ(messages, std::vector<std::string>{"The 7-point match against anna is resumed. #4"});
    EXPECT_EQ(lobbyResults, std::vector<int>{1});

    // Our own resume invitation, accepted: the queued line is what asked for it.
    OpponentName.clear();
    // The number behind "#" is what has to agree with the reply, 90 in both.
    model.OutgoingInvitations.Lines.Add("bob:> 1 \xE0 2 [5]:#90");
    HandleServerMessage("Replay:bob:0:1:2:5:N:90:pos$");
    EXPECT_EQ(ServerScores, (std::array<int, 2>{1, 2}));
    EXPECT_FALSE(ResumeRuleFlag);
    EXPECT_EQ(lobbyResults, (std::vector<int>{1, 1}));
}

TEST_F(InvitationRepliesTest, AWatchAskedForIsAnnouncedThenBegins) {
    replies->expectWatch(31);
    // The two names are followed by their scores, which are kept in the order sent, {2, 1},
    // although RoleZero is false. The expected number 31 must be the one in the reply.
    HandleServerMessage("Watch:anna:bob:2:1:5:N:31:pos1");
    EXPECT_EQ(OpponentName, "anna");
    EXPECT_EQ(WatchedPlayer, "bob");
    EXPECT_FALSE(RoleZero);
    EXPECT_EQ(ServerScores, (std::array<int, 2>{2, 1}));
    EXPECT_EQ(PositionText, "pos1");
    EXPECT_EQ(messages, std::vector<std::string>{"You are about to watch this match. #0"});
    // The announcement alone leaves the lobby open. It closes at "WatchS:", which also replaces
    // the announced position with the current one.
    EXPECT_TRUE(lobbyResults.empty());
    HandleServerMessage("WatchS:pos2");
    EXPECT_TRUE(Watching);
    EXPECT_EQ(PositionText, "pos2");
    EXPECT_EQ(lobbyResults, std::vector<int>{1});
}

TEST_F(InvitationRepliesTest, RepliesThatNothingOfOursAskedForAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        // Puts the state in place that makes the message almost acceptable; nullptr means that
        // nothing was asked for at all.
        std::function<void(InvitationRepliesTest&)> before;
        const char* message;
    };
    // Each message fails on one point. A resume of 89 arrives while 88 is expected; "Play:bob"
    // answers a line that asked for a resume, not a new match; "eve:bob:7" contains our queued
    // text but comes from another player.
    const Case cases[] = {
        {"a match never asked for", nullptr, "Play:eve:7:5:0$"},
        {"an acceptance from another player", [](auto& t) { t.model.OutgoingInvitations.Lines.Add("bob:7"); },
         "Play:eve:7:5:0$"},
        {"an acceptance answering a resume line",
         [](auto& t) { t.model.OutgoingInvitations.Lines.Add("bob:> 1 \xE0 2 [5]:#9"); }, "Play:bob:7:5:0$"},
        {"a resume of another match", [](auto& t) { t.replies->expectResume(88); },
         "Replay:anna:0:1:2:7:N:89:pos$"},
        {"a start during a match",
         [](auto& t) {
             // The expectation matches the reply on purpose, so that the running match against
             // carl is the one reason left to refuse it.
             t.replies->expectMatchWith("bob");
             OpponentName = "carl";
         },
         "Play:bob:7:5:0$"},
        {"a watch never asked for", nullptr, "Watch:anna:bob:0:0:5:N:31:pos"},
        {"a watch of another match", [](auto& t) { t.replies->expectWatch(30); },
         "Watch:anna:bob:0:0:5:N:31:pos"},
        {"a watch start without its announcement", [](auto& t) { t.replies->expectWatch(31); }, "WatchS:pos"},
        {"a refusal of nothing we sent", [](auto& t) { t.waitFor("bob", "bob:7"); }, "Refuse:eve:7$no"},
        {"a refusal naming another player's line", [](auto& t) { t.waitFor("bob", "bob:7"); },
         "Refuse:eve:bob:7$"},
        {"an invitation without an inviter", nullptr, "Inv::7$"},
        {"an invitation during a match", [](auto&) { OpponentName = "carl"; }, "Inv:bob:7$"},
    };
    // SetUp() runs once for the whole table, so each round has to restore the globals, queues and
    // dialog itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpponentName.clear();
        WatchedPlayer.clear();
        Watching = false;
        CurrentMatchNo = -1;
        dialog.reset();
        model.OutgoingInvitations.Lines.Clear();
        model.IncomingInvitations.Lines.Clear();
        // A refused reply can leave its expectation standing, such as the watch of match 30, and
        // that would let a later case through.
        replies->forgetExpectations();
        // An empty std::function throws when called, hence the check.
        if (c.before) c.before(*this);
        // Taken after the preparation, since some cases set an opponent or queue a line
        // themselves; the message must leave both as they were at this point.
        const std::string opponent = OpponentName;
        const std::size_t outgoing = static_cast<std::size_t>(model.OutgoingInvitations.Lines.Count());
        // Cleared last, so that the refusal found below can only come from the message of this
        // round.
        traceErrors.clear();
        lobbyResults.clear();
        messages.clear();

        HandleServerMessage(c.message);
        EXPECT_TRUE(tracedError("Refused")) << c.message;
        EXPECT_TRUE(lobbyResults.empty());
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(OpponentName, opponent);
        EXPECT_TRUE(WatchedPlayer.empty());
        EXPECT_FALSE(Watching);
        EXPECT_EQ(CurrentMatchNo, -1);
        EXPECT_TRUE(model.IncomingInvitations.Lines.empty());
        EXPECT_EQ(static_cast<std::size_t>(model.OutgoingInvitations.Lines.Count()), outgoing);
        if (dialog) {
            EXPECT_EQ(dialog->page(), TInvDlg::PageWaiting);
        }
    }
}

TEST_F(InvitationRepliesTest, AnAcceptanceIsTakenOnceSoASecondCopyStartsNothing) {
    replies->expectMatchWith("bob");
    HandleServerMessage("Play:bob:7:5:0$");
    // With the name still set, the second copy would be refused for the running match, and the
    // test would not show that the expectation was used up.
    OpponentName.clear(); // as the lobby leaves it once the match has ended
    HandleServerMessage("Play:bob:7:5:0$");
    EXPECT_EQ(lobbyResults, std::vector<int>{1});
    EXPECT_TRUE(tracedError("Refused Play:"));
}

TEST_F(InvitationRepliesTest, ACancellationOrDepartureTurnsTheDialogToItsCancelledPage) {
    // The invitation on show is withdrawn.
    HandleServerMessage("Inv:bob:7$");
    dialog = std::make_unique<TInvDlg>(contextOf(model));
    dialog->showPage(TInvDlg::PageReceived);
    // The name is compared without case, and here it takes the line out of the incoming queue. In
    // the second half the same message takes our own line out of the outgoing queue.
    HandleServerMessage("CancelInv:BOB");
    EXPECT_EQ(dialog->page(), TInvDlg::PageCancelled);
    EXPECT_TRUE(model.IncomingInvitations.Lines.empty());

    // The player we wait for withdraws, while an invitation from another waits for us.
    waitFor("carl", "carl:3");
    HandleServerMessage("Inv:dan:5$");
    // The dialog's count comes from the presence side. Bob's invitation is gone by now, so dan's
    // is the only one counted, and a count above zero changes the button from "Cancel" to the
    // longer text.
    presence->ShowLobbyCounts();
    EXPECT_EQ(dialog->Label14->text(), QStringLiteral("1 invitations wait for you"));
    EXPECT_EQ(dialog->Button6->text(), QStringLiteral("Cancel and answer them"));
    HandleServerMessage("CancelInv:carl");
    EXPECT_EQ(dialog->page(), TInvDlg::PageCancelled);
    EXPECT_TRUE(model.OutgoingInvitations.Lines.empty());
}

} // namespace
