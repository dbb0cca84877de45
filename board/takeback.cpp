/*
 * Plays given steps on the board and returns the board to the position stored at the start of a
 * turn. ApplyMoves feeds each step to the player's move routine and counts it in MovesThisTurn;
 * StepBack uses that count to decide whether there is anything to undo. It then restores side and
 * dice from the current record node and has ShowRecordedPosition change only the points that
 * differ. ReplayStepped is set at the end, so another call does not restore the turn again while
 * it stays set.
 */
#include "board/takeback.h"

#include "board/boardpaint.h"
#include "board/boardview.h"
#include "board/gameflow.h"
#include "board/playermove.h"
#include "board/turnstart.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "net/requests.h"

#include <cstdlib>

namespace {

std::uint8_t spareCheckerOf(std::uint8_t side) {
    for (int record = FirstCheckerOf(side); record <= LastCheckerOf(side); ++record)
        if (Checkers[static_cast<std::size_t>(record)].Zone == ZoneOff)
            return static_cast<std::uint8_t>(record);
    // Checker records are numbered from 1, which leaves 0 free to mean that none is off the board.
    return 0;
}

// The position of a checker table as counts on side 1's points (side 1 positive, 25 its bar).
std::array<int, 26> side1Counts(const std::array<std::uint8_t, 31>& zoneOf,
                                const std::array<std::uint8_t, 31>& slotOf) {
    std::array<int, 26> counts{};
    for (int record = 1; record <= 30; ++record) {
        const std::uint8_t point = QuadrantToPoint(zoneOf[static_cast<std::size_t>(record)],
                                                   slotOf[static_cast<std::size_t>(record)]);
        // Places beyond 25 are not counted. Records 1 to 15 belong to side 1 and 16 to 30 to side
        // 2, so three side 2 checkers on point 6 give counts[6] = -3.
        if (point > 25) continue;
        counts[point] += record <= 15 ? 1 : -1;
    }
    return counts;
}

void takeOffTop(int point) {
    const std::uint8_t top = TopCheckerAt(PointToQuadrant(static_cast<std::uint8_t>(point), 1),
                                          PointToSlot(static_cast<std::uint8_t>(point), 1));
    if (top == 0) return;
    // The old place must be invalidated before the fields change, because afterwards the record no
    // longer says where the checker stood. Taking the top one leaves no gap in the stack.
    InvalidateChecker(Checkers[top]);
    Checkers[top].Zone = ZoneOff;
    Checkers[top].Slot = 0;
    Checkers[top].Stack = 0;
}

void putOn(int point, std::uint8_t side) {
    const std::uint8_t spare = spareCheckerOf(side);
    if (spare == 0) return;
    const std::uint8_t zone = PointToQuadrant(static_cast<std::uint8_t>(point), 1);
    const std::uint8_t slot = PointToSlot(static_cast<std::uint8_t>(point), 1);
    const std::uint8_t top = TopCheckerAt(zone, slot);
    CheckerRec& rec = Checkers[spare];
    // The new checker goes one above the present top, or at 0 on an empty point. The top is looked
    // up before the spare's own fields are set.
    rec.Stack = top == 0 ? 0 : static_cast<std::uint8_t>(Checkers[top].Stack + 1);
    rec.Zone = zone;
    rec.Slot = slot;
    InvalidateChecker(rec);
}

} // namespace

std::uint8_t FindSpareChecker() {
    return spareCheckerOf(SideToPlay == 2 ? 2 : 1);
}

void ShowRecordedPosition(const TRecordNode& Position) {
    std::array<std::uint8_t, 31> zoneOf{};
    std::array<std::uint8_t, 31> slotOf{};
    for (int record = 1; record <= 30; ++record) {
        zoneOf[static_cast<std::size_t>(record)] = Checkers[static_cast<std::size_t>(record)].Zone;
        slotOf[static_cast<std::size_t>(record)] = Checkers[static_cast<std::size_t>(record)].Slot;
    }
    std::array<int, 26> now = side1Counts(zoneOf, slotOf);
    const std::array<int, 26> target = side1Counts(Position.Zone, Position.Slot);
    const auto towardZero = [](int& count) { count += count > 0 ? -1 : 1; };
    // Removals run before additions because putOn draws its checkers from those off the board. The
    // loops count in now instead of rereading the checker table, so they end even if a helper
    // finds nothing to move.
    for (int p = 0; p <= 25; ++p)
        while (std::abs(target[p]) < std::abs(now[p])) {
            takeOffTop(p);
            towardZero(now[p]);
        }
    // Clears points that change owner. From 3 to -2, the first pass leaves 2, this one takes both
    // away, and the last puts two side 2 checkers on.
    for (int p = 0; p <= 25; ++p)
        while (now[p] != 0 && (target[p] > 0) != (now[p] > 0) && target[p] != 0) {
            takeOffTop(p);
            towardZero(now[p]);
        }
    for (int p = 0; p <= 25; ++p)
        while (std::abs(target[p]) > std::abs(now[p])) {
            const bool side1 = target[p] > 0;
            putOn(p, side1 ? 1 : 2);
            now[p] += side1 ? 1 : -1;
        }
    RecountBarAndOff();
}

