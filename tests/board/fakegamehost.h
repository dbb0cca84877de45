/*
 * Gives the game flow a window without a screen: requests are noted in public fields, and
 * questions are answered from other public fields that a test sets first. Two answers go into the
 * globals ContinueAfterGame and MoveConfirmAnswer, with or without a return value beside them. The
 * fixture owns one such window, installs it before the test body runs and uninstalls it before its
 * members are destroyed. A test sets fields on host, runs the flow and then reads the same object.
 */
#pragma once

#include "board/gameflow.h"
#include "board/gamehost.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "support/globalsfixture.h"
#include "themedata.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Records what the game flow asks of its window, and answers its questions from settable fields.
class FakeGameHost : public GameHost {
public:
    bool lobbyIsThere = true;
    bool lobbyShown = false;
    bool noteShown = false;
    int messageAnswer = 1;

    // Names are appended in call order and nothing here empties the list, so a test that runs
    // several cases must clear it between them.
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, int>> messages; // text and flags
    std::vector<int> sounds;
    std::vector<MainWindowMessage> posted;
    std::map<GameCommand, bool> commands;
    std::map<CommandGroup, bool> groups;
    std::string status;
    // Stays at -1 until exitProgram is called, which lets a test tell "not ended" from an exit
    // code of 0 or 1.
    int exitCode = -1;

    bool lobbyExists() const override { return lobbyIsThere; }
    bool lobbyVisible() const override { return lobbyShown; }
    bool noteVisible() const override { return noteShown; }
    void postMainMessage(MainWindowMessage message) override { posted.push_back(message); }
    void closeMainWindow() override { calls.push_back("close"); }
    void exitProgram(int code) override { exitCode = code; }
    int showMessage(const std::string& text, int flags) override {
        messages.emplace_back(text, flags);
        return messageAnswer;
    }
    void playSound(int sound, int, bool) override { sounds.push_back(sound); }
    void eraseDice() override { calls.push_back("eraseDice"); }
    void eraseSideMarker() override { calls.push_back("eraseSideMarker"); }
    void redrawSideMarker() override { calls.push_back("redrawSideMarker"); }
    void redrawDice() override { calls.push_back("redrawDice"); }
    void repaintBoard() override { calls.push_back("repaint"); }
    void setNormalCursor() override {}
    void showNetToolbarPage() override {}
    void enableCommandGroup(CommandGroup group, bool enable) override { groups[group] = enable; }
    void setCommandEnabled(GameCommand command, bool enable) override { commands[command] = enable; }
    // A command that was never set counts as disabled. The lookup uses find because operator[]
    // would add an entry and cannot be used in a const method.
    bool commandEnabled(GameCommand command) const override {
        const auto found = commands.find(command);
        return found != commands.end() && found->second;
    }
    void setConnectionLabelVisible(bool) override {}
    void syncDependentCommands() override {}
    void eraseDestinationMarker() override { calls.push_back("eraseMarker"); }
    void setStatusText(const std::string& text) override { status = text; }
    void hideNote() override { calls.push_back("hideNote"); }
    int askDoubleAnswer() override {
        calls.push_back("askDouble");
        return doubleAnswer;
    }
    int showGameResult() override {
        calls.push_back("showResult");
        // The call is already recorded when this throws, and ContinueAfterGame keeps its old
        // value. Without the failure, a gameResult of 1 sets it to true and 2 sets it to false.
        if (resultFails) throw std::runtime_error("result dialog");
        ContinueAfterGame = gameResult != 2;
        return gameResult;
    }
    void showConfirmControls(bool show) override { calls.push_back(show ? "confirmShown" : "confirmHidden"); }
    // The user answers the confirmation at once.
    void waitForEvents() override { MoveConfirmAnswer = confirmAnswer; }
    bool ctrlHeld() const override { return ctrl; }
    void resetMainCaption() override { calls.push_back("resetCaption"); }
    void showMatchInfo(const std::string& line, int, int) override { matchLine = line; }
    void showPlayerNames(const std::string&, const std::string&) override {}

    int doubleAnswer = 1;
    int gameResult = 1;
    bool resultFails = false;
    int confirmAnswer = 1;
    bool ctrl = false;
    std::string matchLine;
};

// The game flow over the recording window, with every text of the table reading "T<number>". The
// local data folder is the test's own, holding a copy of the build's computer profiles: these tests run
// in the build folder, and an empty local folder would write the user's files (scores, names) into the
// build's DATA/.
class GameHostTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        // Entries are numbered from 1, so a message reading "T48" proves that text 48 was asked
        // for.
        for (int n = 1; n <= TextCount; ++n)
            TextTable[static_cast<std::size_t>(n)] = "T" + std::to_string(n);
        InstallGameHost(&host);
        m_localDir = testsupport::makeTempDir("brevalune-host");
        // The folder must exist before the copy below, and LocalDir is switched over once the
        // profiles are in place.
        ASSERT_TRUE(core::ensureDirectory(m_localDir + "DATA"));
        std::filesystem::copy_file(testsupport::buildDataDir() + ProfilesFileName,
                                   m_localDir + "DATA/" + ProfilesFileName);
        LocalDir = m_localDir;
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture goes away.
        InstallGameHost(nullptr);
        testsupport::removeTree(m_localDir);
        GlobalStateTest::TearDown();
    }
    FakeGameHost host;

private:
    // Kept apart from LocalDir, which a test may point elsewhere; TearDown still removes the
    // folder made here.
    std::string m_localDir;
};
