#pragma once

// Host look-ups for the socket component. A look-up may take seconds, and the program's windows must
// keep working meanwhile (as they did while the platform's blocking look-up pumped messages): it runs
// on a worker thread that touches nothing else, while the caller runs a nested event loop. IPv4 only,
// because the protocol carries dotted addresses of at most 15 characters.

#include <cstdint>
#include <optional>
#include <string>

namespace net {

// The first IPv4 address (network order) of a host name; nothing, with the library's error code in
// error, when the name is unknown.
std::optional<std::uint32_t> resolveHostName(const std::string& name, int& error);
// The name of the host with an IPv4 address (network order); nothing when it has none.
std::optional<std::string> hostNameOfAddress(std::uint32_t address);

} // namespace net
