#pragma once

// Routines that the game flow calls and that the turn, move, result, match and network code provide.
// Until a routine is built its call throws NotBuiltYet, so a missing piece stops the current step
// loudly instead of pretending to have worked. Each declaration moves to its own unit when built.

#include "engine/board.h"
#include "foundation/core/notbuilt.h"

#include <cstdint>

// The game-result dialog; 1 next game, 2 back to the game, 3 stop the match, 5 quit.
int ShowGameResult();
// Start-up and shut-down of the main window.
// The score record of the current pair of players found or created, and the human names registered.
void RegisterPlayers(bool Computer1, bool Computer2, std::uint8_t Mode);
// The thinking gauge: receives the computer player's progress; step 8 draws its panel on the board.
struct TMoveNode;
void DrawThinkingGauge(int Step, const TBoard* Board, const TMoveNode* Node, double Value);
