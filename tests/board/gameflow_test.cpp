/*
 * Exercises the flow of a game by setting the globals it reads, triggering a step or a state
 * change, and comparing the globals and the fake window's records afterwards. GameStep does the
 * whole work of a step, board::gameStepActs gives just the decision whether a step would act, and
 * SetGameState applies a state with its status text, notes and commands. Globals persist between
 * the rows of a table, so each loop sets again what its rows depend on and clears the recorded
 * lists it compares.
 */
#include "board/gameflow.h"

#include "board/fakegamehost.h"
#include "board/doubleanswer.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Starts each test from the opening position with side 1 to play and the cube at 1 under a limit
// of 64. Doubling is therefore possible unless a test changes the cube, its owner or its limit.
class GameFlowTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        Checkers = StartCheckerTable();
        SideToPlay = 1;
        CubeValue = 1;
        MaxCube = 64;
    }
    // Tells whether a call came at least once since the list was last cleared, not how often or in
    // what order; a test that needs the number counts the entries itself.
    bool called(const std::string& name) const {
        return std::find(host.calls.begin(), host.calls.end(), name) != host.calls.end();
    }
};

} // namespace

TEST_F(GameFlowTest, AStepReturnsAtOnceWhileBusyThinkingOrWithoutAHiddenLobby) {
    struct Case {
        const char* name;
        bool busy, thinking, lobbyThere, lobbyShown;
    };
    // Each row gives exactly one reason to refuse the step, so a check that was dropped from the
    // step shows up under that row's name.
    const Case cases[] = {
        {"game busy", true, false, true, false},
        {"engine thinking", false, true, true, false},
        {"no lobby yet", false, false, false, false},
        {"lobby on screen", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState = StateTurnLost; // a state that would act on any step
        Settings.Help.AutoPass = true;
        GameBusy = c.busy;
        EngineThinking = c.thinking;
        host.lobbyIsThere = c.lobbyThere;
        host.lobbyShown = c.lobbyShown;
        host.calls.clear();
        GameStep();
        EXPECT_EQ(GameState, StateTurnLost);
        // A refused step must leave the flag as it found it. Clearing it here would release a flag
        // that an outer step still holds.
        EXPECT_EQ(GameBusy, c.busy);
        EXPECT_TRUE(host.calls.empty());
    }
}

// An automatic throw is expected just where the side has no doubling choice to make: the limit is
// 1, or the opponent owns the cube. With side 1 to play, a cube of 2 owned by side 2 gives true,
// while the same cube owned by side 1 gives false, because the player could still double first.
TEST_F(GameFlowTest, TheStepDecisionFollowsItsConditionsInOrder) {
    struct Case {
        const char* name;
        std::uint8_t state;
        bool left, watching, autoThrow, autoPass, forced, computer, autoFinish, replay;
        int remote, cube, maxCube, owner, resign;
        bool expected;
    };
    // Columns: state, left, watching, autoThrow, autoPass, forced, computer, autoFinish, replay,
    //          remote side, cube, max cube, owner, resign state.
    const Case cases[] = {
        {"nothing to do", 0, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 0, false},
        {"left click", 0, true, false, false, false, false, false, false, false, 0, 1, 64, 0, 0, true},
        {"remote side to play", 1, false, false, false, false, false, false, false, false, 1, 1, 64, 0, 0,
         true},
        {"watching", 1, false, true, false, false, false, false, false, false, 0, 1, 64, 0, 0, true},
        {"remote game ready", 6, false, false, false, false, false, false, false, false, 2, 1, 64, 0, 0,
         true},
        {"local game ready waits", 6, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 0,
         false},
        {"no cube in play, auto throw", 0, false, false, true, false, false, false, false, false, 0, 1, 1, 0,
         0, true},
        {"no cube, auto throw, replay", 0, false, false, true, false, false, false, false, true, 0, 1, 1, 0,
         0, false},
        {"cube allowed, auto throw", 0, false, false, true, false, false, false, false, false, 0, 1, 64, 0, 0,
         false},
        {"opponent owns cube, auto throw", 0, false, false, true, false, false, false, false, false, 0, 2, 64,
         2, 0, true},
        {"own cube, auto throw", 0, false, false, true, false, false, false, false, false, 0, 2, 64, 1, 0,
         false},
        {"forced play", 1, false, false, false, false, true, false, false, false, 0, 1, 64, 0, 0, true},
        {"forced flag outside moving", 0, false, false, false, false, true, false, false, false, 0, 1, 64, 0,
         0, false},
        {"game won", 2, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 0, true},
        {"between games", 3, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 0, true},
        {"computer to play", 0, false, false, false, false, false, true, false, false, 0, 1, 64, 0, 0, true},
        {"computer, game ready", 6, false, false, false, false, false, true, false, false, 0, 1, 64, 0, 0,
         false},
        {"computer, replay", 1, false, false, false, false, false, true, false, true, 0, 1, 64, 0, 0, false},
        {"auto finish", 1, false, false, false, false, false, false, true, false, 0, 1, 64, 0, 0, true},
        {"resignation settled", 1, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 2,
         true},
        {"turn lost, auto pass", 5, false, false, false, true, false, false, false, false, 0, 1, 64, 0, 0,
         true},
        {"turn lost, no auto pass", 5, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 0,
         false},
        {"result shown", 7, false, false, false, false, false, false, false, false, 0, 1, 64, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState = c.state;
        LeftClick = c.left;
        Watching = c.watching;
        Settings.Help.AutoThrow = c.autoThrow;
        Settings.Help.AutoPass = c.autoPass;
        ForcedPlay = c.forced;
        // Indexed by side, with entry 0 belonging to none. SideToPlay stays 1 through the table,
        // so the computer column is about the side to play.
        IsComputer = {false, c.computer, false};
        AutoFinish = c.autoFinish;
        ReplayStepped = c.replay;
        RemoteSide = c.remote;
        CubeValue = static_cast<std::uint16_t>(c.cube);
        MaxCube = c.maxCube;
        CubeOwner = static_cast<std::uint8_t>(c.owner);
        ResignState = c.resign;
        // The decision is queried without running a step, so none of the rows changes the state
        // for the next one.
        EXPECT_EQ(board::gameStepActs(), c.expected);
    }
}

// A side that cannot move may still double before rolling, so automatic passing has to wait while
// it owns the cube. The last check returns to the opening position, where rolls are playable, and
// expects no skip even though side 2 still owns the cube.
TEST_F(GameFlowTest, ABlockedSideIsSkippedOnlyWhenItsOpponentOwnsTheCube) {
    // Side 1 on the bar against side 2's closed home board: no roll can be played.
    TBoard closed{};
    closed[25] = 1;
    closed[6] = 14;
    // A checker on the bar enters on point 25 minus the die: a 1 needs point 24 and a 6 needs
    // point 19. Two opposing checkers on each of the six points therefore block all rolls.
    for (int point = 19; point <= 24; ++point)
        closed[static_cast<std::size_t>(point)] = -2;
    Checkers = engine::checkerTableOf(closed, 1);
    GameState = StateTurnStart;
    Settings.Help.AutoPass = true;
    CubeValue = 2;
    CubeOwner = 1;
    EXPECT_FALSE(board::gameStepActs());
    CubeOwner = 2;
    EXPECT_TRUE(board::gameStepActs());
    Checkers = StartCheckerTable();
    EXPECT_FALSE(board::gameStepActs());
}

TEST_F(GameFlowTest, ALostTurnPassesToTheOtherSideAndStartsItsRecordNode) {
    GameState = StateTurnLost;
    Settings.Help.AutoPass = true;
    // The record needs the node of the turn being lost, so that the step's own node for side 2
    // becomes the second one.
    GameRecord.AddPosition(1, 0, 1, Checkers);
    GameStep();
    EXPECT_EQ(GameState, StateTurnStart);
    EXPECT_EQ(SideToPlay, 2);
    EXPECT_TRUE(called("eraseDice"));
    EXPECT_TRUE(called("redrawSideMarker"));
    ASSERT_EQ(GameRecord.size(), 2u);
    EXPECT_EQ(GameRecord.Current()->Player, 2);
    EXPECT_FALSE(GameBusy);
}

// AutoPass alone would let the step act, so it is the visible note that holds the turn. The note
// stays visible for the second step too, which shows that the click is what releases it.
TEST_F(GameFlowTest, ALostTurnWaitsWhileItsNoteIsReadUnlessClicked) {
    GameState = StateTurnLost;
    Settings.Help.AutoPass = true;
    host.noteShown = true;
    GameStep();
    EXPECT_EQ(GameState, StateTurnLost);
    LeftClick = true;
    GameStep();
    EXPECT_EQ(GameState, StateTurnStart);
}

// The exception comes out of showGameResult in the middle of the step. Were the flag left set,
// later calls of GameStep would return at once and the game would stand still.
TEST_F(GameFlowTest, AStepWhoseWorkFailsStillReleasesTheBusyFlag) {
    GameState = StateGameWon;
    LeftClick = true;
    host.resultFails = true;
    EXPECT_THROW(GameStep(), std::runtime_error);
    EXPECT_FALSE(GameBusy);
}

TEST_F(GameFlowTest, AReadyGameStartsWithTheCommandsOfTheSideThatRolls) {
    GameState = StateGameReady;
    LeftClick = true;
    // With no opening roll to decide who begins, the side set here is the one that must still be
    // to play after the step.
    OpeningRoll = false;
    SideToPlay = 2;
    CrawfordGame = true;
    MatchMode = true;
    MatchLength = 5;
    GameStep();
    EXPECT_EQ(GameState, StateTurnStart);
    EXPECT_EQ(SideToPlay, 2);
    EXPECT_FALSE(host.commands[GameCommand::Double]); // the Crawford game
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), std::make_pair(std::string("T48"), 4));
    CrawfordGame = false;
    SetGameState(StateTurnStart); // from side 1's end of turn: side 2 rolls next
    SideToPlay = 1;
    SetGameState(StateTurnStart);
    EXPECT_TRUE(host.commands[GameCommand::Double]);
}

