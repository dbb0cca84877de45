#pragma once

// The move phase of a turn: the whole play of a computer side, the remote opponent's play as received,
// or one checker move of the local user at the clicked point; then whether the turn is over (the game
// won, both dice used and, against a remote or computer opponent, confirmed, or no legal move left).

#include <cstdint>

// The work of state 1.
void MovePhase();
void ComputerMove();
void PlayComputerStep(std::uint8_t FromPoint, std::uint8_t Die);
void PlayBothDiceOnOneChecker();
// The local user confirms the turn's moves (or takes them back) before they go to the opponent.
void ConfirmEndOfTurn();
