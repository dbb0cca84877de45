#pragma once

// Typed calls through the bound entry-point table, for the socket component only. Each call fails with
// the library's "not initialised" error when its entry is empty, and records the library's code of
// errno as the last error when it fails. The byte-order helpers carry their own names because the C
// library defines htons and friends as macros.

#include <cstdint>
#include <string>

struct sockaddr;
struct servent;
struct protoent;

namespace net::ws {

int socket(int family, int type, int protocol);
int connect(int s, const sockaddr* address, unsigned length);
int closesocket(int s);
int ioctlsocket(int s, unsigned long request, unsigned long* argument);
int shutdown(int s, int how);
int setsockopt(int s, int level, int option, const void* value, unsigned length);
int getsockopt(int s, int level, int option, void* value, unsigned* length);
int getsockname(int s, sockaddr* address, unsigned* length);
long send(int s, const char* buffer, std::size_t length, int flags);
long recv(int s, char* buffer, std::size_t length, int flags);
const servent* getservbyname(const char* name, const char* protocol);
const protoent* getprotobyname(const char* name);
std::uint16_t hostToNetworkShort(std::uint16_t value);
// The 4-byte address in network order of a dotted text, 0xFFFFFFFF when it is not one.
std::uint32_t inetAddr(const char* text);
// The dotted text of a 4-byte address in network order.
std::string inetNtoa(std::uint32_t address);

} // namespace net::ws
