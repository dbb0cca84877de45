/*
 * Runs TCP client connections on Qt socket notifiers, turning their signals into posted events
 * that reach the owner's handlers from the event loop. SConnect resolves port and address and, in
 * non-blocking mode, registers a watch; readReady and writeReady post events, customEvent discards
 * those whose watch is gone, and dispatchEvent calls the handlers. SetText2 parks text the socket
 * will not take in a slot until the next write event. Reading is re-armed by GetText or SReceive,
 * so an owner must read to hear of more data. Blocking connections have no watch and rely on
 * socket time limits instead.
 */
#include "net/sockets.h"

#include "foundation/core/strings.h"
#include "net/hostlookup.h"
#include "net/winsock.h"
#include "net/winsockcalls.h"
#include "platform/cp1252.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Cleared by SConnect only after its checks for an empty port, an empty address and a running
// look-up, so a call stopped by one of those leaves the earlier value in place.
std::string LastResolvedAddress;

namespace {

// The socket events, numbered as the library numbers them; ClosedEvent is the close event posted
// again behind the data events already queued.
enum EventKind : int {
    ReadEvent = 1,
    WriteEvent = 2,
    AcceptEvent = 8,
    ConnectEvent = 0x10,
    CloseEvent = 0x20,
    ClosedEvent = 0x40,
};

// Registered with Qt at start-up so that the number clashes with no other event type; customEvent
// uses it to recognise its own events.
const QEvent::Type socketEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries the watch id as well as the handle, because the system may give the same handle number
// to a later connection.
class PostedSocketEvent : public QEvent {
public:
    PostedSocketEvent(int kind, int fd, int error, std::uint64_t watchId)
        : QEvent(socketEventType), kind(kind), fd(fd), error(error), watchId(watchId) {}
    int kind;
    int fd;
    int error;
    std::uint64_t watchId;
};

// Called without a test for emptiness, so a replacement must be callable. The box is modal and
// runs a nested event loop, in which further socket events can be dispatched.
net::SocketBox socketBox = [](const std::string& text, const std::string& caption) {
    QMessageBox::critical(nullptr, platform::toUi(caption), platform::toUi(text),
                          QMessageBox::Ok | QMessageBox::Cancel);
};
net::ProgramEnd programEnd = [] { std::exit(1); };

// The result of inetAddr that SConnect takes to mean "not a dotted address", which sends the text
// to the host-name look-up.
constexpr std::uint32_t NoAddress = 0xFFFFFFFFu;

std::string dotted(std::uint32_t address) {
    return core::cutTo(net::ws::inetNtoa(address), 16);
}

} // namespace

namespace net {

void setSocketBox(SocketBox box) {
    socketBox = std::move(box);
}

void setProgramEnd(ProgramEnd end) {
    programEnd = std::move(end);
}

} // namespace net

TSockets::TSockets(QObject* AOwner) : QObject(AOwner) {}

TSockets::~TSockets() {
    // The notifiers are children of the component; the sockets it still holds are closed so that no
    // handle outlives its owner.
    for (auto& [fd, entry] : m_watches) {
        // Deleted directly rather than through unwatch, which would erase entries from the map
        // while this loop walks it.
        delete entry.read;
        delete entry.write;
        net::ws::closesocket(fd);
    }
}

// ---- Connecting ------------------------------------------------------------------------------------

bool TSockets::reportConnectProblem(int code, const char* withHandler, const char* withoutHandler) {
    // Unlike ReportSocketError, this path does not end the program when there is no handler. The
    // result is always false so that SConnect can return it directly.
    if (OnErrorOccurred)
        OnErrorOccurred(*this, code, withHandler);
    else
        socketBox(withoutHandler, "WINSOCK ERROR");
    return false;
}

