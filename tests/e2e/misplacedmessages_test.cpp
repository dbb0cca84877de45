// Control messages that do not fit the state of a match, put into two real clients' connections while
// they play: each is refused, in the error trace of the client it reached (or by the server, when a
// player outside the match asks for the relay), both clients keep running, and the match goes on to
// its end with the same positions on both boards.

#include "planenvironment.h"
#include "twoclients.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A party plays two roles in the table: where a text is put in, and who must refuse it. Only the
// two clients can be looked up with `client()`; `Server` has to be handled before that call.
enum class Party { Inviter, Invitee, Server };
// Where the inviter is held while the messages arrive: at a play of hers, rolled and not yet made (the
// invitee waits for it), or at the first game's result box (no game is on).
enum class Moment { InviterToMove, BetweenGames };

// `to` and `refusedBy` can differ: "#Ping:bob:777" goes to the inviter, whose answer
// PingR:anna:777 is then refused by the invitee. A client's `refusal` must equal the whole trace
// line, while a server's only has to follow " ! " in a log line.
struct Misplaced {
    const char* what;
    Moment moment;
    Party to; // the client whose connection carries the text; Server: a stranger asks for the relay
    const char* text;
    Party refusedBy;
    const char* refusal; // the line of the error trace, or the server's log event
};

// Rows of one moment are delivered in table order, and the final check compares whole traces in
// that order. So each row for a client must cause exactly one refusal, in the trace of its
// `refusedBy` and in no other. A row refused by the server names it in both party fields, since
// its text leaves from the stranger's connection.
const Misplaced Cases[] = {
    {"a resignation answer with no offer pending", Moment::InviterToMove, Party::Inviter, "#ResignOk:2",
     Party::Inviter, "Refused ResignOk:2 (no offer of that kind waits)"},
    {"a refusal of a resignation nobody offered", Moment::InviterToMove, Party::Invitee, "#ResignOk:0",
     Party::Invitee, "Refused ResignOk:0 (no offer of that kind waits)"},
    {"a consent to let the computer finish, never asked for", Moment::InviterToMove, Party::Inviter,
     "#AutoOk:1", Party::Inviter, "Refused AutoOk:1 (not asked)"},
    {"a ping answer with no ping pending", Moment::InviterToMove, Party::Invitee, "#PingR:anna:4242",
     Party::Invitee, "Refused PingR:anna:4242 (no ping of ours waits)"},
    {"the echo of a server ping never sent", Moment::InviterToMove, Party::Inviter, "#Ping:anna:4242",
     Party::Inviter, "Refused Ping:anna:4242 (no ping of ours waits)"},
    {"a ping in the opponent's name: answered, and the answer refused by him", Moment::InviterToMove,
     Party::Inviter, "#Ping:bob:777", Party::Invitee, "Refused PingR:anna:777 (no ping of ours waits)"},
    {"a resignation of no known kind", Moment::InviterToMove, Party::Inviter, "#Resign:5", Party::Inviter,
     "Refused Resign:5 (no game against a remote opponent)"},
    {"an unreadable resignation", Moment::InviterToMove, Party::Invitee, "#Resign:x", Party::Invitee,
     "Refused Resign:x (not a kind)"},
    {"a match start during the match", Moment::InviterToMove, Party::Inviter, "#Play:bob:3:77:0$",
     Party::Inviter, "Refused Play:bob:3:77:0$ (during a match)"},
    {"a resumed match's start during the match", Moment::InviterToMove, Party::Invitee,
     "#Replay:anna:0:0:0:3:N:77:x", Party::Invitee, "Refused Replay:anna:0:0:0:3:N:77:x (during a match)"},
    {"an invitation during the match", Moment::InviterToMove, Party::Invitee, "#Inv:carol:3$hi",
     Party::Invitee, "Refused Inv:carol:3$hi (during a match)"},
    {"a refusal of an invitation never sent", Moment::InviterToMove, Party::Inviter, "#Refuse:bob:3$no",
     Party::Inviter, "Refused Refuse:bob:3$no (no such invitation of ours)"},
    {"a watched match's board with no watch asked for", Moment::InviterToMove, Party::Inviter, "#WatchS:x",
     Party::Inviter, "Refused WatchS:x (no watch announced)"},
    {"a play while her own play is being made", Moment::InviterToMove, Party::Inviter, "21!", Party::Inviter,
     "Game message out of turn refused: 21!"},
    {"a relay identifier nobody asked for, which would send her plays elsewhere", Moment::InviterToMove,
     Party::Inviter, "#GetS:S99", Party::Inviter, "Unrequested relay identifier ignored"},
    {"operator rights outside the login", Moment::InviterToMove, Party::Inviter, "#SysopR:1", Party::Inviter,
     "Refused outside the login: SysopR:1"},
    {"a banner host outside the login", Moment::InviterToMove, Party::Invitee, "#ServPub:evil.example:80",
     Party::Invitee, "Refused outside the login: ServPub:evil.example:80"},
    {"a server version outside the login", Moment::InviterToMove, Party::Invitee, "#Ver:1", Party::Invitee,
     "Refused outside the login: Ver:1"},
    {"a resignation offer from a stranger", Moment::InviterToMove, Party::Server, "@STo:anna:#Resign:1",
     Party::Server, "relay refused (not the opponent)"},
    {"a play from a stranger", Moment::InviterToMove, Party::Server, "@STo:bob:21!", Party::Server,
     "relay refused (game traffic outside a match)"},
    {"a resignation offer outside a game", Moment::BetweenGames, Party::Inviter, "#Resign:1", Party::Inviter,
     "Refused Resign:1 (no game against a remote opponent)"},
    {"a request to let the computer finish outside a game", Moment::BetweenGames, Party::Inviter,
     "#Auto:", Party::Inviter, "Refused Auto: (no game against a remote opponent)"},
};

