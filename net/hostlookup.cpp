/*
 * Runs the blocking system look-ups on a detached thread while the caller waits in a nested event
 * loop. The worker leaves its result in a block shared with the caller, then posts a call to the
 * application object that quits the loop. Other events are handled during the wait, so program
 * state may have changed when a look-up returns.
 */
#include "net/hostlookup.h"

#include "net/winsock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct LookupResult {
    int error = 0;
    std::optional<std::uint32_t> address;
    std::optional<std::string> name;
};

LookupResult lookUpName(const std::string& name) {
    LookupResult result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || !found) {
        // A success status with an empty list still has to report an error, so it counts as host
        // not found.
        result.error = status != 0 ? net::winsockCodeOfLookup(status) : WsaHostNotFound;
        return result;
    }
    sockaddr_in address{};
    // The hints ask for AF_INET only, so the first entry holds a sockaddr_in; it is copied out
    // before the list is freed.
    std::memcpy(&address, found->ai_addr, sizeof address);
    result.address = address.sin_addr.s_addr;
    freeaddrinfo(found);
    return result;
}

LookupResult lookUpAddress(std::uint32_t addressValue) {
    LookupResult result;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = addressValue;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail; otherwise the call would return the dotted
    // digits as if they were a name.
    const int status = getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host,
                                   sizeof host, nullptr, 0, NI_NAMEREQD);
    if (status == 0)
        result.name = host;
    else
        result.error = net::winsockCodeOfLookup(status);
    return result;
}

// Runs work on a worker thread and waits for it in a nested event loop. Without an application object
// there is no loop to run, and the work runs on the caller's thread.
template <typename Work>
LookupResult runWhilePumping(Work work) {
    if (!QCoreApplication::instance()) return work();

    // Shared ownership keeps this block alive for the detached thread and the queued call, either
    // of which may outlast the caller's frame.
    struct Shared {
        std::mutex mutex;
        LookupResult result;
        QEventLoop* loop = nullptr; // touched on the GUI thread only
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->loop = &loop;
    std::thread([shared, work] {
        LookupResult result = work();
        {
            std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
        }
        // The result is stored before the quit is posted. Being queued, the quit waits for the
        // event loop, so a worker that finishes before exec() starts does not lose it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared] {
                if (shared->loop) shared->loop->quit();
            },
            Qt::QueuedConnection);
    }).detach();
    loop.exec();
    // The loop object dies with this function; a queued call that arrives later finds null and
    // leaves it alone.
    shared->loop = nullptr;
    std::lock_guard lock(shared->mutex);
    return shared->result;
}

} // namespace

namespace net {

std::optional<std::uint32_t> resolveHostName(const std::string& name, int& error) {
    const LookupResult result = runWhilePumping([name] { return lookUpName(name); });
    error = result.error;
    return result.address;
}

std::optional<std::string> hostNameOfAddress(std::uint32_t address) {
    return runWhilePumping([address] { return lookUpAddress(address); }).name;
}

} // namespace net
