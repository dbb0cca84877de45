#include "controls/frame.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A skin whose every pixel has its own colour, named by a letter row by row ("abc" / "def" / ...), so
// a painted frame reads back as the letters of the skin pixels it copied; '.' is the frame's colour.
constexpr TColor FrameColor = 0x102030;

QColor letterColour(char letter) {
    return QColor(40 + (letter - 'a') * 8, 200, 100);
}

TMyBitmap skinOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, letterColour(static_cast<char>('a' + y * width + x)));
    return TMyBitmap(image);
}

std::vector<std::string> lettersOf(const QImage& image, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == platform::toQColor(FrameColor))
                row += '.';
            else if (c.green() == 200 && c.blue() == 100)
                row += static_cast<char>('a' + (c.red() - 40) / 8);
            else
                row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> paintSkin(const TMyBitmap& skin, const TMargins& margins, int W, int H) {
    QImage canvas(W, H, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    PaintFrameSkin(painter, QRect(0, 0, W, H), W, H, skin, margins, FrameColor);
    painter.end();
    return lettersOf(canvas, W, H);
}

} // namespace

TEST(PaintFrameSkin, CutsTheSkinByItsMarginsAndTilesTheMiddle) {
    struct Case {
        const char* name;
        QSize skin; // empty: no skin
        TMargins margins;
        QSize frame;
        std::vector<std::string> expected;
    };
    // Margins "as wide as the skin" leave no middle tile: the middle takes the colour, and in the
    // middle rows the edges too. Margins the skin cannot hold are dropped, right and bottom first.
    const std::vector<Case> cases = {
        {"no margins", {3, 3}, {0, 0, 0, 0}, {5, 4}, {"abcab", "defde", "ghigh", "abcab"}},
        {"one-pixel middle", {3, 3}, {1, 1, 1, 1}, {5, 4}, {"abbbc", "deeef", "deeef", "ghhhi"}},
        {"two-pixel middle", {4, 3}, {1, 1, 1, 1}, {7, 4}, {"abcbcbd", "efgfgfh", "efgfgfh", "ijkjkjl"}},
        {"as wide as the skin", {3, 3}, {1, 1, 2, 1}, {6, 4}, {"a...bc", "d...ef", "d...ef", "g...hi"}},
        {"as high as the skin", {3, 3}, {1, 1, 1, 2}, {5, 5}, {"abbbc", ".....", ".....", "deeef", "ghhhi"}},
        {"wider than the skin", {3, 3}, {2, 2, 2, 2}, {5, 4}, {"abccc", "defff", "ghiii", "ghiii"}},
        {"each wider than the skin", {3, 3}, {4, 4, 4, 4}, {4, 4}, {"abca", "defd", "ghig", "abca"}},
        {"frame narrower than its margins", {5, 1}, {2, 0, 2, 0}, {3, 1}, {"ade"}},
        {"empty skin", {0, 0}, {1, 1, 1, 1}, {3, 2}, {"...", "..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMyBitmap skin = c.skin.isEmpty() ? TMyBitmap() : skinOf(c.skin.width(), c.skin.height());
        EXPECT_EQ(paintSkin(skin, c.margins, c.frame.width(), c.frame.height()), c.expected);
    }
}

TEST(PaintFrameSkin, APartialRepaintGivesThePixelsOfAFullOne) {
    // The main window's frame: a 39 x 39 skin with margins 8 on 474 x 66 pixels, so the middle tiles
    // have a period of 23.
    QImage pattern(39, 39, QImage::Format_RGB32);
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 39; ++x)
            pattern.setPixel(x, y, qRgb(x * 6, y * 6, (x * 7 + y * 3) % 256));
    const TMyBitmap skin(pattern);
    const TMargins margins(8, 8, 8, 8);
    QImage full(474, 66, QImage::Format_RGB32);
    {
        QPainter painter(&full);
        PaintFrameSkin(painter, full.rect(), 474, 66, skin, margins, clBlack);
    }
    EXPECT_EQ(full.pixel(8 + 23, 0), pattern.pixel(8, 0)); // the second tile of the top edge
    EXPECT_EQ(full.pixel(8 + 2 * 23 + 3, 8 + 23 + 5), pattern.pixel(11, 13)); // the centre
    EXPECT_EQ(full.pixel(473, 65), pattern.pixel(38, 38));                    // the bottom-right corner
    EXPECT_EQ(full.pixel(470, 3), pattern.pixel(35, 3));                      // the top-right corner

    for (const QRect clip : {QRect(100, 20, 37, 30), QRect(0, 60, 474, 6), QRect(465, 0, 9, 66)}) {
        QImage partial(474, 66, QImage::Format_RGB32);
        partial.fill(Qt::magenta);
        QPainter painter(&partial);
        PaintFrameSkin(painter, clip, 474, 66, skin, margins, clBlack);
        painter.end();
        EXPECT_EQ(partial.copy(clip), full.copy(clip));
        EXPECT_EQ(partial.pixelColor(clip.left() == 0 ? 473 : 0, clip.top() == 0 ? 65 : 0),
                  QColor(Qt::magenta))
            << "painted outside its clip";
    }
}

TEST(TFrame, PaintsWithTheSkinAndMarginsOfTheLastFrameOfItsModelChain) {
    TFrame first, second, third;
    first.Bitmap = skinOf(3, 3);
    first.FrameMargins.SetMargins(1, 1, 1, 1);
    second.Bitmap = skinOf(2, 2); // unused: its own model lends it the skin
    second.setModel(&first);
    third.setModel(&second);
    third.setColor(FrameColor);
    third.resize(5, 4);
    EXPECT_EQ(lettersOf(third.grab().toImage(), 5, 4),
              (std::vector<std::string>{"abbbc", "deeef", "deeef", "ghhhi"}));

    // A skin cut into the model later reaches every frame of the chain.
    first.Bitmap.setImage(skinOf(3, 3).image().mirrored(true, false));
    EXPECT_EQ(lettersOf(third.grab().toImage(), 5, 4)[0], "cbbba");

    // Leaving the model: the frame paints its own (empty) skin again.
    third.setModel(nullptr);
    EXPECT_EQ(lettersOf(third.grab().toImage(), 5, 4)[0], ".....");
    // A model that would close a loop is refused.
    first.setModel(&second);
    EXPECT_EQ(first.Model(), nullptr);
}

TEST(TFrame, ChangingTheModelsClientMarginsRealignsEveryDependant) {
    auto model = std::make_unique<TFrame>();
    TFrame dependant;
    dependant.resize(100, 50);
    auto* layout = new QVBoxLayout(&dependant);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget;
    layout->addWidget(child);
    dependant.setModel(model.get());
    dependant.show();
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(10, 10, 80, 30)); // the default margins of 10

    model->ClientMargins.SetMargins(4, 4, 1, 1);
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(4, 4, 95, 45));

    // A model that goes away leaves its dependants with their own margins and no dangling model.
    model.reset();
    QApplication::processEvents();
    EXPECT_EQ(dependant.Model(), nullptr);
    EXPECT_EQ(child->geometry(), QRect(10, 10, 80, 30));
}

