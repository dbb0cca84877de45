#pragma once

// Match equity: a player's chance to win the match from the points each side still needs, read from a
// fixed table up to 15 points away and from a formula beyond, and the winning chances of the game at
// which the side on roll should double and at which its opponent may still take.

#include <array>
#include <cstdint>

// [need][opponent's need], both 1..15 (row and column 0 unused): the chance in percent to win the match.
inline constexpr std::array<std::array<std::uint8_t, 16>, 16> MatchEquityTable = {{
    {},
    {0, 50, 70, 75, 83, 85, 90, 91, 94, 95, 97, 97, 98, 98, 99, 99},
    {0, 30, 50, 60, 68, 75, 81, 85, 88, 91, 93, 94, 95, 96, 97, 98},
    {0, 25, 40, 50, 59, 66, 71, 76, 80, 84, 87, 90, 92, 94, 95, 96},
    {0, 17, 32, 41, 50, 58, 64, 70, 75, 79, 83, 86, 88, 90, 92, 93},
    {0, 15, 25, 34, 42, 50, 57, 63, 68, 73, 77, 81, 84, 87, 89, 90},
    {0, 10, 19, 29, 36, 43, 50, 56, 62, 67, 72, 76, 79, 82, 85, 87},
    {0, 9, 15, 24, 30, 37, 44, 50, 56, 61, 66, 70, 74, 78, 81, 84},
    {0, 6, 12, 20, 25, 32, 38, 44, 50, 55, 60, 65, 69, 73, 77, 80},
    {0, 5, 9, 16, 21, 27, 33, 39, 45, 50, 55, 60, 64, 68, 72, 76},
    {0, 3, 7, 13, 17, 23, 28, 34, 40, 45, 50, 55, 60, 64, 68, 71},
    {0, 3, 6, 10, 14, 19, 24, 30, 35, 40, 45, 50, 55, 59, 63, 67},
    {0, 2, 5, 8, 12, 16, 21, 26, 31, 36, 40, 45, 50, 54, 58, 62},
    {0, 2, 4, 6, 10, 13, 18, 22, 27, 32, 36, 41, 46, 50, 54, 58},
    {0, 1, 3, 5, 8, 11, 15, 19, 23, 28, 32, 37, 42, 46, 50, 54},
    {0, 1, 2, 4, 7, 10, 13, 16, 20, 24, 29, 33, 38, 42, 46, 50},
}};

// Each side's chance and the other's add up to 100.
static_assert([] {
    for (std::size_t i = 1; i <= 15; ++i)
        for (std::size_t j = 1; j <= 15; ++j)
            if (MatchEquityTable[i][j] + MatchEquityTable[j][i] != 100) return false;
    return true;
}());

// The match-winning chance of a player who leads by Lead points and needs NeedSelf points against an
// opponent who needs NeedOpp: 1 when he needs nothing, 0 when the opponent needs nothing (both needs
// within 15), else the table, or beyond 15 a formula of the lead and the longer distance.
double MatchEquity(int Lead, int NeedSelf, int NeedOpp);

// MatchEquity of a player with Score against OppScore in a match of Length points.
double MatchEquityForScore(int Score, int OppScore, int Length);

// The smallest chance of winning the game with which the opponent of SideToPlay may take a double now,
// with the cube at CubeValue and the match state of the state block; IgnoreRedouble leaves out the value
// of redoubling later.
double MatchTakePoint(bool IgnoreRedouble);

// The smallest chance of winning the game with which SideToPlay should double now.
double MatchDoublePoint(bool IgnoreRedouble);
