#include "board/matchsession.h"

#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

using MatchSessionTest = GlobalStateTest;

TEST_F(MatchSessionTest, DiceComeFromTheDiceSeedAndLeaveThePlatformGeneratorAlone) {
    PlatformRandom.setSeed(777);
    DiceSeed = 12345;
    std::vector<int> rolls;
    for (int i = 0; i < 10; ++i)
        rolls.push_back(RollDie());
    // 1 + the platform generator's draws below 6 from seed 12345.
    EXPECT_EQ(rolls, (std::vector<int>{3, 2, 1, 4, 4, 3, 3, 1, 1, 6}));
    EXPECT_EQ(static_cast<std::uint32_t>(DiceSeed), 3964786223u);
    EXPECT_EQ(PlatformRandom.seed(), 777u);
}

TEST_F(MatchSessionTest, TheHiddenSevenDoesNotAdvanceTheSeed) {
    DiceSeed = 12345;
    NextDieSeven = true;
    EXPECT_EQ(RollDie(), 7);
    EXPECT_EQ(DiceSeed, 12345);
    EXPECT_EQ(RollDie(), 3);
    NextDieSeven = false;
}

TEST_F(MatchSessionTest, MayDoubleFollowsTheCubeAndMatchRules) {
    struct Case {
        const char* name;
        bool match;
        int length, score1, score2, cube, owner, server;
        bool crawford, opening, expected;
    };
    const Case cases[] = {
        {"money game, centred cube", false, 0, 0, 0, 1, 0, 20, false, false, true},
        {"opening roll", false, 0, 0, 0, 1, 0, 20, false, true, false},
        {"opponent owns the cube", false, 0, 0, 0, 2, 2, 20, false, false, false},
        {"own cube may be redoubled", false, 0, 0, 0, 2, 1, 20, false, false, true},
        {"old server stops at 8", true, UnlimitedMatch, 0, 0, 8, 1, 19, false, false, false},
        {"new server unlimited match goes on", true, UnlimitedMatch, 0, 0, 8, 1, 20, false, false, true},
        {"new server stops at 128", true, UnlimitedMatch, 0, 0, 128, 1, 20, false, false, false},
        {"new server limited match stops at 8", true, 25, 0, 0, 8, 1, 20, false, false, false},
        {"crawford game", true, 5, 0, 4, 1, 0, 20, true, false, false},
        {"leader 3-0 of 5 at cube 2", true, 5, 3, 0, 2, 1, 20, false, false, false},
        {"trailer may double", true, 5, 0, 3, 2, 1, 20, false, false, true},
        {"match against an absent opponent", true, -5, 0, 0, 1, 0, 20, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideToPlay = 1;
        MatchMode = c.match;
        MatchLength = c.length;
        MatchScores = {0, c.score1, c.score2};
        CubeValue = static_cast<std::uint16_t>(c.cube);
        CubeOwner = static_cast<std::uint8_t>(c.owner);
        ServerVersion = c.server;
        CrawfordGame = c.crawford;
        OpeningRoll = c.opening;
        EXPECT_EQ(MayDouble(), c.expected);
    }
    SideToPlay = 2;
    MatchMode = true;
    MatchLength = 5;
    MatchScores = {0, 0, 3};
    CubeValue = 2;
    CubeOwner = 2;
    EXPECT_FALSE(MayDouble());
}
