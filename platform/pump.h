#pragma once

// Waits that keep the window messages running inside the caller. Window events, timers and socket
// events of the whole program are handled during them, so callers guard against re-entering their
// own work. The idle handler does not run inside them.

#include <cstdint>

// Runs the pending window messages once.
void PumpMessages();
// Runs window messages until Ms milliseconds of the tick counter have passed; Pause(0) looks at the
// clock once and runs nothing.
void Pause(std::uint16_t Ms);
// The same, ending as soon as `ReplayStepped` is set.
void PauseUnlessInterrupted(std::uint16_t Ms);
