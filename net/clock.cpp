#include "net/clock.h"

#include <chrono>

namespace {

std::uint32_t monotonicTicks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

net::TickSource source = monotonicTicks;

} // namespace

namespace net {

std::uint32_t tickCount() {
    return source();
}

void setTickSource(TickSource newSource) {
    source = newSource ? newSource : monotonicTicks;
}

} // namespace net
