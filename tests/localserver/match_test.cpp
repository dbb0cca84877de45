// Invitations, matches played through the relay by scripted peers, watching, resuming, previews.

#include "serverfixture.h"

using namespace localserver;
using namespace std::chrono_literals;

namespace {

void expectPlayed(const PeerResult& result) {
    // A failure is reported from this line whichever test called it. The number of the failed step
    // and its detail tell where in the script it went wrong.
    EXPECT_TRUE(result.ok) << "step " << result.failedStep << ": " << result.detail;
}

} // namespace

TEST_F(LocalServerTest, InvitationsAreRelayedRefusedAndCancelled) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    PeerConnection& a = anna->connection();
    PeerConnection& b = bob->connection();

    anna->invite("bob", 5, "salut");
    EXPECT_EQ(b.take("#Inv:"), "#Inv:anna:5$salut");
    EXPECT_TRUE(b.take("#GetInfoI:"));
    EXPECT_EQ(b.take("#GetInfo2I:"), "#GetInfo2I:::anna");
    EXPECT_TRUE(b.take("#SummaryI:"));
    b.send("@Refuse:anna:5$non merci");
    EXPECT_EQ(a.take("#Refuse:"), "#Refuse:bob:5$non merci");
    // An invitation can be answered once. Accepting after the refusal finds nothing to accept and
    // must not start a match.
    b.send("@Play:anna:5$");
    EXPECT_EQ(b.take("#Err:"), "#Err:4"); // the refused invitation is gone

    anna->invite("bob", 9999, "");
    // The dollar sign parts the message from the fields before it and stays even when the message
    // is empty.
    EXPECT_EQ(b.take("#Inv:"), "#Inv:anna:9999$");
    a.send("@CancelInv:bob");
    EXPECT_EQ(b.take("#CancelInv:"), "#CancelInv:anna");

    // A player who does not take invitations, or no such player: the inviter sees a cancellation.
    b.send("@NoInv:");
    // Bob's request has to be handled before anna's invitation, which comes on another connection
    // and could overtake it.
    b.settle();
    anna->invite("bob", 3, "");
    EXPECT_EQ(a.take("#CancelInv:"), "#CancelInv:bob");
    anna->invite("nobody", 3, "");
    EXPECT_EQ(a.take("#CancelInv:"), "#CancelInv:nobody");
    EXPECT_FALSE(b.has("#Inv:"));
}

TEST_F(LocalServerTest, AcceptedInvitationStartsTheMatchWithRoles) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    anna->invite("bob", 7, "salut");
    bob->connection().take("#Inv:");
    bob->connection().send("@Play:anna:7$ok");
    // Each player reads the opponent's name, the length, the match number and his own role. The
    // text after the dollar sign is what the other one wrote, so anna gets "ok" and bob, who wrote
    // it, gets nothing.
    EXPECT_EQ(anna->connection().take("#Play:"), "#Play:bob:7:1:0$ok");
    EXPECT_EQ(bob->connection().take("#Play:"), "#Play:anna:7:1:1$");
    // The two players hear their own change of state like everyone else; the state is 1, followed
    // by the number of the match.
    for (PeerConnection* c : {&anna->connection(), &bob->connection(), &carl->connection()}) {
        EXPECT_EQ(c->take("#State:anna"), "#State:anna:1:1");
        EXPECT_EQ(c->take("#State:bob"), "#State:bob:1:1");
    }
    EXPECT_EQ(carl->connection().take("#See:1"), "#See:1: anna/bob > 0 \xE0 0 [7]");
    bob->connection().send("@GetS:anna");
    EXPECT_EQ(bob->connection().take("#GetS:"), "#GetS:S1");
    bob->connection().send("@GetS:nobody"); // always answered, since the client waits for it
    EXPECT_EQ(bob->connection().take("#GetS:"), "#GetS:-1");
}

TEST_F(LocalServerTest, InviteeTakesRoleZeroWhenConfigured) {
    ctl("option inviter-role 1");
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    startMatch(*anna, *bob, 3);
    EXPECT_EQ(anna->role(), 1);
    EXPECT_EQ(bob->role(), 0);
    // The role decides more than the numbers the players are told: the stored match also puts the
    // player with role 0 first, here bob.
    EXPECT_EQ(ctl("match show 1")[0].substr(0, 16), "no=1 p0=bob p1=a");
}

