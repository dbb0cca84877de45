/*
 * Carries out the moving part of a turn for a computer, remote or local player. MovePhase is
 * called repeatedly: a local player makes one step or a combined move in a call, while the engine
 * or a received message plays the whole turn. The steps go through TryPlayerMove or ApplyMoves,
 * and Dice, SelectedDie and MovesThisTurn record what is left. endTurnIfOver then looks for a win,
 * a finished turn or a blocked rest, and lets ConfirmEndOfTurn wait for the player before the play
 * is sent.
 */
#include "board/movephase.h"

#include "board/boardpaint.h"
#include "board/gamechannel.h"
#include "board/gameflow.h"
#include "board/playermove.h"
#include "board/takeback.h"
#include "engine/computer.h"
#include "engine/gamerecord.h"
#include "engine/moverules.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/profiles.h"
#include "platform/pump.h"

namespace {

// Works on the index of a die in Dice, not on the number it shows.
std::uint8_t otherDie(std::uint8_t die) {
    return die == 2 ? 1 : 2;
}

// True while the side to play faces the remote player, which is when its play has to be sent.
bool remoteOpponent() {
    return RemoteSide != 0 && 3 - SideToPlay == RemoteSide;
}

// Called after a successful step. A checker on the bar has to enter before others move, so while
// the count is not 0 that step was an entry.
void afterEntryStep() {
    if (BarCount[SideToPlay] != 0) --BarCount[SideToPlay];
}

void clearDice() {
    Dice[1] = 0;
    Dice[2] = 0;
    board::gameHost().eraseDice();
}

// The play of the turn, as the record's current node holds it, to the remote opponent.
void sendPlay() {
    if (!remoteOpponent() || ForcedPlay) return;
    const TRecordNode* node = GameRecord.Current();
    if (!node) return;
    RemotePlay play;
    play.Count = node->StepCount;
    for (int i = 1; i <= 4; ++i) {
        play.From[i] = node->From[static_cast<std::size_t>(i)];
        play.Dice[i] = node->StepDie[static_cast<std::size_t>(i)];
    }
    SendMove(play);
}

void receivePlay() {
    const RemotePlay play = ReceiveMove();
    TRecordNode* node = GameRecord.Current();
    // Both counters start again from 0 before the received steps are applied.
    MovesThisTurn = 0;
    if (node) node->StepCount = 0;
    std::array<std::uint8_t, 5> from{};
    std::array<std::uint8_t, 5> dice{};
    // At most four steps are copied, whatever Count says; unused entries stay 0.
    for (int i = 1; i <= 4 && i <= play.Count; ++i) {
        from[static_cast<std::size_t>(i)] = play.From[i];
        dice[static_cast<std::size_t>(i)] = play.Dice[i];
    }
    ApplyMoves(from, dice);
    clearDice();
}

void localMove() {
    GameHost& window = board::gameHost();
    if (window.ctrlHeld() && !DoublesRolled && Dice[otherDie(SelectedDie)] != 0) {
        PlayBothDiceOnOneChecker();
        return;
    }
    TryPlayerMove(false, 0, 0, SelectedDie);
    // A refused step changes neither the dice nor the counter, so the player can try again.
    if (!MoveDone) return;
    ++MovesThisTurn;
    window.setCommandEnabled(GameCommand::Undo, true);
    afterEntryStep();
    if (!DoublesRolled) {
        // A spent die becomes 0 and the other one is selected. endTurnIfOver relies on this: when
        // the newly selected die is 0 too, both have been played.
        Dice[SelectedDie] = 0;
        SelectedDie = otherDie(SelectedDie);
        window.redrawDice();
    } else if (MovesThisTurn == 3) {
        // One step is left: the second die goes.
        Dice[2] = 0;
        window.redrawDice();
    } else {
        window.redrawDice();
    }
}

void endTurnIfOver() {
    GameHost& window = board::gameHost();
    const std::uint8_t side = SideToPlay;
    // Fifteen is a side's full set of checkers. The final position is recorded with side + 2, so 3
    // or 4, where a side to play would stand.
    if (OffCount[side] >= 15) {
        sendPlay();
        GameRecord.AddPosition(CubeValue, CubeOwner, static_cast<std::uint8_t>(side + 2), Checkers);
        SetGameState(StateGameWon);
        clearDice();
        return;
    }
    // With 6 and 3, the first step selects a die that still shows a number; after the second the
    // selected die is 0. After a computer or remote play clearDice has zeroed both dice, so the
    // turn ends even if fewer steps were possible.
    if (Dice[SelectedDie == 2 ? 2 : 1] == 0 || MovesThisTurn >= 4) {
        if (DoublesRolled) window.eraseDice();
        ConfirmEndOfTurn();
        // Set when a step was taken back: the play is not sent and the side stays on move.
        if (ReplayStepped) {
            window.setCommandEnabled(GameCommand::Resign, true);
            return;
        }
        // Must precede the change of SideToPlay, because remoteOpponent judges by the side that
        // has just played.
        sendPlay();
        SetGameState(StateTurnStart);
        SideToPlay = static_cast<std::uint8_t>(3 - SideToPlay);
        GameRecord.AddPosition(CubeValue, CubeOwner, SideToPlay, Checkers);
        window.redrawSideMarker();
        return;
    }
    // Dice remain but none can be played: the steps made so far are sent, and the turn counts as
    // lost.
    if (GameState == StateMoving && CannotPlay(Checkers, SideToPlay, Dice[1], Dice[2])) {
        ConfirmEndOfTurn();
        if (!ReplayStepped) {
            SetGameState(StateTurnLost);
            sendPlay();
        }
    }
}

} // namespace

