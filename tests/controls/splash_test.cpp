#include "controls/splash.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TMyBitmap picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    return TMyBitmap(image);
}

} // namespace

TEST(TSplash, ShowsItsPictureCentredUntilItsDelayHasPassed) {
    TSplash splash;
    splash.Picture = picture(120, 80);
    splash.Loaded();
    QWidget* window = TSplash::Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(120, 80));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(), QPoint((screen.width() - 120) / 2, (screen.height() - 80) / 2));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->grab().toImage().pixelColor(60, 40), QColor(200, 30, 30));
    QDir().mkpath(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots"));
    window->grab().save(QStringLiteral(BREVALUNE_BUILD_DIR "/screenshots/TSplash.png"));

    // A second splash while this one is on screen shows nothing.
    TSplash other;
    other.Picture = picture(50, 50);
    other.Show();
    EXPECT_EQ(TSplash::Window(), window);

    ASSERT_NE(splash.Timer(), nullptr);
    EXPECT_TRUE(splash.Timer()->isActive());
    EXPECT_EQ(splash.Timer()->interval(), 1000);
    splash.TimerTick();
    EXPECT_EQ(TSplash::Window(), nullptr);
    EXPECT_TRUE(splash.Picture.Empty()) << "the picture is freed with the window";

    // Shown again it needs a new picture, and then keeps it for its delay again.
    splash.Show();
    EXPECT_EQ(TSplash::Window(), nullptr);
    splash.Picture = picture(10, 10);
    splash.Show();
    ASSERT_NE(splash.Timer(), nullptr);
    EXPECT_TRUE(splash.Timer()->isActive());
    splash.Hide();
    EXPECT_EQ(TSplash::Window(), nullptr);
}

TEST(TSplash, DelayAndAutoFlagsDecideWhenItShowsAndHides) {
    {
        TSplash splash; // nothing to show
        splash.Loaded();
        EXPECT_EQ(TSplash::Window(), nullptr);
    }
    {
        TSplash splash;
        splash.Picture = picture(10, 10);
        splash.AutoCreate = false;
        splash.Loaded();
        EXPECT_EQ(TSplash::Window(), nullptr);
    }
    {
        TSplash splash;
        splash.Picture = picture(10, 10);
        splash.AutoDestroy = false;
        splash.setDelay(0); // a delay turns hiding back on; none at all is 10 ms
        splash.Loaded();
        ASSERT_NE(splash.Timer(), nullptr);
        EXPECT_EQ(splash.Timer()->interval(), 10);
        splash.TimerTick();
        EXPECT_EQ(TSplash::Window(), nullptr);
    }
    {
        TSplash splash;
        splash.Picture = picture(10, 10);
        splash.AutoDestroy = false; // stays until hidden by hand
        splash.TopMost = false;
        splash.Show();
        EXPECT_EQ(splash.Timer(), nullptr);
        ASSERT_NE(TSplash::Window(), nullptr);
        EXPECT_FALSE(TSplash::Window()->windowFlags() & Qt::WindowStaysOnTopHint);
        splash.Hide();
    }
    {
        // A component that goes while its picture is on screen takes the window with it.
        auto splash = std::make_unique<TSplash>();
        splash->Picture = picture(10, 10);
        splash->Show();
        splash.reset();
        EXPECT_EQ(TSplash::Window(), nullptr);
    }
}