// Two scripted peers play a three-point match through the server, a third watches it.
TEST_F(LocalServerTest, ScriptedPeersPlayAMatchToTheEndWhileAWatcherFollows) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    auto dave = logIn("dave");
    startMatch(*anna, *bob, 3);
    // The script below gives each role its own lines, so it makes no sense to go on with the roles
    // swapped.
    ASSERT_EQ(anna->role(), 0);
    ASSERT_EQ(bob->role(), 1);

    // Role 1 sends the start-of-game line and saves the start position.
    expectPlayed(bob->play({PeerStep::send("me:734112093:128:N:N"), PeerStep::save(positions::start)}));
    // Joining on a start-of-game save would give the watcher the wrong side to play: it waits.
    carl->connection().send("@Watch:1");
    EXPECT_FALSE(carl->connection().has("#Watch"));
    expectPlayed(anna->play({PeerStep::expect("me:734112093:128:N:N")}));

    expectPlayed(bob->play({PeerStep::send("25-3("), PeerStep::save(positions::afterPlay)}));
    // The save after the play is the first one fit for joining, and the watch asked for earlier
    // starts now without a new request.
    ASSERT_TRUE(carl->connection().take("#Watch:"));
    EXPECT_EQ(carl->connection().take("#WatchS:"), "#WatchS:" + positions::afterPlay);
    EXPECT_EQ(dave->connection().take("#State:carl"), "#State:carl:2:1");

    const std::string annaPosition = "0PNPPPPUPSPPPKUPPPMPKPPPRRP\"!:1:734112093";
    expectPlayed(anna->play({PeerStep::expect("25-3("), PeerStep::send("Nodouble"), PeerStep::send("2!!\"\""),
                             PeerStep::save(annaPosition)}));
    expectPlayed(bob->play({PeerStep::expect("Nodouble"), PeerStep::expect("2!!\"\"")}));
    // The watcher reads both players' traffic from the saved position on, in order.
    for (const char* payload : {"Nodouble", "2!!\"\""})
        EXPECT_EQ(carl->connection().takeGameMessage(), payload);

    // Bob resigns the game for two points; both report the result.
    expectPlayed(bob->play({PeerStep::send("#Resign:2")}));
    expectPlayed(anna->play({PeerStep::expectControl("#Resign:2"), PeerStep::send("#ResignOk:2")}));
    expectPlayed(bob->play({PeerStep::expectControl("#ResignOk:2")}));
    EXPECT_EQ(carl->connection().take("#ResignOk:"), "#ResignOk:2");
    EXPECT_FALSE(carl->connection().has("#Resign:2")); // the offer itself is between the players
    // Both players report the score in the same order, role 0 first, so bob also sends "2:0"
    // although he has no points.
    expectPlayed(anna->play({PeerStep::endGame("2:0:N")}));
    expectPlayed(bob->play({PeerStep::endGame("2:0:N")}));
    EXPECT_EQ(dave->connection().take("#Score:"), "#Score:1: 2 \xE0 0 [3]");
    // Both clients report each result. The server must count the game once, or the score would go
    // wrong with the second report.
    EXPECT_FALSE(dave->connection().has("#Score:")); // the second report changes nothing

    // Second game: Anna doubles, Bob drops, and Anna has the match 3 to 0.
    expectPlayed(bob->play({PeerStep::send("you:99:128:N:N"), PeerStep::save(positions::start)}));
    expectPlayed(anna->play({PeerStep::expect("you:99:128:N:N"), PeerStep::send("double")}));
    // The dropped double is worth one point, which takes anna from 2 to 3 and so to the length of
    // the match.
    expectPlayed(bob->play({PeerStep::expect("double"), PeerStep::send("drop"), PeerStep::endGame("3:0:Y")}));
    expectPlayed(anna->play({PeerStep::expect("drop"), PeerStep::endGame("3:0:Y")}));
    // The watcher stays for the next game without asking again. This is the next game message he
    // reads after the first game's traffic.
    EXPECT_EQ(carl->connection().takeGameMessage(), "you:99:128:N:N");

    // The match is decided: the end line, the new ratings (equal ratings, three points, no experience:
    // 25 x sqrt(3) x 0.5 = 21.65 each way), the histories.
    EXPECT_EQ(dave->connection().take("#EndMatch:"), "#EndMatch:1: 3 \xE0 0 [3]");
    EXPECT_EQ(dave->connection().take("#Elo:anna"), "#Elo:anna:1521.65/1");
    EXPECT_EQ(dave->connection().take("#Elo:bob"), "#Elo:bob:1478.35/1");
    expectPlayed(anna->play({PeerStep::purge()}));
    expectPlayed(bob->play({PeerStep::purge()}));
    // The state goes back to 3 when the player leaves the match with a purge, not when the match
    // is decided. It then carries the new rating.
    EXPECT_EQ(carl->connection().take("#State:anna:3"), "#State:anna:3:1521.65/1");
    EXPECT_NE(ctl("match show 1")[0].find("status=finished"), std::string::npos);

    dave->connection().send("@History:5:bob");
    const std::optional<std::string> line = dave->connection().take("#History:");
    ASSERT_TRUE(line);
    // The front of the line is not compared; the text after the first blank from index 19 on is.
    // It is told from bob's side: opponent, his score, the other's score, the length, then both
    // ratings rounded, 1478.35 to 1478 and 1521.65 to 1522.
    EXPECT_EQ(line->substr(line->find(' ', 19) + 1), "anna 0 3 3 1478/1 1522/1 0");
    EXPECT_EQ(dave->connection().take("#History:"), "#History:Endall");
}

