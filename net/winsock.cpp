/*
 * Binds socket functions by name from a shared library and offers typed wrappers that call them
 * through the resulting table. One Binding, created on first use, owns the library handle and the
 * addresses; LoadWinsock can replace its contents. Each wrapper in net::ws fetches its entry,
 * reports 10093 when it is empty, and otherwise makes the call. Socket calls that fail turn errno
 * into a library code kept in lastError, which lastSocketError returns and SocketErrorText can put
 * into words.
 */
#include "net/winsock.h"

#include "net/winsockcalls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

// The position of a name here is also the position of its address in Binding's table, for example
// 4 for "connect". WinsockEntryCount must equal the number of names: with too few, the remaining
// null pointers would reach strcmp in symbolFor.
const std::array<const char*, WinsockEntryCount> WinsockEntryNames = {
    "accept",
    "bind",
    "select",
    "closesocket",
    "connect",
    "ioctlsocket",
    "getpeername",
    "getsockname",
    "getsockopt",
    "htonl",
    "htons",
    "inet_addr",
    "inet_ntoa",
    "listen",
    "ntohl",
    "ntohs",
    "recv",
    "recvfrom",
    "send",
    "sendto",
    "setsockopt",
    "shutdown",
    "socket",
    "gethostbyaddr",
    "gethostbyname",
    "gethostname",
    "getservbyport",
    "getservbyname",
    "getprotobynumber",
    "getprotobyname",
    "WSAStartup",
    "WSACleanup",
    "WSASetLastError",
    "WSAGetLastError",
    "WSAIsBlocking",
    "WSASetBlockingHook",
    "WSACancelBlockingCall",
    "WSAAsyncGetServByName",
    "WSAAsyncGetServByPort",
    "WSAAsyncGetProtoByName",
    "WSAAsyncGetProtoByNumber",
    "WSAAsyncGetHostByName",
    "WSAAsyncGetHostByAddr",
    "WSACancelAsyncRequest",
    "WSAAsyncSelect",
};

namespace {

// The two names whose POSIX function is called differently; every other name is looked up as it is.
const char* symbolFor(const char* name) {
    // Only dlsym sees the POSIX name; the table is still searched by the original one. Asking for
    // "closesocket" finds index 3, which holds the address of close.
    if (std::strcmp(name, "closesocket") == 0) return "close";
    if (std::strcmp(name, "ioctlsocket") == 0) return "ioctl";
    return name;
}

// An unknown name gives 45, one past the last index, which address() turns into nullptr.
std::size_t indexOf(std::string_view name) {
    const auto found = std::find(WinsockEntryNames.begin(), WinsockEntryNames.end(), name);
    return static_cast<std::size_t>(found - WinsockEntryNames.begin());
}

// The library handle and its table, bound at start-up and released at the end of the program.
class Binding {
public:
    Binding() {
        // A peer that resets the connection must never kill the program through SIGPIPE; sends also
        // pass MSG_NOSIGNAL, this covers any other write to a socket.
        std::signal(SIGPIPE, SIG_IGN);
        // The result is not needed here, since loaded() reports a failure later.
        load("");
    }
    ~Binding() { release(); }

    bool load(const std::string& name) {
        // Releasing first also empties the table, so after a failed load the wrappers report 10093
        // instead of calling into the previous library.
        release();
        // RTLD_NOW makes unresolved functions fail here rather than at their first call;
        // RTLD_LOCAL keeps the library's symbols from serving later loads.
        m_handle = dlopen(name.empty() ? "libc.so.6" : name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) return false;
        // A name that is not found stores nullptr and does not fail the load; the wrapper for that
        // name then reports the error.
        for (std::size_t i = 0; i < WinsockEntryCount; ++i)
            m_entries[i] = dlsym(m_handle, symbolFor(WinsockEntryNames[i]));
        // The library is started for version 1.1 when it has a start-up entry; its answer is not used.
        if (auto startup = entry<int (*)(std::uint16_t, void*)>("WSAStartup")) {
            // Scratch room for the details that the start-up entry writes back. The entry can be
            // looked up only now that the table is filled.
            char data[512] = {};
            startup(0x0101, data);
        }
        return true;
    }

    // Does nothing without a handle, so load() and the destructor may both call it. The clean-up
    // entry has to run before dlclose, and the addresses are cleared because they may dangle once
    // the library is closed.
    void release() {
        if (!m_handle) return;
        if (auto cleanup = entry<int (*)()>("WSACleanup")) cleanup();
        dlclose(m_handle);
        m_handle = nullptr;
        m_entries.fill(nullptr);
    }

    bool loaded() const { return m_handle != nullptr; }
    void* address(std::size_t index) const { return index < WinsockEntryCount ? m_entries[index] : nullptr; }

