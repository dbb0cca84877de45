/*
 * Runs the game as a state machine, with at most one state handler per step. Mouse, Enter, the
 * start command, idle time and the timer set the click flags and end in GameStep, which asks
 * gameStepActs whether to act, settles a stepped-back record or a resignation, and dispatches on
 * GameState. Handlers change state through SetGameState, which also updates the window's status,
 * sounds and commands. It takes SideToPlay as the side whose turn has ended, so a handler that
 * passes the turn calls it before switching sides.
 */
#include "board/gameflow.h"

#include "board/doubleanswer.h"
#include "board/initcheckers.h"
#include "board/matchsession.h"
#include "board/movephase.h"
#include "board/netchannel.h"
#include "board/resign.h"
#include "board/takeback.h"
#include "board/turnstart.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/texttable.h"
#include "foundation/settings.h"
#include "net/pump.h"
#include "net/requests.h"

#include <cassert>
#include <cstdlib>
#include <string>

bool DoubleOffered = false;

namespace {

GameHost* installedHost = nullptr;
// Close queries answered while not connected; the second one ends the program.
int closeQueriesOffline = 0;

GameHost& host() {
    assert(installedHost && "the game flow runs without a window");
    return *installedHost;
}

// Meant for sides 1 and 2 only: 0, the value of a centred cube or an absent remote side, would
// give 3.
constexpr std::uint8_t otherSide(std::uint8_t side) {
    return static_cast<std::uint8_t>(3 - side);
}

bool opponentOwnsCube() {
    return CubeOwner != 0 && CubeOwner == otherSide(SideToPlay);
}

// Statuses and notes of each state.
void announceState(std::uint8_t state, std::uint8_t aboutToPlay) {
    GameHost& window = host();
    switch (state) {
    case StateTurnStart:
        window.postMainMessage(MsgEraseMarker);
        window.setStatusText(Text(RemoteSide != 0 && aboutToPlay == RemoteSide && !OpeningRoll ? 41 : 40));
        break;
    case StateMoving:
        window.setStatusText(Text(RemoteSide != 0 && SideToPlay == RemoteSide ? 43 : 42));
        break;
    case StateGameWon: {
        window.setStatusText("");
        // Until a settled resignation names the winner, the side to play is still the loser's opponent.
        const std::uint8_t winnerTone = ResignState != 0 ? 2 : 1;
        window.playSound(SideToPlay == winnerTone ? 9 : 10, 5, true);
        break;
    }
    case StateBetweenGames:
        window.setStatusText("");
        break;
    case StateTurnLost:
        window.setStatusText("");
        if (IsLocalHumanSide(SideToPlay)) {
            window.showMessage(Text(2), 0);
            window.playSound(1, 1, true);
        } else {
            window.showMessage(Text(1), 0);
            window.playSound(2, 1, true);
        }
        break;
    case StateGameReady:
        window.setStatusText(Text(46));
        break;
    case StateResultShown:
        window.setStatusText(Text(47));
        break;
    default:
        break;
    }
}

// Narrows what SetGameState has just enabled, so it must run after the group calls there. The
// group switches come first and the single commands afterwards, so that the single settings win.
void refreshCommands(std::uint8_t state, std::uint8_t aboutToPlay) {
    GameHost& window = host();
    // SetGameState leaves the groups alone on a lost turn, so the export command keeps the setting
    // it had. In the other states it starts enabled.
    bool exportEnabled = state == StateTurnLost ? window.commandEnabled(GameCommand::ExportGame) : true;
    if (RemoteSide != 0 && state != StateGameReady && state != StateResultShown) {
        window.enableCommandGroup(GroupGameCommands, false);
        window.enableCommandGroup(GroupForceMove, false);
        exportEnabled = !(IsComputerSide(SideToPlay) && state != StateTurnStart);
    }

    bool doubleEnabled = false;
    if (state == StateTurnStart && !Watching && aboutToPlay != RemoteSide) {
        // At a turn start SideToPlay still names the side that has finished, so MayDouble is asked
        // with the coming side put in its place for the length of the call.
        ScopedValue roller(SideToPlay, aboutToPlay);
        doubleEnabled = MayDouble();
    }
    window.setCommandEnabled(GameCommand::Double, doubleEnabled);
    window.setCommandEnabled(GameCommand::Resign, state == StateMoving && !Watching &&
                                                      SideToPlay != RemoteSide && !ForcedPlayOutrunsResign());
    // Undo can only be switched off here: it stays on if it was already enabled and a first
    // position is stored.
    const bool undoAvailable = state != StateGameReady && state != StateResultShown &&
                               window.commandEnabled(GameCommand::Undo) && FirstPositionStored;
    window.setCommandEnabled(GameCommand::Undo, undoAvailable);
    window.setCommandEnabled(GameCommand::StopMatch, true);
    window.setCommandEnabled(GameCommand::Evaluation, true);
    window.setCommandEnabled(GameCommand::TalkWithOpponent,
                             !Watching && OpponentName != ComputerOpponentName);
    window.setCommandEnabled(GameCommand::ExportGame, exportEnabled);

    if (OpponentName.empty()) window.enableCommandGroup(GroupOnlineMenu, false);
    if (!Connected) window.setConnectionLabelVisible(false);
    window.syncDependentCommands();
}

// The right button in the move phase swaps the dice or takes the turn's moves back.
void applyRightClickRules() {
    GameHost& window = host();
    // Swapping makes sense only while both dice are unused and differ: a 6 and a 3 can change
    // places, a double cannot.
    if (Dice[1] != 0 && Dice[2] != 0 && Dice[1] != Dice[2]) {
        if (LargerDieOnly) {
            // The same refusal as a click on the smaller die.
            window.showMessage(Text(12), 0);
        } else {
            SelectedDie = otherSide(SelectedDie);
            window.redrawDice();
        }
    }
    if (Dice[SelectedDie == 2 ? 2 : 1] == 0 || MovesThisTurn >= 4) {
        UnMouvement2Click();
        SelectedDie = 2;
    }
    // MovesThisTurn is read again after the block above, so a second take-back follows if moves
    // are left, and the selection then ends on die 1 instead of 2.
    if (MovesThisTurn > 0) {
        UnMouvement2Click();
        SelectedDie = 1;
    }
}

void endOfGameStep() {
    SetGameState(StateResultShown);
    // Must come before GameOver is cleared, because WinKind uses that flag to tell a drop or
    // resignation from a game played to its end.
    WinKind();
    GameOver = false;
    if (host().showGameResult() == 5) host().closeMainWindow();
    if (!OpponentName.empty()) {
        if (ContinueAfterGame) {
            SetGameState(StateBetweenGames);
        } else {
            OpponentName.clear();
            LeaveMatch();
            // Only a request: GameStep posts the message once the step has ended and GameBusy is
            // released.
            if (!host().lobbyVisible()) ReopenLobby = true;
        }
    } else if (ContinueAfterGame) {
        SetGameState(StateBetweenGames);
    }
}

void passLostTurn() {
    if (host().noteVisible() && !LeftClick && RemoteSide == 0) return; // the note is read first
    host().eraseDice();
    // Side 1 blocked is the example: SetGameState derives side 2 as the one about to play, and
    // only then does SideToPlay become 2. Switching first would announce side 1 again. The
    // position is recorded last, with the new side.
    SetGameState(StateTurnStart);
    SideToPlay = otherSide(SideToPlay);
    host().redrawSideMarker();
    GameRecord.AddPosition(CubeValue, CubeOwner, SideToPlay, Checkers);
}

void startReadyGame() {
    GameOver = false;
    // SetGameState expects the side that has just finished, so the starter is swapped out and
    // back. If side 1 starts, SideToPlay is 2 during the call, side 1 is announced, and the second
    // swap restores it.
    SideToPlay = otherSide(SideToPlay);
    SetGameState(StateTurnStart);
    SideToPlay = otherSide(SideToPlay);
    host().redrawSideMarker();
    if (CrawfordGame) host().showMessage(Text(48), 4);
}

void dispatchState() {
    switch (GameState) {
    case StateTurnStart:
        StartTurn(false);
        break;
    case StateMoving:
        MovePhase();
        break;
    case StateGameWon:
        endOfGameStep();
        break;
    case StateBetweenGames:
        if (Watching) PositionText.clear();
        NewGame();
        break;
    case StateTurnLost:
        passLostTurn();
        break;
    case StateGameReady:
        startReadyGame();
        break;
    default:
        break;
    }
}

// Resumes a turn whose record was stepped back, then settles an accepted resignation.
void prepareActingStep() {
    // Playing on from an earlier position discards the record after it and clears the move of the
    // current node, which is about to be played again.
    if (ReplayStepped) {
        GameRecord.CutAfterCurrent();
        if (TRecordNode* node = GameRecord.Current()) {
            node->ClearMove();
            // The turn is played again from its start, so its step count starts again too.
            node->StepCount = 0;
        }
        if (GameState == StateMoving) {
            if (SelectedDie != 2) SelectedDie = 1;
            DoublesRolled = Dice[1] == Dice[2];
            MovesThisTurn = 0;
        }
        ReplayStepped = false;
    }
    if (ResignState != 0) {
        // The size of ResignState is the points and its sign picks the winner. With RemoteSide 2,
        // a value of -2 gives side 2 the win with 2 points, and +2 gives it to side 1.
        ResignPoints = std::abs(ResignState);
        GameOver = true;
        // Comes before SideToPlay and ResignState change, because the choice of the closing sound
        // reads both as they were. The dispatch that follows then finishes the game in the same
        // step.
        SetGameState(StateGameWon);
        // Without a remote side the resigning side is the side to play, and the computer wins.
        const int opponent = RemoteSide != 0 ? RemoteSide : 3 - SideToPlay;
        SideToPlay = static_cast<std::uint8_t>(ResignState > 0 ? 3 - opponent : opponent);
        ResignState = 0;
    }
}

} // namespace

