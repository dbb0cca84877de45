// The evaluation dialog: its figures against the engine's for a table of positions at money and match
// scores, the match cells, the dialog's texts in each language, and the two ways of opening it.

#include "board/conseildlg.h"

#include "board/boardsurface.h"
#include "board/doubledlg.h"
#include "engine/computer.h"
#include "engine/evaluate.h"
#include "engine/matchequity.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/profiles.h"
#include "foundation/texts.h"
#include "support/windowtexts.h"
#include "boardfixture.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::Position;

namespace {

// Side 1 has borne off all its checkers, side 2 one: a single game won by side 1.
const Position Side1HasWon = {
    std::vector<int>(15, -1),
    {-1, 19, 19, 19, 20, 20, 20, 21, 21, 22, 22, 23, 23, 24, 24},
};
// Both sides bearing off, no contact.
const Position BearOff = {
    {1, 1, 2, 2, 3, 3, 4, 5, 6, 6, -1, -1, -1, -1, -1},
    {24, 24, 24, 23, 23, 22, 21, 20, 19, 19, 19, -1, -1, -1, -1},
};
// Side 1 has a checker on the bar against side 2's four-point board; gammons are in play.
const Position Blitz = {
    {25, 13, 13, 13, 13, 8, 8, 8, 6, 6, 6, 6, 5, 5, 24},
    {19, 19, 20, 20, 21, 21, 22, 22, 12, 12, 12, 12, 17, 17, 17},
};

// Turns a fraction into the text a cell shows. The number is padded to six characters before the
// sign, and the padding is part of every comparison: 0.5 gives " 50.00%" with two decimals and "
// 50%" with none.
std::string percent(double chance, std::uint8_t decimals) {
    return RealStr(chance * 100, 6, decimals) + "%";
}

// Runs the dialog over a started main form with named players. Since showing the dialog blocks
// until it closes, a test hands its checks to showAnd, which queues them to run while the dialog
// is up.
class ConseilDlgTest : public BoardWindowTest {
protected:
    void SetUp() override {
        BoardWindowTest::SetUp();
        form = std::make_unique<TMainForm>();
        runStartUp(*form);
        form->show();
        // Sides are numbered 1 and 2, so entry 0 stays blank and a side indexes its own name.
        PlayerNames = {"", "Anna", "Bob"};
        // An engine tuned away from the default profile: the dialog must use the default one.
        PlayerProfile odd = DefaultProfile;
        odd.B += 30;
        odd.E -= 30;
        odd.GaugeFlag = 1;
        ApplyPlayerProfile(odd);
    }
    void TearDown() override {
        // The form goes first, the reverse of SetUp, where it is made after the base fixture is
        // ready.
        form.reset();
        BoardWindowTest::TearDown();
    }

    // Shows the dialog, runs check on it once it is up, and closes it with Esc.
    int showAnd(const std::function<void(TConseilDlg&)>& check) {
        // Queued before the blocking call below, so it fires from the event loop that runs while
        // the dialog is open. Capturing by reference works because showAnd has not returned by
        // then. A failed ASSERT_NE leaves just this lambda, so neither the check nor the Esc key
        // follows.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(ConseilDlg, nullptr);
            check(*ConseilDlg);
            QTest::keyClick(ConseilDlg, Qt::Key_Escape);
        });
        return board::showEvaluation();
    }

    std::unique_ptr<TMainForm> form;
};

// The engine's own figures for the user's side, each routine called as the dialog is documented to
// call it: the static value with the cube at 1, the gammon weights with the cube as it is, the features
// counted linearly and the default profile in the engine.
struct EngineFigures {
    // Kept as formatted text, so that width, decimals and the percent sign are compared along with
    // the value.
    std::string equity, winChance, gammonWin, gammonLoss;
};
// The scoped values go back to what they were on return, but the default profile stays applied.
// Call it after positionAdvice, which would otherwise no longer meet the odd profile from SetUp.
EngineFigures engineFigures(std::uint8_t side) {
    ApplyPlayerProfile(DefaultProfile);
    const ScopedValue shape(LinearShape, true);
    const ScopedValue mover(SideToPlay, side);
    double equity = 0;
    {
        // The block ends before the gammon weights are taken, so the equity is computed with the
        // cube at 1 while GammonRate below gets the real cube, for instance 4 in the last blitz
        // case.
        const ScopedValue cube(CubeValue, std::uint16_t{1});
        equity = PositionEquity(Checkers, side, 0);
    }
    // The equity runs from -1 to 1 and is mapped onto a chance: 0 gives 50%, 1 gives 100%, -1
    // gives 0%. The gammon rate is one plus the chance, hence the subtraction. It is asked for the
    // side that would lose the gammon, so the win figure passes the opponent, 3 - side.
    return {RealStr(equity, 6, 4), percent((equity + 1) / 2, 2),
            percent(GammonRate(Checkers, static_cast<std::uint8_t>(3 - side), CubeValue) - 1, 4),
            percent(GammonRate(Checkers, side, CubeValue) - 1, 4)};
}

} // namespace

