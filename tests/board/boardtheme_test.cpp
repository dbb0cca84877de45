/*
 * Checks how a theme's description and its picture archive are read, applied and refused. Made-up
 * descriptions, whose values mostly equal their own number, show which value ends up in which
 * global. The generated archives are copied to a temporary DATA folder and cut into sprites, whose
 * sizes must fit the geometry applied just before. Damaged copies must make CheckTheme return a
 * reason; nullopt means that the theme can be used. Applying a description overwrites global
 * geometry, so the tests that do it put the built-in values back.
 */
#include "board/boardgeometry.h"
#include "board/boardsprites.h"
#include "board/themearchive.h"
#include "board/themechoice.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "support/globalsfixture.h"
#include "themedata.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A description with the 4 header lines and the 55 values 1, 2, .. 55 (value 4, the checker size, 30),
// each followed by a comment.
std::string description(int lines = 59) {
    std::ostringstream text;
    text << "256\r\n800\r\nPlateau\r\nBoard\r\n";
    for (int value = 1; value <= 55 && value + 4 <= lines; ++value)
        text << (value == 4 ? 30 : value == 42 ? 10 : value) << "  value " << value << "\r\n";
    return text.str();
}

// Lines count from 1, and a number past the end changes nothing. Splitting at the line feed leaves
// the carriage return on the other lines, while the replaced line ends in a plain line feed.
std::string withLine(std::string text, int line, const std::string& replacement) {
    std::istringstream in(text);
    std::ostringstream out;
    std::string current;
    for (int n = 1; std::getline(in, current); ++n)
        out << (n == line ? replacement : current) << "\n";
    return out.str();
}

class ThemeTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        ResetBoardGeometry();
        m_dir = testsupport::makeTempDir("brevalune-themes");
        // The theme code looks for DATA below AppDir, so a test can damage these copies without
        // touching the build's own files.
        AppDir = m_dir;
        core::ensureDirectory(m_dir + "DATA");
        for (const char* name : {"1.dat", "2.dat", "B1.dat", "B2.dat"})
            core::writeFileAtomic(m_dir + "DATA/" + name,
                                  core::readFile(testsupport::buildDataDir() + name).value_or(""));
    }
    void TearDown() override {
        testsupport::removeTree(m_dir);
        ResetBoardGeometry();
        GlobalStateTest::TearDown();
    }
    std::string m_dir;

    // A theme's sprites, cut from its archive, and the width of its board picture.
    struct CutTheme {
        BoardSprites sprites;
        TMyBitmap skin{1, 1};
        ThemeArchive archive; // left after its last record
        int boardWidth = 0;
    };
    // Applies the theme's description and cuts every sprite of its archive.
    static void cutAllSprites(char theme, CutTheme& cut) {
        // A missing file becomes empty text, which the parser refuses, so the next check stops
        // there. An ASSERT leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const auto parsed = ParseThemeDescription(core::readFile(ThemeDescriptionPath(theme)).value_or(""));
        ASSERT_TRUE(std::holds_alternative<ThemeDescription>(parsed));
        // Must come before the cutting, which takes its rectangles from the geometry set here.
        ApplyThemeDescription(std::get<ThemeDescription>(parsed));
        ASSERT_TRUE(cut.archive.open(ThemeArchivePath(theme)));
        // The archive is read from front to back, so the first two records are read as well
        // although no sprites are cut from them. Record 1 is the board picture, and sprites start
        // at record 2.
        for (int number = 0; number < ThemeBitmapCount; ++number) {
            TMyBitmap bitmap;
            ASSERT_EQ(cut.archive.readBitmap(bitmap), std::nullopt);
            if (number == 1) cut.boardWidth = bitmap.Width();
            if (number >= 2) {
                ASSERT_EQ(CutThemeSprites(number, bitmap, CurrentSpriteGeometry(), cut.sprites, cut.skin),
                          std::nullopt);
            }
        }
    }
};

} // namespace

