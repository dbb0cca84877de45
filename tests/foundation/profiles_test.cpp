#include "foundation/profiles.h"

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
