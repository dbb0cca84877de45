#pragma once

// The computer player: its tunables, set from a computer-player profile, and its progress callback.
// (The search itself joins this header when it is built.)

#include "engine/board.h"

#include <cstdint>

struct TMoveNode;

// Reports the search's progress to the thinking gauge: a step code, the position under analysis, the
// play concerned (or none) and its value (-1000 when there is none).
using EngineProgressProc = void (*)(int Step, const TBoard* Board, const TMoveNode* Node, double Value);

// None when no gauge is wanted.
extern EngineProgressProc EngineProgress;

// Sets the tunables from a profile's level and reals (in the profile's order F, G, A, B, D, C, E, H, I).
void SetComputerParams(std::uint8_t Level, double P1, double P2, double P3, double P4, double P5, double P6,
                       double P7, double P8, double P9);
