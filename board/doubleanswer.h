#pragma once

// The answer to the cube offered by the side to play, and the kind of a finished game. The doubled
// side answers through whoever plays it: the computer player, the remote opponent, or the local user
// in the double dialog.

#include <cstdint>

// Answer codes, also the double dialog's modal results.
enum DoubleAnswerCode : int { AnswerTake = 1, AnswerDrop = 2, AnswerBeaver = 4 };

// Asks the doubled side, relays a local or computer answer to a remote doubler and applies the answer:
// the cube doubled (take) or quadrupled (beaver) and given to the doubled side, or `GameOver` (drop).
void AnswerDouble();

// The winner is `SideToPlay`: 1 single game, 2 gammon, 3 backgammon, or the points of an accepted
// resignation. Kept in `LastWinKind` too.
std::uint16_t WinKind();
extern std::uint16_t LastWinKind;

// A checker of the losing side stands in the winner's home board.
bool LoserInWinnerHome();