bool TSockets::SConnect() {
    if (Port.empty()) {
        reportConnectProblem(-1, " Sconnnect No Port Specified", "No Port Specified");
        return true;
    }
    if (IPAddr.empty()) {
        reportConnectProblem(-2, "Sconnect No IP Address", "No IP Address Specified");
        return true;
    }
    // resolveHostName waits in a nested event loop, so a handler or timer can call SConnect again
    // before the first call has finished. Only one look-up per component is allowed.
    if (m_lookingUp) {
        // Entered again from the event loop of its own host look-up.
        net::setLastSocketError(WsaAlreadyInProgress);
        ReportSocketError("SConnect", -1);
        return false;
    }

    LastResolvedAddress.clear();
    sockaddr_in address{};
    address.sin_family = AF_INET;

    // Service names are tried first. s_port is already in network byte order, so it is copied
    // unchanged, whereas a parsed number must be converted.
    if (const servent* service = net::ws::getservbyname(Port.c_str(), "tcp")) {
        address.sin_port = static_cast<in_port_t>(service->s_port);
    } else {
        int port = 0;
        // The range check comes before the cast to 16 bits: 65536 would otherwise turn into port
        // 0.
        if (!core::parseInt(Port, port) || port < 0 || port > 65535)
            return reportConnectProblem(-1, " Sconnnect No Port Specified", "No Port Specified");
        address.sin_port = net::ws::hostToNetworkShort(static_cast<std::uint16_t>(port));
    }

    std::uint32_t host = net::ws::inetAddr(IPAddr.c_str());
    if (host == NoAddress) {
        int error = 0;
        std::optional<std::uint32_t> found;
        {
            // The component may be destroyed while the nested loop runs. The guard detects this,
            // and the function then returns without touching a member, m_lookingUp included.
            QPointer<TSockets> self(this);
            m_lookingUp = true;
            found = net::resolveHostName(IPAddr, error);
            if (!self) return false;
            m_lookingUp = false;
        }
        if (!found)
            return reportConnectProblem(-3, "Sconnect Cannot convert host address",
                                        "Cannot convert host address");
        host = *found;
        LastResolvedAddress = dotted(host);
    }
    address.sin_addr.s_addr = host;

    // If the protocol table has no entry, 0 lets the system choose the default for a stream
    // socket, which is TCP.
    const protoent* protocol = net::ws::getprotobyname("tcp");
    const int fd = net::ws::socket(AF_INET, SOCK_STREAM, protocol ? protocol->p_proto : 0);
    if (fd < 0) {
        ReportSocketError("SConnect (socket)", fd);
        return false;
    }

    bool result = true;
    if (NonBlocking) {
        unsigned long on = 1;
        if (net::ws::ioctlsocket(fd, FIONBIO, &on) != 0) {
            ReportSocketError("WSAAsyncSelect", fd);
            result = false;
        }
        // Registered before connect is called, so that the write notifier is in place to report
        // the outcome. This also holds when connect succeeds at once: OnSessionConnected still
        // comes through the event loop.
        watch(fd, true);
    } else {
        // Blocking mode sets up time limits instead of a watch. No ConnectEvent follows, so no
        // slot is assigned and SetText2 sends directly.
        unsigned long off = 0;
        net::ws::ioctlsocket(fd, FIONBIO, &off);
        setBlockingGuard(fd);
    }

    // Holds the handle only if connect succeeds at once. While a connect is pending, Socket goes
    // back to -1 and the handle is known only to m_watches until ConnectEvent hands it out.
    Socket = fd;
    if (net::ws::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Socket = -1;
        result = false;
        const int error = net::lastSocketError();
        // In asynchronous mode the connect is still in progress and the write notifier reports its
        // outcome; anything else failed at once.
        const bool pending = NonBlocking && (error == WsaWouldBlock || error == WsaInProgress);
        if (!pending) {
            // blockingTimedOut has already reported a time-out when it returns true, so the
            // general report is skipped. Reporting precedes the clean-up because ReportSocketError
            // reads the last socket error, which later calls may change.
            if (NonBlocking || !blockingTimedOut("SConnect")) ReportSocketError("SConnect", -1);
            unwatch(fd);
            net::ws::closesocket(fd);
        }
    }
    return result;
}

// ---- Sending ---------------------------------------------------------------------------------------

int TSockets::SetText(const std::string& S) {
    return SetText2(Socket, S, static_cast<int>(S.size()));
}