TEST(TFrame, ADisabledFrameStrikesItsCaptionOut) {
    // Letters with gaps between them: only a strike-out line runs unbroken across the caption.
    auto hasUnbrokenInkRow = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            int run = 0, longest = 0;
            for (int x = 0; x < image.width(); ++x) {
                run = image.pixelColor(x, y) == QColor(Qt::white) ? 0 : run + 1;
                longest = std::max(longest, run);
            }
            if (longest > 30) return true;
        }
        return false;
    };
    TFrame frame;
    frame.resize(120, 30);
    frame.setColor(clWhite);
    frame.setCaption("i  i  i  i  i  i");
    EXPECT_FALSE(hasUnbrokenInkRow(frame.grab().toImage()));
    frame.setEnabled(false);
    EXPECT_TRUE(hasUnbrokenInkRow(frame.grab().toImage()));

    // The form translation writes the caption as a property, converted at the widget boundary.
    ASSERT_TRUE(frame.setProperty("Caption", QStringLiteral("Réglages")));
    EXPECT_EQ(frame.Caption(), "R\xE9glages");

    QDir().mkpath(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots"));
    frame.Bitmap = skinOf(3, 3);
    frame.FrameMargins.SetMargins(1, 1, 1, 1);
    frame.resize(200, 40);
    frame.grab().save(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots/TFrame.png"));
}
