#pragma once

// One checker step of the side to play, for a click on the board or for a step given by the computer
// player or the opponent: the clicked checker is found, the selected die takes it to its destination,
// the step is checked against the rules, a blot is hit, a checker enters from the bar or is borne off,
// the step is recorded in the current node of the game record and the move is shown with animation and
// sound. A refused step changes nothing and explains itself in a short note.
//
// The caller (the move phase) clears the used die, counts the move and lowers the bar count after an
// entry.

#include <cstdint>
#include <string>

// The last call of TryPlayerMove moved a checker.
extern bool MoveDone;
// The last call of TryPlayerMove refused the step (with a note when notes are on).
extern bool MoveRefused;

// One step. With Given the start (Zone, Slot) is explicit and the die is DieIndex (1 or 2, which of the
// two dice); otherwise the click in `ClickPos` decides: a click on a die selects it, a click on a point
// moves its top checker by the selected die. Nothing happens without Given or a left click.
void TryPlayerMove(bool Given, std::uint8_t Zone, std::uint8_t Slot, std::uint8_t DieIndex);

// Where a die takes a checker of Side from (Zone, Slot): side 1 travels from zone 4 toward zone 1,
// side 2 the other way. A NewZone of 0 or 5 means the checker leaves the board.
void DestinationSlot(std::uint8_t Zone, std::uint8_t Slot, std::uint8_t Die, std::uint8_t& NewSlot,
                     std::uint8_t& NewZone, std::uint8_t Side);

// May the side to play bear off from Slot of its home zone with Die: 0 yes, 1 not all its checkers are
// home, 2 an own checker stands further back and the die is larger than needed.
std::uint8_t BearOffCheck(std::uint8_t Slot, std::uint8_t Die);

// Moves checker record Index to the top of (NewZone, NewSlot), with animation and sound.
void MoveCheckerTo(std::uint8_t Index, std::uint8_t NewZone, std::uint8_t NewSlot);
// Sends the opponent's blot Index to its bar, on top of the checkers already there.
void HitChecker(std::uint8_t Index);
// The refusal: a note unless notes are off or the side to play is the computer's.
void ShowMoveHint(const std::string& Text);
