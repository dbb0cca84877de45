#include "controls/effects.h"

#include "foundation/core/random.h"
#include "support/windowtexts.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const QRgb OldColour = qRgb(10, 20, 30);

// A new picture whose every pixel differs from the old colour and from its neighbours.
QImage newPicture(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(100 + x % 150, 50 + y % 200, 200));
    return image;
}

QImage solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

using Box = std::pair<int, int>; // (column, row), from 1

// The boxes an effect copies, read back from the rectangles it reports (boxes of width b).
std::vector<Box> boxesOf(std::uint8_t effect, const QImage& source, int b) {
    QImage dest = solid(source.width(), source.height(), OldColour);
    std::vector<Box> boxes;
    RunEffect(effect, source, dest, static_cast<std::uint8_t>(b), [&](const QRect& r) {
        boxes.push_back({r.x() / b + 1, r.y() / b + 1});
    });
    return boxes;
}

TEST(RunEffect, GridCountsTheExtraColumnAndRow) {
    // 469 x 61 pixels with boxes of 2: a grid of 470 x 62 pixels, 235 columns and 31 rows, all inside
    // the picture once clipped (the last ones a pixel wide).
    const QImage source = newPicture(469, 61);
    const std::vector<Box> boxes = boxesOf(1, source, 2);
    EXPECT_EQ(boxes.size(), 235u * 31u);
    EXPECT_EQ(boxes.back(), Box(235, 31));
}

// Every effect on a few grids: each step changes only pixels inside the picture, each changed pixel
// takes the new picture's value (ScreenDrip's falling bands excepted), the first step leaves the rest
// of the old picture alone, and the last leaves exactly the new picture.
TEST(RunEffect, EveryEffectGoesFromTheOldPictureToTheNew) {
    struct Grid {
        int w, h, b;
        std::set<int> incomplete; // effects whose pattern leaves boxes for the next repaint here
    };
    const Grid grids[] = {
        {15, 11, 2, {}},      // 8 x 6 boxes
        {40, 30, 4, {}},      // 11 x 8
        {9, 13, 3, {28, 30}}, // 4 x 5: a quarter and a half of 5 rows round down to 1 and 2
    };
    const int margin = 3; // the destination reaches past the picture on the right and bottom
    const QRgb outside = qRgb(1, 2, 3);
    for (const Grid& g : grids) {
        const QImage source = newPicture(g.w, g.h);
        for (int effect = 0; effect < EffectCount; ++effect) {
            SCOPED_TRACE(std::to_string(g.w) + "x" + std::to_string(g.h) + " effect " +
                         std::to_string(effect));
            PlatformRandom.setSeed(77);
            QImage dest = solid(g.w + margin, g.h + margin, outside);
            QPainter(&dest).fillRect(source.rect(), OldColour);
            int steps = 0;
            bool clean = true;
            RunEffect(static_cast<std::uint8_t>(effect), source, dest, static_cast<std::uint8_t>(g.b),
                      [&](const QRect& changed) {
                          ++steps;
                          if (!clean) return;
                          for (int y = 0; y < dest.height(); ++y)
                              for (int x = 0; x < dest.width(); ++x) {
                                  const QRgb now = dest.pixel(x, y);
                                  const bool inPicture = source.rect().contains(x, y);
                                  bool ok = inPicture ? (now == OldColour || effect == 37 ||
                                                         now == source.pixel(x, y))
                                                      : now == outside;
                                  if (steps == 1 && inPicture && !changed.contains(x, y))
                                      ok = ok && now == OldColour;
                                  if (!ok) {
                                      ADD_FAILURE() << "step " << steps << " pixel " << x << "," << y;
                                      clean = false;
                                      return;
                                  }
                              }
                      });
            EXPECT_GT(steps, 0);
            if (g.incomplete.count(effect) != 0) continue;
            EXPECT_EQ(dest.copy(source.rect()), source);
        }
    }
}

