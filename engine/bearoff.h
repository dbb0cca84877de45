#pragma once

// The bear-off database: for every home board of up to 15 checkers, the expected number of rolls needed
// to bear it off with best play, and what the computer player and its cube decisions make of it once
// the sides can no longer meet and no gammon is at stake.
//
// The file DATA/ENDGAME.DAT holds 54,263 unsigned 16-bit little-endian values, no header (108,526
// bytes): entry k (offset 2 (k - 1)) is the value, in thousandths of a roll, of the home board of index
// k. The index of a home board with c6, c5, .. c1 checkers on the points 6 .. 1 (sum at most 15) is the
// number of home boards before it when they are listed with c6 varying slowest, then c5, and so on down
// to c1: (0,0,0,0,0,0) is 0 (the empty board, not stored: its value is 0), (0,0,0,0,0,1) is 1, one
// checker on the 2-point 16, one on the 6-point 15,504, and fifteen on the 6-point 54,263, the last.

#include "engine/board.h"

#include <array>
#include <cstdint>
#include <string>

class TMoveList;
class TMoveNode;

inline constexpr int BearoffPositions = 54'263;
inline constexpr std::size_t EndgameFileSize = 2 * BearoffPositions;
inline constexpr const char* EndgameFileName = "ENDGAME.DAT";

// The table's entries 1..54,263 at [0..54,262], or none while the database is not loaded.
extern const std::uint16_t* EndgameTable;

// Reads the whole file into EndgameTable, from the program's DATA/ and else from DATA/ below the
// working directory. A missing or unreadable file, or one that is not exactly 108,526 bytes long,
// leaves the database unloaded, silently: the engine then searches as usual.
void LoadEndgame();
// Releases the table; nothing when it is not loaded.
void FreeEndgame();

// The table value of the mover's home board (points 1..6; a point of the opponent counts as empty);
// 0 for an empty home board, for a board beyond the rules, and while the table is not loaded.
std::uint16_t BearoffValue(const TBoard& Board);

// The database serves Board: it is loaded, the sides can no longer meet, and the mover cannot lose a
// gammon.
bool UseBearoffDb(const TBoard& Board);
// The database serves Board seen from both sides.
bool BearoffReady(const TBoard& Board);

// The play of the list that leaves the fewest expected rolls, a checker still outside the home board
// costing a seventh of a roll per pip; the earlier play on ties. Best is none only for an empty list.
void BearoffSelect(const TMoveList& List, const TMoveNode*& Best);

// The mover's equity estimate in a bear-off race, the mover on roll: Mode 1 for a doubling decision,
// any other for a take decision. Reads SideToPlay and OffCount of the state block.
double BearoffCubeValue(const TBoard& Board, std::uint8_t Mode);

// BearoffReady, and the mover needs fewer than two rolls on average, outside checkers included.
bool BearoffNearlyOff(const TBoard& Board);

namespace engine {

// The index of a home board given by its counts on the points 1..6 ([0] unused); 0 when a count is
// negative or the counts add up to more than 15.
int bearoffIndex(const std::array<int, 7>& counts);

// Loads the table from one file; false (and the table unloaded) when it cannot be used.
bool loadEndgameFile(const std::string& path);

} // namespace engine
