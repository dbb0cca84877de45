#pragma once

// The rule questions the game flow and the board view ask while a human moves. Each works on the
// position of the checker table seen by Side (1 or 2); points are given in side 1's numbering and
// mirrored (25 - Point) for side 2. The caller's table is never changed.

#include "engine/board.h"

#include <cstdint>

// Neither die can be played; a die of 0 stands for no die.
bool CannotPlay(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2);

// CanPlayDie for Side.
bool SideCanPlayDie(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die);

// The checker on Point may move by Die.
bool CanMoveChecker(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Point, std::uint8_t Die);

// The roll leaves exactly one play.
bool IsForcedPlay(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2);

// Two different dice of which only one can be played, and the larger can: the smaller is forbidden.
// False for doubles; true for a roll that cannot be played at all (ask CannotPlay first).
bool MustPlayLargerDie(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2);

// For two different dice not yet used: moving the checker on Point by Die still leaves OtherDie a
// play, or no play of the roll uses both dice. The step itself is CanMoveChecker's question.
bool IsStepAllowed(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Point, std::uint8_t Die,
                   std::uint8_t OtherDie);

// The sides can no longer meet: side 2's rearmost checker (its bar included) is past side 1's
// rearmost one. False while side 2 has no checker on the board.
bool IsRace(const CheckerTable& Checkers);

// The pips each side still has to travel, bars counted as 25.
void GetPipCounts(const CheckerTable& Checkers, std::uint16_t& Pips1, std::uint16_t& Pips2);
