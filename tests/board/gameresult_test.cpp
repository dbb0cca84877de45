// The result dialog and the resignation through the real main window: the result's texts for each
// kind of win and cube, whole matches of the computer against itself played to their end, and the
// resignations the computer or the remote opponent accept or refuse.

#include "board/boardsurface.h"
#include "board/doubleanswer.h"
#include "board/doubledlg.h"
#include "board/gameflow.h"
#include "board/gameresult.h"
#include "board/lastingwindows.h"
#include "board/matchsession.h"
#include "board/resign.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "platform/cp1252.h"
#include "support/windowtexts.h"
#include "boardfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the dialog showed, read when it was on screen.
struct Shown {
    // Every field is a copy, the strings and the record alike, so the tests can still compare them
    // after the dialog has closed. The strings hold displayed text, not numbers, and the flags
    // below tell whether Button1, Button4, Button5 and Button2 were enabled, in that order.
    QString winner, kind, cube, factor, points;
    bool nextGame = false, stopMatch = false, newMatch = false, backToGame = false;
    board::MatchInfo record;
};

// The match box's stop button once the match is won, the next-game button before.
QPushButton* nextOrStop(TDlgVainqeur& dialog) {
    return dialog.Button1->isEnabled() ? dialog.Button1 : dialog.Button4;
}

// Drives the game without a user. The result observer stores a Shown for each dialog and queues a
// button press, while a timer closes the other dialogs that would block the step in progress. A
// test steers this through chooseAnswer and onStep, then reads shown and notes.
class GameResultTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        // The Crawford game's note is a message box: counted and closed.
        notesCloser.setInterval(5);
        // The tick runs inside the event loop of the open modal dialog. Result dialogs are skipped
        // because the observer answers them. Any other dialog still open at a tick is counted and
        // closed, so the tests that open a resignation dialog answer it with a zero-delay timer.
        QObject::connect(&notesCloser, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || qobject_cast<TDlgVainqeur*>(box)) return;
            ++notes;
            box->done(1);
        });
        notesCloser.start();
        // Each result dialog is read and answered with the button the test chooses.
        SetGameResultObserver([this](TDlgVainqeur& dialog) {
            Shown s;
            s.winner = dialog.Label7->text();
            s.kind = dialog.Label2->text();
            s.cube = dialog.Label3->text();
            s.factor = dialog.Label5->text();
            s.points = dialog.Label6->text();
            s.nextGame = dialog.Button1->isEnabled();
            s.stopMatch = dialog.Button4->isEnabled();
            s.newMatch = dialog.Button5->isEnabled();
            s.backToGame = dialog.Button2->isEnabled();
            s.record = dialog.record();
            shown.push_back(s);
            // The answer is chosen while the dialog is still being observed, so a test's
            // chooseAnswer may also check the live widgets. The press itself is queued and happens
            // once the dialog's event loop runs.
            QPushButton* answer = chooseAnswer ? chooseAnswer(dialog) : nextOrStop(dialog);
            // The buttons below the two boxes are outside the visible area: pressed as the keyboard would.
            QTimer::singleShot(0, &dialog, [answer, &dialog] {
                EXPECT_TRUE(answer->isEnabled()) << answer->objectName().toStdString();
                // A click on a disabled button does nothing and would leave the modal dialog open
                // for good. Closing it with 0 turns a wrong choice into a failed expectation
                // instead of a hanging test.
                if (answer->isEnabled())
                    answer->click();
                else
                    dialog.done(0);
            });
        });
    }
    void TearDown() override {
        notesCloser.stop();
        // The observer captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        SetGameResultObserver(nullptr);
        GameWindowTest::TearDown();
    }

    // A local match of the computer against itself to `length` points.
    void startMatch(int length, int diceSeed) {
        // The arrays are indexed by side, 1 and 2. Entry 0 belongs to no player.
        IsComputer = {false, true, true};
        PlayerNames = {"", "Anna", "Bob"};
        NewMatchLength = length;
        PlatformRandom.setSeed(1);
        BeginMatch();
        // The length is written again to both the global and the session's record, and the dice
        // seed comes last, so these values hold whatever BeginMatch leaves in them.
        MatchLength = length;
        board::CurrentMatch.length = length;
        DiceSeed = diceSeed;
    }

    // Steps until the match is over; returns the number of games played.
    int playMatch(int maxGames = 40) {
        int games = 0;
        // The normal end is MatchMode turning false when a result dialog ends the match. The step
        // and game limits only keep a match that never finishes from looping forever.
        for (int step = 0; step < 200000 && MatchMode && games < maxGames; ++step) {
            if (onStep) onStep();
            // Plays the user's click that starts a game. It is recomputed for each step, so no
            // click is left over for the other states.
            LeftClick = GameState == StateGameReady;
            // The state is read before the step because GameStep may change it. A game counts when
            // a step begins in StateGameWon, which should match one result dialog per game.
            const std::uint8_t before = GameState;
            GameStep();
            if (before == StateGameWon) ++games;
        }
        return games;
    }

    std::vector<Shown> shown;
    // When empty, the observer falls back to nextOrStop.
    std::function<QPushButton*(TDlgVainqeur&)> chooseAnswer;
    // Called before each step of playMatch, so a test can change the game's globals between two
    // steps.
    std::function<void()> onStep;
    QTimer notesCloser;
    int notes = 0;
};

} // namespace

