#pragma once

// The text of a play for the game record, printing and the text export. Two styles: the half-board
// style names a point by a board-half prefix (texts 3 and 4 of the text table) and its number from the
// edge of that half, joins start and destination with "-" or, for a hit, "x", and names bar and off
// "0"; the numeric style writes "24/18", "*" after a hit, "B" for the bar and "0" for off. Steps of one
// checker that follow each other are joined ("24/13"), identical steps are counted ("(13/7)x2"), and a
// step that was not played is text 5. Every step text ends in one blank.

#include "engine/board.h"

#include <cstdint>
#include <string>

// The style in force, the Notation setting: true the half-board style, false the numeric one.
extern bool& NotationStyle;

// The text of a play of Side. Board is the position before the play, seen from Side; the From values
// are start points in Side's own numbering (25 = bar, 0 = no step); steps 3 and 4 use StepDie1. Only
// the step that takes a blot is marked as a hit, so two checkers landing on one blot mark it once.
void MoveNotation(std::uint8_t Side, const TBoard& Board, std::uint8_t From1, std::uint8_t From2,
                  std::uint8_t From3, std::uint8_t From4, std::uint8_t StepDie1, std::uint8_t StepDie2,
                  std::string& Text);
