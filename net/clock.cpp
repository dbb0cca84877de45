/*
 * Reads the tick count through a replaceable function pointer that is never null, so tickCount
 * needs no check.
 */
#include "net/clock.h"

#include "platform/screen.h"

namespace {

net::TickSource source = platform::tickCount;

} // namespace

namespace net {

std::uint32_t tickCount() {
    return source();
}

void setTickSource(TickSource newSource) {
    source = newSource ? newSource : platform::tickCount;
}

} // namespace net