int TSockets::SetText2(int ASocket, const std::string& S, int Count) {
    if (ASocket <= 0) return -1;
    // Count is clamped to 0..size, so a negative Count sends nothing and one that is too large
    // sends the whole text.
    std::string rest = S.substr(0, static_cast<std::size_t>(std::max(0, std::min<int>(Count, S.size()))));

    const int index = Buffered ? FindBufferSlot(ASocket) : -1;
    // Once a slot is not writable, new text must queue behind the waiting text, or it would
    // overtake it. This also covers text sent from OnSessionConnected, since a new slot starts as
    // not writable.
    if (index > 0 && !m_slots[index].writable) {
        Slot& slot = m_slots[index];
        // The sum must stay below the limit: with 10000 bytes waiting, 239 more fit (10239), but
        // 240 more make 10240 and are refused.
        if (slot.pending.size() + rest.size() < PendingLimit) {
            slot.pending += rest;
            return 0;
        }
        // Dropping the text would lose a message while telling the caller it was sent: the connection
        // can no longer be trusted, so it is reported and given up.
        net::setLastSocketError(WsaNoBufferSpace);
        ReportSocketError("SetText ", ASocket);
        Drop(ASocket);
        return -1;
    }

    int sent = 0;
    bool failed = false;
    // send may take only part of the text, so the accepted bytes are cut off and the rest is tried
    // again. A result of 0 counts as a failure, which keeps the loop from spinning.
    while (!rest.empty() && !failed) {
        const long n = net::ws::send(ASocket, rest.data(), rest.size(), 0);
        if (n > 0) {
            rest.erase(0, static_cast<std::size_t>(n));
            sent += static_cast<int>(n);
        } else {
            failed = true;
        }
    }
    if (!failed) return sent;

    const int error = net::lastSocketError();
    if (error == WsaWouldBlock || error == WsaInProgress) {
        if (!NonBlocking && blockingTimedOut("SetText ")) return sent;
        // The remainder can replace pending without loss, because pending is empty whenever the
        // slot is writable. The write notifier is off between write events and must be enabled
        // here, or the remainder would never go out.
        if (Buffered && index > 0) {
            m_slots[index].writable = false;
            m_slots[index].pending = std::move(rest);
            if (Watch* entry = watchOf(ASocket)) entry->write->setEnabled(true);
            return sent;
        }
    }
    ReportSocketError("SetText ", ASocket);
    return sent;
}

// ---- Receiving -------------------------------------------------------------------------------------

std::string TSockets::GetText() {
    if (Socket == -1) return {};
    char buffer[ReceiveSize];
    const long n = net::ws::recv(Socket, buffer, ReceiveSize, 0);
    // Handle copied before any handler runs, since an error handler may change Socket, for
    // instance by calling Close. The guard below covers a handler that destroys the component.
    const int fd = Socket;
    QPointer<TSockets> self(this);
    if (n < 0) {
        const int error = net::lastSocketError();
        if (!NonBlocking && blockingTimedOut("GetText (Recv)")) return {};
        if (error != WsaWouldBlock && error != WsaInProgress) ReportSocketError("GetText (Recv)", fd);
    }
    // Re-armed even when nothing was received, because readReady switched the notifier off before
    // posting; without this no further data would be announced.
    if (self) rearmRead(fd);
    if (n <= 0) return {};
    // Text ends at the first NUL: for the seven bytes of "abc", NUL, "def" the result is "abc".
    // Without a NUL all n bytes are returned.
    const char* end = static_cast<const char*>(std::memchr(buffer, 0, static_cast<std::size_t>(n)));
    return std::string(buffer, end ? static_cast<std::size_t>(end - buffer) : static_cast<std::size_t>(n));
}

int TSockets::SReceive(int ASocket, void* Buffer, int Count) {
    if (Socket == -1) return -1;
    const long n =
        net::ws::recv(ASocket, static_cast<char*>(Buffer), static_cast<std::size_t>(std::max(0, Count)), 0);
    QPointer<TSockets> self(this);
    if (n < 0) {
        const int error = net::lastSocketError();
        if (!NonBlocking && blockingTimedOut("SReceive")) return -1;
        if (error != WsaWouldBlock && error != WsaInProgress) ReportSocketError("SReceive", Socket);
    }
    // Same re-arming as in GetText, and for the handle just read. rearmRead does nothing if that
    // handle has no watch or is paused.
    if (self) rearmRead(ASocket);
    return static_cast<int>(n);
}

// ---- Closing ---------------------------------------------------------------------------------------

