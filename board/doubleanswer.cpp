/*
 * Settles a double while SideToPlay is still the doubling side. The doubled side is asked through
 * the computer, the remote channel or the local dialog, and each route hands the same answer codes
 * back to AnswerDouble, which alone changes the cube and GameOver. The kind of win is worked out
 * separately, from GameOver and what the loser still has on the board.
 */
#include "board/doubleanswer.h"

#include "board/boardpaint.h"
#include "board/gamechannel.h"
#include "board/gameflow.h"
#include "engine/cube.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/texttable.h"
#include "foundation/profiles.h"

std::uint16_t LastWinKind = 0;

namespace {

int askDoubledSide(std::uint8_t doubled) {
    GameHost& window = board::gameHost();
    const bool remoteDoubler = IsRemoteSide(SideToPlay);
    if (IsComputerSide(doubled)) {
        ApplyPlayerProfile(SideProfiles[doubled]);
        const bool takes = ComputerTakes(Checkers, SideToPlay, CubeOwner);
        window.showMessage(Text(takes ? 10 : 11), 0);
        const int answer = takes ? AnswerTake : AnswerDrop;
        if (remoteDoubler) SendDoubleAnswer(answer);
        return answer;
    }
    if (IsRemoteSide(doubled)) {
        SendDoubleOffer();
        window.setStatusText(Text(215));
        int answer = 0;
        {
            // No note while the opponent thinks it over.
            ScopedValue quiet(Settings.Help.MesSpeed, std::uint8_t{0});
            answer = ReceiveDoubleAnswer();
        }
        window.hideNote();
        // The channel numbers a beaver 2, which is AnswerDrop among the codes used here, so its
        // reply has to be translated: 2 becomes 4, and 0 becomes a drop.
        return answer == 1 ? AnswerTake : answer == 2 ? AnswerBeaver : AnswerDrop;
    }
    const int answer = window.askDoubleAnswer();
    if (remoteDoubler) SendDoubleAnswer(answer);
    return answer;
}

} // namespace

void AnswerDouble() {
    GameHost& window = board::gameHost();
    const std::uint8_t doubled = static_cast<std::uint8_t>(3 - SideToPlay);
    const int answer = askDoubledSide(doubled);
    if (answer == AnswerTake || answer == AnswerBeaver) {
        window.playSound(7, 4, true);
        // One step covers both raises of a beaver: from 2, a take gives 4 and a beaver 8. The
        // doubled side owns the cube either way.
        CubeValue = static_cast<std::uint16_t>(CubeValue * (answer == AnswerBeaver ? 4 : 2));
        // Called before and after the owner changes, so the cube is invalidated under the old
        // owner as well as the new one.
        InvalidateCube();
        CubeOwner = doubled;
        InvalidateCube();
        GameOver = false;
    } else {
        GameOver = true;
        window.playSound(8, 4, true);
    }
}

bool LoserInWinnerHome() {
    const int winner = SideToPlay == 2 ? 2 : 1;
    const int loser = 3 - winner;
    const std::uint8_t home = winner == 1 ? 1 : 4;
    for (int record = FirstCheckerOf(loser); record <= LastCheckerOf(loser); ++record)
        if (Checkers[static_cast<std::size_t>(record)].Zone == home) return true;
    return false;
}

std::uint16_t WinKind() {
    const int loser = SideToPlay == 2 ? 1 : 2;
    std::uint16_t result = 1;
    // With GameOver set the game was not played out, so the position is ignored: the result is 1
    // unless ResignPoints gives another value.
    if (!GameOver) {
        if (OffCount[static_cast<std::size_t>(loser)] == 0) {
            result = 2;
            if (BarCount[static_cast<std::size_t>(loser)] != 0 || LoserInWinnerHome()) result = 3;
        }
    } else if (ResignPoints != 0) {
        result = static_cast<std::uint16_t>(ResignPoints);
    }
    LastWinKind = result;
    return result;
}
