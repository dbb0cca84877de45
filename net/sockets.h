#pragma once

// TSockets: one TCP client connection over the bound sockets library (net/winsock.h), for the three
// owners that place one each on a form: the main window's game connection, the banner client and the
// account wizard. It resolves a port and an address, connects, sends text through a per-connection
// pending buffer, receives text or raw bytes, closes, and turns socket events into its events.
//
// Events are posted to the component and raised from the event loop, so they also arrive inside the
// nested loops of modal boxes and waits, in this order: data only again after the owner has read
// (GetText or SReceive), the data of a connection before its close, the connect result before the first
// write event. In asynchronous mode (NonBlocking) SConnect returns False with Socket -1; the connection
// is reported by OnSessionConnected, whose handler stores the event's handle in Socket.

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QSocketNotifier;

// The dotted form of the address that the last host-name look-up of SConnect produced, at most 16
// characters; empty when the last SConnect was given a dotted address. The banner client reads it.
extern std::string LastResolvedAddress;

class TSockets : public QObject {
    Q_OBJECT
public:
    using SocketEvent = std::function<void(TSockets& Sender, int Socket)>;
    using ErrorEvent = std::function<void(TSockets& Sender, int Error, const std::string& Msg)>;

    explicit TSockets(QObject* AOwner = nullptr);
    ~TSockets() override;

    // ---- Published properties
    std::string Port;   // a service name or a decimal port number
    std::string IPAddr; // a dotted address or a host name
    bool NonBlocking = true;
    int Timeout = 30; // seconds a blocking call may take when NonBlocking is False; 0 = no limit
    bool Buffered = true;

    // The current socket handle, -1 = none. Owners store the handle of OnSessionConnected here, and the
    // handle of OnDataAvailable before reading.
    int Socket = -1;

    // ---- Events, in their published order. Without OnErrorOccurred an error shows the "WINSOCK ERROR"
    // box and ends the program.
    SocketEvent OnDataAvailable;
    SocketEvent OnDataSend;
    SocketEvent OnSessionClosed;
    SocketEvent OnSessionAvailable;
    SocketEvent OnSessionConnected;
    ErrorEvent OnErrorOccurred;

    // Connects Socket to IPAddr:Port.
    bool SConnect();
    int SetText(const std::string& S);
    // Sends Count characters of S on ASocket through its slot; the number of bytes handed to the library
    // now (0 when the text waits in the slot), -1 when ASocket <= 0 or the text could not be kept.
    int SetText2(int ASocket, const std::string& S, int Count);
    // One receive of at most 20480 bytes on Socket, as text up to its first NUL byte.
    std::string GetText();
    // One raw receive of at most Count bytes: the bytes received, 0 at an orderly close, below 0 on failure.
    int SReceive(int ASocket, void* Buffer, int Count);
    // Ends the connection of Socket: shut down, reset instead of drained, closed; Socket := -1. With no
    // Socket, a connect still in progress is given up without an event.
    void Close();
    std::string GetLocalAddress(int ASocket);

    // The index 1..2 of the slot that holds ASocket; -1 when ASocket <= 0 or no slot holds it.
    int FindBufferSlot(int ASocket) const;
    void ReportSocketError(const std::string& Where, int ASocket);

    // ---- Flow control for the protocol layer above the game connection
    // While paused, no data events are raised for ASocket; the peer waits in the transport.
    void PauseReading(int ASocket, bool Paused);
    // Gives ASocket up as unusable: no more data events, and OnSessionClosed follows as for a lost
    // connection (the owner then closes it).
    void Drop(int ASocket);

    // The most that waits in a slot while the socket is not writable.
    static constexpr std::size_t PendingLimit = 10240;
    static constexpr std::size_t ReceiveSize = 20480;

protected:
    void customEvent(QEvent* event) override;
    // A connection has opened, just before OnSessionConnected is raised.
    virtual void sessionOpened(int) {}

private:
    struct Slot {
        int socket = 0;
        std::string pending;
        bool writable = false;
    };
    // The notifiers of one open socket of this component.
    struct Watch {
        std::uint64_t id = 0;
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
        bool connecting = false;
        bool opened = false; // OnSessionConnected was raised for it
        bool paused = false;
        bool closeRaised = false;
    };

    void abandonConnects();
    bool reportConnectProblem(int code, const char* withHandler, const char* withoutHandler);
    void watch(int fd, bool connecting);
    void unwatch(int fd);
    Watch* watchOf(int fd);
    void readReady(int fd);
    void writeReady(int fd);
    void rearmRead(int fd);
    void post(int kind, int fd, int error);
    void raiseClosed(int fd);
    bool blockingTimedOut(const char* where);
    bool setBlockingGuard(int fd);
    void dispatchEvent(int kind, int fd, int error);

    std::array<Slot, 3> m_slots; // 1..2 used
    int m_slotCount = 0;
    std::map<int, Watch> m_watches;
    std::uint64_t m_nextWatchId = 1;
    bool m_lookingUp = false;
};

// Addr itself, or the host's name when Addr is a dotted address with a name. Waits for the look-up in
// a nested event loop.
std::string GetHostNameOf(const std::string& Addr);

namespace net {

// The platform's box for socket errors of components without an error handler (OK and Cancel), and the
// immediate end of the program that follows an unhandled error. Tests replace both.
using SocketBox = std::function<void(const std::string& Text, const std::string& Caption)>;
using ProgramEnd = std::function<void()>;
void setSocketBox(SocketBox box);
void setProgramEnd(ProgramEnd end);

} // namespace net