TEST_F(GameResultTest, TheDialogShowsTheWinnerTheKindTheCubeAndThePoints) {
    struct Case {
        std::uint16_t kind;
        std::uint16_t cube;
        std::uint8_t winner;
        // The number of a text in the loaded table, kept as a string and converted with atoi for
        // the comparison.
        const char* kindText;
        const char* factor;
        const char* points;
    };
    LoadTexts(1);
    // For kinds 1 to 3 the points are the kind times the cube: kind 3 at cube 4 shows x3 and 12.
    // Kinds 1000 and 7 both show text 28 and leave the factor and the points empty.
    const Case cases[] = {
        {1, 1, 1, "257", "x1", "1"},   {2, 2, 2, "258", "x2", "4"}, {3, 4, 1, "259", "x3", "12"},
        {1, 64, 2, "257", "x1", "64"}, {1000, 2, 1, "28", "", ""},  {7, 2, 2, "28", "", ""},
    };
    MatchMode = true;
    // With this length even the 64 points of the fourth case leave the match open, so only the
    // kind decides whether it ends.
    MatchLength = UnlimitedMatch;
    IsComputer = {false, false, false};
    PlayerNames = {"", "Anna", "Bob"};
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: kind 3 at cube 4 gives 3004.
        SCOPED_TRACE(c.kind * 1000 + c.cube);
        // Set again for each case, since a deciding result turns match mode off.
        MatchMode = true;
        MatchScores = {0, 0, 0};
        LastWinKind = c.kind;
        CubeValue = c.cube;
        SideToPlay = c.winner;
        shown.clear();
        const bool decided = c.kind >= 1000 || c.kind > 3;
        // nextOrStop presses Button1 while the match is open, which returns 1, and Button4 once it
        // is decided, which returns 3.
        EXPECT_EQ(ShowGameResult(), decided ? 3 : 1);
        ASSERT_EQ(shown.size(), 1u);
        const Shown& s = shown.front();
        EXPECT_EQ(s.winner, platform::toUi(Text(21) + " " + PlayerNames[c.winner]));
        EXPECT_EQ(s.kind, platform::toUi(Text(std::atoi(c.kindText))));
        EXPECT_EQ(s.cube, QString::number(c.cube));
        EXPECT_EQ(s.factor, QString::fromLatin1(c.factor));
        EXPECT_EQ(s.points, QString::fromLatin1(c.points));
        // Without a remote side the user may go back to the board; an ended match ends match mode.
        EXPECT_TRUE(s.backToGame);
        EXPECT_EQ(MatchMode, !decided);
        EXPECT_EQ(s.nextGame, !decided);
        EXPECT_TRUE(ContinueAfterGame);
    }
}

