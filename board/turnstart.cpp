/*
 * Runs the start of a turn: the cube decision first, then the roll, then the state in which the
 * side moves. A decision that still waits for a click, a message or the server does not block:
 * StartTurn returns or goes on according to decideOffer, and a retry leaves before anything is
 * recorded or rolled. An offer is settled completely before the dice are thrown, because it can
 * end the game. The order matters throughout, since later steps read the dice, cube and flags set
 * by earlier ones.
 */
#include "board/turnstart.h"

#include "board/boardpaint.h"
#include "board/boardview.h"
#include "board/doubleanswer.h"
#include "board/doubledlg.h"
#include "board/gamechannel.h"
#include "board/gameflow.h"
#include "board/matchsession.h"
#include "board/resign.h"
#include "engine/cube.h"
#include "engine/gamerecord.h"
#include "engine/moverules.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/texttable.h"
#include "foundation/profiles.h"
#include "platform/pump.h"

#include <utility>

namespace {

std::uint8_t opponentOf(std::uint8_t side) {
    return static_cast<std::uint8_t>(3 - side);
}

enum class Decision { Decided, Retry };

// Whether the side to play offers the cube; Retry ends the step so that it is asked again.
Decision decideOffer(bool blocked) {
    const std::uint8_t side = SideToPlay;
    DoubleOffered = false;
    if (IsComputerSide(side) && CubeValue < MaxCube && !(MatchMode && CrawfordGame)) {
        // The side's own profile must be in force before ComputerDoubles is asked, as both sides
        // may be computers with different settings.
        ApplyPlayerProfile(SideProfiles[side]);
        ScopedValue thinking(EngineThinking, true);
        SetBoardCursor(CursorThinking);
        if (MayDouble()) {
            DoubleOffered = ComputerDoubles(Checkers, side, CubeOwner);
        } else if (!SaveAcknowledged && MatchLength <= 0) {
            // The server has not confirmed the last stored position yet.
            SetBoardCursor(CursorNormal);
            return Decision::Retry;
        }
        SetBoardCursor(CursorNormal);
        return Decision::Decided;
    }
    if (IsComputerSide(side)) return Decision::Decided;
    // A blocked side facing the opponent's cube has nothing to decide, so the turn goes on without
    // asking.
    if (blocked && CubeOwner == opponentOf(side)) return Decision::Decided;
    if (AutoFinish) return Decision::Decided;
    if (IsRemoteSide(side)) {
        if (MayDouble()) {
            // Receiving starts only once a message is there; until then the step is retried.
            if (!GameMessagePending()) return Decision::Retry;
            DoubleOffered = ReceiveDoubleOffer();
        } else if (!SaveAcknowledged) {
            return Decision::Retry;
        }
        return Decision::Decided;
    }
    // A local player offers by clicking the cube; without such a click the turn proceeds to the
    // roll.
    if (MayDouble()) DoubleOffered = LeftClick && CubeHitTest() != 0;
    return Decision::Decided;
}

void offerCube(bool remoteOpponent) {
    GameHost& window = board::gameHost();
    if (CubeValue >= MaxCube) {
        // At the highest cube value the offer is dropped, yet a remote opponent still expects a
        // decision and is told there is no double.
        if (remoteOpponent && MayDouble()) SendNoDouble();
        window.showMessage(Text(17), 0);
        DoubleOffered = false;
        return;
    }
    window.playSound(6, 4, true);
    if (remoteOpponent) window.showMessage(Text(50), 0);
    if (DoubleDlg) DoubleDlg->prepareOffer();
    AnswerDouble();
    AutoFinish = false;
}

void rollDice(bool blocked) {
    // Both dice are thrown even for a blocked side, whose roll stays in the order thrown.
    Dice[1] = RollDie();
    Dice[2] = RollDie();
    if (blocked) return;
    // The opening roll is never a double; the higher die comes first.
    if (OpeningRoll)
        while (Dice[2] == Dice[1])
            Dice[2] = RollDie();
    if (Dice[2] > Dice[1]) std::swap(Dice[1], Dice[2]);
}

} // namespace

bool SideIsBlocked() {
    // Starting die2 at die1 tests each of the 21 different rolls once. A single playable roll is
    // enough to answer false.
    for (std::uint8_t die1 = 1; die1 <= 6; ++die1)
        for (std::uint8_t die2 = die1; die2 <= 6; ++die2)
            if (!CannotPlay(Checkers, SideToPlay, die1, die2)) return false;
    return true;
}

