// The program's entry installs every part the board window and the lobby reach through their seams:
// no lasting window without its factory, no start-up step or main-window command left empty.

#include "lobby/programparts.h"

#include "board/lastingwindows.h"
#include "board/maincommands.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramPartsTest, NothingTheRunningProgramNeedsIsLeftAtItsDefault) {
    lobby::InstallProgramParts();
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
}

} // namespace