TEST_F(GameResultTest, MatchesOfTheComputerAgainstItselfRunToTheirEnd) {
    struct Case {
        int length;
        int seed;
    };
    chooseAnswer = nextOrStop;
    // Summed over all the matches because a one-point match ends with its first game and has no
    // Crawford game. The final check proves that the Crawford expectations in the loop ran at
    // least once.
    int totalCrawfordGames = 0;
    for (const Case& c : {Case{1, 3}, Case{3, 29}, Case{5, 2}}) {
        SCOPED_TRACE(c.length);
        shown.clear();
        notes = 0;
        startMatch(c.length, c.seed);
        const int games = playMatch();
        int crawfordGames = 0;
        EXPECT_FALSE(MatchMode);
        ASSERT_EQ(static_cast<int>(shown.size()), games);
        // Scores only grow, the last game decides the match, and no game before it did.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const board::MatchInfo& r = shown[i].record;
            const bool last = i + 1 == shown.size();
            // MatchWinner gives 0 while neither side has won, so it must be nonzero in the last
            // record and in no earlier one.
            EXPECT_EQ(MatchWinner(r) != 0, last) << i;
            EXPECT_EQ(shown[i].nextGame, !last);
            EXPECT_EQ(r.games[1] + r.games[2], 1); // each dialog's record counts its own game
            if (i > 0) {
                const board::MatchInfo& p = shown[i - 1].record;
                EXPECT_GE(r.scores[1], p.scores[1]);
                EXPECT_GE(r.scores[2], p.scores[2]);
                // Together with the two checks above, this means each game adds points to at least
                // one side and takes none away.
                EXPECT_GT(r.scores[1] + r.scores[2], p.scores[1] + p.scores[2]);
            }
            // The Crawford game is the one after a side reaches length - 1, and has no cube turned.
            if (i > 0 && shown[i - 1].record.crawfordState == 1) {
                // State 1 in the previous record marks this game as the Crawford game. Its own
                // record must already hold 2, so the following game is not counted as another one.
                ++crawfordGames;
                EXPECT_EQ(shown[i].cube, QStringLiteral("1"));
                EXPECT_EQ(shown[i].record.crawfordState, 2);
            }
        }
        const board::MatchInfo& final = shown.back().record;
        // The comparison allows a last win that passes the length, such as two points won at 4 of
        // 5.
        EXPECT_GE(std::max(final.scores[1], final.scores[2]), c.length);
        // Each Crawford game was announced as it started (the note box may show other notes too).
        EXPECT_GE(notes, crawfordGames);
        totalCrawfordGames += crawfordGames;
    }
    EXPECT_GT(totalCrawfordGames, 0);
}

TEST_F(GameResultTest, AnUnlimitedMatchEndsWhenTheMatchIsResigned) {
    chooseAnswer = nextOrStop;
    startMatch(UnlimitedMatch, 3);
    int gamesStarted = 0;
    // Counts the steps that begin in StateGameReady, which equals the number of games only if each
    // game spends one step there. The test on shown.size() also ties the resignation to the third
    // game, after two results, and the test on ResignState keeps it from being set twice.
    onStep = [&] {
        if (GameState == StateGameReady) ++gamesStarted;
        // The third game: side 2's resignation of the match is accepted.
        if (gamesStarted == 3 && GameState == StateMoving && ResignState == 0 && shown.size() == 2)
            ResignState = 1000;
    };
    playMatch();
    EXPECT_FALSE(MatchMode);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].nextGame);
    EXPECT_EQ(shown[2].kind, platform::toUi(Text(28)));
    // Resigning the match raises the winner's score to the full match length, whatever the earlier
    // games gave.
    EXPECT_EQ(std::max(shown[2].record.scores[1], shown[2].record.scores[2]), UnlimitedMatch);
}

