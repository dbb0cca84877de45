#include "board/playermove.h"

#include "board/animatechecker.h"
#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/boardview.h"
#include "board/gameflow.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "engine/moverules.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "foundation/sounds.h"

bool MoveDone = false;
bool MoveRefused = false;

namespace {

constexpr std::uint8_t HighestDie = 7; // a die of 7 exists for the developer's test key

std::uint8_t ownBar(std::uint8_t side) {
    return side == 1 ? ZoneBar1 : ZoneBar2;
}

std::uint8_t homeZone(std::uint8_t side) {
    return side == 1 ? 1 : 4;
}

bool isOwn(std::uint8_t record, std::uint8_t side) {
    return record != 0 && Checkers[record].Side == side;
}

// A start that names a place checkers stand on: a point of the four quadrants, or a bar.
bool isStart(std::uint8_t zone, std::uint8_t slot) {
    if (zone >= 1 && zone <= 4) return slot >= 1 && slot <= 6;
    return (zone == ZoneBar1 || zone == ZoneBar2) && slot == 1;
}

int checkersOfSideAt(std::uint8_t zone, std::uint8_t slot, std::uint8_t side) {
    int count = 0;
    for (std::size_t record = 1; record <= 30; ++record) {
        const CheckerRec& rec = Checkers[record];
        if (rec.Zone == zone && rec.Slot == slot && rec.Side == side) ++count;
    }
    return count;
}

// The step goes into the current node of the game record: its start (side 1's numbering) and its die.
void recordStep(std::uint8_t zone, std::uint8_t slot, std::uint8_t die) {
    TRecordNode* node = GameRecord.Current();
    if (!node || node->StepCount >= 4) return;
    ++node->StepCount;
    node->StepDie[node->StepCount] = die;
    node->From[node->StepCount] = QuadrantToPoint(zone, slot);
}

bool recordFull() {
    const TRecordNode* node = GameRecord.Current();
    return node && node->StepCount >= 4;
}

void refuse(int text) {
    ShowMoveHint(Text(text));
}

// A given step that names nothing a checker could do: refused without a note, so that the caller
// learns of it (a peer's step the local board cannot play).
void refuseSilently() {
    MoveRefused = true;
}

void playMoveSound() {
    PlaySoundEffect(Random(2) + 11, 3, false);
}

} // namespace

void DestinationSlot(std::uint8_t Zone, std::uint8_t Slot, std::uint8_t Die, std::uint8_t& NewSlot,
                     std::uint8_t& NewZone, std::uint8_t Side) {
    int slot = 0;
    int zone = Zone;
    if (Side != 2) {
        slot = Slot + 6 - Die;
        if (slot > 6)
            slot -= 6;
        else
            --zone;
        if (Die == 7 && slot <= 0) {
            slot += 6;
            --zone;
        }
    } else {
        slot = Slot + Die;
        if (slot > 6) {
            slot -= 6;
            ++zone;
        }
        if (Die == 7 && slot >= 7) {
            slot -= 6;
            ++zone;
        }
    }
    NewSlot = static_cast<std::uint8_t>(slot);
    NewZone = static_cast<std::uint8_t>(zone);
}

std::uint8_t BearOffCheck(std::uint8_t Slot, std::uint8_t Die) {
    const std::uint8_t side = board::sideIndex(SideToPlay);
    const std::uint8_t home = homeZone(side);
    for (int record = FirstCheckerOf(side); record <= LastCheckerOf(side); ++record) {
        const std::uint8_t zone = Checkers[static_cast<std::size_t>(record)].Zone;
        if (zone != home && zone != ZoneOff) return 1;
    }
    // A die larger than needed bears off only the rearmost checker.
    if (side == 1 && Slot != Die) {
        for (int slot = Slot + 1; slot <= 6; ++slot)
            if (isOwn(TopCheckerAt(home, static_cast<std::uint8_t>(slot)), side)) return 2;
    }
    if (side == 2 && 7 - Slot != Die) {
        for (int slot = Slot - 1; slot >= 1; --slot)
            if (isOwn(TopCheckerAt(home, static_cast<std::uint8_t>(slot)), side)) return 2;
    }
    return 0;
}

void ShowMoveHint(const std::string& Text) {
    if (Settings.Help.ToolHint && !IsComputerSide(SideToPlay)) ShowMessageDlg(Text, 0);
    MoveRefused = true;
}

void MoveCheckerTo(std::uint8_t Index, std::uint8_t NewZone, std::uint8_t NewSlot) {
    if (Index < 1 || Index > 30) return;
    CheckerRec& rec = Checkers[Index];
    const bool drag = Settings.Display.Drag;
    if (!drag) InvalidateChecker(rec);
    const QPoint from = board::checkerCorner(rec);
    const std::uint8_t top = TopCheckerAt(NewZone, NewSlot);
    rec.Stack = top == 0 || top == Index ? 0 : static_cast<std::uint8_t>(Checkers[top].Stack + 1);
    rec.Zone = NewZone;
    rec.Slot = NewSlot;
    const QPoint to = board::checkerCorner(rec);
    // Nobody draws the checker while it slides.
    rec.Zone = ZoneAnimating;
    AnimateChecker(rec.Sprite, from.x(), from.y(), to.x(), to.y(), NewZone == ZoneOff);
    rec.Zone = NewZone;
    playMoveSound();
    if (!drag) InvalidateChecker(rec);
    MoveDone = true;
}

