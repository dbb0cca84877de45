// Invitations that end without a match, between two real clients driven through their input: the
// invitee refuses one, the inviter cancels the next while the invitee's dialog shows it, and the
// invitee turns the third into a counter-proposal of another length, which the inviter accepts. Only
// the last one starts a match, of the countered length on both sides, which they play to its end.

#include "clientdriver.h"
#include "planenvironment.h"
#include "twoclients.h"

#include <gtest/gtest.h>

namespace {

TEST_F(TwoClientsTest, ARefusedAndACancelledInvitationStartNothingAndACounterProposalStartsItsMatch) {
    e2e::ClientPlan plan;
    plan.points = 3;
    plan.declined = {e2e::Declined::Refused, e2e::Declined::Cancelled};
    plan.counterPoints = 1;
    plan.handshakeDir = handshakeDir();
    annaInvitesBob(plan, plan);

    const std::vector<std::string> seenByInviter = positions(inviter);
    const std::vector<std::string> seenByInvitee = positions(invitee);
    ASSERT_GE(seenByInviter.size(), 4u);
    // The refusal's answer reaches the inviter as the invitee typed it, accent and all.
    EXPECT_EQ(seenByInviter[0], "invitation 0 refused: Pas ce soir, désolé");
    EXPECT_EQ(seenByInviter[1], "invitation 1 cancelled");
    EXPECT_EQ(seenByInviter[2], "match of 1 points");
    EXPECT_EQ(seenByInviter.back().substr(0, 6), "score ");
    EXPECT_TRUE(seenByInviter.back().ends_with(" of 1")) << seenByInviter.back();
    expectSamePositions(seenByInviter, seenByInvitee);

    // The server started the one match, with the invitee's length.
    const std::vector<std::string> held = matches();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(held[0].find(" length=1 "), std::string::npos) << held[0];
}

} // namespace