void MovePhase() {
    if (CannotPlay(Checkers, SideToPlay, Dice[1], Dice[2])) {
        SetGameState(StateTurnLost);
        return;
    }
    // Tested before the remote case, so that with AutoFinish or ForcedPlay the engine moves for
    // the remote side instead of waiting for its message.
    if (IsComputerSide(SideToPlay) || AutoFinish || (ForcedPlay && IsRemoteSide(SideToPlay))) {
        {
            ScopedValue thinking(EngineThinking, true);
            SetBoardCursor(CursorThinking);
            ComputerMove();
            SetBoardCursor(CursorNormal);
        }
        clearDice();
    } else if (IsRemoteSide(SideToPlay)) {
        // Does not wait: without a message the phase returns and has to be called again.
        if (!GameMessagePending()) return;
        receivePlay();
    } else {
        localMove();
    }
    if (ReopenLobby) return; // a refused step ended the match
    endTurnIfOver();
}

void ComputerMove() {
    GameHost& window = board::gameHost();
    window.enableCommandGroup(GroupForceMove, true);
    window.enableCommandGroup(GroupGameCommands, false);
    // A side that is not a computer's, played here under AutoFinish or ForcedPlay, gets the
    // default profile.
    ApplyPlayerProfile(IsComputerSide(SideToPlay) ? SideProfiles[SideToPlay] : DefaultProfile);
    std::uint8_t from[5] = {};
    std::uint8_t stepDie1 = 0;
    std::uint8_t stepDie2 = 0;
    {
        ScopedValue thinking(EngineThinking, true);
        SetBoardCursor(CursorThinking);
        ChooseMove(Checkers, SideToPlay, Dice[1], Dice[2], from[1], from[2], from[3], from[4], stepDie1,
                   stepDie2);
        SetBoardCursor(CursorNormal);
    }
    PlayComputerStep(from[1], stepDie1);
    PlayComputerStep(from[2], stepDie2);
    // Equal dice mean doubles and allow four steps. When no step was chosen both are 0, and
    // PlayComputerStep returns at once for each.
    if (stepDie1 == stepDie2) {
        PlayComputerStep(from[3], stepDie1);
        PlayComputerStep(from[4], stepDie1);
    }
    window.enableCommandGroup(GroupForceMove, false);
    window.enableCommandGroup(GroupGameCommands, true);
}

void PlayComputerStep(std::uint8_t FromPoint, std::uint8_t Die) {
    if (Die == 0) return;
    // Die is the number shown and is turned into an index: with 6 and 3 on the dice, 3 selects die
    // 2. The die is not cleared here; that is left to the callers.
    SelectedDie = Die == Dice[1] ? 1 : 2;
    TryPlayerMove(true, PointToQuadrant(FromPoint, SideToPlay), PointToSlot(FromPoint, SideToPlay),
                  SelectedDie);
    if (MoveDone) {
        ++MovesThisTurn;
        afterEntryStep();
    }
}

void PlayBothDiceOnOneChecker() {
    GameHost& window = board::gameHost();
    {
        ScopedValue quiet(Settings.Help.ToolHint, false);
        TryPlayerMove(false, 0, 0, SelectedDie);
        // If the checker cannot move with the selected die first, the other order is tried.
        if (!MoveDone) {
            SelectedDie = otherDie(SelectedDie);
            TryPlayerMove(false, 0, 0, SelectedDie);
        }
    }
    if (!MoveDone) return;
    afterEntryStep();
    Dice[SelectedDie] = 0;
    SelectedDie = otherDie(SelectedDie);
    window.redrawDice();
    ++MovesThisTurn;
    const TRecordNode* node = GameRecord.Current();
    if (!node || node->StepCount == 0) return;
    // The checker now stands where its first step took it, in the side's own numbering.
    int start = node->From[1];
    if (SideToPlay == 2) start = 25 - start;
    const int reached = start - node->StepDie[1];
    if (reached < 1) return; // borne off: nothing left to move on
    PlayComputerStep(static_cast<std::uint8_t>(reached), Dice[SelectedDie]);
    if (MoveDone) {
        Dice[SelectedDie] = 0;
        window.redrawDice();
    } else {
        // One die is still open, so the turn may go on and the step can be undone. After two steps
        // both dice are 0 and the turn ends.
        window.setCommandEnabled(GameCommand::Undo, true);
    }
}

void ConfirmEndOfTurn() {
    GameHost& window = board::gameHost();
    const std::uint8_t opponent = static_cast<std::uint8_t>(3 - SideToPlay);
    // The wait concerns just a local human whose opponent is not one; in other games the turn ends
    // without it.
    if (!IsLocalHumanSide(SideToPlay) || IsLocalHumanSide(opponent) || Watching || AutoFinish) return;
    window.setCommandEnabled(GameCommand::Resign, false);
    window.setCommandEnabled(GameCommand::StopMatch, false);
    // A pause proportional to Settings.Help.Cancel, 500 per unit, replaces the confirmation.
    if (Settings.Help.AutoSend) {
        Pause(static_cast<std::uint16_t>(Settings.Help.Cancel * 500));
        return;
    }
    window.showConfirmControls(true);
    MoveConfirmAnswer = 0;
    clearDice();
    // The second condition ends the wait when the opponent leaves; the answer is then still 0 and
    // nothing is taken back.
    while (MoveConfirmAnswer == 0 && !OpponentName.empty())
        window.waitForEvents();
    window.showConfirmControls(false);
    if (MoveConfirmAnswer == 2 && !ReplayStepped) UnMouvement2Click();
}
