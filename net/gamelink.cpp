/*
 * Holds the one program-wide link pointer without owning the link.
 */
#include "net/gamelink.h"

namespace {
net::GameLink* installed = nullptr;
}

namespace net {

GameLink* gameLink() {
    return installed;
}

void installGameLink(GameLink* link) {
    installed = link;
}

} // namespace net