// The sign of ResignState picks the winner and its size gives the kind of win: 3 makes side 1 win
// with kind 3, and -2 makes side 2 win with kind 2. The second row starts with side 1 to play,
// left by the first, so the step has to change sides there.
TEST_F(GameFlowTest, AcceptedResignationMakesTheRightSideTheWinner) {
    struct Case {
        int resignState;
        std::uint8_t winner;
    };
    for (const Case& c : {Case{3, 1}, Case{-2, 2}}) {
        SCOPED_TRACE(c.resignState);
        GameState = StateMoving;
        RemoteSide = 2;
        ResignState = c.resignState;
        // Cleared for each row, because the check below counts exactly one result dialog per
        // resignation.
        host.calls.clear();
        GameStep();
        EXPECT_EQ(ResignPoints, std::abs(c.resignState));
        EXPECT_EQ(LastWinKind, std::abs(c.resignState));
        EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "showResult"), 1);
        EXPECT_EQ(SideToPlay, c.winner);
        EXPECT_EQ(ResignState, 0);
    }
}

// Dice[1] is 3 and Dice[2] is 5, so the first step moves the selection from the 3 to the 5. With
// LargerDieOnly set, the selection must stay on the 5, and text 12 explains the refusal.
// RightClick is set once and serves both steps.
TEST_F(GameFlowTest, RightClickSwapsTheDiceUnlessOnlyTheLargerMayBePlayed) {
    GameState = StateMoving;
    Dice = {0, 3, 5, 0};
    SelectedDie = 1;
    RightClick = true;
    GameStep();
    EXPECT_EQ(SelectedDie, 2);
    EXPECT_TRUE(called("redrawDice"));

    LargerDieOnly = true;
    GameStep();
    EXPECT_EQ(SelectedDie, 2);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), std::make_pair(std::string("T12"), 0));
}

