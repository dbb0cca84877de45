#pragma once

// The match rules that decide whether the cube may be offered, and the dice. Every die is drawn from
// the dedicated dice seed, so two clients that share the seed and draw in the same order see the same
// rolls without sending them.

#include "foundation/core/globals.h"

#include <array>
#include <cstdint>
#include <string>

// Set by a hidden key: the next die shows 7 without touching the dice seed.
extern bool NextDieSeven;

// One die, 1..6 (7 once after the hidden key); advances `DiceSeed`.
std::uint8_t RollDie();

// The side to play may offer the cube now.
bool MayDouble();

// ---- The match ------------------------------------------------------------------------------------

// Handed over by the network's match-start replies for BeginMatch.
extern int NewMatchLength;              // the length of a new match (9999 unlimited)
extern std::array<int, 2> ServerScores; // the scores of a resumed or watched match, by server role
extern bool ResumeRuleFlag;             // a resumed match is in its Crawford game

namespace board {

// What the board shows of the match in progress.
struct MatchInfo {
    std::array<std::string, 3> names; // [1], [2], at most 20 characters
    std::array<bool, 3> computer{};
    std::array<int, 3> scores{};
    std::array<int, 3> games{}, gammons{}, backgammons{};
    int length = UnlimitedMatch; // negative: resumed against an absent opponent
    bool crawford = false;       // the game in progress is the Crawford game
    // 0 none yet, 1 the next game is the Crawford game, 2 the Crawford game has been played.
    std::uint8_t crawfordState = 0;
    bool crawfordRule = true;
    int maxCube = 128;
    bool jacoby = false;
    bool noBeaver = true;
};

// The match in progress (the last one shown).
extern MatchInfo CurrentMatch;

// The match line of the panel: "name1:score1 / name2:score2 [length]".
std::string matchLine(const MatchInfo& match);

} // namespace board

// Starts the match the lobby returned: a new game, or the stored position of a resumed one.
void BeginMatch();
// Leaves match mode; the money-play rules return.
void EndMatch();
// 0 none yet, else the side that won the match.
int MatchWinner(const board::MatchInfo& Record);
void ShowMatchInfo(const board::MatchInfo& Record);
void ShowPlayerNames();