void InstallGameHost(GameHost* hostWindow) {
    installedHost = hostWindow;
    // A new window starts with a fresh count, so close queries made to an earlier one do not bring
    // the program nearer to its exit.
    closeQueriesOffline = 0;
}

bool IsComputerSide(std::uint8_t Side) {
    return (Side == 1 || Side == 2) && IsComputer[Side];
}

bool IsRemoteSide(std::uint8_t Side) {
    // While watching, both sides count as remote, so no side is local and human.
    return Side == RemoteSide || Watching;
}

bool IsLocalHumanSide(std::uint8_t Side) {
    return !IsComputerSide(Side) && !IsRemoteSide(Side);
}

void RecountBarAndOff() {
    BarCount = {};
    OffCount = {};
    for (int record = 1; record <= 30; ++record) {
        const CheckerRec& checker = Checkers[static_cast<std::size_t>(record)];
        // Records of neither side are skipped before their Side is used as an index.
        if (checker.Side != 1 && checker.Side != 2) continue;
        // Zones 10 to 12 all count as the bar.
        if (checker.Zone >= 10 && checker.Zone <= 12)
            ++BarCount[checker.Side];
        else if (checker.Zone == ZoneOff)
            ++OffCount[checker.Side];
    }
}

void SetGameState(std::uint8_t State) {
    GameHost& window = host();
    GameState = State;
    // Callers entering state 0 at the end of a turn still name the side whose turn ended.
    const std::uint8_t aboutToPlay = otherSide(SideToPlay);

    window.showNetToolbarPage();
    if (!OpponentName.empty()) window.enableCommandGroup(GroupOnlineMenu, true);
    // A lost turn keeps the command groups as they stand. Each other state starts from the full
    // set of game commands, which refreshCommands then cuts down.
    if (State != StateTurnLost) {
        window.enableCommandGroup(GroupGameCommands, true);
        window.enableCommandGroup(GroupForceMove, false);
        window.enableCommandGroup(GroupSetup, false);
    }
    announceState(State, aboutToPlay);
    refreshCommands(State, aboutToPlay);
    window.eraseDestinationMarker();
}

