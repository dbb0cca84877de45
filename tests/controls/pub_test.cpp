#include "controls/pub.h"

#include <QDir>
#include <QFontDatabase>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program's dot-matrix face from the build's DATA: dots of one pixel on a 2-pixel grid, the unlit
// glyph two columns wide; "-" lights the five dots of grid row 4 (pixel row 8).
class PubTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_GE(QFontDatabase::addApplicationFont(QStringLiteral(BREVALUNE_BUILD_DIR "/DATA/FONT.DAT")), 0);
    }

    // The picture as letters: 'o' an unlit dot, '#' a lit one, '.' the background, '?' anything else.
    static std::vector<std::string> lettersOf(TPub& pub) {
        const QImage image = pub.Picture();
        std::vector<std::string> rows;
        for (int y = 0; y < image.height(); ++y) {
            std::string row;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                row += c == platform::toQColor(pub.PointColor())  ? 'o'
                       : c == platform::toQColor(pub.TextColor()) ? '#'
                       : c == platform::toQColor(pub.BkColor())   ? '.'
                                                                  : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The picture with every row but the given ones left out.
    static std::vector<std::string> rowsOf(TPub& pub, std::initializer_list<int> rows) {
        const std::vector<std::string> all = lettersOf(pub);
        std::vector<std::string> picked;
        for (int row : rows)
            picked.push_back(all[static_cast<std::size_t>(row)]);
        return picked;
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            pub.TimerTick();
    }

    TPub pub;
};

} // namespace

TEST_F(PubTest, AMessageScrollsInHoldsASecondAndTheStaticTextComesBack) {
    pub.ShowText("HELLO");
    struct Expected {
        int ticksBefore;
        int offset;
        bool scrolling;
        std::string shown;
        int interval;
        bool active;
    };
    const std::vector<Expected> steps = {
        {0, 0, true, "", 50, true},      {1, 2, true, "", 50, true},
        {8, 18, true, "", 50, true},     {1, 20, false, "HELLO", 1000, true}, // in: the hold begins
        {1, 2, true, "HELLO", 50, true}, // the hold ends: the (empty) static text scrolls back
        {9, 20, false, "", 1000, true},  // back: one more hold
        {1, 20, false, "", 1000, false}, // nothing else to show: the timer stops
    };
    for (const Expected& e : steps) {
        ticks(e.ticksBefore);
        SCOPED_TRACE("offset " + std::to_string(e.offset) + " shown " + e.shown);
        EXPECT_EQ(pub.Offset(), e.offset);
        EXPECT_EQ(pub.Scrolling(), e.scrolling);
        EXPECT_EQ(pub.ShownText(), e.shown);
        EXPECT_EQ(pub.Timer()->interval(), e.interval);
        EXPECT_EQ(pub.Timer()->isActive(), e.active);
    }
}

TEST_F(PubTest, ANewStaticTextWaitsForAMessageScrollingInButNotForItsHold) {
    pub.setStaticText("A");
    ticks(10);
    ASSERT_EQ(pub.ShownText(), "A");
    pub.setStaticText("A"); // the same text: nothing happens
    EXPECT_FALSE(pub.Scrolling());
    EXPECT_EQ(pub.Timer()->interval(), 1000);

    pub.ShowText("news");
    ticks(3);
    pub.setStaticText("B"); // the message goes on from where it was
    EXPECT_EQ(pub.IncomingText(), "news");
    EXPECT_EQ(pub.Offset(), 6);
    ticks(7);
    EXPECT_EQ(pub.ShownText(), "news");
    ticks(1); // the end of the hold brings the new static text
    EXPECT_EQ(pub.IncomingText(), "B");
    EXPECT_EQ(pub.Offset(), 2);
    ticks(9);
    EXPECT_EQ(pub.ShownText(), "B");

    pub.ShowText("more");
    ticks(10);
    pub.setStaticText("C"); // during the hold: at once
    EXPECT_TRUE(pub.Scrolling());
    EXPECT_EQ(pub.IncomingText(), "C");
    EXPECT_EQ(pub.Offset(), 0);
    ticks(4);
    pub.ShowText("flash"); // while the static text comes back: the message starts over at once
    EXPECT_EQ(pub.IncomingText(), "flash");
    EXPECT_EQ(pub.Offset(), 0);
    ticks(10);
    EXPECT_EQ(pub.StaticText(), "C");
    EXPECT_EQ(pub.ShownText(), "flash");
}

TEST_F(PubTest, DrawsTheLitTextOverTheUnlitDotsAsItScrolls) {
    pub.resize(12, 16);
    const std::string unlit = "o.o.o.o.o.o.";
    const std::string blank = "............";
    EXPECT_EQ(rowsOf(pub, {0, 1, 8, 14, 15}), (std::vector<std::string>{unlit, blank, unlit, unlit, blank}));

    pub.ShowText("-");
    ticks(7); // 14 pixels up: the dash's row 8 comes in at 8 + 20 - 14
    EXPECT_EQ(rowsOf(pub, {8, 14}), (std::vector<std::string>{unlit, "#.#.#.#.#.o."}));
    ticks(3); // in place, through its hold
    EXPECT_EQ(rowsOf(pub, {8, 14}), (std::vector<std::string>{"#.#.#.#.#.o.", unlit}));
    ticks(4); // the empty static text comes back: the dash leaves at the top
    EXPECT_EQ(rowsOf(pub, {0, 8}), (std::vector<std::string>{"#.#.#.#.#.o.", unlit}));
    ticks(6);
    EXPECT_EQ(rowsOf(pub, {0, 8}), (std::vector<std::string>{unlit, unlit}));

    // A new background rebuilds the picture in it.
    pub.setBkColor(clNavy);
    EXPECT_EQ(rowsOf(pub, {1, 8}), (std::vector<std::string>{blank, unlit}));
    EXPECT_EQ(pub.Picture().pixelColor(1, 1), platform::toQColor(clNavy));

    QDir().mkpath(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots"));
    TPub news;
    news.resize(300, 16);
    news.setBkColor(clBlack);
    news.setStaticText("Brevalune: 12 joueurs, 3 matchs");
    news.ShowText("Brevalune: 12 joueurs, 3 matchs"); // straight to the end of its scroll
    for (int i = 0; i < 10; ++i)
        news.TimerTick();
    news.Picture().save(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots/TPub.png"));
}

TEST_F(PubTest, TheUnlitRowHasADotEveryFourPixelsUpTo200) {
    struct Case {
        int width;
        int dots;
    };
    for (const Case c : {Case{677, 170}, Case{12, 4}, Case{2000, 200}}) {
        pub.resize(c.width, 16);
        pub.Picture();
        EXPECT_EQ(pub.DotCount(), c.dots) << c.width << " pixels";
    }
}
