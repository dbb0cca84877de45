#pragma once

// The match rules that decide whether the cube may be offered, and the dice. Every die is drawn from
// the dedicated dice seed, so two clients that share the seed and draw in the same order see the same
// rolls without sending them.

#include <cstdint>

// Set by a hidden key: the next die shows 7 without touching the dice seed.
extern bool NextDieSeven;

// One die, 1..6 (7 once after the hidden key); advances `DiceSeed`.
std::uint8_t RollDie();

// The side to play may offer the cube now.
bool MayDouble();