// The advice is for the side to play unless there is a remote opponent and the user is not
// watching; then it is for the side that is not remote. With side 1 both remote and to play, a
// player gets side 2's figures and a watcher side 1's.
TEST_F(ConseilDlgTest, TheFiguresAreTheEnginesForTheUsersSide) {
    struct Case {
        const char* what;
        Position position;
        std::uint8_t sideToPlay;
        int remoteSide;
        bool watching;
        std::uint16_t cube;
        std::uint8_t adviceSide;
        // Side 1 counts its point numbers, 25 for the bar; side 2 counts 25 minus the point; a
        // checker borne off (-1) adds nothing. In the bear-off position that makes 33 for side 1
        // and 37 for side 2.
        const char* pips1;
        const char* pips2;
        const char* equity;    // worked out by hand; nullptr: the engine's
        const char* winChance; // likewise
    };
    const std::vector<Case> cases = {
        {"the start: equal in every feature", testsupport::StartPosition, 1, 0, false, 1, 1, "167", "167",
         "0.0000", " 50.00%"},
        {"a game side 1 has won", Side1HasWon, 1, 0, false, 1, 1, "0", "53", "1.0000", "100.00%"},
        {"the same game seen from the loser", Side1HasWon, 2, 0, false, 1, 2, "0", "53", "-1.0000",
         "  0.00%"},
        {"online the figures are the user's, not the side to play's", BearOff, 1, 1, false, 1, 2, "33", "37",
         nullptr, nullptr},
        {"a watcher sees the side to play", BearOff, 1, 1, true, 1, 1, "33", "37", nullptr, nullptr},
        {"a blitz at cube 1", Blitz, 1, 0, false, 1, 1, "159", "112", nullptr, nullptr},
        {"a blitz at cube 4: the gammon weights follow the cube", Blitz, 2, 1, false, 4, 2, "159", "112",
         nullptr, nullptr},
    };
    // Every global that tells the cases apart is set again on each pass, so no case depends on the
    // one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checkers = testsupport::tableOf(c.position);
        SideToPlay = c.sideToPlay;
        RemoteSide = c.remoteSide;
        Watching = c.watching;
        CubeValue = c.cube;
        MatchMode = false;
        const board::PositionAdvice advice = board::positionAdvice();

        // Working out the advice changes the mover, the cube and the way features are counted for
        // a while. The game goes on afterwards, so these must be back as they were, with no
        // progress hook left behind.
        EXPECT_EQ(SideToPlay, c.sideToPlay);
        EXPECT_EQ(CubeValue, c.cube);
        EXPECT_FALSE(LinearShape);
        EXPECT_EQ(EngineProgress, nullptr);
        EXPECT_EQ(advice.caption, Text(61) + PlayerNames[c.adviceSide]);
        EXPECT_EQ(advice.pips[1], c.pips1);
        EXPECT_EQ(advice.pips[2], c.pips2);
        // Must come after the checks on the globals and after positionAdvice, because it applies
        // the default profile itself.
        const EngineFigures engine = engineFigures(c.adviceSide);
        EXPECT_EQ(advice.equity, c.equity ? c.equity : engine.equity);
        EXPECT_EQ(advice.winChance, c.winChance ? c.winChance : engine.winChance);
        EXPECT_EQ(advice.gammonWin, engine.gammonWin);
        EXPECT_EQ(advice.gammonLoss, engine.gammonLoss);
        // Outside a match there is no score to work from, so the match chance and both cube cells
        // of each side hold dashes.
        EXPECT_EQ(advice.matchChance, "---");
        for (const int side : {1, 2})
            EXPECT_EQ(advice.cubePoints[static_cast<std::size_t>(side)],
                      (std::array<std::string, 2>{"---", "---"}));
    }
}