TEST_F(LocalServerTest, RelayOnlyConnectsTheTwoPlayersOfAMatch) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    startMatch(*anna, *bob, 5);
    // A peer id names the opponent's session: anna's is bob's.
    const std::string toBob = "@SToS:" + anna->peerId() + ":";
    // An empty queue is needed for the check on "#" below, which would otherwise find the lines
    // sent at the start of the match.
    bob->connection().clearQueue();
    PeerConnection& c = carl->connection();
    c.send(toBob + "double"); // not carl's match
    // Carl knows a valid id here, and still nothing may pass: the server has to check that the
    // sender is in the match, not just that the id exists.
    c.send(toBob + "#ResignOk:1000");
    c.send("@SToS:-1:drop");
    sync(*carl);
    anna->connection().send(toBob + "#Err:7"); // a server notice, even from the opponent
    // This has the form of the server's own answer to "@GetS:". Bob's client would take it for the
    // id of a session.
    anna->connection().send(toBob + "#GetS:S3");
    sync(*anna);
    EXPECT_FALSE(bob->connection().has("double"));
    EXPECT_FALSE(bob->connection().has("#"));
    // The same request is dropped between players who have no match together. Here the match
    // allows it.
    anna->connection().send("@STo:bob:accept"); // by name while the relay id is unknown
    EXPECT_EQ(bob->connection().takeGameMessage(), "accept");
    // Not every line beginning with "#" is held back. Those meant for the opponent, like this one,
    // are relayed, unlike the server's notices above.
    anna->connection().sendRaw("@SToSP:" + anna->peerId() + ":#ModalM:bien jou\xE9|");
    EXPECT_EQ(bob->connection().take("#ModalM:"), "#ModalM:bien jou\xE9");
}