TEST_F(GameResultTest, TheDialogIsTranslatedPlacedAndShotInEachLanguage) {
    struct Case {
        std::uint8_t language;
        const char* file;
        const char* next;
    };
    const Case cases[] = {
        {1, "fr", "&Nouvelle partie"},
        {2, "en", "&Next game"},
        {3, "es", "&Nueva partida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Language = c.language;
        TranslationArchive = AppDir + "DATA/" + (c.language == 3 ? "SP.DAT" : "US.DAT");
        LoadTexts(c.language);
        MatchMode = true;
        MatchLength = 5;
        MatchScores = {0, 3, 1};
        PlayerNames = {"", "Anna", "Bob"};
        LastWinKind = 2;
        CubeValue = 2;
        SideToPlay = 2;
        // Captures the loop's case by reference, so it is valid for this pass only and is replaced
        // in the next one. The checks sit here because the widgets can be read only while
        // ShowGameResult has the dialog open.
        chooseAnswer = [&](TDlgVainqeur& dialog) {
            EXPECT_EQ(dialog.Button1->text(), QString::fromUtf8(c.next));
            // The names listed are exceptions to the translation check. The five labels among them
            // are the ones the result fills in.
            EXPECT_EQ(testsupport::untranslatedTexts(
                          dialog, "gagne.US",
                          {"Label7", "Label2", "Label3", "Label5", "Label6", "GroupBox2", "Button5"}),
                      std::vector<std::string>{});
            EXPECT_EQ(testsupport::misdecodedTexts(dialog), std::vector<std::string>{});
            EXPECT_EQ(dialog.height(), 117);
            // The board's centre is converted to screen coordinates to compare it with the
            // dialog's frame. Only the horizontal position is checked, within 12 pixels.
            const QPoint centre = form->MainPaintBox->mapToGlobal(form->boardCentre());
            EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - centre.x()), 12);
            EXPECT_TRUE(
                testsupport::saveScreenshot(dialog.grab().toImage(), std::string("gameresult-") + c.file));
            return dialog.Button4;
        };
        shown.clear();
        EXPECT_EQ(ShowGameResult(), TDlgVainqeur::ResultStopMatch);
        EXPECT_FALSE(MatchMode);
        ASSERT_EQ(shown.size(), 1u);
        // 3-1 of 5, a gammon at cube 2 for Bob: 3-5, the match is Bob's.
        EXPECT_EQ(shown[0].record.scores[2], 5);
        EXPECT_EQ(shown[0].record.gammons[2], 1);
    }
}

TEST_F(GameResultTest, TheResignationDialogOffersTheKindsTheGameAllows) {
    struct Case {
        const char* what;
        int length, opponentScore, resignerOff;
        // gammons is the expected state of RadioButton2 and RadioButton3 together, match that of
        // RadioButton4.
        bool gammons, match;
    };
    // The two 15-point cases stand on either side of a limit: at 7 the opponent still needs 8
    // points and the match cannot be offered, at 8 he needs 7 and it can. The first case, 0 of 7,
    // also leaves 7 to win.
    const Case cases[] = {
        {"opponent would win a gammon", 7, 0, 0, true, true},
        {"the resigner has borne off", 7, 0, 3, false, true},
        {"15 points, opponent at 7", 15, 7, 0, true, false},
        {"15 points, opponent at 8", 15, 8, 0, true, true},
        {"unlimited", UnlimitedMatch, 0, 1, false, true},
    };
    LoadTexts(1);
    PlayerNames = {"", "Anna", "Bob"};
    IsComputer = {false, false, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        // The case's values are written after NewGame, so they stand whatever it resets.
        MatchMode = true;
        MatchLength = c.length;
        MatchScores = {0, 0, c.opponentScore};
        SideToPlay = 1;
        OffCount = {0, static_cast<std::uint8_t>(c.resignerOff), 0};
        GameState = StateMoving;
        bool seen = false;
        SetResignObserver([&](TResignDlg& dialog) {
            seen = true;
            EXPECT_EQ(dialog.RadioButton2->isEnabled(), c.gammons);
            EXPECT_EQ(dialog.RadioButton3->isEnabled(), c.gammons);
            EXPECT_EQ(dialog.RadioButton4->isEnabled(), c.match);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Anna"));
            if (c.length == UnlimitedMatch) {
                EXPECT_EQ(dialog.RadioButton4->text(), platform::toUi(Text(316)));
            }
            // Button4 cancels in this dialog, while in the result dialog it stops the match. The
            // click is queued because the observer runs before the dialog waits for input.
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.Button4->click(); });
        });
        // Returns only after the dialog is answered, so the locals captured by reference are still
        // alive in the observer. The seen flag then proves that the dialog did open.
        ResignGame();
        EXPECT_TRUE(seen);
        EXPECT_EQ(ResignState, 0); // cancelled: nothing changes
        EXPECT_FALSE(GameOver);
    }
    // The observer refers to locals of this test, and TearDown removes only the result observer.
    SetResignObserver(nullptr);
}