TEST_F(GameFlowTest, RightClickAfterMovesTakesTheTurnBack) {
    GameRecord.AddPosition(1, 0, 1, Checkers);
    // The node keeps the roll as thrown, while Dice below has lost the 5 already played. Taking
    // the turn back must bring both numbers back from the record.
    GameRecord.Current()->Die1 = 5;
    GameRecord.Current()->Die2 = 3;
    // One checker of side 1's 13 went 5 pips to its 8.
    CheckerRec& moved = Checkers[6];
    // Guards the choice of record 6: if the opening table were laid out differently, the test
    // would stop here and not move some other checker.
    ASSERT_EQ(QuadrantToPoint(moved.Zone, moved.Slot), 13);
    moved.Zone = 2;
    moved.Slot = 2;
    moved.Stack = 3;
    GameState = StateMoving;
    Dice = {0, 0, 3, 0};
    SelectedDie = 2;
    MovesThisTurn = 1;
    RightClick = true;
    GameStep();
    EXPECT_FALSE(GameBusy);
    EXPECT_TRUE(ReplayStepped);
    EXPECT_EQ(Dice[1], 5);
    EXPECT_EQ(Dice[2], 3);
    EXPECT_EQ(MovesThisTurn, 0);
    // The comparison is by points, so it does not matter which checker record ends up on which
    // place of a point.
    TBoard now{};
    TBoard start{};
    CheckersToBoard(Checkers, 1, now);
    const CheckerTable startTable = StartCheckerTable();
    CheckersToBoard(startTable, 1, start);
    EXPECT_EQ(now, start);
}

