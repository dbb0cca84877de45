// The image control and its picture library: pictures of each type shown whole, animations decoded
// chunk by chunk by the timer and started over, the first paint's transition, and pictures that are
// missing, truncated or declare more pixels than a banner may have.

#include "controls/gfimage.h"
#include "support/eventwait.h"
#include "tools/bannergen/gifwriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Both the palette written into the test GIFs and the table the expected colours are read from, so
// a colour number in a test means the same on both sides. Valid numbers are 0 to 3.
const std::vector<std::array<std::uint8_t, 3>> Colours = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 0}};

// An animation of one plain colour per frame.
std::string animatedGif(int width, int height, const std::vector<int>& colours, int delayMs = 0) {
    // Each entry of `colours` becomes one frame of width * height bytes, all holding that palette
    // index: {0, 1, 2} at 6 x 6 gives three frames of 36 bytes, red, green and blue. The same
    // delay applies to each frame.
    bannergen::GifPicture picture;
    picture.width = width;
    picture.height = height;
    picture.palette = Colours;
    for (const int colour : colours)
        picture.frames.push_back({std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                                            static_cast<std::uint8_t>(colour)),
                                  delayMs});
    // The file is returned as bytes rather than saved, so a test can patch its header or cut it
    // short before writing it.
    return bannergen::writeGif(picture);
}

// qRgb sets alpha to 255, which is why shownAt forces its pixel opaque before the two are
// compared.
QRgb rgbOf(int colour) {
    const auto& c = Colours[static_cast<std::size_t>(colour)];
    return qRgb(c[0], c[1], c[2]);
}

class GFimageTest : public ::testing::Test {
protected:
    // The length comes from bytes.size(), so zero bytes inside a picture are kept. The file is
    // closed when `file` goes out of scope, so its content is complete before a control opens the
    // returned path.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = m_dir.path().toStdString() + "/" + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    std::string save(const std::string& name, const QImage& image, const char* format) {
        const std::string path = m_dir.path().toStdString() + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), format));
        return path;
    }
    // Alpha is overwritten here, so this can't tell a transparent pixel from an opaque one; checks
    // for transparency read Shown() directly.
    static QRgb shownAt(TGFimage& control, int x, int y) { return control.Shown().pixel(x, y) | 0xFF000000u; }

    // Ticks the decode timer until `done` holds; false after many ticks.
    static bool tickUntil(TGFimage& control, const std::function<bool()>& done, int limit = 400) {
        // The condition is tested before each tick, so one that already holds costs no tick, and
        // once more after the loop, so success on the last allowed tick still counts.
        for (int n = 0; n < limit && !done(); ++n)
            control.DecodeTimerTick();
        return done();
    }

    // googletest builds a new fixture for each test, so every test gets its own directory, removed
    // with its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(GFimageTest, PicturesOfEachTypeAreShownWholeAndCentredWhenAsked) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(12, 200, 34));
    const std::string bmp = save("p.bmp", picture, "BMP");
    const std::string jpeg = save("p.jpg", picture, "JPEG");
    const std::string gif = write("p.gif", animatedGif(40, 20, {1}));
    for (const std::string& file : {bmp, jpeg, gif}) {
        SCOPED_TRACE(file);
        TGFimage control;
        control.resize(100, 50);
        ASSERT_TRUE(control.LoadFromFile(file));
        EXPECT_TRUE(control.ImageCreated());
        EXPECT_EQ(control.Context().Width, 40);
        EXPECT_EQ(control.Context().Height, 20);
        // The GIF can only hold palette colours, so it has its own expected value. JPEG is lossy,
        // hence the tolerance of 8 in the comparisons below.
        const QRgb expected = file == gif ? rgbOf(1) : qRgb(12, 200, 34);
        const QRgb shown = shownAt(control, 39, 19);
        EXPECT_NEAR(qGreen(shown), qGreen(expected), 8);
        // The picture covers x 0 to 39 and y 0 to 19 of the 100 x 50 control; beyond it the shown
        // image stays transparent.
        EXPECT_EQ(qAlpha(control.Shown().pixel(41, 21)), 0);
        control.setCenter(true);
        // Centred, the picture starts at (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15, so (29, 14)
        // is the last pixel outside its corner and (30, 15) the first inside.
        EXPECT_EQ(qAlpha(control.Shown().pixel(29, 14)), 0);
        EXPECT_NEAR(qGreen(shownAt(control, 30, 15)), qGreen(expected), 8);
        control.setAutoSize(true);
        EXPECT_EQ(control.size(), QSize(40, 20));
    }
}

