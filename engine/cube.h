#pragma once

// The computer's cube decisions. Each estimates the position for the side on roll, from the bear-off
// database in a bear-off race and otherwise as the average over the rolls of the best play's value,
// and compares the estimate with money-game thresholds or, in a match, with the match-equity points of
// the score. The features count linearly while a decision runs. Nothing of the game state changes:
// the game flow applies the answer.

#include "engine/board.h"

#include <cstdint>

// Whether the computer, playing Side and on roll (SideToPlay), offers the cube. CubeOwner: 0 centred,
// else the owning side.
bool ComputerDoubles(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t CubeOwner);

// Whether the computer takes the cube that Side, on roll (SideToPlay), offers it. CubeOwner is not used.
bool ComputerTakes(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t CubeOwner);
