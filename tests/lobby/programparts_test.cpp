// The program's entry installs every part the board window and the lobby reach through their seams:
// no lasting window without its factory, no start-up step or main-window command left empty, and the
// invitations joined with the card replies and the unfinished-match list.

#include "lobby/programparts.h"

#include "board/lastingwindows.h"
#include "board/maincommands.h"
#include "controls/glistbox.h"
#include "lobby/cardreplies.h"
#include "lobby/invdlg.h"
#include "lobby/invitations.h"
#include "lobby/lobbymodel.h"
#include "lobby/rmatchdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh InstallProgramParts and reaches the installed functions only
// through the seams they fill, as the rest of the program does. The first test checks the slots
// without calling them. The second sends an inviter's summary into a TInvDlg, first through the
// card seam and then through the invitation seam, which works from the globals InvInfoText,
// InvInfo2Text and InvSummary. The third runs the blocking match chooser while a timer looks at
// its window and closes it.
class ProgramPartsTest : public ::testing::Test {
protected:
    void SetUp() override { lobby::InstallProgramParts(); }
    void TearDown() override {
        lobby::resetInvitationSeam();
        lobby::resetCardSeam();
    }
};

TEST_F(ProgramPartsTest, NothingTheRunningProgramNeedsIsLeftAtItsDefault) {
    // The loop casts plain numbers to LastingWindow, so the enumerators must run from 0 without
    // gaps up to LastingWindowCount. A window added without a factory fails here under its number.
    for (int n = 0; n < LastingWindowCount; ++n)
        EXPECT_NE(LastingWindowFactoryOf(static_cast<LastingWindow>(n)), nullptr) << "lasting window " << n;
    const StartupSteps& steps = StartupHooks();
    EXPECT_NE(steps.OpenLobby, nullptr);
    EXPECT_NE(steps.PrepareBannerClient, nullptr);
    EXPECT_NE(steps.LoadNetSettings, nullptr);
    const board::MainCommandsSeam& commands = board::mainCommandsSeam();
    EXPECT_TRUE(commands.showChatWindow);
    EXPECT_TRUE(commands.openHelp);
    EXPECT_TRUE(commands.openRatingCalculator);
    EXPECT_TRUE(commands.showUnfinishedMatches);
    EXPECT_TRUE(commands.openOperatorConsole);
    EXPECT_TRUE(commands.showOpponentHistory);
    EXPECT_TRUE(commands.exportChatList);
    const lobby::LobbyInvitationSeam& invitations = lobby::invitationSeam();
    EXPECT_TRUE(invitations.chooseUnfinishedMatch);
    EXPECT_TRUE(invitations.fillEloDialog);
    EXPECT_TRUE(invitations.cardRequestStarting);
    EXPECT_TRUE(invitations.clearInvitationSummary);
    EXPECT_TRUE(invitations.showInvitationSummary);
}

TEST_F(ProgramPartsTest, TheInvitersSummaryReachesTheOpenInvitationDialogFromEitherSide) {
    lobby::CardSeam& cards = lobby::cardSeam();
    lobby::CardFields card;
    card.name = "Robert";
    card.login = "bob";
    card.sex = "F";
    card.options = "TTTTT";
    EXPECT_FALSE(cards.showInvitationSummary(card, "+1 -0 =0:05-01-26 09:05:::")) << "no dialog is open";
    EXPECT_FALSE(cards.invitationPanelFilled());
    {
        // Constructing the dialog is enough for the card seam to find it, and its destruction at
        // the closing brace ends that. Each block therefore starts with a new dialog and an empty
        // panel.
        TInvDlg dialog(lobby::InvitationContext{});
        EXPECT_FALSE(cards.invitationPanelFilled());
        EXPECT_TRUE(cards.showInvitationSummary(card, "+1 -0 =0:05-01-26 09:05:::"));
        EXPECT_EQ(dialog.Label17->text(), QStringLiteral("Robert"));
        EXPECT_EQ(dialog.Label20->text(), QStringLiteral("bob"));
        // The dialog is never shown, so isVisible() would be false for each of its children.
        // isVisibleTo() tells whether the image would appear if the dialog did.
        EXPECT_TRUE(dialog.Image1->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.Image6->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.Image2->isVisibleTo(&dialog));
        EXPECT_TRUE(cards.invitationPanelFilled());
    }
    // A summary that came before the dialog fills it when it opens; an emptied one leaves it empty.
    const lobby::LobbyInvitationSeam& invitations = lobby::invitationSeam();
    // The fields are separated by colons. The rating is the fifth field here, 1500, and the login
    // is the third field of InvInfo2Text, "carl", which ends up in Label20.
    InvInfoText = "Carl:Lyon:M::1500:2:TTFTT:FR:";
    InvInfo2Text = "ES::carl";
    InvSummary = "+1 -0 =0:05-01-26 09:05:::";
    {
        TInvDlg dialog(lobby::InvitationContext{});
        invitations.showInvitationSummary(dialog);
        EXPECT_EQ(dialog.Label20->text(), QStringLiteral("carl"));
    }
    // A card whose rating is no number leaves the panel empty, and the dialog goes on.
    InvInfoText = "Carl:Lyon:M::many:2:TTFTT:FR:";
    {
        TInvDlg dialog(lobby::InvitationContext{});
        // Only InvInfoText changed since the block above, so the rating "many" is the one reason
        // for the empty panel.
        EXPECT_NO_THROW(invitations.showInvitationSummary(dialog));
        EXPECT_EQ(dialog.Label17->text(), QString());
    }
    invitations.clearInvitationSummary();
    EXPECT_EQ(InvSummary, "");
    {
        TInvDlg dialog(lobby::InvitationContext{});
        invitations.showInvitationSummary(dialog);
        EXPECT_EQ(dialog.Label17->text(), QString());
    }
    // These globals outlive the test and would hand Carl's card to a later one. InvSummary has
    // already been emptied by clearInvitationSummary.
    InvInfoText.clear();
    InvInfo2Text.clear();
}

TEST_F(ProgramPartsTest, TheResumeChooserIsTheUnfinishedMatchListWithThePlayersLineSelected) {
    lobby::LobbyModel model;
    // \xE0 is "à" in CP1252, and the space after it ends the hex escape.
    model.UnfinishedMatchLines.Add("12: carl > 0 \xE0 1 [5]");
    model.UnfinishedMatchLines.Add("14: bob > 2 \xE0 1 [7]");
    std::string selected;
    bool shown = false;
    QTimer watcher;
    // chooseUnfinishedMatch returns only once its window is closed, so the timer has to be running
    // before the call. It ticks inside the window's own event loop and presses the button there.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!RMatchDlg || !RMatchDlg->isVisible()) return;
        shown = true;
        // The selection is read before the click, because the click closes the window.
        selected = RMatchDlg->selectedLine();
        RMatchDlg->Button2->click();
    });
    watcher.start(5);
    // "Bob" has to find the line of "bob", so the name is matched without regard to case. It is
    // the second line, so a list that merely selected its first row would fail.
    EXPECT_EQ(lobby::invitationSeam().chooseUnfinishedMatch(model, "Bob"), std::nullopt) << "closed unchosen";
    EXPECT_TRUE(shown);
    EXPECT_EQ(selected, "14: bob > 2 \xE0 1 [7]");
}

} // namespace
