#pragma once

// Routines that the game flow calls and that the turn, move, result, match and network code provide.
// Until a routine is built its call throws NotBuiltYet, so a missing piece stops the current step
// loudly instead of pretending to have worked. Each declaration moves to its own unit when built.

#include "engine/board.h"
#include "foundation/core/notbuilt.h"

#include <cstdint>

// Who begins, the dice seed and the rules of a game, exchanged with the remote opponent.
void ExchangeGameStart();
