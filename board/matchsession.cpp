/*
 * Starts and ends a match, keeps its scores and length in force, and decides rolls and cube
 * offers. BeginMatch gathers names, rules and server scores in a MatchInfo, copies them to the
 * globals, starts a game and then lays a stored position over it. ShowMatchInfo publishes the same
 * record to CurrentMatch, to the globals and to the window. MayDouble reads those globals, so they
 * must be set before a game asks it. EndMatch puts the rules from Settings back.
 */
#include "board/matchsession.h"

#include "board/gameflow.h"
#include "board/positiontext.h"
#include "board/recordfiles.h"
#include "engine/gamerecord.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "net/requests.h"

#include <cstdlib>

bool NextDieSeven = false;

std::uint8_t RollDie() {
    if (NextDieSeven) {
        NextDieSeven = false;
        return 7;
    }
    // The shared generator is lent to the dice: it gets the dice seed, makes one draw, hands the
    // advanced seed back to DiceSeed and then regains its own. Other draws from PlatformRandom
    // therefore leave the sequence of rolls alone.
    const std::uint32_t saved = PlatformRandom.seed();
    PlatformRandom.setSeed(static_cast<std::uint32_t>(DiceSeed));
    const int die = Random(6) + 1;
    DiceSeed = static_cast<int>(PlatformRandom.seed());
    PlatformRandom.setSeed(saved);
    return static_cast<std::uint8_t>(die);
}

bool MayDouble() {
    const std::uint8_t side = SideToPlay;
    // An owner of 0 leaves the cube open to both sides; otherwise the opponent's ownership forbids
    // the offer.
    if (OpeningRoll || NoDoubleBeforeRoll || (CubeOwner != 0 && CubeOwner == 3 - side)) return false;
    // Servers from version 20 on allow an unlimited match to double up to 128; older ones stop at 8.
    if (ServerVersion >= 20) {
        if (CubeValue >= 128 || (MatchLength != UnlimitedMatch && CubeValue >= 8)) return false;
    } else if (CubeValue >= 8) {
        return false;
    }
    if (!MatchMode) return true;
    if (CrawfordGame) return false;
    // A side that would win the match with the cube as it stands gains nothing by doubling.
    if (MatchLength != UnlimitedMatch && (side == 1 || side == 2) &&
        MatchScores[side] + CubeValue >= MatchLength)
        return false;
    // A negative length, the mark of a match against an absent opponent, never permits an offer.
    return MatchLength >= 0;
}

int NewMatchLength = UnlimitedMatch;
std::array<int, 2> ServerScores{};
bool ResumeRuleFlag = false;

namespace board {

MatchInfo CurrentMatch;

// For scores 3 and 5 and a length of 7 or -7 the line ends in "[7]"; an unlimited match shows text
// 296 instead of a number.
std::string matchLine(const MatchInfo& match) {
    const auto name = [&](int side) {
        const std::string& n = match.names[static_cast<std::size_t>(side)];
        return match.length < 0 && n == ComputerOpponentName ? AbsentOpponent : n;
    };
    const std::string length =
        match.length == UnlimitedMatch ? Text(296) : std::to_string(std::abs(match.length));
    return name(1) + ":" + std::to_string(match.scores[1]) + " / " + name(2) + ":" +
           std::to_string(match.scores[2]) + " [" + length + "]";
}

} // namespace board

int MatchWinner(const board::MatchInfo& Record) {
    // Against an absent opponent no target score applies: the leader wins and a tie gives 0.
    if (Record.length < 0) {
        if (Record.scores[1] == Record.scores[2]) return 0;
        return Record.scores[1] > Record.scores[2] ? 1 : 2;
    }
    int winner = 0;
    if (Record.scores[1] >= Record.length) winner = 1;
    if (Record.scores[2] >= Record.length) winner = 2;
    return winner;
}