TEST_F(LocalServerTest, ResumeAfterALostConnection) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    startMatch(*anna, *bob, 5);
    expectPlayed(bob->play({PeerStep::send("me:5:128:N:N"), PeerStep::save(positions::start),
                            PeerStep::send("25-3("), PeerStep::save(positions::afterPlay)}));
    anna->connection().closeWithReset(); // lost, without "@Leave:"
    // Bob's next save must come after the server has noticed the loss, and this line is the sign
    // that it has.
    EXPECT_EQ(bob->connection().take("#Leave:"), "#Leave:anna");
    // The remaining player's final save after the opponent went still counts.
    const std::string finalSave = "1PNPPPPUPSPPPKUPPPMPKPPPQQP\"!:1:-12345D";
    // The save has to come before the purge, which takes bob out of the match.
    expectPlayed(bob->play({PeerStep::save(finalSave), PeerStep::purge()}));
    bob->connection().send("@Dispo:");
    EXPECT_NE(ctl("match show 1")[0].find("status=unfinished"), std::string::npos);

    auto again = logIn("anna");
    ASSERT_EQ(again->unfinished(), std::vector<std::string>{"1: bob > 0 \xE0 0 [5]"});
    ASSERT_TRUE(again->inviteResume(1, "on finit ?"));
    // The invitation repeats the match line as anna sees it, which is why bob reads his own name
    // in it. The number after "#" tells him what to send back in "@Replay:".
    EXPECT_EQ(bob->connection().take("#Inv:"), "#Inv:anna:bob > 0 \xE0 0 [5]:#1$on finit ?");
    bob->connection().send("@Replay:1$ok");
    // The fields are the opponent, the player's own role, both scores, the length, the Crawford
    // flag, the match number and the position. Both get the roles they had before and bob's last
    // save, not the earlier one.
    EXPECT_EQ(again->connection().take("#Replay:"), "#Replay:bob:0:0:0:5:N:1:" + finalSave + "$ok");
    EXPECT_EQ(bob->connection().take("#Replay:"), "#Replay:anna:1:0:0:5:N:1:" + finalSave + "$");
}

TEST_F(LocalServerTest, ResumedPositionIsEmptyWhereAFreshGameMustStart) {
    auto anna = logIn("anna");
    struct Case {
        std::string settings, position;
    } cases[] = {
        {"", ""},                                                 // nothing saved yet
        {"position=" + positions::start, ""},                     // a start-of-game save
        {"position=" + positions::afterPlay + " gameover=1", ""}, // a game ended after the save
        {"position=" + positions::afterPlay + " s0=2 crawford=Y", positions::afterPlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The command answers with the number of the new match. Each case adds its own, so the
        // number is carried along and not assumed.
        const std::string no = ctl("match add anna Quorvalindo 5 " + c.settings)[0];
        // The computer need not accept, so the match goes on at once without an invitation.
        anna->connection().send("@Replay:" + no + "$");
        const std::optional<std::string> reply = anna->connection().take("#Replay:");
        ASSERT_TRUE(reply);
        // The score of 2 and the Crawford flag are set in the same case, so this one test yields
        // both expected values.
        const bool crawford = c.settings.find("crawford=Y") != std::string::npos;
        EXPECT_EQ(*reply, "#Replay:Quorvalindo:0:" + std::string(crawford ? "2" : "0") +
                              ":0:5:" + (crawford ? "Y" : "N") + ":" + no + ":" + c.position + "$");
        // Anna has to leave this match before she can go on with the next one.
        expectPlayed(anna->play({PeerStep::purge()}));
    }
}

TEST_F(LocalServerTest, MatchAgainstTheComputer) {
    auto anna = logIn("anna");
    auto dave = logIn("dave");
    // Playing the computer takes no invitation: "@Play:" is answered directly, and the human gets
    // role 0.
    anna->connection().send("@Play:Quorvalindo:5$");
    EXPECT_EQ(anna->connection().take("#Play:"), "#Play:Quorvalindo:5:1:0$");
    expectPlayed(anna->play({PeerStep::save(positions::start), PeerStep::save(positions::afterPlay),
                             PeerStep::endGame("5:2:N"), PeerStep::purge()}));
    // Such a match is private: other players hear neither of its start nor of its end.
    EXPECT_FALSE(dave->connection().has("#See:1"));
    EXPECT_FALSE(dave->connection().has("#EndMatch:"));
    const std::vector<std::string> account = ctl("account show anna");
    // The win leaves rating and experience as they were. The history below still records the
    // match, with the same 1500/0 for both sides.
    EXPECT_EQ(account[4].substr(0, 20), "rating=1500.00 exp=0");
    anna->connection().send("@History:1:anna");
    const std::optional<std::string> line = anna->connection().take("#History:");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->substr(line->find(' ', 19) + 1), "Quorvalindo 5 2 5 1500/0 1500/0 2");
}