TEST_F(GameFlowTest, ReplayedTurnResumesFromItsNodeWithItsStepsCleared) {
    GameRecord.AddPosition(1, 0, 1, Checkers);
    TRecordNode* node = GameRecord.Current();
    node->StepCount = 2;
    node->From[1] = 13;
    GameRecord.AddPosition(1, 0, 2, Checkers);
    // Going back to the first node leaves the second one as its successor. The step should cut
    // that one, leaving one node, and then append the new turn, which makes two again.
    GameRecord.SetCurrent(node);
    ReplayStepped = true;
    GameState = StateTurnLost; // acts with the left click, and passes the turn
    LeftClick = true;
    GameStep();
    EXPECT_FALSE(ReplayStepped);
    EXPECT_EQ(node->StepCount, 0);
    EXPECT_EQ(node->From[1], 0);
    EXPECT_EQ(GameRecord.size(), 2u); // the old successor was cut, the new turn appended
}

// At the start of a turn SideToPlay still names the side that has just finished, so with side 1
// set the roller is side 2, and a remote side 2 gives text 41. In the opening roll no turn came
// before, so side 1 itself rolls and text 40 is expected.
TEST_F(GameFlowTest, SetGameStateShowsTheStatusAndNoteOfEachState) {
    struct Case {
        const char* name;
        std::uint8_t state;
        int remote;
        bool opening, computer;
        std::string status;
        // A 0 here means that no message or no sound is expected; other values are the text's
        // number and the sound's number.
        int note, sound;
    };
    const Case cases[] = {
        {"turn start, local roller", 0, 0, false, false, "T40", 0, 0},
        {"turn start, remote roller", 0, 2, false, false, "T41", 0, 0},
        {"turn start, remote opening roll", 0, 2, true, false, "T40", 0, 0},
        {"moving, local", 1, 2, false, false, "T42", 0, 0},
        {"moving, remote", 1, 1, false, false, "T43", 0, 0},
        {"won by side 1", 2, 0, false, false, "", 0, 9},
        {"turn lost, local human", 5, 0, false, false, "", 2, 1},
        {"turn lost, computer", 5, 0, false, true, "", 1, 2},
        {"game ready", 6, 0, false, false, "T46", 0, 0},
        {"result shown", 7, 0, false, false, "T47", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        host.sounds.clear();
        host.posted.clear();
        SideToPlay = 1;
        RemoteSide = c.remote;
        OpeningRoll = c.opening;
        IsComputer = {false, c.computer, false};
        SetGameState(c.state);
        EXPECT_EQ(host.status, c.status);
        if (c.note != 0) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0], std::make_pair("T" + std::to_string(c.note), 0));
        } else {
            EXPECT_TRUE(host.messages.empty());
        }
        EXPECT_EQ(host.sounds, c.sound ? std::vector<int>{c.sound} : std::vector<int>{});
        // Comparing two truth values checks both directions: turn start must post the erase
        // message first, and the other states must not.
        EXPECT_EQ(c.state == 0, !host.posted.empty() && host.posted[0] == MsgEraseMarker);
    }
}

// Side 1 is the local user and side 2 the computer, so the same state is set twice to show that
// resigning and exporting depend on who is to play.
TEST_F(GameFlowTest, CommandAvailabilityFollowsTheStateAndTheOpponent) {
    OpponentName = ComputerOpponentName;
    RemoteSide = 2;
    IsComputer = {false, false, true};
    SideToPlay = 1;
    SetGameState(StateMoving);
    EXPECT_TRUE(host.commands[GameCommand::Resign]);
    EXPECT_FALSE(host.commands[GameCommand::TalkWithOpponent]);
    EXPECT_TRUE(host.commands[GameCommand::ExportGame]);
    EXPECT_FALSE(host.groups[GroupGameCommands]);
    EXPECT_TRUE(host.groups[GroupOnlineMenu]);

    SideToPlay = 2;
    SetGameState(StateMoving);
    EXPECT_FALSE(host.commands[GameCommand::Resign]);
    EXPECT_FALSE(host.commands[GameCommand::ExportGame]); // the computer is to play

    // Written straight into the fake, as if the command had been enabled before. StateMoving has
    // to leave it enabled, while StateResultShown has to turn it off.
    host.commands[GameCommand::Undo] = true;
    FirstPositionStored = true;
    SetGameState(StateMoving);
    EXPECT_TRUE(host.commands[GameCommand::Undo]);
    SetGameState(StateResultShown);
    EXPECT_FALSE(host.commands[GameCommand::Undo]);

    // Without an opponent's name the online menu is disabled, though the match can still be
    // stopped.
    OpponentName.clear();
    SetGameState(StateGameReady);
    EXPECT_FALSE(host.groups[GroupOnlineMenu]);
    EXPECT_TRUE(host.commands[GameCommand::StopMatch]);
}