void HitChecker(std::uint8_t Index) {
    if (Index < 1 || Index > 30) return;
    const std::uint8_t side = board::sideIndex(SideToPlay);
    const std::uint8_t opponent = static_cast<std::uint8_t>(3 - side);
    CheckerRec& rec = Checkers[Index];
    const bool drag = Settings.Display.Drag;
    ++BarCount[opponent];
    if (!drag) InvalidateChecker(rec);
    const QPoint from = board::checkerCorner(rec);
    // The blot goes on top of the opponent's checkers already on the bar.
    const std::uint8_t bar = static_cast<std::uint8_t>(13 - side);
    rec.Zone = bar;
    rec.Slot = 1;
    rec.Stack = static_cast<std::uint8_t>(BarCount[opponent] - 1);
    const QPoint to = board::checkerCorner(rec);
    rec.Zone = ZoneAnimating;
    AnimateChecker(rec.Sprite, from.x(), from.y(), to.x(), to.y(), false);
    rec.Zone = bar;
    playMoveSound();
    if (!drag) InvalidateChecker(rec);
}

void TryPlayerMove(bool Given, std::uint8_t Zone, std::uint8_t Slot, std::uint8_t DieIndex) {
    MoveDone = false;
    MoveRefused = false;
    if (!Given && !LeftClick) return;
    if (SideToPlay != 1 && SideToPlay != 2) return;
    const std::uint8_t side = SideToPlay;
    // One checker slides at a time; a step asked for meanwhile is not made.
    if (board::animating()) {
        if (Given) refuseSilently();
        return;
    }

    if (Given) {
        if (DieIndex != 1 && DieIndex != 2) return refuseSilently();
        SelectedDie = DieIndex;
    } else {
        // A click on a die is spent on the die: it selects it (or says why it may not), and never
        // also moves a checker of the point beneath.
        if (board::dieAt(ClickPos[0], ClickPos[1]) != 0) {
            if (!DoublesRolled) DieHitTest(true, 1);
            return;
        }
        PointHitTest(Zone, Slot);
    }
    if (!isStart(Zone, Slot)) return Given ? refuseSilently() : void();
    const std::uint8_t die = Dice[SelectedDie == 2 ? 2 : 1];
    if (die == 0 || die > HighestDie || recordFull()) return Given ? refuseSilently() : void();

    const std::uint8_t idx = TopCheckerAt(Zone, Slot);
    const std::uint8_t point = QuadrantToPoint(Zone, Slot);
    const std::uint8_t otherDie = Dice[SelectedDie == 2 ? 1 : 2];
    bool allowed = true;
    if (Dice[1] != Dice[2] && Dice[1] != 0 && Dice[2] != 0 && !IsComputerSide(side))
        allowed = IsStepAllowed(Checkers, side, point, die, otherDie);

    // The destination. Checkers on the bar enter first: side 1 into zone 4, side 2 into zone 1.
    std::uint8_t newZone = 0;
    std::uint8_t newSlot = 0;
    const bool entering = BarCount[side] != 0 || isOwn(TopCheckerAt(ownBar(side), 1), side);
    if (entering) {
        if (Zone != ownBar(side)) return refuse(36);
        if (die > 6) return Given ? refuseSilently() : void(); // there are six entry points
        newZone = side == 1 ? 4 : 1;
        newSlot = side == 1 ? static_cast<std::uint8_t>(7 - die) : die;
    } else if (isOwn(idx, side)) {
        DestinationSlot(Zone, Slot, die, newSlot, newZone, side);
    }
    if (idx == 0) return refuse(39);
    if (!isOwn(idx, side)) return refuse(38);

    if (newZone < 1 || newZone > 4) {
        switch (BearOffCheck(Slot, die)) {
        case 0:
            // The last checker goes off even when the other die could not be played afterwards.
            if (!allowed && OffCount[side] < 14) return refuse(34);
            ++OffCount[side];
            MoveCheckerTo(idx, ZoneOff, 0);
            DrawTray(side);
            recordStep(Zone, Slot, die);
            InvalidateChecker(Checkers[idx]);
            Checkers[idx].Zone = ZoneOff;
            MoveDone = true;
            return;
        case 1:
            return refuse(33);
        default:
            return refuse(34);
        }
    }

    const std::uint8_t dest = TopCheckerAt(newZone, newSlot);
    const std::uint8_t opponent = static_cast<std::uint8_t>(3 - side);
    const bool blot = dest != 0 && !isOwn(dest, side) && checkersOfSideAt(newZone, newSlot, opponent) == 1;
    if (dest != 0 && !isOwn(dest, side) && !blot) return refuse(35);
    if (!allowed) return refuse(37);
    if (blot) HitChecker(dest);
    MoveCheckerTo(idx, newZone, newSlot);
    recordStep(Zone, Slot, die);
}