TEST_F(LocalServerTest, AbsentOpponentIsReplacedByTheEngine) {
    addAccount("full", "pw", "level=1");
    addAccount("bob");
    auto anna = logIn("anna");
    ctl("match add anna bob 7 s0=3 s1=1 position=" + positions::afterPlay);
    anna->connection().send("@Replay:1$");
    EXPECT_EQ(anna->connection().take("#Err:"), "#Err:5"); // bob is merely offline
    auto full = logIn("full");
    // The operator names the match and the player to be replaced. Until then the replay is refused
    // with code 5, because the opponent is just absent.
    full->connection().send("@Master:40:1:bob");
    EXPECT_EQ(full->connection().take("#Display:"), "#Display:OK 40");

    anna->connection().send("@Match:anna");
    // The minus sign before the length marks a match taken over by the engine. The list goes on
    // showing bob's name, while the replay names the computer as the opponent.
    EXPECT_EQ(anna->connection().take("#Match:"), "#Match:1: bob > 3 \xE0 1 [-7]");
    anna->connection().send("@Replay:1$");
    EXPECT_EQ(anna->connection().take("#Replay:"),
              "#Replay:Quorvalindo:0:3:1:-7:N:1:" + positions::afterPlay + "$");
    anna->connection().send("@GetElo:bob");
    EXPECT_EQ(anna->connection().take("#GetElo:"), "#GetElo:1500.00/0");
    // A score of 4 to 1 would not end a match to 7. The raw line sent first names 4 points, and
    // the match then counts as finished, with 4 as the length in the history.
    expectPlayed(anna->play({PeerStep::raw("@EndG2:4|"), PeerStep::endGame("4:1:N"), PeerStep::purge()}));
    EXPECT_NE(ctl("match show 1")[0].find("status=finished"), std::string::npos);
    anna->connection().send("@History:1:anna");
    const std::optional<std::string> line = anna->connection().take("#History:");
    ASSERT_TRUE(line);
    // The text is cut inside the first rating, so the test does not depend on how such a match is
    // rated.
    EXPECT_EQ(line->substr(line->find(' ', 19) + 1).substr(0, 12), "bob 4 1 4 15");
}

TEST_F(LocalServerTest, WatchStartsAtOnceWithoutDeferral) {
    ctl("option watch-deferral off");
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    startMatch(*anna, *bob, 5);
    // This is a start-of-game save, at which a watcher would be made to wait if the option were
    // on.
    expectPlayed(bob->play({PeerStep::send("me:5:128:N:N"), PeerStep::save(positions::start)}));
    ASSERT_TRUE(carl->watch(1));
    EXPECT_EQ(carl->opponent(), "anna");
    EXPECT_EQ(carl->position(), positions::start);
    // No match has this number, so the request is refused and not kept waiting for a save.
    carl->connection().send("@Watch:99");
    EXPECT_EQ(carl->connection().take("#Err:"), "#Err:5");
    carl->connection().send("@Purge:");
    EXPECT_EQ(carl->connection().take("#Purge:"), "#Purge:");
    // A watcher leaves with the same purge as a player, and everyone is told that he is back in
    // state 3.
    EXPECT_EQ(anna->connection().take("#State:carl:3"), "#State:carl:3:1500.00/0");
}

