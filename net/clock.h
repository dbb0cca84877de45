#pragma once

// The system's millisecond tick count: the pump's time budget, the handling time of each server
// message and the time stamps of requests. It wraps at 2^32, so elapsed times are differences taken
// in unsigned arithmetic. Tests install their own clock.

#include <cstdint>

namespace net {

std::uint32_t tickCount();

using TickSource = std::uint32_t (*)();
// nullptr puts the monotonic clock back.
void setTickSource(TickSource source);

} // namespace net