TEST(RunEffect, CharacteristicOrders) {
    // 7 x 5 pixels with boxes of 2: 4 columns and 3 rows, worked out by hand from each pattern.
    const QImage source = newPicture(7, 5);
    struct Case {
        std::uint8_t effect;
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        {5, // half(4) = 2: columns 1, 4, 2, 3, 3, 2
         {{1, 1},
          {1, 2},
          {1, 3},
          {4, 1},
          {4, 2},
          {4, 3},
          {2, 1},
          {2, 2},
          {2, 3},
          {3, 1},
          {3, 2},
          {3, 3},
          {3, 1},
          {3, 2},
          {3, 3},
          {2, 1},
          {2, 2},
          {2, 3}}},
        {9, {{1, 1}, {4, 2}, {1, 3}, {2, 1}, {3, 2}, {2, 3}, {3, 1}, {2, 2}, {3, 3}, {4, 1}, {1, 2}, {4, 3}}},
        {18,
         {{1, 1}, {2, 1}, {1, 2}, {3, 1}, {2, 2}, {1, 3}, {4, 1}, {3, 2}, {2, 3}, {4, 2}, {3, 3}, {4, 3}}},
        {22, // the lines of 18 and of 21 by turns
         {{1, 1}, {4, 3}, {2, 1}, {1, 2}, {4, 2}, {3, 3}, {3, 1}, {2, 2}, {1, 3}, {4, 1}, {3, 2}, {2, 3},
          {4, 1}, {3, 2}, {2, 3}, {3, 1}, {2, 2}, {1, 3}, {4, 2}, {3, 3}, {2, 1}, {1, 2}, {4, 3}, {1, 1}}},
        {26,                              // a = 2, b = 2; four steps of the four quadrant lines
         {{1, 1}, {4, 3}, {4, 1}, {1, 3}, //
          {2, 1}, {1, 2}, {4, 2}, {3, 3}, {3, 1}, {4, 2}, {1, 2}, {2, 3}, //
          {2, 2}, {3, 2}, {2, 3}, {2, 1}, {3, 2}, {4, 3}, {2, 2}, {3, 3}, //
          {2, 2}, {2, 2}, {2, 2}, {3, 3}, {3, 2}, {4, 3}}},
        {36,
         {{1, 1},
          {3, 1},
          {1, 2},
          {2, 2},
          {4, 2},
          {1, 3},
          {3, 3},
          {2, 1},
          {4, 1},
          {1, 2},
          {3, 2},
          {2, 3},
          {4, 3}}},
        {38,
         {{2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {4, 3}, {1, 2}, {4, 2}, {1, 1}, {4, 1}}},
        {39, // one turn round the edge, then the inner row
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 3}, {3, 3}, {2, 3},
          {1, 3}, {1, 3}, {1, 2}, {1, 1}, {2, 2}, {3, 2}, {3, 2}, {3, 2}, {2, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        EXPECT_EQ(boxesOf(c.effect, source, 2), c.boxes);
    }
}

TEST(RunEffect, UnfinishedPatternsLeaveTheirBoxesForTheNextRepaint) {
    struct Case {
        std::uint8_t effect;
        int w, h;
        QRect untouched; // pixels still old at the end
    };
    const Case cases[] = {
        // 5 x 7 boxes: the swirl stops when its sides meet in column 3, rows 3 to 5 unseen.
        {39, 9, 13, QRect(4, 4, 2, 6)},
        // 5 columns: quarter(5) = 1, so four stripes of one column; column 5 (x = 8) waits.
        {27, 9, 5, QRect(8, 0, 1, 5)},
        {28, 5, 9, QRect(0, 8, 5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        const QImage source = newPicture(c.w, c.h);
        QImage dest = solid(c.w, c.h, OldColour);
        RunEffect(c.effect, source, dest, 2);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(dest.pixel(x, y), c.untouched.contains(x, y) ? OldColour : source.pixel(x, y))
                    << x << "," << y;
    }
}

TEST(RunEffect, ScreenDripLetsEachBandFallFromTheTop) {
    // 7 x 5 with boxes of 2: bands at y 0-1, 2-3 and 4 (the last one pixel high inside the picture).
    const QImage source = newPicture(7, 5);
    QImage dest = solid(7, 5, OldColour);
    std::vector<int> tops;
    QImage afterTwo;
    RunEffect(37, source, dest, 2, [&](const QRect& r) {
        tops.push_back(r.y());
        if (tops.size() == 2) afterTwo = dest.copy();
    });
    EXPECT_EQ(tops, (std::vector<int>{0, 2, 4, 0, 2, 0}));
    // The last band, stretched, has fallen through the first two bands; its own place is still old.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(afterTwo.pixel(x, y), y < 4 ? source.pixel(x, 4) : OldColour) << x << "," << y;
    EXPECT_EQ(dest, source);
}

TEST(RunEffect, BlindsCopyOnePixelLinesAcrossTheGrid) {
    const QImage source = newPicture(5, 4);
    QImage dest = solid(5, 4, OldColour);
    std::vector<QRect> lines;
    RunEffect(15, source, dest, 2, [&](const QRect& r) { lines.push_back(r); });
    // Lines y = 0, 2, 4 then 1, 3, 5 of the 6 x 5 grid; those at y 4 and 5 lie outside the picture.
    EXPECT_EQ(lines, (std::vector<QRect>{QRect(0, 0, 5, 1), QRect(0, 2, 5, 1), QRect(0, 1, 5, 1),
                                         QRect(0, 3, 5, 1)}));
}

TEST(RunEffect, RandomEffectsRevealEveryBoxOnceWithCoarserBoxesOnLargePictures) {
    PlatformRandom.setSeed(1234);
    // 300 x 300 with boxes of 1 is 301 x 301 boxes, too many: boxes of 4 give 76 x 76, the last ones
    // outside the picture, so 75 x 75 boxes of 4 x 4.
    const QImage source = newPicture(300, 300);
    QImage dest = solid(300, 300, OldColour);
    std::set<std::pair<int, int>> seen;
    bool allFourSquare = true;
    RunEffect(35, source, dest, 1, [&](const QRect& r) {
        seen.insert({r.x(), r.y()});
        allFourSquare = allFourSquare && r.size() == QSize(4, 4);
    });
    EXPECT_EQ(seen.size(), 75u * 75u);
    EXPECT_TRUE(allFourSquare);
    EXPECT_EQ(dest, source);

    // Random lines on 7 x 5: 4 columns of 3 boxes and 3 rows of 4, each revealed once.
    const QImage small = newPicture(7, 5);
    EXPECT_EQ(boxesOf(34, small, 2).size(), 4u * 3u + 3u * 4u);
}

TEST(RunEffect, WindowMessagesRunBetweenBoxesExceptInBlindsAndDrip) {
    const QImage source = newPicture(7, 5);
    struct Case {
        std::uint8_t effect;
        bool pumps;
    };
    for (const Case& c : {Case{1, true}, Case{38, true}, Case{15, false}, Case{17, false}, Case{37, false}}) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        QImage dest = solid(7, 5, OldColour);
        bool delivered = false;
        int deliveredAtStep = -1, steps = 0;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
        RunEffect(c.effect, source, dest, 2, [&](const QRect&) {
            ++steps;
            if (delivered && deliveredAtStep < 0) deliveredAtStep = steps;
        });
        EXPECT_EQ(delivered, c.pumps);
        if (c.pumps) {
            EXPECT_EQ(deliveredAtStep, 2); // right after the first box
        }
        QCoreApplication::processEvents();
    }
}

TEST(RunEffect, OddInputsCopyNothingOutsideOrCrash) {
    const QImage source = newPicture(6, 4);
    // A box width of 0 counts as 1; effects above 41 do nothing; a null picture is left alone.
    QImage dest = solid(6, 4, OldColour);
    RunEffect(3, source, dest, 0);
    EXPECT_EQ(dest, source);
    dest = solid(6, 4, OldColour);
    RunEffect(42, source, dest, 2);
    EXPECT_EQ(dest, solid(6, 4, OldColour));
    QImage null;
    RunEffect(1, source, null, 2);
    EXPECT_TRUE(null.isNull());
    // A smaller destination takes only what fits; a one-bit one is made 32-bit first.
    QImage smaller = solid(3, 2, OldColour);
    RunEffect(35, source, smaller, 1);
    EXPECT_EQ(smaller, source.copy(0, 0, 3, 2));
    QImage mono(6, 4, QImage::Format_Mono);
    mono.fill(0);
    RunEffect(1, source, mono, 2);
    EXPECT_EQ(mono.convertToFormat(QImage::Format_ARGB32), source);
    // A picture replaced by a smaller one while the reveal runs is written only where it still reaches.
    QImage replaced = solid(6, 4, OldColour);
    RunEffect(3, source, replaced, 1, [&](const QRect&) {
        if (replaced.width() == 6) replaced = solid(2, 1, OldColour);
    });
    ASSERT_EQ(replaced.size(), QSize(2, 1));
    EXPECT_EQ(replaced.pixel(0, 0), OldColour); // its first box went to the picture it replaced
    EXPECT_EQ(replaced.pixel(1, 0), source.pixel(1, 0));
}

TEST(EffectFromName, ReadsNumbersAndNames) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"38", 38},
        {"+5", 5},
        {"42", 0},
        {"300", 0}, // 300 modulo 256 is 44
        {"297", 41},
        {"1+2", 0}, // not a number
        {"99999999999", 0},
        {"Spray", 38},
        {"spray", 38},
        {"DoubleDiag-TL-BR", 22}, // the name of 18 occurs in it too: the later entry wins
        {"HorzDoublePass2", 13},
        {"effect=VertSnake!", 41},
        {"Sparkle", 0},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(EffectFromName(text), number) << text;
}

TEST(EffectFromName, TwoHundredFiftyFivePicksAnEffect) {
    PlatformRandom.setSeed(5);
    std::set<int> picked;
    for (int k = 0; k < 400; ++k) {
        const int n = EffectFromName("255");
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 41);
        picked.insert(n);
    }
    EXPECT_EQ(picked.size(), 41u);
    const int wrapped = EffectFromName("-1"); // a byte's 255 too
    EXPECT_GE(wrapped, 1);
    EXPECT_LE(wrapped, 41);
}