namespace board {

GameHost& gameHost() {
    return host();
}

bool gameStepActs() {
    // Throwing without a click is limited below to turns with no doubling decision: the cube is at
    // 1 and MaxCube allows no more, or the opponent owns it. A record that was stepped back also
    // waits for the user.
    const bool autoThrowNow = Settings.Help.AutoThrow && GameState == StateTurnStart && !ReplayStepped;
    // A local user's turn normally waits for a left click. The remaining conditions are the cases
    // that go on by themselves: a remote or computer side, a forced play, a won game, the pause
    // between games, an automatic finish or pass, and a resignation.
    return LeftClick || IsRemoteSide(SideToPlay) || (RemoteSide != 0 && GameState == StateGameReady) ||
           (CubeValue >= MaxCube && CubeValue == 1 && autoThrowNow) || (opponentOwnsCube() && autoThrowNow) ||
           (GameState == StateMoving && ForcedPlay) || GameState == StateGameWon ||
           GameState == StateBetweenGames ||
           (IsComputerSide(SideToPlay) && !ReplayStepped && GameState != StateGameReady) || AutoFinish ||
           ResignState != 0 ||
           (Settings.Help.AutoPass && opponentOwnsCube() && !ReplayStepped && SideIsBlocked()) ||
           (GameState == StateTurnLost && Settings.Help.AutoPass);
}

bool gameUnderWay() {
    return GameState == StateTurnStart || GameState == StateMoving || GameState == StateTurnLost;
}

} // namespace board