void TSockets::Close() {
    // Nothing is open: the library would only report a bad handle. A connect still awaited is
    // abandoned, or it would open later, take a slot and hand out a connection nobody wants.
    if (Socket == -1) {
        abandonConnects();
        return;
    }
    const int fd = Socket;
    // Removing the watch first makes customEvent drop the events still queued for this connection,
    // so no handler hears of it after Close.
    unwatch(fd);
    net::ws::shutdown(fd, SHUT_RDWR);
    // Reset the connection instead of draining it; the result is not needed.
    const linger reset{1, 0};
    // Linger switched on with a time of 0 makes closesocket discard unsent data and reset the
    // connection.
    net::ws::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (Buffered) {
        const int index = FindBufferSlot(fd);
        if (index > 0) {
            // Keeps the used slots contiguous from 1, as FindBufferSlot expects. With two in use
            // and index 1, slot 2 moves to slot 1, slot 2 is emptied and the count becomes 1.
            for (int i = index; i < m_slotCount; ++i)
                m_slots[i] = std::move(m_slots[i + 1]);
            m_slots[m_slotCount] = Slot{};
            --m_slotCount;
        } else if (NonBlocking) {
            // No library call failed here, so the code is set to 0 to keep the report from showing
            // an older error.
            net::setLastSocketError(0);
            ReportSocketError("Buffer Close", fd);
        }
    }
    if (net::ws::closesocket(fd) != 0) ReportSocketError("Disconnect (closesocket)", fd);
    Socket = -1;
}

// Connects whose outcome has not reached the owner yet: still in progress, or reported and queued.
void TSockets::abandonConnects() {
    // Handles are collected first because unwatch erases from m_watches, which would invalidate
    // the iterator of a loop still walking it.
    std::vector<int> connecting;
    for (const auto& [fd, entry] : m_watches)
        if (!entry.opened) connecting.push_back(fd);
    for (const int fd : connecting) {
        unwatch(fd);
        net::ws::closesocket(fd);
    }
}

