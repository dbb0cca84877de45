#pragma once

// The start of a turn: the side to play may offer the cube (the computer decides by itself, the
// remote opponent's decision arrives over the game channel, the local user clicks on the cube or uses
// the double command), the offer is answered, and the dice are rolled from the shared dice seed. The
// turn then moves (state 1), is lost (state 5), or the game ends on a dropped cube (state 2).

#include <cstdint>

// The work of state 0. ForceOffer: the double command asks for the offer.
void StartTurn(bool ForceOffer);

// No roll of the 21 lets the side to play move.
bool SideIsBlocked();

// Only the larger die may be played: then it is the selected one.
void CheckLargerDieOnly();
