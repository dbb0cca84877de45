// The invitation queue lines and the unfinished-match lines, read as the lobby and the invitation
// dialog read them.

#include "support/globalsfixture.h"

#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/invitationlines.h"
#include "lobby/lobbymodel.h"

#include <gtest/gtest.h>

using namespace lobby;

namespace {

// Fixes the placeholder text and the three score sentences, so the expected strings below can be
// written out in full.
class InvitationLinesTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        EmptyListText = "Please wait...";
        // These templates take the match length first, then the higher score before the lower one,
        // whichever side holds it.
        TextTable[249] = "%d-point match: you lead %d-%d";
        TextTable[250] = "%d-point match: your opponent leads %d-%d";
        TextTable[251] = "%d-point match: tied at %d-%d";
    }
};

TEST_F(InvitationLinesTest, UnfinishedMatchLinesGiveTheirNumberDescriptionAndScore) {
    // The space after \xE0 ends the hex escape; a digit directly behind it would be read as part
    // of the character code.
    const auto line = parseResumeLine("12: bob > 3 \xE0 5 [7]");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->MatchNo, 12);
    EXPECT_EQ(line->Description, "bob > 3 \xE0 5 [7]");
    EXPECT_EQ(line->ScoreText, "3 \xE0 5 [7]");
    EXPECT_EQ(outgoingResumeLine(*line), "bob:> 3 \xE0 5 [7]:#12");
    // The first score is the user's own, so 3 against 5 has the opponent leading. Passing true to
    // scoreSentence() turns the sides round, and the same text then reads as a lead of 5-3.
    EXPECT_EQ(resumeEntryText("12: bob > 3 \xE0 5 [7]"), "7-point match: your opponent leads 5-3");
    EXPECT_EQ(scoreSentence("3 \xE0 5 [7]", true), "7-point match: you lead 5-3");
    EXPECT_EQ(scoreSentence("not a score"), "not a score");
    EXPECT_EQ(bracketedLength("12: bob > 3 \xE0 5 [7]"), 7);
    EXPECT_FALSE(bracketedLength("12: bob > 3 \xE0 5"));
    // A line is accepted only with a number ahead of its first colon: the empty line has none, the
    // second starts with the name, and "x1" is not all digits.
    for (const char* bad : {"", "bob > 1 \xE0 2 [3]", "x1: bob > 1 \xE0 2 [3]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseResumeLine(bad));
    }
}

TEST_F(InvitationLinesTest, TheUnfinishedMatchesWithAPlayerAreFoundWithoutCaseAndWithoutTheAccountMark) {
    LobbyModel model;
    for (const char* line : {"Please wait...", "12: bob > 3 \xE0 5 [7]", "13: Bobby > 0 \xE0 0 [3]",
                             "14: BOB-N\xB0-2 > 1 \xE0 0 [5]", "15: carl > 0 \xE0 1 [9999]"})
        model.UnfinishedMatchLines.Add(line);
    // The whole name is compared once the mark from "-N\xB0" on is cut off: "BOB-N\xB0-2" counts
    // as Bob, while "Bobby", which merely starts the same way, does not.
    EXPECT_EQ(unfinishedMatchesWith(model, "Bob"),
              (std::vector<std::string>{"12: bob > 3 \xE0 5 [7]", "14: BOB-N\xB0-2 > 1 \xE0 0 [5]"}));
    EXPECT_TRUE(unfinishedMatchesWith(model, "Please wait...").empty());
}

TEST_F(InvitationLinesTest, ReceivedInvitationsAreReadForTheirAnswer) {
    // The message starts after the first "$", so the second " : " belongs to it and does not
    // disturb the split between name and points.
    const ReceivedInvitation fresh = parseReceivedInvitation("bob : 7$salut : toi");
    EXPECT_EQ(fresh.Inviter, "bob");
    EXPECT_FALSE(fresh.Resume);
    EXPECT_EQ(fresh.Points, "7");
    EXPECT_EQ(fresh.AnswerName, "bob");
    EXPECT_EQ(fresh.AnswerPoints, 7);
    EXPECT_EQ(fresh.Message, "salut : toi");
    EXPECT_EQ(invitationLength("bob : 7$salut"), 7);
    EXPECT_EQ(invitationName("bob : 7$salut"), "bob");

    const ReceivedInvitation resumed = parseReceivedInvitation("bob : anna > 3 \xE0 5 [7]:#12$on reprend ?");
    EXPECT_EQ(resumed.Inviter, "bob");
    EXPECT_TRUE(resumed.Resume);
    EXPECT_EQ(resumed.ResumeReference, "12");
    EXPECT_EQ(resumed.ScoreText, "3 \xE0 5 [7]");
    EXPECT_EQ(resumed.Message, "on reprend ?");
    // The length of a resumed match comes from the brackets, 7 here, and not from the match number
    // 12 behind the "#".
    EXPECT_EQ(invitationLength("bob : anna > 3 \xE0 5 [7]:#12$x"), 7);
}

TEST_F(InvitationLinesTest, ARefusalPicksOnlyTheInvitationItAnswers) {
    const std::vector<std::string> outgoing = {"bob:7", "carl:9999", "bob:> 3 \xE0 5 [7]:#12",
                                               "dan:> 0 \xE0 0 [3]:#120"};
    struct Case {
        const char* refusal;
        int line;
    };
    // A new-match refusal must equal a queued line up to its "$", letter case aside; a resume
    // refusal is matched by name and the full number behind "#". In "bob:5$#12" the part before
    // "$" is "bob:5", which no line equals, so the result is -1.
    const Case cases[] = {
        {"bob:7$non merci", 0}, {"BOB:7", 0},      {"carl:9999$", 1}, {"bob:#12$pas ce soir", 2},
        {"dan:#12$", -1},                          // "#12" is not the end of "#120"
        {"dan:#120$", 3},       {"bob:5$#12", -1}, // a "#" in the answer does not make it a resume refusal
        {"eve:7$", -1},         {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(refusedInvitationLine(outgoing, c.refusal), c.line);
    }
}

} // namespace
