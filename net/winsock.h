#pragma once

// The sockets library, bound by name at start-up into a table of entry points. Every socket call of
// the program goes through the table, so a library that did not load leaves the program without
// sockets and the main window stops with its "not found" message. On this platform the library is the
// system's C library: the BSD names are bound from it, `closesocket` and `ioctlsocket` from their
// POSIX equivalents, and the names it lacks (the WSA* extensions) stay empty; their jobs (start-up,
// the last error, asynchronous notification) are done by our own code.
//
// Error codes are the library's numbers (10000 and up; 11001..11004 for host look-ups). POSIX errno
// values are mapped to them through a table, since Linux numbers its errors differently.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The 45 entry-point names, in the table's order.
inline constexpr std::size_t WinsockEntryCount = 45;
extern const std::array<const char*, WinsockEntryCount> WinsockEntryNames;

// Loads the library named Name (the system's C library when Name is empty), binds the table and starts
// the library; a name the library lacks leaves its entry empty. Runs once at start-up; calling it again
// releases the previous binding first. Returns the loaded flag.
bool LoadWinsock(const std::string& Name);
bool WinsockLoaded();
// The bound address of an entry point, nullptr when it is empty or the name is not in the table.
void* WinsockEntryPoint(std::string_view name);

// The library's text for an error code; "Not a WinSock error" for any other number.
std::string SocketErrorText(int Code);

// Codes the protocol layers test for.
enum WinsockError : int {
    WsaInterrupted = 10004,
    WsaBadFile = 10009,
    WsaWouldBlock = 10035,
    WsaInProgress = 10036,
    WsaAlreadyInProgress = 10037,
    WsaNotSocket = 10038,
    WsaConnectionAborted = 10053,
    WsaConnectionReset = 10054,
    WsaNoBufferSpace = 10055,
    WsaTimedOut = 10060,
    WsaConnectionRefused = 10061,
    WsaNotInitialised = 10093,
    WsaHostNotFound = 11001,
    WsaTryAgain = 11002,
    WsaNoRecovery = 11003,
    WsaNoData = 11004,
};

namespace net {

// The library's last error: set by each failed call through the table (from errno), or by our code.
int lastSocketError();
void setLastSocketError(int code);
// The library's code for a POSIX errno value, and for a getaddrinfo/getnameinfo result.
int winsockCodeOfErrno(int error);
int winsockCodeOfLookup(int gaiError);

} // namespace net
