#pragma once

// The pump hands the system queue's messages one by one to the dispatcher, within a time budget so
// that a flood of lobby updates does not freeze the windows; the rest waits for the next run. It runs
// after every receive, early when the system queue is about to overflow, and from the idle handler.
// A run that empties the queue re-sorts the player lists once and arms the timers that copy them
// into the visible lists.
//
// The pump is re-entrant: a handler may show a modal box or wait, and the nested event loop may run the
// pump again, which continues with the next message, because a message is taken out of the queue
// before it is handled. Nesting is capped, so that a server sending message boxes without end cannot
// exhaust the stack: beyond the cap a run does nothing and the messages wait for the runs below it.

#include <cstdint>

void PumpSystemQueue();

namespace net {

inline constexpr std::uint32_t PumpBudgetMs = 250;
inline constexpr int MaxPumpDepth = 16;

// Pump runs active on the stack.
int pumpDepth();

// One step of a nested wait for a server reply or an opponent message: runs the queued server
// messages when a pump run can take them, otherwise waits for the next event of the program and
// handles it. Waits loop on this until their condition holds.
void waitStep();

} // namespace net
