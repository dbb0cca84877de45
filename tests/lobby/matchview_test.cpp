// The match view and the unfinished-match list: the view's reading of position texts (the side to
// move, the cube, the date, a turned board, texts that are no position), a live match of scripted
// players previewed through the loopback server, and the user's unfinished matches listed, resumed,
// deleted and written to through the same server; the texts of both windows in the three languages.

#include "lobbyfixture.h"
#include "support/eventwait.h"
#include "support/windowtexts.h"

#include "board/positiontext.h"
#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/rmatchdlg.h"
#include "lobby/servdlg.h"
#include "lobby/viewdlg.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <variant>

using localserver::PeerStep;
using testsupport::runUntil;
using testsupport::whenShown;

namespace {

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

// A position text written by side 1 (index 0): the start position, side 1 played last, the cube owner
// and value as given.
std::string startText(char owner, const std::string& cube) {
    return "0" + std::string(board::StartPositionCharacters) + "!" + owner + ":" + cube + ":0";
}

TBoard countsOf(const std::string& positionText) {
    return std::get<board::PositionFields>(board::readPositionText(positionText)).counts;
}

std::string text(const QLabel* label) {
    return label->text().toStdString();
}

class MatchViewTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        lobby::resetUnfinishedMatchSeam();
        view.reset(static_cast<TViewDlg*>(CreateViewDlg()));
    }
    void TearDown() override {
        view.reset();
        lobbyWindow.reset();
        lobby::resetUnfinishedMatchSeam();
        LobbyServerFixture::TearDown();
    }

    // The lobby logged in as the user, its message boxes recorded.
    void logInLobby(const char* name) {
        lobbyWindow = std::make_unique<TServDlg>();
        recordMessages();
        submitLogin(*lobbyWindow, name);
        ASSERT_TRUE(runUntil([this] { return lobbyWindow->Notebook1->currentIndex() == 1; }));
    }
    lobby::LobbyModel& model() { return lobbyWindow->model(); }

    // The view shows a reply as the server's handler would, with the view kept off screen.
    void showText(const std::string& reply) {
        view->ViewPositionText = reply;
        view->ShowMatchPosition();
    }

    QObject waits;
    std::unique_ptr<TViewDlg> view;
    std::unique_ptr<TServDlg> lobbyWindow;
};

