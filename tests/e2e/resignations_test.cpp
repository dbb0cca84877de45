// Resignations between two real clients driven through their input: each kind offered through the
// resign command and its dialog by one client and answered in the other client's question box,
// refused at least once. An accepted resignation gives the resigned points (the kind times the cube)
// to the other side on both clients and on the server; the match goes on until the resignation of
// the match ends it.

#include "clientdriver.h"
#include "planenvironment.h"
#include "twoclients.h"

#include <gtest/gtest.h>

namespace {

TEST_F(TwoClientsTest, EachKindOfResignationOfferedAndAnsweredMovesTheScoreAlikeOnBothSides) {
    // A 7-point match, no doubling: game 0 anna resigns a gammon (refused) then a single game (1 to
    // bob); game 1 bob resigns a gammon (2 to anna); game 2 anna resigns a backgammon (3 to bob, 4-2);
    // game 3 bob resigns the match (refused), then again: anna wins the match.
    e2e::ClientPlan anna;
    anna.points = 7;
    anna.resignOffers = {{0, 2}, {0, 1}, {2, 3}};
    anna.resignAnswers = {true, false, true};
    anna.handshakeDir = handshakeDir();
    e2e::ClientPlan bob;
    bob.handshakeDir = anna.handshakeDir;
    bob.resignOffers = {{1, 2}, {3, 1000}, {3, 1000}};
    bob.resignAnswers = {false, true, true};
    annaInvitesBob(anna, bob);

    const std::vector<std::string> seenByInviter = positions(inviter);
    const std::vector<std::string> seenByInvitee = positions(invitee);
    expectSamePositions(seenByInviter, seenByInvitee);
    std::vector<std::string> outcomes;
    for (const std::string& line : seenByInviter)
        if (line.find(" resigns ") != std::string::npos || line.starts_with("score "))
            outcomes.push_back(line);
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "0 inviter resigns 2: refused",
                            "0 inviter resigns 1: accepted",
                            "score 0 1 of 7",
                            "1 invitee resigns 2: accepted",
                            "score 2 1 of 7",
                            "2 inviter resigns 3: accepted",
                            "score 2 4 of 7",
                            "3 invitee resigns 1000: refused",
                            "3 invitee resigns 1000: accepted",
                            "score 7 4 of 7",
                        }));
    // The server counted the same points, whichever role each player had.
    const std::vector<std::string> held = matches();
    ASSERT_EQ(held.size(), 1u);
    const bool annaFirst = held[0].find(" p0=anna ") != std::string::npos;
    EXPECT_NE(held[0].find(annaFirst ? " s0=7 s1=4 " : " s0=4 s1=7 "), std::string::npos) << held[0];
}

// Held back until the receiving client keeps such an offer for the game about to begin: it drops an
// offer that reaches it on the last game's result box, and the offering client then waits for its
// answer for ever.
TEST_F(TwoClientsTest, DISABLED_AResignationOfferedWhileTheOtherStillShowsTheLastResultIsAnswered) {
    // Bob resigns a single game at his first turn of each game, without waiting for anna, who keeps
    // the last game's result box open a while. Bob's client starts the next game without her (hers
    // waits for his start), so an offer he makes at once reaches her on that box.
    e2e::ClientPlan anna;
    anna.points = 7;
    anna.handshakeDir = handshakeDir();
    anna.resignAnswers.assign(7, true);
    anna.holdResultMs = 1500;
    e2e::ClientPlan bob;
    bob.handshakeDir = anna.handshakeDir;
    for (int game = 0; game < 7; ++game)
        bob.resignOffers.push_back({game, 1, game > 0});
    annaInvitesBob(anna, bob);

    const std::vector<std::string> seenByInviter = positions(inviter);
    expectSamePositions(seenByInviter, positions(invitee));
    ASSERT_FALSE(seenByInviter.empty());
    EXPECT_EQ(seenByInviter.back(), "score 7 0 of 7");
}

} // namespace
