#pragma once

// The game's state machine. `GameState` says what may happen next, `SetGameState` is its only writer
// and refreshes the commands, the status line, the sounds and the notes, and `GameStep` advances the
// game by at most one step each time a click, Enter, the 5000 ms timer or the idle handler calls it.
// The flow is plain C++: it reaches its window through the installed GameHost.

#include "board/gamehost.h"

#include <cstdint>

// The side to play offers the cube at the start of its turn (a click on the cube, the computer's
// decision or the opponent's message).
extern bool DoubleOffered;

// The window the flow runs in; installing one also resets the flow's own bookkeeping.
void InstallGameHost(GameHost* host);

void SetGameState(std::uint8_t State);
void GameStep();
void NewGame();
void RecountBarAndOff();

// The side is played through the network, or this client only watches (then both sides are remote).
bool IsRemoteSide(std::uint8_t Side);
// The side is neither played by the computer nor remote.
bool IsLocalHumanSide(std::uint8_t Side);
// The side is played by the local computer player.
bool IsComputerSide(std::uint8_t Side);

// What the triggers of a step set before it: a mouse button released on the board (board coordinates),
// Enter (when the board is shown and the in-game chat line does not have the focus), and the start
// command of a game that waits for its first roll.
void StepOnMouseUp(int X, int Y, bool Left, bool Right);
void StepOnEnter();
void StepOnStartCommand();

// The application's idle handler: the network pump, then a step with no click.
void IdleStep();
// The 5000 ms game-step timer.
void Timer3Timer();

// The main window's close query: true when the window may close.
bool ConfirmClose();

namespace board {

// The installed window; the flow's units reach the board through it.
GameHost& gameHost();

// Whether a step does its state's work now (the decision of `GameStep`, in its fixed order).
bool gameStepActs();

// A game's turns are going on: a turn start, the moves, or a roll that cannot be played still shown
// before the turn passes. The opponent's client may already be in its own next turn meanwhile.
bool gameUnderWay();

} // namespace board