TEST_F(GFimageTest, MissingTruncatedAndOversizedPicturesLeaveTheControlEmpty) {
    // A GIF whose screen declares 10,000 x 10,000 pixels, with a tiny frame.
    std::string huge = animatedGif(4, 4, {0});
    // A GIF header stores the screen width in bytes 6 and 7 and the height in 8 and 9, low byte
    // first: 10000 is 0x2710, written as 0x10 then 0x27.
    huge[6] = static_cast<char>(10000 & 0xFF);
    huge[7] = static_cast<char>(10000 >> 8);
    huge[8] = static_cast<char>(10000 & 0xFF);
    huge[9] = static_cast<char>(10000 >> 8);
    const std::string full = animatedGif(30, 30, {2});
    struct Case {
        const char* name;
        std::string path;
        bool loads;
    };
    // A truncated file still counts as loaded, unlike the other cases, which are refused and must
    // leave no image behind.
    const std::vector<Case> cases = {
        {"missing", m_dir.path().toStdString() + "/none.gif", false},
        {"not a picture", write("text.gif", "<html>not found</html>"), false},
        {"declared too large", write("huge.gif", huge), false},
        {"more than a megabyte", write("big.bmp", "BM" + std::string(platform::GiMaxDataBytes + 10, '\0')),
         false},
        {"truncated", write("cut.gif", full.substr(0, full.size() / 2)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGFimage control;
        EXPECT_EQ(control.LoadFromFile(c.path), c.loads);
        if (!c.loads) {
            EXPECT_FALSE(control.ImageCreated());
        }
        // Whatever was read, painting it never fails.
        (void)control.Shown();
        control.repaint();
    }
}

TEST_F(GFimageTest, AnAnimationIsDecodedByTheTimerFrameByFrameAndStartsOver) {
    const std::string file = write("anim.gif", animatedGif(120, 40, {0, 1, 2}));
    TGFimage control;
    control.resize(120, 40);
    control.show();
    control.setFlags(TGFimage::BannerFlags);
    control.setEffect(5);
    ASSERT_TRUE(control.LoadFromFile(file));
    // With the banner flags set, loading only starts the timer: no frame is complete until the
    // first ticks.
    EXPECT_TRUE(control.DecodeTimer()->isActive());
    EXPECT_EQ(control.ImagesCompleted(), 0);
    // The test ticks the timer itself.
    control.DecodeTimer()->stop();

    // Each frame is shown as it completes.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(tickUntil(control, [&] { return control.ImagesCompleted() == frame + 1; })) << frame;
        // The transition needs the event loop, which ticking by hand does not run. From the second
        // frame on the condition already holds, as the count stays at 1.
        testsupport::runUntil([&] { return control.TransitionsRun() >= 1; }, 2000);
        EXPECT_EQ(shownAt(control, 60, 20), rgbOf(frame)) << frame;
    }
    // Only the first frame was revealed by the effect; the effect is spent.
    EXPECT_EQ(control.TransitionsRun(), 1);
    EXPECT_EQ(control.Effect(), 0);

    // At the end the animation starts over from its first frame.
    ASSERT_TRUE(tickUntil(control, [&] { return control.ImagesCompleted() == 1; }));
    // The completed count went from 3 back to 1, so it restarts with the animation instead of
    // adding up over the rounds.
    EXPECT_EQ(shownAt(control, 60, 20), rgbOf(0));
    EXPECT_EQ(control.TransitionsRun(), 1);
}

TEST_F(GFimageTest, AFrameDelaySkipsTicks) {
    // Frames larger than a chunk, so that each completes on a tick of its own.
    const std::string file = write("slow.gif", animatedGif(120, 60, {0, 1}, 350));
    TGFimage control;
    control.setFlags(TGFimage::BannerFlags);
    ASSERT_TRUE(control.LoadFromFile(file));
    control.DecodeTimer()->stop();
    ASSERT_TRUE(tickUntil(control, [&] { return control.ImagesCompleted() == 1; }));
    // 350 ms at 100 ms a tick: four ticks are skipped before the next chunk is read.
    for (int n = 0; n < 4; ++n)
        control.DecodeTimerTick();
    // 350 / 100 is 3.5, rounded up to 4 skipped ticks, so the second frame must not have completed
    // yet.
    EXPECT_EQ(control.ImagesCompleted(), 1);
    // The limit of 3 replaces the default 400, so a delay that lasts much longer than four ticks
    // fails here.
    ASSERT_TRUE(tickUntil(
        control, [&] { return control.ImagesCompleted() == 2; }, 3));
}

TEST_F(GFimageTest, FramesThatOneChunkCompletesAreEachReported) {
    const std::string file = write("small.gif", animatedGif(6, 6, {0, 1, 2}));
    TGFimage control;
    control.setFlags(TGFimage::BannerFlags);
    ASSERT_TRUE(control.LoadFromFile(file));
    control.DecodeTimer()->stop();
    control.DecodeTimerTick();
    // A single tick has to raise the count by three, once per frame, while the control ends up
    // showing the last frame.
    EXPECT_EQ(control.ImagesCompleted(), 3);
    EXPECT_EQ(shownAt(control, 5, 5), rgbOf(2));
}

TEST_F(GFimageTest, AnEffectRunsOnceAndAPictureWithoutSeveralImagesIsDecodedAtOnce) {
    const std::string file = write("still.gif", animatedGif(64, 32, {3}));
    TGFimage control;
    control.resize(64, 32);
    control.show();
    control.setEffect(5);
    ASSERT_TRUE(control.LoadFromFile(file));
    // No banner flags and a single image: the load itself decodes everything, so the timer never
    // has to start.
    EXPECT_FALSE(control.DecodeTimer()->isActive());
    EXPECT_EQ(control.ImagesCompleted(), 1);
    control.repaint();
    ASSERT_TRUE(testsupport::runUntil([&] { return control.TransitionsRun() == 1; }, 3000));
    EXPECT_EQ(control.Effect(), 0);
    // A second paint, with its events processed, would raise the count if the spent effect could
    // run again.
    control.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(control.TransitionsRun(), 1);
    EXPECT_EQ(shownAt(control, 63, 31), rgbOf(3));
}

TEST_F(GFimageTest, TheRandomEffectNeverDrawsFortyOneNorThePreviousOne) {
    TGFimage control;
    control.RandomEffect = true;
    std::set<int> drawn;
    // Starting from the control's current effect makes the first draw obey the no-repeat rule too.
    std::uint8_t previous = control.Effect();
    for (int n = 0; n < 500; ++n) {
        const std::uint8_t effect = control.EffectToUse();
        EXPECT_LE(effect, TGFimage::RandomEffectMax);
        EXPECT_NE(effect, previous);
        drawn.insert(effect);
        previous = effect;
    }
    // No seed is set here, so the test asks for a wide spread over 500 draws rather than an exact
    // set.
    EXPECT_GT(drawn.size(), 30u);
}

TEST_F(GFimageTest, FlagsReloadThePictureAndAnEmptyPictureClosesIt) {
    const std::string file = write("two.gif", animatedGif(8, 8, {0, 1}));
    TGFimage control;
    control.setPicture(file);
    EXPECT_EQ(control.Picture(), file);
    // Two frames alone do not start the timer; it takes the flags, and setting them afterwards is
    // enough without naming the picture again.
    EXPECT_FALSE(control.DecodeTimer()->isActive());
    control.setFlags(TGFimage::BannerFlags);
    EXPECT_TRUE(control.DecodeTimer()->isActive());
    EXPECT_EQ(control.GetPalette(), platform::GiFixedPaletteHandle);
    control.setPicture("");
    EXPECT_FALSE(control.ImageCreated());
    EXPECT_FALSE(control.DecodeTimer()->isActive());
    EXPECT_TRUE(control.Picture().empty());
}

} // namespace
