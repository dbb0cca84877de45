// Two real clients: one invites the other from the lobby, the other accepts in the invitation dialog,
// and they play a whole match. Each client writes the positions it went through; both must agree.

#include "clientprocess.h"

#include <gtest/gtest.h>

namespace {

class TwoClientsTest : public e2e::ClientProcessTest {
protected:
    e2e::Client inviter;
    e2e::Client invitee;
};

TEST_F(TwoClientsTest, AnInvitationFromTheLobbyStartsAMatchBothPlayToTheEnd) {
    addAccount("anna");
    addAccount("bob");
    inviter.login = "anna";
    inviter.invitee = "bob";
    inviter.offerInGame = 0;
    invitee.login = "bob";
    invitee.offerInGame = 1;
    start(invitee);
    start(inviter);
    EXPECT_EQ(finish(inviter, 60000), "");
    EXPECT_EQ(finish(invitee, 30000), "");
    const std::vector<std::string> seenByInviter = positions(inviter);
    const std::vector<std::string> seenByInvitee = positions(invitee);
    EXPECT_GT(seenByInviter.size(), 20u);
    e2e::expectSamePositions(seenByInviter, seenByInvitee);
    EXPECT_EQ(refusals(inviter), std::vector<std::string>{});
    EXPECT_EQ(refusals(invitee), std::vector<std::string>{});
}

} // namespace