    // The caller states the signature and nothing checks it against the bound function, so a wrong
    // type compiles and misbehaves at the call. The result is null for an empty entry and must be
    // tested first.
    template <typename Function>
    Function entry(std::string_view name) const {
        return reinterpret_cast<Function>(address(indexOf(name)));
    }

private:
    void* m_handle = nullptr;
    std::array<void*, WinsockEntryCount> m_entries{};
};

// Being local to the function, the instance is constructed at the first call, even if that comes
// from another unit's static initialiser.
Binding& binding() {
    static Binding instance;
    return instance;
}

// Loaded with the unit, so the main window's check at start-up reads a settled flag.
[[maybe_unused]] const bool boundAtStartup = (binding(), true);

// One value for the whole program, not one per thread like errno. Successful calls leave it
// unchanged, so it tells something only right after a failure.
int lastError = 0;

// A failed call records the library's code of errno and returns the failure value.
template <typename Result>
Result failed(Result value) {
    // errno must still be the one left by the failed call, so wrappers make no other library call
    // before coming here.
    lastError = net::winsockCodeOfErrno(errno);
    return value;
}

template <typename Result>
Result notInitialised(Result value) {
    // No call was made, so errno says nothing and the code is set directly.
    lastError = WsaNotInitialised;
    return value;
}

struct ErrorText {
    int code;
    const char* text;
};

constexpr ErrorText errorTexts[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references: can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network sub-system is unusable"},
    {10092, "WinSock DLL cannot support this application"},
    {10093, "WinSock not initialized"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable error"},
    {11004, "No Data"},
};

// Several errno values may share a code, as ESHUTDOWN and EPIPE do with 10058, so the mapping
// cannot be reversed. EWOULDBLOCK equals EAGAIN on Linux and needs no row of its own.
struct ErrnoCode {
    int error;
    int code;
};

// Linux numbers its errors unlike BSD, so 10000 + errno would be wrong.
constexpr ErrnoCode errnoCodes[] = {
    {EINTR, 10004},         {EBADF, 10009},        {EACCES, 10013},          {EFAULT, 10014},
    {EINVAL, 10022},        {EMFILE, 10024},       {EAGAIN, 10035},          {EINPROGRESS, 10036},
    {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},     {ENETRESET, 10052},
    {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {ENOBUFS, 10055},         {EISCONN, 10056},
    {ENOTCONN, 10057},      {ESHUTDOWN, 10058},    {EPIPE, 10058},           {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061}, {ELOOP, 10062},           {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},     {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},       {EUSERS, 10068},
    {EDQUOT, 10069},        {ESTALE, 10070},       {EREMOTE, 10071},
};

} // namespace

bool LoadWinsock(const std::string& Name) {
    return binding().load(Name);
}

bool WinsockLoaded() {
    return binding().loaded();
}

// The address must not be kept across a LoadWinsock call, which closes the library it points into.
void* WinsockEntryPoint(std::string_view name) {
    return binding().address(indexOf(name));
}

std::string SocketErrorText(int Code) {
    for (const ErrorText& entry : errorTexts)
        if (entry.code == Code) return entry.text;
    return "Not a WinSock error";
}

namespace net {

int lastSocketError() {
    return lastError;
}

void setLastSocketError(int code) {
    lastError = code;
}

// ECONNREFUSED, usually 111 on Linux, gives 10061. A value without a row, such as ENOENT, comes
// back as its own small number.
int winsockCodeOfErrno(int error) {
    for (const ErrnoCode& entry : errnoCodes)
        if (entry.error == error) return entry.code;
    return error; // outside the table: "Not a WinSock error" when shown
}

int winsockCodeOfLookup(int gaiError) {
    // Meant for failed look-ups: a result of 0, which means success, would fall to the default and
    // give 11003.
    switch (gaiError) {
    case EAI_NONAME:
        return WsaHostNotFound;
    case EAI_AGAIN:
        return WsaTryAgain;
    case EAI_FAIL:
        return WsaNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return WsaNoData;
#endif
    // The look-up left its real cause in errno, so this function must be called before anything
    // else changes it.
    case EAI_SYSTEM:
        return winsockCodeOfErrno(errno);
    default:
        return WsaNoRecovery;
    }
}

} // namespace net

namespace net::ws {

int socket(int family, int type, int protocol) {
    auto call = binding().entry<int (*)(int, int, int)>("socket");
    if (!call) return notInitialised(-1);
    const int result = call(family, type, protocol);
    // Zero is a valid descriptor, so only negative results count as failure; connect and the other
    // status calls test for non-zero instead.
    return result < 0 ? failed(result) : result;
}

int connect(int s, const sockaddr* address, unsigned length) {
    auto call = binding().entry<int (*)(int, const sockaddr*, socklen_t)>("connect");
    if (!call) return notInitialised(-1);
    // On a non-blocking socket a connection that is still being made also returns -1, with 10036
    // as the last error. Callers must tell that apart from a refusal.
    const int result = call(s, address, length);
    return result != 0 ? failed(result) : result;
}

int closesocket(int s) {
    auto call = binding().entry<int (*)(int)>("closesocket");
    if (!call) return notInitialised(-1);
    const int result = call(s);
    return result != 0 ? failed(result) : result;
}

int ioctlsocket(int s, unsigned long request, unsigned long* argument) {
    // ioctl is variadic, and the type has to say so for the argument to be passed correctly.
    auto call = binding().entry<int (*)(int, unsigned long, ...)>("ioctlsocket");
    if (!call) return notInitialised(-1);
    // FIONBIO takes an int on this platform.
    int value = static_cast<int>(*argument);
    // The call reads and writes an int, while the caller's unsigned long may be wider, so the
    // value passes through a local copy in both directions. The argument must not be null, and it
    // is written back after a failure too.
    const int result = call(s, request, &value);
    *argument = static_cast<unsigned long>(value);
    return result != 0 ? failed(result) : result;
}

int shutdown(int s, int how) {
    auto call = binding().entry<int (*)(int, int)>("shutdown");
    if (!call) return notInitialised(-1);
    const int result = call(s, how);
    return result != 0 ? failed(result) : result;
}

int setsockopt(int s, int level, int option, const void* value, unsigned length) {
    auto call = binding().entry<int (*)(int, int, int, const void*, socklen_t)>("setsockopt");
    if (!call) return notInitialised(-1);
    const int result = call(s, level, option, value, length);
    return result != 0 ? failed(result) : result;
}

int getsockopt(int s, int level, int option, void* value, unsigned* length) {
    auto call = binding().entry<int (*)(int, int, int, void*, socklen_t*)>("getsockopt");
    if (!call) return notInitialised(-1);
    // On entry the length is the room in the buffer, on return the size the call reported. The
    // local copy gives the call the socklen_t it expects.
    socklen_t size = *length;
    const int result = call(s, level, option, value, &size);
    *length = size;
    return result != 0 ? failed(result) : result;
}

int getsockname(int s, sockaddr* address, unsigned* length) {
    auto call = binding().entry<int (*)(int, sockaddr*, socklen_t*)>("getsockname");
    if (!call) return notInitialised(-1);
    // If the address did not fit, the size handed back can be larger than the room given, so
    // callers should compare the two.
    socklen_t size = *length;
    const int result = call(s, address, &size);
    *length = size;
    return result != 0 ? failed(result) : result;
}

long send(int s, const char* buffer, std::size_t length, int flags) {
    auto call = binding().entry<ssize_t (*)(int, const void*, std::size_t, int)>("send");
    if (!call) return notInitialised(-1L);
    const ssize_t result = call(s, buffer, length, flags | MSG_NOSIGNAL);
    // The count may be smaller than asked for: if 600 of 1000 bytes were taken, the caller still
    // has to send the last 400.
    return result < 0 ? failed(static_cast<long>(result)) : static_cast<long>(result);
}

long recv(int s, char* buffer, std::size_t length, int flags) {
    auto call = binding().entry<ssize_t (*)(int, void*, std::size_t, int)>("recv");
    if (!call) return notInitialised(-1L);
    const ssize_t result = call(s, buffer, length, flags);
    // Zero is not a failure: on a stream socket it means the peer has finished sending, and the
    // last error stays as it was. A non-blocking socket with nothing to read gives -1 and 10035.
    return result < 0 ? failed(static_cast<long>(result)) : static_cast<long>(result);
}

const servent* getservbyname(const char* name, const char* protocol) {
    auto call = binding().entry<servent* (*)(const char*, const char*)>("getservbyname");
    // A service that is not found gives nullptr without touching the last error; an empty entry
    // sets 10093. The record belongs to the library and a later look-up may overwrite it.
    return call ? call(name, protocol) : notInitialised<servent*>(nullptr);
}

const protoent* getprotobyname(const char* name) {
    auto call = binding().entry<protoent* (*)(const char*)>("getprotobyname");
    // Follows the same rules as getservbyname, for the result and for the last error.
    return call ? call(name) : notInitialised<protoent*>(nullptr);
}

std::uint16_t hostToNetworkShort(std::uint16_t value) {
    auto call = binding().entry<std::uint16_t (*)(std::uint16_t)>("htons");
    // On a little-endian machine 80 (0x0050) becomes 0x5000. Since 0 is also the correct answer
    // for 0, the return value alone does not reveal an empty entry.
    return call ? call(value) : notInitialised<std::uint16_t>(0);
}

std::uint32_t inetAddr(const char* text) {
    auto call = binding().entry<in_addr_t (*)(const char*)>("inet_addr");
    return call ? call(text) : notInitialised<std::uint32_t>(INADDR_NONE);
}

std::string inetNtoa(std::uint32_t address) {
    auto call = binding().entry<char* (*)(in_addr)>("inet_ntoa");
    if (!call) return notInitialised(std::string());
    in_addr value{};
    value.s_addr = address;
    const char* text = call(value);
    // The text lies in a buffer that the library reuses on its next call, so it is copied before
    // returning.
    return text ? std::string(text) : std::string();
}

} // namespace net::ws