std::string TSockets::GetLocalAddress(int ASocket) {
    sockaddr_in address{};
    unsigned length = sizeof address;
    if (net::ws::getsockname(ASocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    // 15 characters hold the longest dotted address, such as 255.255.255.255.
    return core::cutTo(net::ws::inetNtoa(address.sin_addr.s_addr), 15);
}

int TSockets::FindBufferSlot(int ASocket) const {
    if (ASocket <= 0) return -1;
    // Slot 0 is not used, so callers can test for index > 0 to mean that a slot was found.
    for (int i = 1; i <= m_slotCount; ++i)
        if (m_slots[i].socket == ASocket) return i;
    return -1;
}

// ---- Errors ----------------------------------------------------------------------------------------

void TSockets::ReportSocketError(const std::string& Where, int ASocket) {
    const int code = net::lastSocketError();
    // An error about an invalid handle is dropped silently: no handler, no box and no program end.
    if (code == WsaNotSocket) return;
    const std::string text = SocketErrorText(code) + " in " + Where + " Socket:" + std::to_string(ASocket);
    QPointer<TSockets> self(this);
    if (OnErrorOccurred) {
        OnErrorOccurred(*this, code, text);
    } else {
        socketBox(text, "WINSOCK ERROR");
        programEnd();
        // Needed because a replaced programEnd may come back, unlike the default, which exits.
        return;
    }
    if (!self) return;
    // An aborted or reset connection is also announced as closed, after its error. raiseClosed
    // marks the watch, so a close event arriving later does not announce it a second time.
    if ((code == WsaConnectionAborted || code == WsaConnectionReset) && OnSessionClosed && ASocket != -1)
        raiseClosed(ASocket);
}

bool TSockets::setBlockingGuard(int fd) {
    if (Timeout <= 0) return true;
    // Timeout is in whole seconds and applies to each library call separately, so a text sent in
    // several pieces may take longer in total. Connecting is bounded by the send limit.
    const timeval limit{Timeout, 0};
    return net::ws::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 &&
           net::ws::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

// A blocking call that ran into its time limit is reported as the cancelled call it stands for; the
// program goes on.
bool TSockets::blockingTimedOut(const char*) {
    const int error = net::lastSocketError();
    // A blocking call that exceeds its limit fails with the same codes as a non-blocking call that
    // would wait. Without a limit those codes cannot mean a time-out, so the caller handles the
    // error itself.
    if (Timeout <= 0 || (error != WsaWouldBlock && error != WsaInProgress)) return false;
    if (OnErrorOccurred)
        OnErrorOccurred(*this, WsaTimedOut, "Blocking call timed out");
    else
        socketBox("Error 10060\r\nBlocking call timed out", "WINSOCK CALL CANCELED");
    return true;
}

// ---- Flow control ----------------------------------------------------------------------------------

void TSockets::PauseReading(int ASocket, bool Paused) {
    Watch* entry = watchOf(ASocket);
    if (!entry || entry->paused == Paused) return;
    entry->paused = Paused;
    // During a connect only the flag is stored; writeReady applies it once the connection is
    // established.
    if (!entry->connecting) entry->read->setEnabled(!Paused);
}

void TSockets::Drop(int ASocket) {
    Watch* entry = watchOf(ASocket);
    if (!entry) return;
    // The flag keeps rearmRead from switching the notifier on again if the owner still reads. The
    // close is posted rather than raised here, so a caller such as SetText2 finishes before
    // OnSessionClosed runs.
    entry->paused = true;
    entry->read->setEnabled(false);
    entry->write->setEnabled(false);
    post(CloseEvent, ASocket, 0);
}

// ---- Notification ----------------------------------------------------------------------------------

void TSockets::watch(int fd, bool connecting) {
    unwatch(fd);
    Watch& entry = m_watches[fd];
    // Ids are not reused, handles are. If handle 12 is closed under id 3 and opened again under id
    // 4, an event still queued with id 3 no longer matches and is dropped.
    entry.id = m_nextWatchId++;
    entry.connecting = connecting;
    entry.read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    entry.write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    entry.read->setEnabled(false);
    // While connecting, writability signals the outcome of the connect; reading stays off until
    // that is known.
    entry.write->setEnabled(connecting);
    connect(entry.read, &QSocketNotifier::activated, this, [this, fd] { readReady(fd); });
    connect(entry.write, &QSocketNotifier::activated, this, [this, fd] { writeReady(fd); });
}

void TSockets::unwatch(int fd) {
    const auto found = m_watches.find(fd);
    if (found == m_watches.end()) return;
    // A notifier may be the sender of the signal being handled right now.
    for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
        notifier->setEnabled(false);
        notifier->disconnect(this);
        notifier->deleteLater();
    }
    m_watches.erase(found);
}

TSockets::Watch* TSockets::watchOf(int fd) {
    const auto found = m_watches.find(fd);
    return found == m_watches.end() ? nullptr : &found->second;
}

void TSockets::post(int kind, int fd, int error) {
    const Watch* entry = watchOf(fd);
    // Ids start at 1, so an event posted for a handle without a watch carries 0 and matches no
    // later watch. Qt takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new PostedSocketEvent(kind, fd, error, entry ? entry->id : 0));
}

// Data or an end of the stream is waiting. Peeking tells the two apart; the notifier stays off until
// the owner has read, so nothing arrives again while a handler runs a nested loop without reading.
void TSockets::readReady(int fd) {
    Watch* entry = watchOf(fd);
    if (!entry) return;
    char probe = 0;
    // Peeking leaves the byte in place for the owner's own receive. A result of 0 means the peer
    // has ended the stream, which shows only after all earlier data has been read.
    const long n = net::ws::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0) {
        const int error = net::lastSocketError();
        // Nothing conclusive happened, so the notifier stays on and the check is repeated at the
        // next signal.
        if (error == WsaWouldBlock || error == WsaInterrupted) return;
        entry->read->setEnabled(false);
        post(CloseEvent, fd, error);
        return;
    }
    entry->read->setEnabled(false);
    post(n > 0 ? ReadEvent : CloseEvent, fd, 0);
}

void TSockets::writeReady(int fd) {
    Watch* entry = watchOf(fd);
    if (!entry) return;
    // An idle socket is nearly always writable, so a notifier left on would fire continuously.
    // SetText2 enables it again when text has to wait.
    entry->write->setEnabled(false);
    if (!entry->connecting) {
        post(WriteEvent, fd, 0);
        return;
    }
    int error = 0;
    unsigned length = sizeof error;
    // SO_ERROR holds the result of the asynchronous connect, 0 for success. It is a system error
    // number and is converted before posting, because handlers receive Winsock codes.
    if (net::ws::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
        post(ConnectEvent, fd, net::winsockCodeOfErrno(error));
        return;
    }
    entry->connecting = false;
    entry->read->setEnabled(!entry->paused);
    // This order matters: ConnectEvent assigns the slot that WriteEvent then marks as writable.
    // Data events can only be queued behind both.
    post(ConnectEvent, fd, 0);
    post(WriteEvent, fd, 0);
}

void TSockets::rearmRead(int fd) {
    Watch* entry = watchOf(fd);
    if (entry && !entry->connecting && !entry->paused) entry->read->setEnabled(true);
}

void TSockets::raiseClosed(int fd) {
    if (Watch* entry = watchOf(fd)) {
        // At most one OnSessionClosed per watch, whether the close comes from the stream, from
        // Drop or from a reported error.
        if (entry->closeRaised) return;
        entry->closeRaised = true;
    }
    if (OnSessionClosed) OnSessionClosed(*this, fd);
}

void TSockets::customEvent(QEvent* event) {
    if (event->type() != socketEventType) return;
    const auto* socketEvent = static_cast<const PostedSocketEvent*>(event);
    // Events of a socket that was closed since they were posted belong to no connection any more.
    const Watch* entry = watchOf(socketEvent->fd);
    if (!entry || entry->id != socketEvent->watchId) return;
    dispatchEvent(socketEvent->kind, socketEvent->fd, socketEvent->error);
}

void TSockets::dispatchEvent(int kind, int fd, int error) {
    switch (kind) {
    case ReadEvent:
        if (OnDataAvailable) OnDataAvailable(*this, fd);
        break;
    case WriteEvent: {
        QPointer<TSockets> self(this);
        if (Buffered) {
            const int index = FindBufferSlot(fd);
            if (index < 0) {
                net::setLastSocketError(0);
                ReportSocketError("Buffer etat : FD_WRITE ", fd);
                if (!self) return;
            } else {
                m_slots[index].writable = true;
                if (!m_slots[index].pending.empty()) {
                    // Text is moved out and the slot emptied before sending, because SetText2 may
                    // store a new remainder there and set the slot back to not writable.
                    // OnDataSend is raised even then.
                    const std::string text = std::move(m_slots[index].pending);
                    m_slots[index].pending.clear();
                    SetText2(fd, text, static_cast<int>(text.size()));
                    if (!self) return;
                }
            }
        }
        if (OnDataSend) OnDataSend(*this, fd);
        break;
    }
    case AcceptEvent:
        if (OnSessionAvailable) OnSessionAvailable(*this, fd);
        break;
    case ConnectEvent:
        if (error != 0) {
            // A refused or unreachable server: the handle was never handed out, so it is closed here.
            // A component with an error handler hears of it; one without stays silent, as before.
            unwatch(fd);
            net::ws::closesocket(fd);
            if (OnErrorOccurred) {
                net::setLastSocketError(error);
                OnErrorOccurred(*this, error, SocketErrorText(error) + " in SConnect Socket:-1");
            }
            break;
        }
        // Set before the handlers run: from here on abandonConnects leaves this connection alone,
        // and closing it is up to the owner.
        if (Watch* entry = watchOf(fd)) entry->opened = true;
        if (Buffered && fd > 0) {
            int index = FindBufferSlot(fd);
            // There are two slots at most. A further connection gets none, and its text is sent
            // without a pending buffer.
            if (index < 0 && m_slotCount < 2) index = ++m_slotCount;
            if (index > 0) m_slots[index] = Slot{fd, {}, false};
        }
        sessionOpened(fd);
        if (OnSessionConnected) OnSessionConnected(*this, fd);
        break;
    case CloseEvent:
        // Behind the data events already queued.
        post(ClosedEvent, fd, error);
        break;
    case ClosedEvent:
        raiseClosed(fd);
        break;
    default:
        break;
    }
}

std::string GetHostNameOf(const std::string& Addr) {
    const std::uint32_t address = net::ws::inetAddr(Addr.c_str());
    // Text that is not a dotted address is taken to be a name already and returned unchanged,
    // without a look-up.
    if (address == NoAddress) return Addr;
    if (const auto name = net::hostNameOfAddress(address)) return *name;
    return Addr;
}
