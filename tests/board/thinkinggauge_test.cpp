// The thinking gauge on the real board: where its panel stands, the bar drawn at once, the entries
// drawn only while they have a value, and the panel gone when the search ends.

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/thinkinggauge.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "support/windowtexts.h"
#include "boardfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ThinkingGaugeTest = BoardViewTest;

bool isRed(QRgb pixel) {
    return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

} // namespace

TEST_F(ThinkingGaugeTest, ThePanelStandsBesideTheDiceOfTheSideToPlay) {
    SideToPlay = 1;
    EXPECT_EQ(board::gaugePanel().topLeft(), QPoint(DieX[1][2] - 22, DieY[1][1] - 3));
    SideToPlay = 2;
    EXPECT_EQ(board::gaugePanel().topLeft(), QPoint(DieX[2][1], DieY[2][1] - 3));
    EXPECT_EQ(board::gaugePanel().width(), 79);
    EXPECT_EQ(board::gaugePanel().height(), 142);
    // A full bar is 74 pixels wide from x + 2.
    EXPECT_EQ(board::gaugeBar(1).width(), 74);
    EXPECT_EQ(board::gaugeBar(1).left(), board::gaugePanel().left() + 2);
    EXPECT_EQ(board::gaugeBar(0.5).width(), 37);
}

TEST_F(ThinkingGaugeTest, ASearchShowsThePanelAndItsEndErasesIt) {
    SideToPlay = 1;
    const QRect panel = board::gaugePanel();
    EXPECT_EQ(GaugeProgress, GaugeNothing);
    const QImage before = recomposed();

    auto best = std::make_unique<TMoveNode>();
    best->From = {0, 13, 8, 0, 0};
    best->StepDie = {0, 5, 3, 0, 0};
    TBoard start{};
    DrawThinkingGauge(5, nullptr, nullptr, 0);
    DrawThinkingGauge(2, &start, best.get(), 0.25);
    DrawThinkingGauge(3, &start, best.get(), GaugeNothing); // a value still to come: not drawn
    DrawThinkingGauge(6, nullptr, nullptr, 0.5);
    EXPECT_DOUBLE_EQ(GaugeProgress, 0.5);
    EXPECT_DOUBLE_EQ(GaugeBest.value, 0.25);
    EXPECT_EQ(GaugeCurrent.value, GaugeNothing);
    // The bar is drawn at once, up to its fraction.
    const QRect bar = board::gaugeBar(0.5);
    EXPECT_TRUE(isRed(form->MainPaintBox->composed().pixel(bar.right(), bar.center().y())));

    const QImage during = recomposed();
    EXPECT_TRUE(isRed(during.pixel(bar.right(), bar.center().y())));
    EXPECT_FALSE(isRed(during.pixel(bar.right() + 3, bar.center().y()))); // white beyond the bar
    EXPECT_NE(during.copy(panel), before.copy(panel));
    for (const auto& [language, file] : {std::pair{1, "fr"}, std::pair{2, "en"}, std::pair{3, "es"}}) {
        LoadTexts(static_cast<std::uint8_t>(language));
        EXPECT_TRUE(testsupport::saveScreenshot(recomposed().copy(panel.adjusted(-20, -20, 40, 20)),
                                                std::string("thinkinggauge-") + file));
    }

    DrawThinkingGauge(4, nullptr, nullptr, 0);
    EXPECT_EQ(GaugeProgress, GaugeNothing);
    EXPECT_EQ(recomposed().copy(panel), before.copy(panel));
}