void GameStep() {
    // Work done inside a step can bring in further timer or mouse calls. These return here while
    // GameBusy is set, so one step cannot run within another.
    if (EngineThinking || GameBusy || !installedHost || !host().lobbyExists() || host().lobbyVisible())
        return;
    {
        // Held for the whole step, and released even when a step's work throws.
        ScopedValue busy(GameBusy, true);
        StopWaiting = false;
        if (board::gameStepActs()) {
            // May change GameState, for instance to a won game, so it has to precede the dispatch.
            prepareActingStep();
            dispatchState();
        }
        // Checked after the dispatch, which may have left the move phase. It does not depend on
        // gameStepActs, since a right click alone does not make a step act.
        if (RightClick && !IsRemoteSide(SideToPlay) && GameState == StateMoving) applyRightClickRules();
    }
    if (ReopenLobby) host().postMainMessage(MsgOpenLobby);
}

void NewGame() {
    GameHost& window = host();
    SaveAcknowledged = true;
    GameRecord.Reset();
    // The old state tells what is on the board to erase, the side marker or the dice, so this must
    // happen before the state is set to StateGameReady.
    if (GameState == StateTurnStart || GameState == StateGameReady)
        window.eraseSideMarker();
    else if (GameState == StateMoving || GameState == StateTurnLost)
        window.eraseDice();
    SetGameState(StateGameReady);
    InitCheckers();

    if (RemoteSide == 0) {
        SideToPlay = static_cast<std::uint8_t>(1 + Random(2));
    } else if (PositionText.empty()) {
        window.repaintBoard();
        ExchangeGameStart();
    }

    OpeningRoll = true;
    BarCount = {};
    OffCount = {};
    CubeValue = 1;
    CubeOwner = 0;
    window.setNormalCursor();
    GameOver = false;
    // A resignation left over from an earlier game must not end this one.
    ResignState = 0;
    window.redrawSideMarker();

    // Recorded once the side, the cube and the checkers have their starting values, so that the
    // fresh record opens with the true initial position.
    GameRecord.AddPosition(CubeValue, CubeOwner, SideToPlay, Checkers);
    window.repaintBoard();

    if (MatchMode) {
        if (OpponentName.empty() && CrawfordGame) window.showMessage(Text(48), 4);
    } else {
        // Outside a match the money-play rules of the settings apply. In a match the rules that the
        // match start and the start-of-game exchange agreed on stay in force, so both clients hold
        // the same ones.
        MaxCube = Settings.Rules.VidoMax;
        JacobyRule = Settings.Rules.Gammon;
        NoBeaverRule = Settings.Rules.NoBeaver;
    }
}

void StepOnMouseUp(int X, int Y, bool Left, bool Right) {
    ClickPos = {X, Y};
    LeftClick = Left;
    RightClick = Right;
    GameStep();
}

void StepOnEnter() {
    // Enter acts as a left click and also as a yes to a move confirmation. The position is set to
    // 0, 0 so that the place of an earlier click is not used again.
    MoveConfirmAnswer = 1;
    LeftClick = true;
    RightClick = false;
    ClickPos = {0, 0};
    GameStep();
}

void StepOnStartCommand() {
    if (GameState != StateGameReady) return;
    LeftClick = true;
    GameStep();
}

void IdleStep() {
    // Pumped before the flags are cleared, as events handled in the queue may set them. The idle
    // step must not pass for a click.
    PumpSystemQueue();
    LeftClick = false;
    RightClick = false;
    GameStep();
}

void Timer3Timer() {
    LeftClick = false;
    RightClick = false;
    GameStep();
}

bool ConfirmClose() {
    if (!Connected) {
        if (++closeQueriesOffline >= 2) host().exitProgram(1);
    } else {
        closeQueriesOffline = 0;
        const int answer = host().showMessage(Text(58) + "Brevalune" + "?", 3);
        // Answer 2 is the one result that keeps the window open. On the other paths a running
        // match is ended before the settings are saved.
        if (answer == 2) return false;
        if (answer == 1) Connected = false;
    }
    if (MatchMode) EndMatch();
    SaveSettings();
    return true;
}