TEST(ThemeDescription, AllValuesAreReadAndValue44HasNoEffect) {
    const auto parsed = ParseThemeDescription(withLine(description(), 48, "99 the old button size"));
    ASSERT_TRUE(std::holds_alternative<ThemeDescription>(parsed));
    const ThemeDescription& theme = std::get<ThemeDescription>(parsed);
    EXPECT_EQ(theme.minColours, 256);
    EXPECT_EQ(theme.nameEnglish, "Board");
    ApplyThemeDescription(theme);
    EXPECT_EQ(BoardOffsetX, 1);
    EXPECT_EQ(CheckerSize, 30);
    EXPECT_EQ(CheckerSizeLess1, 29);
    EXPECT_EQ(DieX[1][1], 13);
    EXPECT_EQ(DieX[2][2], 16);
    EXPECT_EQ(DieY[2][1], 19);
    EXPECT_EQ(CubeX[0], 29);
    EXPECT_EQ(CubeY[2], 34);
    EXPECT_EQ(TrayY[2], 41);
    EXPECT_EQ(ButtonLeft, 45);
    EXPECT_EQ(ButtonSize, 47); // value 47, whatever value 44 says
    EXPECT_EQ(MirrorWidth, 50);
    EXPECT_EQ(ChatRect.Left, 51);
    // The file gives a corner and a size, while the rectangle stores edges: 51 + 53 = 104 on the
    // right and 52 + 54 = 106 at the bottom.
    EXPECT_EQ(ChatRect.Right, 51 + 53);
    EXPECT_EQ(ChatRect.Bottom, 52 + 54);
    EXPECT_EQ(LabelOffsetY, 55);
    // This test has no fixture to restore the geometry, so it does so itself and checks two of the
    // built-in values.
    ResetBoardGeometry();
    EXPECT_EQ(WindowClientHeight, 480);
    EXPECT_EQ(ButtonTop, 65);
}

TEST(ThemeDescription, DamagedFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"a line short", description(58)},
        {"a value that is not a number", withLine(description(), 20, "twelve")},
        {"a checker too big for its bitmaps", withLine(description(), 8, "38")},
        {"a 16-bit value out of range", withLine(description(), 17, "70000")},
        {"a negative size", withLine(description(), 6, "-5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = ParseThemeDescription(c.text);
        // The result holds either a description or a text; the text is the reason for the refusal
        // and must not be empty.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_FALSE(std::get<std::string>(parsed).empty());
    }
    // The counterpart to the cases above: leading blanks and a plus sign are accepted.
    EXPECT_TRUE(
        std::holds_alternative<ThemeDescription>(ParseThemeDescription(withLine(description(), 9, "  +5"))));
}

TEST(ThemeChoice, TheScreenChoosesTheThemeAndTheFallbackIsTheOtherStandardOne) {
    // The arguments are the number of colours and the screen width. With 16 colours the width does
    // not matter; otherwise 640 still gives theme 2 and 641 gives theme 1.
    EXPECT_EQ(AutomaticThemeChar(256, 640), '2');
    EXPECT_EQ(AutomaticThemeChar(16, 640), '4');
    EXPECT_EQ(AutomaticThemeChar(16, 1920), '4');
    EXPECT_EQ(AutomaticThemeChar(16777216, 641), '1');
    EXPECT_EQ(FallbackThemeChar('2'), '1');
    EXPECT_EQ(FallbackThemeChar('1'), '2');
    // Any theme but 2 falls back to 2, including one that is not a standard theme.
    EXPECT_EQ(FallbackThemeChar('4'), '2');
}

TEST_F(ThemeTest, TheGeneratedThemesCanBeUsed) {
    EXPECT_EQ(CheckTheme('1'), std::nullopt);
    EXPECT_EQ(CheckTheme('2'), std::nullopt);
    // SetUp copies no files for theme 3.
    EXPECT_NE(CheckTheme('3'), std::nullopt);
}