void ApplyMoves(std::array<std::uint8_t, 5> From, std::array<std::uint8_t, 5> Die) {
    // Read before the loop: used dice are set to 0, and two zeros would look like doubles.
    const bool doubles = Dice[1] == Dice[2];
    for (int i = 1; i <= 4; ++i) {
        const std::uint8_t die = Die[static_cast<std::size_t>(i)];
        // An unused entry is skipped rather than ending the list, so later steps still count.
        if (die == 0) continue;
        const std::uint8_t from = From[static_cast<std::size_t>(i)];
        const std::uint8_t index = die == Dice[1] ? 1 : 2;
        // A start outside the board is a step nobody can play: refused like one.
        if (from > 25) {
            MoveRefused = true;
            MoveDone = false;
        } else {
            TryPlayerMove(true, PointToQuadrant(from, 1), PointToSlot(from, 1), index);
        }
        // A used die is cleared so that it cannot serve again. With 6 and 4, a step of 4 clears
        // Dice[2], and a following 6 still finds Dice[1]. Doubles keep their value for up to four
        // steps.
        if (!doubles && !MoveRefused) Dice[index] = 0;
        if (MoveRefused) {
            board::gameHost().showMessage(Text(287), 4);
            LeaveMatch();
            if (!board::gameHost().lobbyVisible()) ReopenLobby = true;
            break;
        }
        if (MoveDone) {
            ++MovesThisTurn;
            // With a checker on the bar, a legal step has to enter it, so each completed step
            // lowers the count until the full recount below.
            if (BarCount[SideToPlay] != 0) --BarCount[SideToPlay];
        }
    }
    RecountBarAndOff();
}

void UnMouvement2Click() {
    GameHost& window = board::gameHost();
    if (RemoteSide != 0) {
        // Against a remote opponent, take-back works only while moving, after at least one step
        // and if not already stepped back. Local games go straight to StepBack's own checks.
        if (GameState != StateMoving || MovesThisTurn == 0 || ReplayStepped) {
            window.showMessage(Text(22), 4);
            return;
        }
        window.setCommandEnabled(GameCommand::Undo, false);
    }
    window.showConfirmControls(false);
    MoveConfirmAnswer = 2;
    StepBack();
}

void StepBack() {
    GameHost& window = board::gameHost();
    TRecordNode* node = GameRecord.Current();
    if (GameState == StateGameReady || !node || (node == GameRecord.First() && GameState == StateTurnStart)) {
        window.showMessage(Text(19), 0);
        return;
    }
    // A node whose Player is above 2 is not a turn of either side, so the turn before it becomes
    // the current node.
    if (node->Player > 2) {
        if (TRecordNode* previous = TGameRecord::PrevOf(node)) {
            GameRecord.SetCurrent(previous);
            node = previous;
        }
    }
    if ((GameState == StateMoving || GameState == StateResultShown) && MovesThisTurn != 0 && !ReplayStepped) {
        SideToPlay = node->Player;
        Dice[1] = node->Die1;
        Dice[2] = node->Die2;
        // Side and dice are restored first, because this flag is derived from the dice and the
        // later die check and redraw follow from the turn's state.
        DoublesRolled = Dice[1] == Dice[2];
        MovesThisTurn = 0;
        SelectedDie = 1;
        CheckLargerDieOnly();
        window.redrawDice();
        ShowRecordedPosition(*node);
        // The steps recorded for this turn are dropped, since the board is back at its start.
        node->StepCount = 0;
        node->StepDie = {};
        ReplayStepped = true;
        window.repaintBoard();
    }
}