// A side may double when it owns the cube or when nobody does (owner 0). Its double point is
// dashed once its score plus the present cube reaches the match length: 7 + 2 = 9 is enough
// already, while 4 + 2 = 6 is not. The take point is shown even then.
TEST_F(ConseilDlgTest, TheMatchCellsFollowTheScoreAndTheCube) {
    struct Case {
        const char* what;
        int length;
        int score1, score2;
        std::uint16_t cube;
        std::uint8_t owner;
        std::uint8_t side;       // the side to play, no remote side
        const char* matchChance; // worked out by hand; nullptr: the engine's
        bool side1Doubles, side2Doubles;
        bool side1Dead, side2Dead; // the side's double would already win it the match
    };
    const std::vector<Case> cases = {
        {"an even score: an even match, every cell live", 9, 0, 0, 1, 0, 1, "    50%", true, true, false,
         false},
        {"side 2 owns the cube", 9, 3, 1, 2, 2, 1, nullptr, false, true, false, false},
        {"side 1 owns the cube", 7, 1, 4, 2, 1, 2, nullptr, true, false, false, false},
        {"side 1 at 7 of 9 with the cube at 2", 9, 7, 4, 2, 0, 1, nullptr, true, true, true, false},
        {"both within the cube of the end", 5, 3, 4, 2, 0, 2, nullptr, true, true, true, true},
        {"a negative length counts as its size", -9, 0, 0, 1, 0, 2, "    50%", true, true, false, false},
    };
    Checkers = testsupport::tableOf(testsupport::StartPosition);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchMode = true;
        MatchLength = c.length;
        MatchScores = {0, c.score1, c.score2};
        CubeValue = c.cube;
        CubeOwner = c.owner;
        SideToPlay = c.side;
        RemoteSide = 0;
        const board::PositionAdvice advice = board::positionAdvice();

        const int other = 3 - c.side;
        // The mover's score goes first and the length as its absolute value, so -9 is looked up as
        // a match to 9.
        EXPECT_EQ(advice.matchChance,
                  c.matchChance ? c.matchChance
                                : percent(MatchEquityForScore(MatchScores[c.side], MatchScores[other],
                                                              std::abs(c.length)),
                                          0));
        EXPECT_EQ(advice.side1Doubles, c.side1Doubles);
        EXPECT_EQ(advice.side2Doubles, c.side2Doubles);
        // The double and take points are worked out for the side to play and have no side
        // argument, so each side is made the mover in turn. The unary plus prints the side as a
        // number, since a uint8_t would be streamed as a character.
        for (const std::uint8_t side : {std::uint8_t{1}, std::uint8_t{2}}) {
            const ScopedValue mover(SideToPlay, side);
            const bool dead = side == 1 ? c.side1Dead : c.side2Dead;
            EXPECT_EQ(advice.cubePoints[side][0], dead ? "---" : percent(MatchDoublePoint(false), 0))
                << +side;
            EXPECT_EQ(advice.cubePoints[side][1], percent(MatchTakePoint(false), 0)) << +side;
        }
        EXPECT_EQ(SideToPlay, c.side);
    }
}

TEST_F(ConseilDlgTest, TheDialogShowsTheFiguresInItsCellsAndClosesWithOne) {
    Checkers = testsupport::tableOf(Blitz);
    MatchMode = true;
    MatchLength = 9;
    MatchScores = {0, 7, 2};
    CubeValue = 2;
    CubeOwner = 2;
    SideToPlay = 1;
    // Taken before the dialog opens, from the same globals the dialog will read, so the cells can
    // be compared with it text for text.
    const board::PositionAdvice advice = board::positionAdvice();
    const auto text = [](TConseilDlg& dialog, int n) {
        return dialog.findChild<QLabel*>(QStringLiteral("Label%1").arg(n))->text().toStdString();
    };
    EXPECT_EQ(showAnd([&](TConseilDlg& dialog) {
                  EXPECT_EQ(dialog.windowTitle().toStdString(), Text(61) + "Anna");
                  const std::vector<std::pair<int, std::string>> cells = {
                      {1, "Anna"},
                      {16, "Anna"},
                      {2, "Bob"},
                      {17, "Bob"},
                      {3, advice.pips[1]},
                      {4, advice.pips[2]},
                      {7, advice.winChance},
                      {8, advice.equity},
                      {11, advice.gammonWin},
                      {12, advice.gammonLoss},
                      {14, advice.matchChance},
                      {18, "---"},
                      {19, advice.cubePoints[2][1]},
                      {20, advice.cubePoints[2][0]},
                      {21, advice.cubePoints[1][1]},
                  };
                  // Side 1 has 7 of 9 with the cube at 2, so its double point in Label18 is
                  // dashed; side 2, at 2, gets a real figure in Label20.
                  for (const auto& [n, shown] : cells)
                      EXPECT_EQ(text(dialog, n), shown) << "Label" << n;
                  // Side 2 owns the cube: side 1 may not double, side 2 may.
                  EXPECT_FALSE(dialog.Label[18]->isEnabled());
                  // Being disabled is separate from being dashed: Label21 shows side 1's take
                  // point as a figure and is still greyed.
                  EXPECT_FALSE(dialog.Label[21]->isEnabled());
                  EXPECT_TRUE(dialog.Label[19]->isEnabled());
                  EXPECT_TRUE(dialog.Label[20]->isEnabled());
                  // One dialog at a time.
                  EXPECT_EQ(board::showEvaluation(), 0);
                  // hasFocus needs the window to be the active one, which a test run may not
                  // grant; focusWidget still names the child that would receive the keys.
                  EXPECT_TRUE(dialog.Button1->hasFocus() || dialog.focusWidget() == dialog.Button1);
              }),
              TConseilDlg::ResultOk);
    // The global pointer is cleared on closing, which is what lets the dialog be opened again
    // below.
    EXPECT_EQ(ConseilDlg, nullptr);

    // Enter presses the button.
    QTimer::singleShot(0, [] { QTest::keyClick(ConseilDlg, Qt::Key_Return); });
    EXPECT_EQ(board::showEvaluation(), TConseilDlg::ResultOk);
}