TEST_F(ThemeTest, EverySpriteHasItsRectanglesSize) {
    for (const char theme : {'1', '2'}) {
        SCOPED_TRACE(theme);
        CutTheme cut;
        ASSERT_NO_FATAL_FAILURE(cutAllSprites(theme, cut));
        // The picture is wider than the 800 pixels of the board by the theme's own offset.
        EXPECT_EQ(cut.boardWidth, BoardOffsetX + 800);
        const BoardSprites& sprites = cut.sprites;
        TMyBitmap& skin = cut.skin;
        ThemeArchive& archive = cut.archive;
        const auto size = [](const TMyBitmap& b) { return std::make_pair(b.Width(), b.Height()); };
        const auto square = [](int n) { return std::make_pair(n, n); };
        for (int side = 1; side <= 2; ++side) {
            EXPECT_EQ(size(sprites.DieFaces[side][1]), square(58));
            EXPECT_EQ(size(sprites.DieFaces[side][2]), square(58));
            EXPECT_EQ(size(sprites.DieMarkers[side]), std::make_pair(20, 30));
            EXPECT_EQ(size(sprites.MarkerMasks[side]), std::make_pair(20, 30));
            EXPECT_EQ(size(sprites.Pips[side]), square(12));
        }
        for (int button = 1; button <= 9; ++button) {
            EXPECT_EQ(size(sprites.ButtonPictures[0][button]), square(ButtonSize));
            EXPECT_EQ(size(sprites.ButtonPictures[1][button]), square(ButtonSize));
        }
        for (int face = 1; face <= 8; ++face)
            EXPECT_EQ(size(sprites.CubeFaces[face]), square(26));
        for (int record = 1; record <= 30; ++record)
            EXPECT_EQ(size(sprites.Checkers[record]), square(CheckerSize));
        // Slices are one pixel narrower than a checker and two lower than the step between them,
        // which leaves a gap between neighbours in the tray.
        EXPECT_EQ(size(sprites.Checkers[31]), std::make_pair(CheckerSize - 1, SliceHeight - 2));
        EXPECT_EQ(size(sprites.Checkers[32]), std::make_pair(CheckerSize - 1, SliceHeight - 2));
        EXPECT_EQ(size(skin), square(39));
        EXPECT_EQ(size(sprites.DestinationMarker), square(10));
        EXPECT_EQ(size(sprites.PanelPicture), std::make_pair(64, 44));
        EXPECT_EQ(size(sprites.PanelMask), std::make_pair(64, 44));
        EXPECT_EQ(size(sprites.Cup), std::make_pair(87, 118));
        EXPECT_EQ(size(sprites.CupMask), std::make_pair(87, 118));
        EXPECT_EQ(size(sprites.DieMask), square(58));
        EXPECT_EQ(size(sprites.CheckerMask), square(CheckerSize));
        EXPECT_EQ(size(sprites.SliceMask), std::make_pair(CheckerSize - 1, SliceHeight - 2));
        EXPECT_EQ(size(sprites.PipMask), square(12));
        EXPECT_EQ(size(sprites.CubeMask), square(26));
        // The masks are black and white only, and every checker is opaque in its middle.
        EXPECT_EQ(sprites.CheckerMask.image().pixel(CheckerSize / 2, CheckerSize / 2), 0xFF000000u);
        EXPECT_EQ(sprites.CheckerMask.image().pixel(0, 0), 0xFFFFFFFFu);
        // cutAllSprites has read every record, so one more read must report an error instead of a
        // picture.
        EXPECT_NE(archive.readBitmap(skin), std::nullopt); // there is no eighth record
    }
}

TEST_F(ThemeTest, ADamagedArchiveIsRefusedAtEveryCut) {
    const std::string whole = core::readFile(m_dir + "DATA/B2.dat").value_or("");
    // Makes sure that the fixed cuts at 3 and 200 fall inside the file and before its middle.
    ASSERT_GT(whole.size(), 1000u);
    // Cut short at a few places: in a count, inside the first picture, inside the masks.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{3}, std::size_t{200}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        core::writeFileAtomic(m_dir + "DATA/B2.dat", whole.substr(0, length));
        EXPECT_NE(CheckTheme('2'), std::nullopt);
    }
    // A record whose bytes are not a picture, and a count far past the end.
    std::string broken = whole;
    // The first four bytes are the record's length, so byte 4 is the first one of the picture.
    broken[4] = 'X';
    core::writeFileAtomic(m_dir + "DATA/B2.dat", broken);
    EXPECT_NE(CheckTheme('2'), std::nullopt);
    broken = whole;
    // Byte 3 is the highest byte of the length, so 7F there asks for more than two thousand
    // million bytes. The copy is taken anew first, so that the length is the only damage.
    broken[3] = '\x7F';
    core::writeFileAtomic(m_dir + "DATA/B2.dat", broken);
    EXPECT_NE(CheckTheme('2'), std::nullopt);
}

TEST_F(ThemeTest, AShortDescriptionMakesTheThemeUnusable) {
    const std::string text = core::readFile(m_dir + "DATA/1.dat").value_or("");
    // Half the text ends well before the last value, as in the case of the missing line above, but
    // here the whole check of a theme has to notice it.
    core::writeFileAtomic(m_dir + "DATA/1.dat", text.substr(0, text.size() / 2));
    EXPECT_NE(CheckTheme('1'), std::nullopt);
}

// Where the mask lets a light checker through, its picture is the checker itself, never the dark
// colour the outermost half-covered pixels are blended with (that shows as marks at the disc's edges).
TEST_F(ThemeTest, TheCheckerMaskShowsNoEdgeColour) {
    for (const char theme : {'1', '2'}) {
        SCOPED_TRACE(theme);
        CutTheme cut;
        ASSERT_NO_FATAL_FAILURE(cutAllSprites(theme, cut));
        const QImage mask = cut.sprites.CheckerMask.image();
        const QImage light = cut.sprites.Checkers[1].image();
        int shown = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                // Pixels the mask hides may hold the dark edge colour, so only the opaque ones are
                // judged.
                if (mask.pixel(x, y) != 0xFF000000u) continue;
                ++shown;
                EXPECT_GE(qGray(light.pixel(x, y)), 0x58) << "at " << x << "," << y;
            }
        // Keeps the test from passing on a mask that shows next to nothing. A full disc fills
        // about 78 percent of its square, so for size 30 some 700 pixels are expected and 450 must
        // be exceeded.
        EXPECT_GT(shown, CheckerSize * CheckerSize / 2);
    }
}
