// The rating calculator: the K factor, the winning chances and the ratings after a match (expected
// values worked out separately from the published formula, in its 10^x form), and both pages of the
// dialog with their failure cases.

#include "support/globalsfixture.h"
#include "support/windowtexts.h"

#include "foundation/core/globals.h"
#include "board/lastingwindows.h"
#include "lobby/elodlg.h"
#include "lobby/elorating.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace lobby;

namespace {

class EloDlgTest : public GlobalStateTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it does to the globals can undo the setting
        // below. The dialog tests compare texts with two decimals, which need EloDec on; the one
        // test that wants whole numbers turns it off itself.
        GlobalStateTest::SetUp();
        Settings.Display.EloDec = true;
    }
};

// Two players, a match length, and what the calculator gives: player 1's chance, the ratings when
// player 1 wins and when player 2 wins.
struct Match {
    double elo1, elo2;
    int exp1, exp2, length;
    double chance1;
    // In both arrays index 0 is player 1's new rating and index 1 is player 2's, whoever won.
    double wins1[2];
    double wins2[2];
};
// The swing is K times the square root of the length times the chance the winner did not have. In
// the fourth row 300 points of experience give player 1 K = 10, so a win adds 10 * 2.23607 *
// 0.432233 = 9.665. Player 2, with K = 22.5, loses 21.746: the two changes are equal and opposite
// only when the K factors are.
constexpr Match matches[] = {
    {1500, 1500, 0, 0, 1, 0.5, {1512.5, 1487.5}, {1487.5, 1512.5}},
    {1600, 1500, 0, 0, 1, 0.528751, {1611.7812, 1488.2188}, {1586.7812, 1513.2188}},
    {1500, 1600, 0, 0, 1, 0.471249, {1513.2188, 1586.7812}, {1488.2188, 1611.7812}},
    {1600, 1500, 300, 50, 5, 0.567767, {1609.665031, 1478.253679}, {1587.304352, 1528.565209}},
    {1400, 1800, 20, 500, 7, 0.200594, {1450.760703, 1789.424854}, {1387.262671, 1802.653610}},
    {1750.5, 1500, 120, 0, 11, 0.746413, {1766.479988, 1478.973700}, {1703.464117, 1561.889320}},
    {2000, 1200, 0, 0, 25, 0.998391, {2000.201148, 1199.798852}, {1875.201148, 1324.798852}},
};

TEST(EloRating, TheKFactorFallsWithExperienceDownToFive) {
    // K drops by 1 for every 20 points of experience: 25 - 399/20 = 5.05 lies just above the
    // floor, 400 reaches it exactly, and 5000 shows that it goes no lower.
    const std::pair<int, double> cases[] = {{0, 25}, {100, 20}, {300, 10}, {399, 5.05}, {400, 5}, {5000, 5}};
    for (const auto& [experience, k] : cases)
        EXPECT_DOUBLE_EQ(EloKFactor(experience), k) << experience;
}

TEST(EloRating, ChancesAndRatingsAfterAMatch) {
    for (const Match& m : matches) {
        SCOPED_TRACE(std::to_string(m.elo1) + " " + std::to_string(m.elo2) +
                     " N=" + std::to_string(m.length));
        EXPECT_NEAR(WinningChance(m.elo1, m.elo2, m.length), m.chance1, 1e-6);
        // Swapping the players must give the complementary chance, so the two always add up to 1
        // within the tolerance.
        EXPECT_NEAR(WinningChance(m.elo2, m.elo1, m.length), 1 - m.chance1, 1e-6);
        double a = m.elo1, b = m.elo2;
        // The first argument is the winner's rating, and both ratings are overwritten with the new
        // ones.
        EloAfterMatch(a, b, m.exp1, m.exp2, m.length);
        EXPECT_NEAR(a, m.wins1[0], 1e-4);
        EXPECT_NEAR(b, m.wins1[1], 1e-4);
        // The previous call changed both ratings, so they go back to their starting values before
        // the other outcome is tried. The experiences must be swapped along with the ratings, or
        // each player would get the other's K.
        a = m.elo1, b = m.elo2;
        EloAfterMatch(b, a, m.exp2, m.exp1, m.length);
        EXPECT_NEAR(a, m.wins2[0], 1e-4);
        EXPECT_NEAR(b, m.wins2[1], 1e-4);
    }
    // A longer match favours the stronger player more.
    EXPECT_LT(WinningChance(1600, 1500, 1), WinningChance(1600, 1500, 7));
    EXPECT_EQ(chanceText(0.528751), "52.9%");
    // Chances below ten percent are padded with a leading space.
    EXPECT_EQ(chanceText(0.05), " 5.0%");
    EXPECT_EQ(chanceText(1.0), "100.0%");
}