TEST_F(LocalServerTest, AWatcherJoinsOnlyAtASaveThatNothingHasAnsweredYet) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    startMatch(*anna, *bob, 5);
    expectPlayed(bob->play({PeerStep::send("me:5:128:N:N"), PeerStep::save(positions::start)}));
    expectPlayed(anna->play({PeerStep::expectAny(), PeerStep::send("221$#")}));
    carl->connection().send("@Watch:1"); // in flight: the watch waits
    // The watch must be known to the server before the saves that follow. If it came later, the
    // test would pass without showing that it was held back.
    sync(*carl);
    // Bob's cube decision on the position after anna's play passes before anna's save of it: a
    // watcher who joined at that save would never see the decision.
    expectPlayed(bob->play({PeerStep::expectAny(), PeerStep::send("Nodouble")}));
    expectPlayed(anna->play({PeerStep::expectAny(), PeerStep::save(positions::afterPlay)}));
    EXPECT_FALSE(carl->connection().has("#Watch:"));
    // Bob's own play and its save: quiet, the watcher joins there.
    const std::string afterBob = "1PNPPPPUPSPPPKUPPPMPKPPQPQP!!:1:17";
    // Bob's play and his save follow each other with no line from anna in between, so nothing the
    // watcher needs has gone by.
    expectPlayed(bob->play({PeerStep::send("221$#"), PeerStep::save(afterBob)}));
    EXPECT_EQ(carl->connection().take("#WatchS:"), "#WatchS:" + afterBob);
}

TEST_F(LocalServerTest, PreviewsNameTheSideOfTheirFirstPlayer) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    auto carl = logIn("carl");
    startMatch(*anna, *bob, 5);
    expectPlayed(bob->play({PeerStep::send("me:5:128:N:N"), PeerStep::save(positions::afterPlay)}));
    carl->connection().send("@SeePos:1");
    const std::optional<std::string> view = carl->connection().take("#SeePos:");
    ASSERT_TRUE(view);
    // The digit after "#SeePos:" is not the match number. Match 1 gives 1 while it is played and 0
    // when bob asks for it later, and 2 stands for nothing to show, with an empty position.
    EXPECT_EQ(view->substr(0, 10 + positions::afterPlay.size()), "#SeePos:1:" + positions::afterPlay);
    EXPECT_EQ(view->size(), 10 + positions::afterPlay.size() + 9); // " dd/mm/yy"
    // Counted from the end of "dd/mm/yy", the sixth character is the slash between day and month.
    // The date itself changes and is not compared.
    EXPECT_EQ((*view)[view->size() - 6], '/');
    carl->connection().send("@SeePos:77");
    EXPECT_EQ(carl->connection().take("#SeePos:"), "#SeePos:2:");

    // An unfinished match is shown from the asking player's side, and to nobody else.
    anna->connection().closeWithReset();
    // Bob must leave too before the match counts as unfinished and falls under the stricter rule.
    expectPlayed(bob->play({PeerStep::purge()}));
    bob->connection().send("@SeePos:1");
    // An absent reply becomes an empty text here and fails the comparison, where reading the
    // optional directly would be undefined.
    EXPECT_EQ(bob->connection().take("#SeePos:").value_or("").substr(0, 10), "#SeePos:0:");
    carl->connection().send("@SeePos:1");
    EXPECT_EQ(carl->connection().take("#SeePos:"), "#SeePos:2:");
}

TEST_F(LocalServerTest, OnlyUnlimitedUnfinishedMatchesCanBeDeleted) {
    addAccount("bob");
    auto anna = logIn("anna");
    const std::string limited = ctl("match add anna bob 5")[0];
    const std::string unlimited = ctl("match add anna bob 9999 s0=4")[0];
    anna->connection().send("@Delete:" + limited);
    anna->connection().send("@Delete:" + unlimited);
    // The two deletions are not answered in a way the test could wait for. Requests on one
    // connection are handled in order, so the reply to the purge shows that both are done.
    anna->connection().send("@Purge:"); // always answered, in a match or not
    EXPECT_EQ(anna->connection().take("#Purge:"), "#Purge:");
    EXPECT_NE(ctl("match show " + limited)[0].find("status=unfinished"), std::string::npos);
    EXPECT_NE(ctl("match show " + unlimited)[0].find("status=deleted"), std::string::npos);
    anna->connection().send("@History:5:anna");
    const std::optional<std::string> line = anna->connection().take("#History:");
    ASSERT_TRUE(line);
    // The deleted match stays in the history with the score it had, 4 to 0, and the length 9999.
    // Its last field is 1, where a finished match between players has 0 and one against the
    // computer 2.
    EXPECT_EQ(line->substr(line->find(' ', 19) + 1), "bob 4 0 9999 1500/0 1500/0 1");
}