TEST_F(MatchViewTest, APositionTextGivesTheSideToMoveTheCubeAndTheBoard) {
    struct Case {
        const char* name;
        std::string reply;
        bool turned;           // the board is shown from the other side of the text
        std::string sideLabel; // Label12
        std::string cubeLabel; // Label11
    };
    const std::string afterPlay = positions::afterPlay; // side 1 played last, cube 1 owned by side 1
    const Case cases[] = {
        {"kept", "1:" + afterPlay, false, Text(9), "1"},
        {"turned", "0:" + afterPlay, true, Text(8), "1"},
        {"cube 4 of side 2", "1:" + startText('#', "4"), false, Text(9), "4" + Text(248)},
        {"cube 2 centred", "1:" + startText('!', "2"), false, Text(9), "2" + Text(246)},
        {"turned cube of side 1", "0:" + startText('"', "8"), true, Text(8), "8" + Text(248)},
        {"interrupted turn", "1:" + afterPlay + "D", false, Text(9), "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showText(c.reply);
        ASSERT_TRUE(view->PositionValid);
        EXPECT_EQ(text(view->Label12), c.sideLabel);
        EXPECT_EQ(text(view->Label11), c.cubeLabel);
        EXPECT_TRUE(view->Panel1->isHidden());
        std::string position = c.reply.substr(2);
        if (position.back() == 'D') position.pop_back();
        TBoard expected = countsOf(position);
        if (c.turned) FlipBoard(expected, expected);
        TBoard shown{};
        CheckersToBoard(view->View.Checkers, 1, shown);
        EXPECT_EQ(shown, expected);
        int placed[3] = {};
        for (int record = 1; record <= 30; ++record)
            ++placed[view->View.Checkers[static_cast<std::size_t>(record)].Side];
        EXPECT_EQ(placed[1], 15);
        EXPECT_EQ(placed[2], 15);
    }

    // The server's numbered logins always see the board turned as for prefix "0".
    net::lobbyHooks().loginField = [] {
        return std::string("guest-N\xB0"
                           "12");
    };
    showText("1:" + afterPlay);
    EXPECT_EQ(text(view->Label12), Text(8));
}

// A text that is not a position (as the server or an operator may send) never reaches the records:
// the board stays undrawn behind the "not started yet" panel, with a centred cube at 1.
TEST_F(MatchViewTest, ATextThatIsNoPositionShowsTheNotStartedPanel) {
    const std::string board = std::string(board::StartPositionCharacters);
    const std::pair<const char*, std::string> cases[] = {
        {"not started", "2:"},
        {"sixteen checkers", "1:0" + std::string("_Q") + board.substr(2) + "!!:1:0"},
        {"owner 3", "1:" + startText('$', "1")},
        {"cube 3", "1:" + startText('!', "3")},
        {"cube 0", "1:" + startText('!', "0")},
        {"cube 256", "1:" + startText('!', "256")},
        {"cut short", "1:0PNPPPP"},
        {"no seed", "1:0" + board + "!!:1"},
        {"no colon after the prefix", "10" + board + "!!:1:0"},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        showText("1:" + positions::start);
        ASSERT_TRUE(view->PositionValid);
        showText(reply);
        EXPECT_FALSE(view->PositionValid);
        EXPECT_FALSE(view->Panel1->isHidden());
        EXPECT_EQ(text(view->Label11), "1");
        EXPECT_EQ(text(view->Label12), "");
    }
}

TEST_F(MatchViewTest, TheDateIsTakenFromTheEndInTheUsersOrder) {
    showText("1:" + positions::start + " 05/11/26");
    EXPECT_TRUE(view->PositionValid);
    EXPECT_EQ(text(view->Label16), "05/11/26");
    Language = 2;
    showText("1:" + positions::start + " 05/11/26");
    EXPECT_EQ(text(view->Label16), "11/05/26");
    // Without a date the last one stays.
    showText("1:" + positions::start);
    EXPECT_TRUE(view->PositionValid);
    EXPECT_EQ(text(view->Label16), "11/05/26");
    // A match not started yet, with its date.
    showText("2: 06/11/26");
    EXPECT_FALSE(view->PositionValid);
    EXPECT_EQ(text(view->Label16), "11/06/26");

    // An operator's typed text is read as a position of prefix "1".
    view->Edit1->setText(QString::fromLatin1(startText('#', "16").c_str()));
    view->Button3Click();
    EXPECT_TRUE(view->PositionValid);
    EXPECT_EQ(text(view->Label11), "16" + Text(248));
}

TEST_F(MatchViewTest, ARunningMatchIsPreviewedAndRefreshedThroughTheServer) {
    auto anna = logIn("anna");
    auto bob = logIn("bob");
    startMatch(*anna, *bob, 5);
    const localserver::PeerResult played =
        bob->play({PeerStep::send("me:5:128:N:N"), PeerStep::save(positions::afterPlay)});
    ASSERT_TRUE(played.ok) << played.detail;
    addAccount("carl");
    logInLobby("carl");
    ASSERT_TRUE(runUntil([this] {
        const lobby::ModelList& lines = model().CurrentMatchLines;
        return lines.Count() == 1 && lines.IndexOf(EmptyListText) < 0;
    }));
    const std::string line = model().CurrentMatchLines.Strings(0);

    bool checked = false;
    whenShown(
        waits, [this] { return view.get(); },
        [&] {
            EXPECT_EQ(text(view->Label3), "anna");
            EXPECT_EQ(text(view->Label4), "bob");
            EXPECT_EQ(text(view->Label8), "5");
            EXPECT_TRUE(view->PositionValid);
            EXPECT_TRUE(view->Panel1->isHidden());
            EXPECT_EQ(text(view->Label12), Text(9));
            EXPECT_EQ(text(view->Label16).size(), 8u);
            TBoard shown{};
            CheckersToBoard(view->View.Checkers, 1, shown);
            EXPECT_EQ(shown, countsOf(positions::afterPlay));
            EXPECT_FALSE(PreviewPending);
            // The refresh asks again; the answer repaints the view on screen, which stays up.
            view->Button2Click();
            EXPECT_FALSE(view->Button2->isEnabled());
            EXPECT_TRUE(runUntil([this] { return view->Button2->isEnabled(); }));
            checked = true;
            view->done(TViewDlg::ResultOk);
        });
    PreviewMatchLine(line);
    ASSERT_TRUE(runUntil([&] { return checked; }));
    EXPECT_FALSE(view->isVisible());

    // A match the server does not know: nothing is shown, and a new preview may be asked for.
    PreviewMatchLine("--77: x/y > 0 \xE0 0 [5]----");
    EXPECT_TRUE(PreviewPending);
    ASSERT_TRUE(runUntil([] { return !PreviewPending; }));
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(messages.empty()) << messages.front();
}

class UnfinishedMatchesTest : public MatchViewTest {
protected:
    // anna's unfinished matches: with bob (online and free), carl (online, in a match with dave), eve
    // (offline, unlimited) and fred (offline, flagged by the server).
    void SetUp() override {
        MatchViewTest::SetUp();
        addAccount("anna");
        addAccount("eve");
        addAccount("fred");
        bob = logIn("bob");
        carl = logIn("carl");
        dave = logIn("dave");
        startMatch(*carl, *dave, 3);
        ctl("match add anna bob 5 s0=1 position=" + positions::afterPlay);
        ctl("match add anna carl 7");
        eveMatch = ctl("match add anna eve 9999")[0];
        ctl("match add anna fred 3 absent1=1");
        logInLobby("anna");
        ASSERT_TRUE(runUntil([this] {
            return model().UnfinishedMatchLines.Count() == 4 && model().AllPlayers.Find("CARL") &&
                   model().AllPlayers.Find("CARL")->State == 1;
        }));
    }
    void TearDown() override {
        bob.reset();
        carl.reset();
        dave.reset();
        MatchViewTest::TearDown();
    }

    static int rowOf(const std::string& player) {
        for (int row = 0; row < RMatchDlg->ListBox3->Count(); ++row)
            if (lobby::opponentOfLine(RMatchDlg->ListBox3->Item(row)) == player) return row;
        return -1;
    }
    static void select(const std::string& player) {
        RMatchDlg->ListBox3->setItemIndex(rowOf(player));
        RMatchDlg->UpdateButtons();
    }

    std::unique_ptr<localserver::ScriptedPeer> bob, carl, dave;
    std::string eveMatch;
};

TEST_F(UnfinishedMatchesTest, OnlyAMatchWithAnOpponentWhoCanPlayNowIsResumed) {
    using lobby::OpponentPresence;
    const struct {
        const char* player;
        OpponentPresence presence;
        bool resume;
        bool erase;
    } cases[] = {
        {"bob", OpponentPresence::Available, true, false},
        {"carl", OpponentPresence::Busy, false, false},
        {"eve", OpponentPresence::Offline, false, true},
        {"fred", OpponentPresence::AwayResumable, true, false},
    };
    std::optional<std::string> chosen;
    bool checked = false;
    whenShown(
        waits, [] { return RMatchDlg; },
        [&] {
            EXPECT_EQ(RMatchDlg->ListBox3->ItemIndex(), rowOf("carl")); // the lobby's selected player
            for (const auto& c : cases) {
                SCOPED_TRACE(c.player);
                select(c.player);
                EXPECT_EQ(lobby::presenceOfLine(model(), RMatchDlg->selectedLine()), c.presence);
                EXPECT_EQ(RMatchDlg->Button1->isEnabled(), c.resume);
                EXPECT_EQ(RMatchDlg->Button5->isEnabled(), c.erase);
                EXPECT_TRUE(RMatchDlg->Button3->isEnabled());
                EXPECT_TRUE(RMatchDlg->Button4->isEnabled());
            }
            // The filter keeps the absent opponents' matches only when the server flagged them.
            RMatchDlg->CheckBox1->setChecked(true);
            RMatchDlg->CheckBox1Click();
            EXPECT_EQ(rowOf("eve"), -1);
            EXPECT_GE(rowOf("fred"), 0);
            EXPECT_EQ(RMatchDlg->ListBox3->Count(), 3);
            RMatchDlg->CheckBox1->setChecked(false);
            RMatchDlg->CheckBox1Click();
            EXPECT_EQ(RMatchDlg->ListBox3->Count(), 4);
            select("bob");
            checked = true;
            RMatchDlg->Button1->click();
        });
    chosen = ChooseUnfinishedMatch(model(), "carl");
    ASSERT_TRUE(checked);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(lobby::opponentOfLine(*chosen), "bob");
    EXPECT_EQ(RMatchDlg, nullptr);

    // From the main window the list is only looked at.
    checked = false;
    whenShown(
        waits, [] { return RMatchDlg; },
        [&] {
            EXPECT_EQ(RMatchDlg->Button2->text(), QStringLiteral("O&k"));
            for (const char* player : {"bob", "fred"}) {
                select(player);
                EXPECT_FALSE(RMatchDlg->Button1->isEnabled()) << player;
            }
            checked = true;
            RMatchDlg->Button2->click();
        });
    ShowUnfinishedMatches(model());
    EXPECT_TRUE(checked);
}

TEST_F(UnfinishedMatchesTest, AnUnlimitedMatchIsDeletedAndOpponentsAreWrittenTo) {
    std::vector<std::string> chatLines;
    lobby::UnfinishedMatchSeam& seam = lobby::unfinishedMatchSeam();
    seam.addChatMessage = [&](const std::string& line) { chatLines.push_back(line); };
    std::string message;
    std::vector<std::string> recipients;
    seam.composeMessage = [&](const std::string& recipient) {
        recipients.push_back(recipient);
        return std::optional<std::string>(message);
    };
    bool checked = false;
    whenShown(
        waits, [] { return RMatchDlg; },
        [&] {
            // Only the unlimited match can be deleted: its row goes, here and in the lobby's list.
            select("eve");
            RMatchDlg->Button5->click();
            EXPECT_EQ(rowOf("eve"), -1);
            EXPECT_EQ(model().UnfinishedMatchLines.Count(), 3);
            EXPECT_TRUE(runUntil([this] {
                return ctl("match show " + eveMatch)[0].find("status=deleted") != std::string::npos;
            }));

            // An absent opponent gets a mail in pieces; an online one private chat lines.
            message = std::string(250, 'a') + std::string(200, 'b');
            select("fred");
            RMatchDlg->Button3->click();
            message = std::string(300, 'c');
            select("bob");
            RMatchDlg->Button3->click();
            checked = true;
            RMatchDlg->Button2->click();
        });
    ChooseUnfinishedMatch(model(), "");
    ASSERT_TRUE(checked);
    EXPECT_EQ(recipients, (std::vector<std::string>{"fred", "bob"}));

    ASSERT_TRUE(runUntil([this] { return ctl("mail show fred").size() == 3; }));
    const std::vector<std::string> mail = ctl("mail show fred");
    std::string joined;
    for (const std::string& piece : mail)
        joined += piece.substr(piece.rfind(' ') + 1);
    // Each piece but the first begins, and each but the last ends, with the continuation mark.
    const std::string mark = "\\xA3"; // as the control port writes it
    EXPECT_EQ(joined, std::string(200, 'a') + mark + mark + std::string(50, 'a') + std::string(150, 'b') +
                          mark + mark + std::string(50, 'b'));

    std::string received;
    ASSERT_TRUE(runUntil([&] {
        while (const std::optional<std::string> line =
                   bob->connection().take(">(anna)", std::chrono::milliseconds(10)))
            received += line->substr(7);
        return received.size() >= 300;
    }));
    EXPECT_EQ(received, std::string(300, 'c'));
    ASSERT_EQ(chatLines.size(), 2u);
    EXPECT_EQ(chatLines[0].substr(0, 6), "($bob)");
    EXPECT_EQ(chatLines[0].size() + chatLines[1].size(), 300u + 12u);
}

TEST_F(MatchViewTest, BothWindowsAreTranslatedAndPhotographedInEachLanguage) {
    lobby::LobbyModel listModel;
    listModel.UnfinishedMatchLines.Add("12: bob > 1 \xE0 3 [5]");
    listModel.UnfinishedMatchLines.Add("13: eve > 0 \xE0 0 [9999]");
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        LoadTexts(static_cast<std::uint8_t>(language));
        view.reset(static_cast<TViewDlg*>(CreateViewDlg()));
        lobby::MatchPreview preview;
        preview.Player1 = "anna";
        preview.Player2 = "bob";
        preview.Score1 = "1";
        preview.Score2 = "3";
        preview.Length = "5";
        view->showPreview(preview);
        view->ViewPositionText = "1:" + positions::afterPlay + " 05/11/26";
        view->ShowMatchPosition();
        view->show();
        QApplication::processEvents();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(*view, "View.US",
                                                     {"Label3", "Label4", "Label5", "Label6", "Label8",
                                                      "Label11", "Label12", "Label16"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(*view), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(view->grab().toImage(),
                                                std::string("matchview-") + LanguageNames[language]));
        view->hide();

        TRMatchDlg list(listModel);
        list.copyLines();
        list.show();
        QApplication::processEvents();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(list, "Rmatch.US"), std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(list), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(list.grab().toImage(),
                                                std::string("unfinishedmatches-") + LanguageNames[language]));
    }
}

} // namespace