TEST_F(GameResultTest, TheResignationDialogIsTranslatedAndShotInEachLanguage) {
    struct Case {
        std::uint8_t language;
        const char* file;
    };
    const Case cases[] = {{1, "fr"}, {2, "en"}, {3, "es"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Language = c.language;
        TranslationArchive = AppDir + "DATA/" + (c.language == 3 ? "SP.DAT" : "US.DAT");
        LoadTexts(c.language);
        PlayerNames = {"", "Anna", "Bob"};
        IsComputer = {false, false, true};
        NewGame();
        MatchMode = true;
        MatchLength = 7;
        MatchScores = {0, 0, 0};
        SideToPlay = 1;
        GameState = StateMoving;
        bool seen = false;
        SetResignObserver([&](TResignDlg& dialog) {
            seen = true;
            // The caption is the resigner's name, set when the dialog opens.
            EXPECT_EQ(testsupport::untranslatedTexts(dialog, "resign.US", {"ResignDlg"}),
                      std::vector<std::string>{});
            EXPECT_EQ(testsupport::misdecodedTexts(dialog), std::vector<std::string>{});
            // The picture is taken in the queued call, once the dialog's event loop runs, and
            // before the click that closes it.
            QTimer::singleShot(0, &dialog, [&dialog, &c] {
                EXPECT_TRUE(
                    testsupport::saveScreenshot(dialog.grab().toImage(), std::string("resigndlg-") + c.file));
                dialog.Button4->click();
            });
        });
        ResignGame();
        EXPECT_TRUE(seen);
        EXPECT_EQ(ResignState, 0);
    }
    SetResignObserver(nullptr);
}

TEST_F(GameResultTest, TheComputerAcceptsOnlyAResignationThatCoversItsWin) {
    struct Case {
        const char* what;
        int length, winnerScore, resignerOff, cube;
        int kind;
        bool accepted;
    };
    // The fifth case is accepted although a backgammon is on: the winner has 6 of 7, so a single
    // game at cube 1 already brings the 7th point. In the fourth, the two checkers borne off rule
    // out a gammon, and a single game covers all that can be won.
    const Case cases[] = {
        // At the start the resigner's back checkers stand in the winner's home: a backgammon is on.
        {"single game while a backgammon is on", 7, 0, 0, 1, ResignSingle, false},
        {"gammon while a backgammon is on", 7, 0, 0, 1, ResignGammon, false},
        {"backgammon", 7, 0, 0, 1, ResignBackgammon, true},
        {"single game once the resigner bore off", 7, 0, 2, 1, ResignSingle, true},
        {"single game that decides the match", 7, 6, 0, 1, ResignSingle, true},
        {"the match", 7, 0, 0, 1, ResignMatch, true},
    };
    LoadTexts(1);
    PlayerNames = {"", "Anna", "Bob"};
    IsComputer = {false, false, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        MatchMode = true;
        MatchLength = c.length;
        MatchScores = {0, 0, c.winnerScore};
        CubeValue = static_cast<std::uint16_t>(c.cube);
        SideToPlay = 1;
        OffCount = {0, static_cast<std::uint8_t>(c.resignerOff), 0};
        GameState = StateMoving;
        SetResignObserver([&](TResignDlg& dialog) {
            QRadioButton* choice = c.kind == ResignSingle       ? dialog.RadioButton1
                                   : c.kind == ResignGammon     ? dialog.RadioButton2
                                   : c.kind == ResignBackgammon ? dialog.RadioButton3
                                                                : dialog.RadioButton4;
            QTimer::singleShot(0, &dialog, [&dialog, choice] {
                // The kind must be selected before Button1 confirms the dialog.
                choice->setChecked(true);
                dialog.Button1->click();
            });
        });
        ResignGame();
        // An accepted resignation by side 1 is stored as the negative kind, a refused one leaves
        // 0. Side 2's resignation uses the positive sign, as in the unlimited match above.
        EXPECT_EQ(ResignState, c.accepted ? -c.kind : 0);
        EXPECT_EQ(GameOver, c.accepted);
        // Cleared so that an accepted resignation does not carry over into the next case.
        ResignState = 0;
        GameOver = false;
    }
    SetResignObserver(nullptr);
}

TEST_F(GameResultTest, ARemoteAnswerCountsOnlyForTheOfferThatWaits) {
    LoadTexts(1);
    PlayerNames = {"", "Anna", "Bob"};
    IsComputer = {false, false, false};
    struct Case {
        const char* what;
        // 0 refuses, a positive number accepts that kind, and -1 stands for the opponent leaving.
        std::vector<int> answers; // delivered while the offer waits
        int state;
        bool gameOver;
    };
    // The offer is always RadioButton2, kind 2. In the second case the answer 3 returns false and
    // the wait goes on, then 2 matches the offer and gives state -2 with the game over.
    const Case cases[] = {
        {"refused", {0}, 0, false},
        {"another kind is ignored, then accepted", {3, 2}, -2, true},
        {"the opponent leaves", {-1}, 0, false},
    };
    // Nothing waits: an answer is ignored.
    EXPECT_FALSE(TakeResignAnswer(2));
    EXPECT_EQ(ResignState, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before NewGame and set to 2 afterwards, so each case is set up as a local game
        // even after a previous pass left a remote side.
        RemoteSide = 0;
        NewGame();
        MatchMode = true;
        MatchLength = 7;
        RemoteSide = 2;
        OpponentName = "Bob";
        SideToPlay = 1;
        GameState = StateMoving;
        SetResignObserver([&](TResignDlg& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                dialog.RadioButton2->setChecked(true);
                dialog.Button1->click();
            });
        });
        // The feeder plays the remote opponent. ResignGame has to process events while it waits,
        // or these ticks would not run and the wait would not end.
        int delivered = 0;
        QTimer feeder;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            // Nothing is delivered until the offer is really pending, and at most one answer goes
            // out per tick, so an ignored answer is followed by the next one during the same wait.
            if (ResignState != ResignPending || delivered >= static_cast<int>(c.answers.size())) return;
            const int answer = c.answers[static_cast<std::size_t>(delivered++)];
            // Leaving is signalled by the empty opponent name, without any answer. The wait must
            // notice it and end with state 0.
            if (answer < 0)
                OpponentName.clear();
            else
                EXPECT_EQ(TakeResignAnswer(answer), answer == 0 || answer == 2);
        });
        feeder.start(5);
        ResignGame();
        feeder.stop();
        EXPECT_EQ(ResignState, c.state);
        EXPECT_EQ(GameOver, c.gameOver);
        // The wait must also release the busy flag, whichever way it ended.
        EXPECT_FALSE(GameBusy);
        // A late answer after the wait changes nothing.
        EXPECT_FALSE(TakeResignAnswer(2));
        ResignState = 0;
        GameOver = false;
    }
    SetResignObserver(nullptr);
    // The last case cleared the name, so the opponent is put back before the offers are checked.
    OpponentName = "Bob";
    struct Offer {
        int kind;
        std::uint8_t state;
        bool allowed;
    };
    // Kinds 1, 3 and 1000 pass in the three states of a turn. Kinds 4 and 0 fail in StateMoving,
    // where only the kind can be the reason. The last three offers have valid kinds and fail
    // because no turn is being played.
    for (const Offer& o :
         {Offer{1, StateMoving, true}, Offer{1000, StateTurnStart, true}, Offer{3, StateTurnLost, true},
          Offer{4, StateMoving, false}, Offer{0, StateMoving, false}, Offer{2, StateBetweenGames, false},
          Offer{1, StateGameWon, false}, Offer{1, StateGameReady, false}}) {
        GameState = o.state;
        // The state is converted to int because an 8-bit value would be printed as a character.
        EXPECT_EQ(RemoteResignAllowed(o.kind), o.allowed) << o.kind << " " << int(o.state);
    }
}