// Each delivery waits for its own refusal and notes it in `expected`; the test compares those
// notes with the complete traces once both clients have ended.
class MisplacedMessagesTest : public TwoClientsTest {
protected:
    // Every party but `Inviter` gives the invitee, `Server` included, so `deliver` returns from
    // its server branch before it gets here.
    Client& client(Party party) { return party == Party::Inviter ? inviter : invitee; }

    // Waits until the client's error trace has more than `known` refusals; the newest, or empty.
    static std::string nextRefusal(const Client& client, std::size_t known) {
        // The trace is a file written by another process, so it is read again every 5 ms, for at
        // most 5 seconds.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            const std::vector<std::string> lines = refusals(client);
            // If two lines came at once only the last is returned; the earlier one still shows up
            // in the comparison of whole traces at the end of the test.
            if (lines.size() > known) return lines.back();
            QThread::msleep(5);
        }
        // No row has an empty refusal, so running out of time fails the caller's comparison.
        return {};
    }
    // Counts over the whole log so far, so a caller has to compare two counts, before and after
    // its message, to see one new refusal.
    std::size_t serverRefusals(const std::string& event) {
        const std::vector<std::string> log = ctl("log");
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(" ! " + event) != std::string::npos;
        }));
    }

    // Sends one row's text and checks its refusal before returning, so that the next row's refusal
    // can't be mistaken for this one's. The checks are `EXPECT`s: a row that fails doesn't keep
    // the others from running.
    void deliver(const Misplaced& c, localserver::ScriptedPeer& stranger) {
        if (c.refusedBy == Party::Server) {
            const std::size_t before = serverRefusals(c.refusal);
            stranger.connection().send(c.text);
            // The second count means something only once the server has dealt with the text, hence
            // the sync between sending and counting.
            sync(stranger);
            EXPECT_EQ(serverRefusals(c.refusal), before + 1) << c.what;
            return;
        }
        Client& refuser = client(c.refusedBy);
        // Taken before the text is sent: a quick refusal counted as already known would leave
        // `nextRefusal` waiting until its limit.
        const std::size_t before = refusals(refuser).size();
        // The server is told to put the text into that client's connection; the first row becomes
        // "send anna #ResignOk:2".
        ctl("send " + client(c.to).login + " " + c.text);
        EXPECT_EQ(nextRefusal(refuser, before), c.refusal) << c.what;
        expected[c.refusedBy == Party::Inviter ? 0 : 1].push_back(c.refusal);
    }

    // Index 0 holds the inviter's refusals, 1 the invitee's, in order of delivery. Refusals by the
    // server are not kept here, as they are looked for in its log.
    std::vector<std::string> expected[2];
};

TEST_F(MisplacedMessagesTest, EachIsRefusedAndTheMatchGoesOnToItsEnd) {
    addAccount("anna");
    addAccount("bob");
    // Carol is logged in but plays no match, which makes her the stranger of the `Server` rows.
    std::unique_ptr<localserver::ScriptedPeer> stranger = logIn("carol");
    e2e::ClientPlan anna;
    anna.handshakeDir = handshakeDir();
    // The turn and the game given here must be the ones named by `playHold(3)` and `resultHold(0)`
    // in the loop below, or the wait there runs out.
    anna.holdAtPlays = {3};
    anna.holdAtResults = {0};
    e2e::ClientPlan bob;
    bob.handshakeDir = anna.handshakeDir;
    inviter.login = "anna";
    inviter.invitee = "bob";
    inviter.environment = e2e::planEnvironment(anna);
    invitee.login = "bob";
    invitee.environment = e2e::planEnvironment(bob);
    start(invitee);
    start(inviter);

    // The pairs stand in the order the match reaches them. The inviter doesn't move past a hold
    // until it is released, so waiting for the result box first would never succeed.
    for (const auto& [moment, hold] : {std::pair{Moment::InviterToMove, e2e::playHold(3)},
                                       std::pair{Moment::BetweenGames, e2e::resultHold(0)}}) {
        // The streamed `finish` calls run only when the wait fails: a limit of 0 ends both clients
        // at once and puts their output in the message.
        ASSERT_TRUE(waitHeld(inviter, hold, 30000)) << hold << "\n"
                                                    << finish(inviter, 0) << "\n"
                                                    << finish(invitee, 0);
        // All the rows of a moment go out before the release, so each meets the same state of the
        // match.
        for (const Misplaced& c : Cases)
            if (c.moment == moment) deliver(c, *stranger);
        release(inviter, hold);
    }

    EXPECT_EQ(finish(inviter, 60000), "");
    EXPECT_EQ(finish(invitee, 30000), "");
    const std::vector<std::string> seenByInviter = positions(inviter);
    // Guards the comparison below, which two empty or very short lists could pass.
    EXPECT_GT(seenByInviter.size(), 20u);
    expectSamePositions(seenByInviter, positions(invitee));
    // Equality of the whole lists also rules out refusals that no row accounts for, such as one
    // caused by the match's own messages after a release. With the present table that is 12 lines
    // for the inviter and 8 for the invitee.
    EXPECT_EQ(refusals(inviter), expected[0]);
    EXPECT_EQ(refusals(invitee), expected[1]);
}

} // namespace