void CheckLargerDieOnly() {
    LargerDieOnly = MustPlayLargerDie(Checkers, SideToPlay, Dice[1], Dice[2]);
    // SelectedDie is an index into Dice, not a number of pips. When the rule does not apply, the
    // earlier selection stays.
    if (LargerDieOnly) SelectedDie = Dice[1] >= Dice[2] ? 1 : 2;
}

void StartTurn(bool ForceOffer) {
    GameHost& window = board::gameHost();
    // Without the AutoPass setting a blocked side is treated like any other and sees its roll.
    const bool blocked = Settings.Help.AutoPass && SideIsBlocked();
    Dice[1] = 0;
    Dice[2] = 0;
    if (decideOffer(blocked) == Decision::Retry) return;

    const bool localHuman = IsLocalHumanSide(SideToPlay);
    if ((DoubleOffered || ForceOffer) && localHuman && window.showMessage(Text(320), 69) == 2) {
        DoubleOffered = false;
        // SetGameState runs while SideToPlay names the opponent, and the second switch restores
        // the side. Answer 2 thus ends this step with the offer withdrawn and no dice thrown.
        SideToPlay = opponentOf(SideToPlay);
        SetGameState(GameState);
        SideToPlay = opponentOf(SideToPlay);
        return;
    }
    const bool remoteOpponent = RemoteSide != 0 && opponentOf(SideToPlay) == RemoteSide;
    // A side that may double tells the remote opponent its decision before every roll.
    if (!DoubleOffered && !ForceOffer && remoteOpponent && MayDouble()) SendNoDouble();
    if (DoubleOffered || ForceOffer) {
        // A forced offer is marked as made before offerCube, which may still clear the mark when
        // the cube is at its limit.
        DoubleOffered = true;
        offerCube(remoteOpponent);
    }

    window.eraseSideMarker();
    SaveAcknowledged = true;
    if (TRecordNode* node = GameRecord.Current()) {
        // Written after the offer is settled, so a dropped offer is not recorded as a double.
        node->Doubled = DoubleOffered;
        node->CubeAfter = CubeValue;
    }
    // Reached with GameOver set when the game ended before the roll; the closing position is added
    // and no dice are thrown.
    if (GameOver) {
        SetGameState(StateGameWon);
        GameRecord.AddPosition(CubeValue, CubeOwner, static_cast<std::uint8_t>(SideToPlay + 2), Checkers);
        if (TRecordNode* node = GameRecord.Current()) node->CubeAfter = 0;
        ResignPoints = 0;
        return;
    }
    SetGameState(StateMoving);
    // Taken before rollDice, so it holds the seed as it stood before this turn's roll.
    TurnSeed = DiceSeed;
    rollDice(blocked);

    window.playSound(3 + Random(3), 2, false);
    SelectedDie = 1;
    // Puts a playable die first: with 6-2 where only the 2 can be played, the dice become 2-6 and
    // SelectedDie 1 means the 2.
    if (Settings.Help.AutoDice && !SideCanPlayDie(Checkers, SideToPlay, Dice[1]) &&
        SideCanPlayDie(Checkers, SideToPlay, Dice[2]))
        std::swap(Dice[1], Dice[2]);
    ForcedPlay = ServerVersion >= 14 && IsForcedPlay(Checkers, SideToPlay, Dice[1], Dice[2]);
    // The commands of the turn were set before its roll was known.
    if (ForcedPlayOutrunsResign()) window.setCommandEnabled(GameCommand::Resign, false);
    // Must precede the clearing of a blocked side's dice, since 0 and 0 would compare as doubles.
    DoublesRolled = Dice[1] == Dice[2];
    OpeningRoll = false;
    NoDoubleBeforeRoll = false;
    MovesThisTurn = 0;
    GameOver = false;
    // The record gets the real roll, even for a blocked side whose dice are cleared below.
    if (TRecordNode* node = GameRecord.Current()) {
        node->Die1 = Dice[1];
        node->Die2 = Dice[2];
    }
    CheckLargerDieOnly();
    // The board then shows no roll for a side that passes automatically; Dice[3] keeps its value.
    if (blocked) Dice = {0, 0, 0, Dice[3]};
    window.redrawDice();
    if (CannotPlay(Checkers, SideToPlay, Dice[1], Dice[2])) {
        // Pending messages are handled between the redraw of the dice and the switch to the lost
        // turn.
        PumpMessages();
        SetGameState(StateTurnLost);
    }
}
