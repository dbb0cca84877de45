/*
 * Checks which sound a request selects, how the sound images are held in memory, and that playing
 * copes with a missing or shortened file. chooseSound decides from Settings.Sound and Language
 * alone and returns an image number with a beep flag, so the table of cases plays nothing.
 * LoadSounds fills the shared SoundImages that FreeSounds empties again after each test.
 */
#include "foundation/sounds.h"

#include "foundation/core/globals.h"
#include "foundation/soundplayer.h"
#include "foundationfixture.h"
#include "tools/datagen/soundsynth.h"

#include <gtest/gtest.h>

namespace {

class SoundsTest : public FoundationTest {
protected:
    // This also runs after tests that loaded nothing or have already freed the images, so
    // FreeSounds must accept empty ones.
    void TearDown() override {
        FreeSounds();
        FoundationTest::TearDown();
    }
};

} // namespace

TEST_F(SoundsTest, TheSettingsDecideWhatARequestPlays) {
    struct Case {
        bool actif, beep;
        // One bit for each category, with category c at bit c - 1: 27 is 11011 in binary, so
        // category 3 is off while 2 and 5 are on.
        int digit;
        std::uint8_t language;
        // Adding 1000 to a sound number forces it: 1011 plays sound 11 although its category is
        // off. 1000 alone names no sound and gets the ordinary answer.
        int n, category;
        // 0 means that no sound is played.
        int image;
        bool beeps;
    } cases[] = {
        {true, false, 255, 1, 7, 4, 7, false},
        {true, false, 255, 1, 3, 0, 3, false},
        // Sound/Digit 27 has bit 2 clear: checker moves are silent, the other categories play.
        {true, false, 27, 1, 11, 3, 0, false},
        {true, false, 27, 1, 3, 2, 3, false},
        {true, false, 27, 1, 9, 5, 9, false},
        {true, false, 27, 1, 1011, 3, 11, false}, // forced
        // Sounds off: a beep instead when beeps are on, else silence; forced requests still play.
        {false, true, 255, 1, 3, 2, 0, true},
        {false, false, 255, 1, 3, 2, 0, false},
        {false, true, 255, 1, 1003, 2, 3, false},
        {false, true, 255, 1, 1000, 2, 0, true},
        // Sounds on but the category off: silence, no beep.
        {true, true, 0, 1, 3, 2, 0, false},
        // The spoken sounds in English; Spanish keeps the French ones.
        {true, false, 255, 2, 7, 4, 14, false},
        {true, false, 255, 2, 1, 1, 19, false},
        {true, false, 255, 2, 2, 1, 18, false},
        {true, false, 255, 2, 10, 5, 17, false},
        {true, false, 255, 2, 3, 2, 3, false},
        {true, false, 255, 2, 1006, 4, 13, false},
        {true, false, 255, 3, 7, 4, 7, false},
        // Numbers without an image.
        {true, false, 255, 1, 20, 0, 0, false},
        {true, false, 255, 1, -5, 0, 0, false},
        {true, false, 255, 1, 3, 40, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " category " << c.category << " digit " << c.digit
                                        << " language " << int(c.language));
        Settings.Sound.Actif = c.actif;
        Settings.Sound.Beep = c.beep;
        Settings.Sound.Digit = c.digit;
        Language = c.language;
        const foundation::SoundChoice choice = foundation::chooseSound(c.n, c.category);
        EXPECT_EQ(choice.image, c.image);
        EXPECT_EQ(choice.beep, c.beeps);
    }
}

TEST_F(SoundsTest, TheSoundsFileIsHeldInMemory) {
    writeAppData("SOUND.DAT", datagen::buildSoundFile());
    LoadSounds();
    // Sound numbers index SoundImages directly and start at 1.
    for (int n = 1; n <= core::SoundCount; ++n)
        EXPECT_EQ(SoundImages[static_cast<std::size_t>(n)], datagen::synthesiseSound(n)) << n;
    FreeSounds();
    EXPECT_TRUE(SoundImages[1].empty());
}

TEST_F(SoundsTest, WithoutTheFileOrAnOutputNothingPlaysAndTheProgramGoesOn) {
    // No file has been written yet, so the images stay empty. The play calls carry no expectation:
    // the test passes if they return.
    LoadSounds();
    EXPECT_TRUE(SoundImages[3].empty());
    PlaySoundEffect(3, 2, false);
    PlaySoundEffect(1009, 5, true);
    // A file cut to its first 1000 bytes must be survived as well.
    writeAppData("SOUND.DAT", datagen::buildSoundFile().substr(0, 1000));
    LoadSounds();
    PlaySoundEffect(1, 1, true);
    Settings.Sound.Actif = false;
    Settings.Sound.Beep = true;
    PlaySoundEffect(3, 2, false);
}

TEST_F(SoundsTest, ThePlayerComesBackFromASoundItCannotOrCanPlay) {
    const auto sound = core::parseWave(datagen::synthesiseSound(7));
    ASSERT_TRUE(sound);
    foundation::SoundPlayer player;
    player.play(*sound, true);
    player.play(*sound, false);
    player.play(*sound, true);
}
