#pragma once

// Plays that the user does not click (the computer's choice, the opponent's received play) step by
// step through the same checker step as a click, and the take-back of the current turn's moves: the
// board returns to the position stored at the start of the turn in the game record.

#include "engine/gamerecord.h"

#include <array>
#include <cstdint>

// Up to four steps of the side to play: start points in side 1's numbering and die values (0: none).
// A step the board refuses ends the match (the two clients disagree).
void ApplyMoves(std::array<std::uint8_t, 5> From, std::array<std::uint8_t, 5> Die);

// The take-back command (menu, tool button, painted button, right click, the confirmation's picture).
void UnMouvement2Click();
void StepBack();
// The checker table changed into a stored position, without animation.
void ShowRecordedPosition(const TRecordNode& Position);
// The first borne-off checker record of the side to play, 0 when none.
std::uint8_t FindSpareChecker();
