#pragma once

// Puts the 30 checkers of the board's table on their starting points and loads the default computer
// profile. Run at start-up, for each new game and when the start position is restored.

void InitCheckers();