TEST_F(ConseilDlgTest, TheDialogIsTranslatedPlacedAndPhotographedInEachLanguage) {
    struct Case {
        std::uint8_t language;
        const char* file;
        const char* race;
        const char* ok;
    };
    const Case cases[] = {
        {1, "fr", "Courses", "O&k"},
        {2, "en", "Race", "&Ok"},
        {3, "es", "Carrera", "&Ok"},
    };
    Checkers = testsupport::tableOf(BearOff);
    MatchMode = true;
    MatchLength = 11;
    MatchScores = {0, 4, 6};
    SideToPlay = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Language, archive and texts are all switched before the dialog is shown, so each showing
        // picks up the new ones.
        Language = c.language;
        TranslationArchive = testsupport::buildArchivePath(c.language == 1 ? 2 : c.language);
        LoadTexts(c.language);
        showAnd([&](TConseilDlg& dialog) {
            EXPECT_EQ(dialog.GroupBox1->title(), QString::fromUtf8(c.race));
            EXPECT_EQ(dialog.Button1->text(), QString::fromUtf8(c.ok));
            EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral("Anna")));
            // The names and figures are filled for each showing.
            std::set<QString> filled = {"ConseilDlg"};
            // These labels hold names and figures, and the title holds a player's name, so none of
            // them has a translation to look for. Labels not listed remain subject to the check.
            for (const int n : {1, 2, 3, 4, 7, 8, 11, 12, 14, 16, 17, 18, 19, 20, 21})
                filled.insert(QStringLiteral("Label%1").arg(n));
            EXPECT_EQ(testsupport::untranslatedTexts(dialog, "Conseil.US", filled),
                      std::vector<std::string>{});
            EXPECT_EQ(testsupport::misdecodedTexts(dialog), std::vector<std::string>{});
            // Converted to screen coordinates, because frameGeometry is measured in them. Only the
            // horizontal centre is compared, with 12 pixels of tolerance.
            const QPoint centre = form->MainPaintBox->mapToGlobal(form->boardCentre());
            EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - centre.x()), 12);
            EXPECT_TRUE(
                testsupport::saveScreenshot(dialog.grab().toImage(), std::string("conseildlg-") + c.file));
        });
    }
}

TEST_F(ConseilDlgTest, TheMenuItemAndTheDoubleDialogOpenIt) {
    Checkers = testsupport::tableOf(testsupport::StartPosition);
    MatchMode = false;
    SideToPlay = 1;
    std::string caption;
    // Must be called before the step that opens the dialog, as that step blocks until the queued
    // Esc closes it.
    const auto readCaption = [&] {
        QTimer::singleShot(0, [&] {
            ASSERT_NE(ConseilDlg, nullptr);
            caption = ConseilDlg->windowTitle().toStdString();
            QTest::keyClick(ConseilDlg, Qt::Key_Escape);
        });
    };
    readCaption();
    // A disabled action ignores trigger, so the item is enabled first whatever the state of the
    // game.
    form->Evaluation1->setEnabled(true);
    form->Evaluation1->trigger();
    EXPECT_EQ(caption, Text(61) + "Anna");

    // Side 1 offers the cube: the evaluation is for side 2, and the offer goes on afterwards.
    TDoubleDlg offer;
    offer.prepareOffer();
    readCaption();
    QTest::mouseClick(offer.Button4, Qt::LeftButton);
    EXPECT_EQ(caption, Text(61) + "Bob");
    // The evaluation was made for side 2, yet side 1 is still the one to play once it closes, as
    // the pending offer requires.
    EXPECT_EQ(SideToPlay, 1);
}