TEST_F(GameFlowTest, TriggersSetTheClickBeforeTheStep) {
    GameState = StateResultShown; // a state that does nothing, so the flags stay as the trigger set them
    StepOnMouseUp(120, 45, false, true);
    EXPECT_EQ(ClickPos, (std::array<int, 2>{120, 45}));
    EXPECT_FALSE(LeftClick);
    EXPECT_TRUE(RightClick);
    // Enter counts as a left click at position 0, 0 and also answers a waiting move confirmation
    // with 1, so it must wipe the right click and the position left by the mouse.
    StepOnEnter();
    EXPECT_EQ(MoveConfirmAnswer, 1);
    EXPECT_TRUE(LeftClick);
    EXPECT_FALSE(RightClick);
    EXPECT_EQ(ClickPos, (std::array<int, 2>{0, 0}));
    LeftClick = false;
    StepOnStartCommand(); // only a game waiting for its first roll starts
    EXPECT_FALSE(LeftClick);
    Timer3Timer();
    EXPECT_FALSE(LeftClick);
    EXPECT_FALSE(RightClick);
}

TEST_F(GameFlowTest, ReopeningTheLobbyIsPostedAtTheEndOfTheStep) {
    ReopenLobby = true;
    GameStep();
    ASSERT_FALSE(host.posted.empty());
    // The last message is compared, since the step may post others before it.
    EXPECT_EQ(host.posted.back(), MsgOpenLobby);
}

// The four queries build on each other: a refusal keeps the connection and saves nothing, an
// acceptance disconnects and saves, the next query passes without a question, and the one after
// that ends the program with code 1.
TEST_F(GameFlowTest, CloseQueriesAskOnlyWhileConnectedAndSaveTheSettings) {
    const std::string dir = testsupport::makeTempDir("brevalune-close");
    // Both the local folder and the configuration folder lead into the temporary directory, so
    // that saving does not touch the settings of the user running the tests.
    LocalDir = dir;
    ::setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);

    Connected = true;
    host.messageAnswer = 2;
    EXPECT_FALSE(ConfirmClose());
    EXPECT_EQ(host.messages.back(), std::make_pair(std::string("T58Brevalune?"), 3));
    EXPECT_FALSE(core::fileExists(dir + "QUORVA.INI"));

    host.messageAnswer = 1;
    EXPECT_TRUE(ConfirmClose());
    EXPECT_FALSE(Connected);
    EXPECT_TRUE(core::fileExists(dir + "QUORVA.INI"));

    host.messages.clear();
    EXPECT_TRUE(ConfirmClose()); // not connected: no question
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.exitCode, -1);
    ConfirmClose(); // a second query while still not connected ends the program
    EXPECT_EQ(host.exitCode, 1);

    ::unsetenv("XDG_CONFIG_HOME");
    testsupport::removeTree(dir);
}

// Records 1 to 15 belong to side 1 and 16 to 30 to side 2. Each side has its own bar zone, but
// both share ZoneOff, so borne-off checkers can be told apart by their side alone.
TEST_F(GameFlowTest, RecountFindsBarAndTrayCheckersOfEachSide) {
    Checkers[1].Zone = ZoneBar1;
    Checkers[2].Zone = ZoneOff;
    Checkers[3].Zone = ZoneOff;
    Checkers[16].Zone = ZoneBar2;
    RecountBarAndOff();
    EXPECT_EQ(BarCount[1], 1);
    EXPECT_EQ(OffCount[1], 2);
    EXPECT_EQ(BarCount[2], 1);
    EXPECT_EQ(OffCount[2], 0);
}

TEST_F(GameFlowTest, SidesAreRemoteComputerOrLocalHuman) {
    RemoteSide = 2;
    IsComputer = {false, true, false};
    EXPECT_TRUE(IsRemoteSide(2));
    EXPECT_FALSE(IsLocalHumanSide(1));
    EXPECT_FALSE(IsLocalHumanSide(2));
    IsComputer = {};
    EXPECT_TRUE(IsLocalHumanSide(1));
    // Someone who watches plays neither side, so even side 1 becomes remote although RemoteSide is
    // 2.
    Watching = true;
    EXPECT_TRUE(IsRemoteSide(1));
    EXPECT_FALSE(IsLocalHumanSide(1));
    // There is no side 3, and IsComputer has entries up to 2, so the query must answer false.
    EXPECT_FALSE(IsComputerSide(3));
}
