#pragma once

// The engine's position type and the board window's checker table, with the conversions between them.
//
// TBoard: 26 signed counts seen from the side to move (the mover). Indexes 1..24 are points in the
// mover's direction of travel (24 toward 1, 1..6 its home board); n > 0 is n of the mover's checkers,
// -n the opponent's; 25 is the mover's bar (>= 0) and 0 the opponent's bar (<= 0). Borne-off
// checkers are not stored: each side has 15 minus its checkers on the board.
//
// CheckerTable: one record per checker as the board window shows it, places numbered from side 1.

#include <array>
#include <cstdint>

using TBoard = std::array<std::int8_t, 26>;

inline constexpr int CheckersPerSide = 15;
inline constexpr int MoverBar = 25;
inline constexpr int OpponentBar = 0;

// Zone codes of a checker record; the four quadrants are 1..4 (points 1..6, 7..12, 13..18, 19..24
// in side 1's numbering).
enum ZoneCode : std::uint8_t {
    ZoneQuadrant1 = 1,
    ZoneQuadrant4 = 4,
    ZoneAnimating = 5, // held only while the board view animates a move
    ZoneBar1 = 11,     // side 1's bar (point 25)
    ZoneBar2 = 12,     // side 2's bar (point 0)
    ZoneOff = 20,      // borne off, in the owner's tray
    ZoneExtra = 21,    // fixed place of the two extra sprites, records 31 and 32
};

inline constexpr std::uint8_t NoPoint = 255;

struct CheckerRec {
    std::uint8_t Slot = 0;   // 1..6 inside the zone; 1 for the bars
    std::uint8_t Zone = 0;   // ZoneCode
    std::uint8_t Stack = 0;  // 0-based height on its point
    std::uint8_t Side = 0;   // 1 or 2
    std::uint8_t Sprite = 0; // the board view's bitmap for this record (its own numbering; 0 = none)
};

// Record 0 is the null record (Side 3, so a search that falls back on it matches neither side);
// records 1..15 are side 1's checkers, 16..30 side 2's, 31 and 32 the two extra sprites.
using CheckerTable = std::array<CheckerRec, 33>;

inline constexpr int FirstCheckerOf(int side) {
    return side == 1 ? 1 : 16;
}
inline constexpr int LastCheckerOf(int side) {
    return side == 1 ? 15 : 30;
}

// The checkers as the board shows them; the game flow and the board view keep it up to date.
extern CheckerTable Checkers;

// Dst[25 - i] := -Src[i]: the same position seen by the other side. Src and Dst may be one variable.
void FlipBoard(const TBoard& Src, TBoard& Dst);

// The position of a checker table as seen by Side.
void CheckersToBoard(const CheckerTable& Checkers, std::uint8_t Side, TBoard& Board);

// The point (side 1's numbering) of a zone and slot; NoPoint for zones without a point.
std::uint8_t QuadrantToPoint(std::uint8_t Zone, std::uint8_t Slot);
// The zone code and the slot of a point given in Side's own numbering.
std::uint8_t PointToQuadrant(std::uint8_t Point, std::uint8_t Side);
std::uint8_t PointToSlot(std::uint8_t Point, std::uint8_t Side);

// The checker table of the start position (records 31 and 32 included, sprites left at 0).
CheckerTable StartCheckerTable();

namespace engine {

// The side a side number stands for, 1 or 2: side 2 for 2 and side 1 for anything else, as
// CheckersToBoard sees a board, so that the side a decision is made for is the side whose board it reads.
constexpr std::uint8_t gameSide(int side) {
    return side == 2 ? 2 : 1;
}

// A checker table holding `board` as Side sees it (Side's checkers positive); the checkers that are not
// on the board are borne off, and counts beyond 15 a side are cut.
CheckerTable checkerTableOf(const TBoard& board, std::uint8_t side);

// Each side has at most 15 checkers, the mover none on index 0 and the opponent none on index 25.
bool boardIsConsistent(const TBoard& board);

// Checkers of the mover (positive counts) and of the opponent on the board, bars included.
int moverCheckers(const TBoard& board);
int opponentCheckers(const TBoard& board);

} // namespace engine
