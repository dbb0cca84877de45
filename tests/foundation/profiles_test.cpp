/*
 * Checks how player profiles are looked up by name in Players.dat and how an applied profile
 * reaches the engine's globals. The fixture encodes profiles into one file, LoadPlayerProfile
 * reads them back, and the last test looks at the engine's variables after ApplyPlayerProfile.
 * DefaultProfile is shared state: it supplies the values when a lookup finds nothing, and it can
 * also be the object that is loaded into.
 */
#include "foundation/profiles.h"

#include "engine/evaluate.h"
#include "foundationfixture.h"

#include <gtest/gtest.h>

namespace {

class ProfilesTest : public FoundationTest {
protected:
    static PlayerProfile named(const std::string& name, double a) {
        PlayerProfile p;
        p.Name = name;
        p.A = a;
        return p;
    }
    void writeProfiles(const std::vector<PlayerProfile>& profiles) {
        std::string file;
        // The second argument depends on the bytes already written, so the records must be
        // appended in order; the first one gets 0.
        for (const PlayerProfile& p : profiles)
            file += core::encodeProfileRecord(p, static_cast<int>(file.size() % 10));
        writeLocalData("Players.dat", file);
    }
};

} // namespace

TEST_F(ProfilesTest, AProfileIsFoundByItsExactName) {
    writeProfiles({named("Novice", 0.25), named("Expert", 0.5), named("Expert", 0.75)});
    PlayerProfile p;
    EXPECT_TRUE(LoadPlayerProfile("Expert", p));
    EXPECT_EQ(p.A, 0.5); // the first of two
    // The name is compared with its case, so this lookup misses. The call still returns true,
    // which therefore does not mean that the name was found.
    EXPECT_TRUE(LoadPlayerProfile("expert", p));
    EXPECT_EQ(p, DefaultProfile);
}

TEST_F(ProfilesTest, WithoutTheFileTheDefaultProfileServes) {
    DefaultProfile.A = 0.625; // as loaded from the file at start-up
    PlayerProfile p = named("Other", 1);
    EXPECT_TRUE(LoadPlayerProfile("Expert", p));
    EXPECT_EQ(p.A, 0.625);
}

TEST_F(ProfilesTest, TheDefaultProfileKeepsItsValuesWhenItsNameIsMissing) {
    writeProfiles({named("Novice", 0.25), named("Club", 0.125)});
    // The output is DefaultProfile itself: a miss must leave it as it was, and a hit, further
    // down, overwrites it.
    EXPECT_TRUE(LoadPlayerProfile("Expert", DefaultProfile));
    EXPECT_EQ(DefaultProfile, core::builtInDefaultProfile());
    writeProfiles({named("Expert", 0.25)});
    LoadPlayerProfile("Expert", DefaultProfile);
    EXPECT_EQ(DefaultProfile.A, 0.25);
}

TEST_F(ProfilesTest, TheFileIsFoundWhateverTheCaseOfItsName) {
    writeLocalData("PLAYERS.DAT", core::encodeProfileRecord(named("Expert", 0.5), 0));
    PlayerProfile p;
    LoadPlayerProfile("Expert", p);
    EXPECT_EQ(p.A, 0.5);
}

namespace {
void someGauge(int, const TBoard*, const TMoveNode*, double) {}
} // namespace

// The profile reaches the engine in its own order of reals, and its gauge flag decides the callback:
// a profile without the gauge clears the one an earlier profile set.
TEST_F(ProfilesTest, ApplyingAProfileSetsTheEngineAndTheGauge) {
    foundation::installThinkingGauge(someGauge);
    PlayerProfile p = named("Club", 0.3);
    p.B = 1;   // points
    p.C = 2;   // home board
    p.D = 3;   // primes
    p.E = 4;   // race
    p.F = 0.2; // search width 5
    p.H = 0.7;
    p.I = 0.25;
    p.GaugeFlag = 1;
    p.Level = 1;
    ApplyPlayerProfile(p);
    EXPECT_EQ(EngineProgress, someGauge);
    EXPECT_EQ(SearchWidth, 5);
    EXPECT_EQ(LookaheadWeight, 0.3);
    EXPECT_DOUBLE_EQ(WeightPoints, 10);
    EXPECT_DOUBLE_EQ(WeightHome, 20);
    EXPECT_DOUBLE_EQ(WeightPrime, 30);
    EXPECT_DOUBLE_EQ(WeightRace, 40);
    EXPECT_EQ(CubeFactor, 0.7);
    EXPECT_EQ(PruneMargin, 0.25);
    EXPECT_FALSE(SkipDoubles);

    p.GaugeFlag = 0;
    p.Level = 0;
    ApplyPlayerProfile(p);
    EXPECT_EQ(EngineProgress, nullptr);
    EXPECT_TRUE(SkipDoubles);
    // The gauge is a global callback, so it is taken out again before other tests run.
    foundation::installThinkingGauge(nullptr);
}