TEST(RunEffect, ScreenshotsOfEffectsMidWay) {
    // An old picture of dark stripes and a new one of colour bands with a caption.
    const QSize size(240, 120);
    QImage old(size, QImage::Format_ARGB32);
    old.fill(qRgb(30, 30, 60));
    {
        QPainter p(&old);
        for (int y = 0; y < size.height(); y += 12)
            p.fillRect(0, y, size.width(), 6, qRgb(50, 50, 90));
    }
    QImage picture(size, QImage::Format_ARGB32);
    {
        QPainter p(&picture);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(250, 200, 40));
        gradient.setColorAt(1, QColor(220, 40, 90));
        p.fillRect(picture.rect(), gradient);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(28);
        p.setFont(font);
        p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Brevalune"));
    }
    for (std::uint8_t effect : {18, 26, 31, 36, 37, 38, 39}) {
        QImage counting = old;
        int total = 0;
        RunEffect(effect, picture, counting, 8, [&](const QRect&) { ++total; });
        QImage dest = old;
        QImage midway;
        int step = 0;
        RunEffect(effect, picture, dest, 8, [&](const QRect&) {
            if (++step == total / 2) midway = dest.copy();
        });
        ASSERT_FALSE(midway.isNull());
        EXPECT_NE(midway, old);
        EXPECT_NE(midway, picture);
        EXPECT_TRUE(
            testsupport::saveScreenshot(midway, "effect_" + std::string(EffectNames[effect]) + "_midway"));
    }
}

} // namespace