TEST_F(EloDlgTest, ThePageOfAnyTwoPlayersShowsBothOutcomes) {
    TEloDlg dialog;
    // These rows have unequal experience and longer matches, with player 1 the favourite in one
    // and the underdog in the other, so mixed-up fields would show.
    for (const Match& m : {matches[3], matches[4]}) {
        dialog.Edit1->setText(QString::number(m.elo1).replace('.', ','));
        dialog.Edit2->setText(QString::number(m.elo2));
        dialog.SpinEdit3->setValue(m.exp1);
        dialog.SpinEdit4->setValue(m.exp2);
        dialog.SpinEdit5->setValue(m.length);
        auto two = [](double value) { return QString::number(value, 'f', 2); };
        EXPECT_EQ(dialog.Label14->text(), QString::fromStdString(chanceText(m.chance1)));
        EXPECT_EQ(dialog.Label5->text(), QString::fromStdString(chanceText(1 - m.chance1)));
        EXPECT_EQ(dialog.Label7->text(), two(m.wins1[0]));
        EXPECT_EQ(dialog.Label8->text(), two(m.wins1[1]));
        // QString::number writes no plus sign, so it is added here for gains; losses bring their
        // own minus.
        EXPECT_EQ(dialog.Label9->text(), "+" + two(m.wins1[0] - m.elo1));
        EXPECT_EQ(dialog.Label10->text(), two(m.wins1[1] - m.elo2));
        EXPECT_EQ(dialog.Label15->text(), two(m.wins2[0]));
        EXPECT_EQ(dialog.Label16->text(), two(m.wins2[1]));
        EXPECT_EQ(dialog.Label17->text(), two(m.wins2[0] - m.elo1));
        EXPECT_EQ(dialog.Label18->text(), "+" + two(m.wins2[1] - m.elo2));
    }
    // An emptied or unreadable rating leaves every result as it was until it holds a number again.
    const QString before = dialog.Label7->text();
    for (const char* text : {"", "abc", "15x0"}) {
        dialog.Edit1->setText(QString::fromLatin1(text));
        // Changing the length would normally alter the result, so an unchanged label proves that
        // the bad rating blocked the calculation.
        dialog.SpinEdit5->setValue(dialog.SpinEdit5->value() + 1);
        EXPECT_EQ(dialog.Label7->text(), before) << text;
    }
    dialog.Edit1->setText(QStringLiteral("1500"));
    EXPECT_NE(dialog.Label7->text(), before);
}

TEST_F(EloDlgTest, ThePageOfThisPlayerIsFilledByItsOpener) {
    // The factory has to be registered before the window is created, since that is what fills the
    // global EloDlg pointer.
    SetLastingWindowFactory(LastingWindow::EloDlg, CreateEloDlg);
    CreateLastingWindow(LastingWindow::EloDlg);
    ASSERT_NE(EloDlg, nullptr);
    // Starting on the other page makes the later check for index 0 prove that the opener switches
    // back.
    EloDlg->TabbedNotebook1->setCurrentIndex(1);
    // One rating uses a decimal comma and the other a point; both must be read as numbers.
    ShowEloDlg("1600,00", 0, "1500.00");
    EXPECT_TRUE(EloDlg->isVisible());
    EXPECT_EQ(EloDlg->TabbedNotebook1->currentIndex(), 0);
    EXPECT_EQ(EloDlg->Label34->text(), "52.9%");
    EXPECT_EQ(EloDlg->Label30->text(), "1611.78     (+11.78)");
    EXPECT_EQ(EloDlg->Label31->text(), "1586.78     (-13.22)");
    EloDlg->SpinEdit7->setValue(5);
    EXPECT_NE(EloDlg->Label34->text(), "52.9%");
    // A click on a figure computes the page again.
    EloDlg->SpinEdit7->setValue(1);
    // Label35 holds the opponent's rating. Raising it from 1500 to 1600 makes the players equal,
    // hence the 50.0% expected after the click.
    EloDlg->Label35->setText(QStringLiteral("1600"));
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    // sendEvent delivers the release synchronously, so the result can be checked on the next line.
    QApplication::sendEvent(EloDlg->Label35, &click);
    EXPECT_EQ(EloDlg->Label34->text(), "50.0%");

    // Ratings shown rounded when decimals are off.
    Settings.Display.EloDec = false;
    // The same window is filled again. Experience 300 gives K = 10, and an even one-point match
    // moves half of that, 5 points either way.
    ShowEloDlg("1500", 300, "1500");
    EloDlg->SpinEdit7->setValue(1);
    EXPECT_EQ(EloDlg->Label34->text(), "50.0%");
    EXPECT_EQ(EloDlg->Label30->text(), "1505     (+5)");
    EXPECT_EQ(EloDlg->Label31->text(), "1495     (-5)");
    // Destroying the window must also reset the global pointer, which is checked below; the
    // factory is unregistered so that it does not outlast this test.
    DestroyLastingWindows();
    SetLastingWindowFactory(LastingWindow::EloDlg, nullptr);
    EXPECT_EQ(EloDlg, nullptr);
}

TEST_F(EloDlgTest, ItsTextsAreTranslatedAndPhotographedInEachLanguage) {
    // Indexed by language number, so the unused entry 0 keeps the positions aligned.
    constexpr const char* names[] = {"", "fr", "en", "es"};
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(names[language]);
        // The language and its archive are both set before the dialog is constructed, so its texts
        // come from the matching pair.
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        for (const int page : {0, 1}) {
            TEloDlg dialog;
            // One comparison is enough for the untranslated texts, so it runs for a single
            // language and page. The listed widgets are passed as exceptions because they show
            // figures, not wording.
            if (language == 1 && page == 0) {
                const std::set<QString> figures = {"Label22", "Label24", "Label35", "Edit1", "Edit2"};
                EXPECT_EQ(testsupport::untranslatedTexts(dialog, "elo.US", figures),
                          std::vector<std::string>{});
            }
            EXPECT_EQ(testsupport::misdecodedTexts(dialog), std::vector<std::string>{});
            dialog.TabbedNotebook1->setCurrentIndex(page);
            dialog.show();
            // Pending show and layout events are handled before the picture is taken.
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::saveScreenshot(dialog.grab().toImage(), std::string("elodlg-") +
                                                                                 names[language] + "-" +
                                                                                 std::to_string(page + 1)));
        }
    }
}

} // namespace