void ShowMatchInfo(const board::MatchInfo& Record) {
    GameHost& window = board::gameHost();
    window.resetMainCaption();
    // The caption is reset in any case, but outside match mode the record is ignored and the
    // globals stay as they are.
    if (!MatchMode) return;
    board::CurrentMatch = Record;
    MatchScores[1] = Record.scores[1];
    MatchScores[2] = Record.scores[2];
    MatchLength = Record.length;
    window.showMatchInfo(board::matchLine(Record), Record.scores[1], Record.scores[2]);
}

void ShowPlayerNames() {
    const auto shown = [](int side) {
        const std::string& name = PlayerNames[static_cast<std::size_t>(side)];
        // ResumeLength is the test here, while matchLine looks at the record's own length.
        return name == ComputerOpponentName && ResumeLength < 0 ? AbsentOpponent : name;
    };
    board::gameHost().showPlayerNames(shown(1), shown(2));
}

void BeginMatch() {
    ScopedValue busy(GameBusy, true);
    FirstPositionStored = false;
    board::MatchInfo record;
    for (int side = 1; side <= 2; ++side) {
        record.names[static_cast<std::size_t>(side)] =
            core::cutTo(PlayerNames[static_cast<std::size_t>(side)], 20);
        record.computer[static_cast<std::size_t>(side)] = IsComputer[static_cast<std::size_t>(side)];
    }
    // Without an opponent's name the defaults of MatchInfo stay, among them the unlimited length.
    if (!OpponentName.empty()) {
        record.maxCube = 128;
        record.jacoby = false;
        record.noBeaver = true;
        record.length = NewMatchLength;
    }
    if (ResumeLength != 0) {
        // ServerScores is ordered by server role, not by side. When the remote player is side 2
        // and we are not watching, entry 0 belongs to side 1; otherwise the two are exchanged.
        const bool opponentIsSide2 = RemoteSide == 2;
        if (Watching || !opponentIsSide2) {
            record.scores[1] = ServerScores[1];
            record.scores[2] = ServerScores[0];
        } else {
            record.scores[1] = ServerScores[0];
            record.scores[2] = ServerScores[1];
        }
        record.crawford = ResumeRuleFlag;
    }
    // Must be set before ShowMatchInfo below, which returns early outside match mode.
    MatchMode = true;
    MaxCube = 128;
    JacobyRule = record.jacoby;
    NoBeaverRule = record.noBeaver;
    CrawfordGame = record.crawford;
    // Scores and length are in force before the first game asks whether the cube may be turned.
    MatchScores[1] = record.scores[1];
    MatchScores[2] = record.scores[2];
    MatchLength = record.length;
    RegisterPlayers(IsComputer[1], IsComputer[2], 1);
    // A watcher starts no game of his own.
    if (!Watching) NewGame();

    NoDoubleBeforeRoll = false;
    // Decoded after NewGame, so that the stored position replaces the starting one. OpeningRoll is
    // cleared unless the text contains the start position, and a final 'D' forbids doubling before
    // the roll.
    if (ResumeLength != 0 && !PositionText.empty()) {
        DecodePosition(PositionText);
        if (PositionText.find(board::StartPositionCharacters) == std::string::npos) OpeningRoll = false;
        NoDoubleBeforeRoll = PositionText.back() == 'D';
    }
    ShowMatchInfo(record);
    board::gameHost().setCommandEnabled(GameCommand::Double, MayDouble() && SideToPlay != RemoteSide &&
                                                                 GameState == StateTurnStart && !Watching);
    // The record is started last, so its first node holds the board as the match really begins, a
    // resumed position included.
    GameRecord.Reset();
    GameRecord.AddPosition(CubeValue, CubeOwner, SideToPlay, Checkers);
}

void EndMatch() {
    // Outside a match nothing is touched, so a repeated call is harmless.
    if (!MatchMode) return;
    board::gameHost().resetMainCaption();
    MatchMode = false;
    // Applies the current state again, this time with MatchMode already off.
    SetGameState(GameState);
    MaxCube = Settings.Rules.VidoMax;
    JacobyRule = Settings.Rules.Gammon;
    NoBeaverRule = Settings.Rules.NoBeaver;
}
