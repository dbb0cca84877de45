/*
 * TSockets and GameConnection are driven over real loopback connections, with TestPeer as the
 * server end in the same thread. SConnect only starts a connection; its progress arrives as events
 * while the Qt event loop runs, so tests wait with runUntil, or with settle where nothing should
 * happen. The handlers write into a Recorded log, which shows order and number of events. Error
 * boxes and the program's end are redirected into the SocketTest fixture. The last tests cover
 * blocking mode, the error texts and the binding of the socket library.
 */
#include "netfixture.h"
#include "support/eventwait.h"

#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/protocol.h"
#include "net/sockets.h"
#include "net/winsock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The other end of a connection: a listening socket on 127.0.0.1 with a port the system chooses.
class TestPeer {
public:
    // The port in the zeroed address is 0, which asks the system for a free one. It is known only
    // after the bind, so it is read back with getsockname.
    TestPeer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    // Both handles may be -1, the client before accept or after a close, and then there is nothing
    // to close.
    ~TestPeer() {
        if (client >= 0) ::close(client);
        if (m_listener >= 0) ::close(m_listener);
    }
    // The connection is queued once the client's connect completed, so this does not block.
    void accept() { client = ::accept(m_listener, nullptr, nullptr); }
    // MSG_NOSIGNAL turns a write to a closed connection into an error result; without it SIGPIPE
    // would end the whole test program.
    void send(const std::string& text) const { ::send(client, text.data(), text.size(), MSG_NOSIGNAL); }
    // Reads until `count` bytes arrived or the stream ended.
    std::string receive(std::size_t count) const {
        std::string text;
        char buffer[4096];
        // TCP may deliver the text in pieces, so one recv is not enough. It blocks while fewer
        // bytes have come, and can return more than count if more was already waiting.
        while (text.size() < count) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    void closeGracefully() {
        ::close(client);
        // Keeps the destructor from closing the same number twice, which could by then belong to
        // another socket.
        client = -1;
    }
    void reset() {
        // Lingering switched on with a time of 0 makes close send a reset instead of the normal
        // end of stream.
        const linger abort{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        closeGracefully();
    }
    // A port on which nothing listens.
    static int closedPort() {
        // The port is copied into the result before peer is destroyed and its listener closed, so
        // the caller gets a number that was free a moment ago.
        TestPeer peer;
        return peer.port;
    }

    int port = 0;
    int client = -1;

private:
    int m_listener = -1;
};

using testsupport::runUntil;

// Handles events for at least 50 ms. It is meant for checks that something did not happen, or did
// not happen twice, where there is no condition to wait for.
void settle() {
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What the handlers saw, in order. The field texts holds received data and error messages alike,
// so a test comparing it as a whole also notices an unexpected error.
struct Recorded {
    std::vector<std::string> events;
    std::vector<int> errors;
    std::vector<std::string> texts;
};

// The owner's usual handlers: store the handle on connection and before reading, and log everything.
void recordEvents(TSockets& socket, Recorded& log, bool withErrorHandler = true) {
    socket.OnSessionConnected = [&log](TSockets& s, int fd) {
        // A nonblocking SConnect leaves Socket at -1, so this event is where the owner first
        // learns the handle.
        s.Socket = fd;
        log.events.push_back("connected");
    };
    socket.OnDataAvailable = [&log](TSockets& s, int fd) {
        s.Socket = fd;
        log.texts.push_back(s.GetText());
        log.events.push_back("data");
    };
    socket.OnDataSend = [&log](TSockets&, int) { log.events.push_back("writable"); };
    socket.OnSessionClosed = [&log](TSockets&, int) { log.events.push_back("closed"); };
    // Leaving the handler out lets a test see what the component does with an error nobody takes.
    if (withErrorHandler)
        socket.OnErrorOccurred = [&log](TSockets&, int code, const std::string& text) {
            log.errors.push_back(code);
            log.texts.push_back(text);
            log.events.push_back("error");
        };
}

// The owner's connected handler that sends at once: what each send handed to the library is kept.
void sendOnConnect(TSockets& socket, Recorded& log, std::vector<int>& handed,
                   std::vector<std::string> texts) {
    // The texts are copied into the handler because it runs later, from the event loop. The log
    // and the results are held by reference and must still exist then.
    socket.OnSessionConnected = [&log, &handed, texts](TSockets& s, int fd) {
        s.Socket = fd;
        log.events.push_back("connected");
        for (const std::string& text : texts)
            handed.push_back(s.SetText(text));
    };
}

// The game connection as the main window wires it: what arrives goes to the protocol layer. The
// arrivals of players are collected in added.
void wireToProtocol(net::GameConnection& connection, Recorded& log, std::vector<std::string>& added) {
    recordEvents(connection, log);
    // Replaces the handler set by recordEvents just before, so these tests log no "data" event and
    // must wait for effects in the protocol layer.
    connection.OnDataAvailable = [](TSockets& s, int fd) {
        s.Socket = fd;
        ReceiveText(s.GetText());
    };
    net::registerServerHandler("Add:", [&added](const std::string& fields) { added.push_back(fields); });
}

int count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// The fixture for tests with real sockets: it takes the place of the user interface by collecting
// boxes as "caption: text" and counting requests to end the program.
class SocketTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Comes after the base setup so that the empty link is the one in force; commands then
        // travel through the real game connection of a test.
        net::installGameLink(nullptr);
        net::setSocketBox([this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        });
        net::setProgramEnd([this] { ++programEnds; });
    }
    void TearDown() override {
        // Both callbacks capture this fixture and must be removed before it is destroyed.
        net::setSocketBox(nullptr);
        net::setProgramEnd(nullptr);
        NetTest::TearDown();
    }

    // Brings a nonblocking connection up to its first write event and then accepts it at the peer.
    // It waits for "writable" in the log, so a log used before must be cleared first. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void connect(TSockets& socket, TestPeer& peer, Recorded& log) {
        socket.IPAddr = "127.0.0.1";
        socket.Port = std::to_string(peer.port);
        EXPECT_FALSE(socket.SConnect());
        EXPECT_EQ(socket.Socket, -1);
        ASSERT_TRUE(runUntil([&] { return count(log.events, "writable") > 0; }));
        peer.accept();
    }

    std::vector<std::string> boxes;
    int programEnds = 0;
};

} // namespace

TEST_F(SocketTest, TextSentBeforeTheFirstWriteEventWaitsInTheSlotAndGoesOutInOrder) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    std::vector<int> handed;
    sendOnConnect(socket, log, handed, {"@Ver:1|", "@New:x|"});
    connect(socket, peer, log);
    EXPECT_EQ(log.events, (std::vector<std::string>{"connected", "writable"}));
    // SetText returns 0 for a text that was kept for later, and the number of bytes once it is
    // really sent, as the 8 for "@Dispo:|" below shows.
    EXPECT_EQ(handed, (std::vector<int>{0, 0}));
    EXPECT_EQ(peer.receive(14), "@Ver:1|@New:x|");
    EXPECT_EQ(socket.SetText("@Dispo:|"), 8);
    EXPECT_EQ(peer.receive(8), "@Dispo:|");
    EXPECT_EQ(socket.GetLocalAddress(socket.Socket), "127.0.0.1");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SocketTest, TheGameConnectionCarriesTheFramingExampleAcrossTwoReads) {
    TestPeer peer;
    net::GameConnection connection;
    Recorded log;
    std::vector<std::string> added;
    wireToProtocol(connection, log, added);
    connect(connection, peer, log);

    LoginSequence = true;
    // The first message is complete, the second ends in the middle of a field. The remainder is
    // held in receiveCarry until "FR|" completes it, and only then is the Add handler called,
    // once, with the joined fields.
    peer.send("#Ver:19|#Add:bob:1500/3:M-T");
    // Both conditions are needed: the version shows that the first message was handled, the carry
    // that the remainder was stored.
    ASSERT_TRUE(runUntil([] { return ServerVersion == 19 && !net::receiveCarry().empty(); }));
    EXPECT_TRUE(added.empty());
    peer.send("FR|");
    ASSERT_TRUE(runUntil([&] { return !added.empty(); }));
    EXPECT_EQ(added, std::vector<std::string>{"bob:1500/3:M-TFR"});

    SendCommand("@Dispo:");
    EXPECT_EQ(peer.receive(8), "@Dispo:|");
}

TEST_F(SocketTest, ANewGameConnectionForgetsTheUnfinishedMessageOfTheLastOne) {
    net::GameConnection connection;
    Recorded log;
    std::vector<std::string> added;
    wireToProtocol(connection, log, added);
    {
        TestPeer first;
        connect(connection, first, log);
        // If this remainder survived, the next connection's text would be joined to it as
        // "#Add:cut-short#Ver:20|", which would report a player and lose the version.
        first.send("#Add:cut-short");
        ASSERT_TRUE(runUntil([] { return !net::receiveCarry().empty(); }));
        connection.Close();
    }
    TestPeer second;
    // The "writable" of the first connection would otherwise satisfy the wait in connect before
    // the second one is ready.
    log.events.clear();
    connect(connection, second, log);
    LoginSequence = true;
    second.send("#Ver:20|");
    ASSERT_TRUE(runUntil([] { return ServerVersion == 20; }));
    EXPECT_TRUE(added.empty());
}

TEST_F(SocketTest, WhileReadingIsPausedNoDataIsDelivered) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    connect(socket, peer, log);
    socket.PauseReading(socket.Socket, true);
    peer.send("a|");
    settle();
    // The bytes stay unread in the system while paused and are not lost: resuming delivers them in
    // one event.
    EXPECT_EQ(count(log.events, "data"), 0);
    socket.PauseReading(socket.Socket, false);
    ASSERT_TRUE(runUntil([&] { return count(log.events, "data") == 1; }));
    EXPECT_EQ(log.texts.back(), "a|");
}

TEST_F(SocketTest, DataBeforeTheCloseAndTheCloseOnce) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    connect(socket, peer, log);
    // Data and end of stream may be noticed together; the data must still be delivered first. It
    // can come in several reads, so the texts are joined before comparing.
    peer.send("abc|de");
    peer.closeGracefully();
    ASSERT_TRUE(runUntil([&] { return count(log.events, "closed") > 0; }));
    settle();
    EXPECT_EQ(count(log.events, "closed"), 1);
    std::string received;
    for (std::size_t i = 0; i < log.texts.size(); ++i)
        received += log.texts[i];
    EXPECT_EQ(received, "abc|de");
    EXPECT_EQ(log.events.back(), "closed");
    EXPECT_GE(count(log.events, "data"), 1);
}

TEST_F(SocketTest, AConnectionResetByThePeerIsLostOnce) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    connect(socket, peer, log);
    peer.reset();
    ASSERT_TRUE(runUntil([&] { return count(log.events, "closed") > 0; }));
    settle();
    EXPECT_EQ(count(log.events, "closed"), 1);
    // An error before the close is optional, but if one is reported it must be the reset. What is
    // fixed is the single "closed".
    for (int code : log.errors)
        EXPECT_EQ(code, WsaConnectionReset);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SocketTest, ARefusedConnectionIsReportedOnlyToAnErrorHandler) {
    const int port = TestPeer::closedPort();
    TSockets handled, silent;
    Recorded handledLog, silentLog;
    recordEvents(handled, handledLog);
    recordEvents(silent, silentLog, false);
    // The silent socket starts first, and settle below gives its refusal time to arrive too before
    // the empty log is checked.
    for (TSockets* socket : {&silent, &handled}) {
        socket->IPAddr = "127.0.0.1";
        socket->Port = std::to_string(port);
        EXPECT_FALSE(socket->SConnect());
    }
    ASSERT_TRUE(runUntil([&] { return !handledLog.errors.empty(); }));
    settle();
    EXPECT_EQ(handledLog.errors, std::vector<int>{WsaConnectionRefused});
    // The handle in the text is -1 because the connection never reached the handler that stores
    // it.
    EXPECT_EQ(handledLog.texts, std::vector<std::string>{"Connection refused in SConnect Socket:-1"});
    EXPECT_EQ(count(handledLog.events, "connected"), 0);
    EXPECT_TRUE(silentLog.events.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(SocketTest, ClosingSendsWhatWasWrittenAndThenResetsTheConnection) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    connect(socket, peer, log);
    socket.SetText("@Leave:");
    socket.Close();
    EXPECT_EQ(socket.Socket, -1);
    // Closing at once must not discard bytes already written: the peer reads them first and only
    // then meets the end.
    EXPECT_EQ(peer.receive(7), "@Leave:");
    char byte = 0;
    // Accepts 0 for an orderly end and -1 for a reset; either way no further byte may come.
    EXPECT_LE(::recv(peer.client, &byte, 1, 0), 0);
    settle();
    EXPECT_EQ(count(log.events, "closed"), 0); // a close of our own raises no event
    socket.Close();                            // nothing left to close: nothing reported
    EXPECT_TRUE(log.errors.empty());
}

// Every connection of a component takes a slot at its connect and gives it back when it ends, however
// it ends: a text sent before the first write event waits in the slot, so a connection without one
// would be told "Buffer etat : FD_WRITE" and send at once.
TEST_F(SocketTest, ManyConnectionsInARowEachGetASlotWhateverEndedTheLastOne) {
    enum class End { OwnClose, PeerClose, PeerReset, CloseWhileConnecting };
    // The order mixes the ways of ending, so that each kind is followed by different ones and a
    // slot left behind by one would show in a later round.
    const End ends[] = {End::OwnClose, End::PeerClose, End::PeerReset, End::CloseWhileConnecting,
                        End::OwnClose, End::PeerReset, End::PeerClose, End::CloseWhileConnecting,
                        End::OwnClose, End::OwnClose};
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    std::vector<int> handed;
    sendOnConnect(socket, log, handed, {"@Ver:1|"});
    // The owner closes a connection the peer ended, as the game connection does.
    socket.OnSessionClosed = [&](TSockets& s, int) {
        log.events.push_back("closed");
        // Socket is -1 if the owner has closed already, and then a second close is not needed.
        if (s.Socket != -1) s.Close();
    };
    socket.IPAddr = "127.0.0.1";
    socket.Port = std::to_string(peer.port);
    int round = 0;
    for (const End end : ends) {
        SCOPED_TRACE(round++);
        log.events.clear();
        handed.clear();
        if (end == End::CloseWhileConnecting) {
            // Given up before the connect was reported: the late connect must leave nothing behind.
            EXPECT_FALSE(socket.SConnect());
            socket.Close();
            peer.accept();
            settle();
            // Gives up the peer's end as well, since the next accept overwrites the handle without
            // closing it.
            peer.closeGracefully();
            EXPECT_EQ(socket.Socket, -1);
            continue;
        }
        connect(socket, peer, log);
        EXPECT_EQ(handed, std::vector<int>{0}); // it waited in the slot
        EXPECT_EQ(peer.receive(7), "@Ver:1|");
        // Kept because Socket is -1 once the connection has ended, while the slot has to be looked
        // up by the old handle.
        const int fd = socket.Socket;
        // Slot numbers in use are above 0, and -1 means that the handle has none, which is what
        // the end of the round expects.
        EXPECT_GT(socket.FindBufferSlot(fd), 0);
        switch (end) {
        case End::OwnClose:
            socket.Close();
            peer.closeGracefully();
            break;
        case End::PeerClose:
            peer.closeGracefully();
            break;
        case End::PeerReset:
            peer.reset();
            break;
        // Handled before the switch by its own branch, so it does nothing here.
        case End::CloseWhileConnecting:
            break;
        }
        // True at once after a close of our own; in the two peer cases the closed handler has to
        // run first.
        ASSERT_TRUE(runUntil([&] { return socket.Socket == -1; }));
        settle();
        EXPECT_EQ(socket.FindBufferSlot(fd), -1);
    }
    for (const std::string& text : log.texts)
        EXPECT_EQ(text.find("Buffer"), std::string::npos) << text;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SocketTest, GetTextStopsAtTheFirstNulByte) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    connect(socket, peer, log);
    // The length is given explicitly, since building the string from the literal alone would
    // already stop at the zero byte.
    peer.send(std::string("ab\0cd|", 6));
    ASSERT_TRUE(runUntil([&] { return count(log.events, "data") > 0; }));
    EXPECT_EQ(log.texts.front(), "ab");
}

TEST_F(SocketTest, APendingTextThatCannotBeKeptIsAnErrorAndTheConnectionIsGivenUp) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    std::vector<int> handed;
    socket.OnSessionConnected = [&](TSockets& s, int fd) {
        s.Socket = fd;
        // The first 10000 bytes can wait and return 0. The 500 after them no longer fit: the call
        // returns -1, reports the missing buffer space and the connection is closed, so that no
        // partial text goes out unnoticed.
        handed.push_back(s.SetText(std::string(10000, 'a')));
        handed.push_back(s.SetText(std::string(500, 'b')));
    };
    socket.IPAddr = "127.0.0.1";
    socket.Port = std::to_string(peer.port);
    socket.SConnect();
    ASSERT_TRUE(runUntil([&] { return count(log.events, "closed") > 0; }));
    EXPECT_EQ(handed, (std::vector<int>{0, -1}));
    EXPECT_EQ(log.errors, std::vector<int>{WsaNoBufferSpace});
}

TEST_F(SocketTest, ConnectChecksItsPropertiesFirst) {
    TSockets socket;
    // Port and address are both still empty here and only the port is reported, so it is checked
    // first. Without an error handler the message goes to a box, but the program is not ended.
    EXPECT_TRUE(socket.SConnect());
    EXPECT_EQ(boxes, std::vector<std::string>{"WINSOCK ERROR: No Port Specified"});
    EXPECT_EQ(socket.Socket, -1);

    Recorded log;
    recordEvents(socket, log);
    socket.Port = "5";
    EXPECT_TRUE(socket.SConnect());
    socket.IPAddr = "no-such-host.invalid";
    // The return value is not a plain sign of failure: an unknown host gives false, like a
    // nonblocking connect that was started, while a missing address gives true. Only the error
    // code tells them apart.
    EXPECT_FALSE(socket.SConnect());
    socket.Port = "";
    socket.SConnect();
    EXPECT_EQ(log.errors, (std::vector<int>{-2, -3, -1}));
    EXPECT_EQ(log.texts,
              (std::vector<std::string>{"Sconnect No IP Address", "Sconnect Cannot convert host address",
                                        " Sconnnect No Port Specified"}));
    EXPECT_EQ(programEnds, 0);
}

TEST_F(SocketTest, AHostNameIsResolvedAndItsAddressKept) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    socket.IPAddr = "localhost";
    socket.Port = std::to_string(peer.port);
    socket.SConnect();
    // Filled when a name had to be looked up, and emptied again by the later connect with a dotted
    // address, so it does not show an old result.
    EXPECT_EQ(LastResolvedAddress, "127.0.0.1");
    ASSERT_TRUE(runUntil([&] { return count(log.events, "connected") == 1; }));
    socket.Close();
    socket.IPAddr = "127.0.0.1";
    socket.SConnect();
    EXPECT_EQ(LastResolvedAddress, "");
    ASSERT_TRUE(runUntil([&] { return count(log.events, "connected") == 2; }));
    // A text that is not a dotted address is returned unchanged instead of causing an error.
    EXPECT_EQ(GetHostNameOf("not-a-dotted-address"), "not-a-dotted-address");
    EXPECT_EQ(GetHostNameOf("127.0.0.1"), "localhost");
}

TEST_F(SocketTest, AnErrorWithoutHandlerShowsTheBoxAndEndsTheProgram) {
    TSockets socket;
    // This code is ignored by ReportSocketError even without a handler. The reset after it shows
    // the box and ends the program exactly once.
    net::setLastSocketError(WsaNotSocket);
    // The 5 appears only in the message; no socket needs to be open for the report.
    socket.ReportSocketError("GetText (Recv)", 5);
    EXPECT_TRUE(boxes.empty());
    net::setLastSocketError(WsaConnectionReset);
    socket.ReportSocketError("GetText (Recv)", 5);
    EXPECT_EQ(boxes,
              std::vector<std::string>{"WINSOCK ERROR: Connection reset by peer in GetText (Recv) Socket:5"});
    EXPECT_EQ(programEnds, 1);
}

TEST_F(SocketTest, ABlockingConnectionWorksWithoutEventsAndItsCallsTimeOut) {
    TestPeer peer;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    socket.NonBlocking = false;
    socket.Timeout = 1;
    socket.IPAddr = "127.0.0.1";
    socket.Port = std::to_string(peer.port);
    // In blocking mode true means connected, and Socket is set on return without any handler,
    // unlike the false and -1 of a nonblocking start.
    ASSERT_TRUE(socket.SConnect());
    ASSERT_GT(socket.Socket, 0);
    peer.accept();
    EXPECT_EQ(socket.SetText("hello"), 5);
    EXPECT_EQ(peer.receive(5), "hello");
    peer.send("back|");
    EXPECT_EQ(socket.GetText(), "back|");
    // After the time limit GetText returns an empty text and reports the timeout through the error
    // handler.
    EXPECT_EQ(socket.GetText(), ""); // nothing comes within the time limit
    EXPECT_EQ(log.errors, std::vector<int>{WsaTimedOut});
    socket.Close();
    settle();
    // The error is the single event: connecting, reading, writing and closing raise none in
    // blocking mode.
    EXPECT_TRUE(log.events == std::vector<std::string>{"error"});
}

TEST(SocketErrorText, NamesTheLibraryCodes) {
    EXPECT_EQ(SocketErrorText(10061), "Connection refused");
    EXPECT_EQ(SocketErrorText(10054), "Connection reset by peer");
    EXPECT_EQ(SocketErrorText(11004), "No Data");
    EXPECT_EQ(SocketErrorText(10093), "WinSock not initialized");
    // Zero and an unknown number share one text, so the text alone does not tell success from an
    // unlisted code.
    EXPECT_EQ(SocketErrorText(0), "Not a WinSock error");
    EXPECT_EQ(SocketErrorText(12345), "Not a WinSock error");
    // System error numbers are translated to the library's codes, so the rest of the program
    // compares against one set.
    EXPECT_EQ(net::winsockCodeOfErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(net::winsockCodeOfErrno(EAGAIN), 10035);
}

TEST_F(SocketTest, TheLibraryIsBoundByNameAndAMissingLibraryLeavesNoSockets) {
    ASSERT_TRUE(WinsockLoaded());
    EXPECT_EQ(WinsockEntryNames.size(), 45u);
    for (const char* name : {"socket", "connect", "closesocket", "ioctlsocket", "htons", "inet_addr", "recv"})
        EXPECT_NE(WinsockEntryPoint(name), nullptr) << name;
    // These names have no entry point even while the library is loaded, so a caller must expect
    // null for them.
    for (const char* name : {"WSAStartup", "WSAAsyncSelect", "WSAGetLastError"})
        EXPECT_EQ(WinsockEntryPoint(name), nullptr) << name;

    // A failed load also gives up the library bound before: every entry becomes null, and a
    // connect then reports that the library is not initialised.
    EXPECT_FALSE(LoadWinsock("libno-such-sockets.so.9"));
    EXPECT_FALSE(WinsockLoaded());
    for (const char* name : WinsockEntryNames)
        EXPECT_EQ(WinsockEntryPoint(name), nullptr) << name;
    TSockets socket;
    Recorded log;
    recordEvents(socket, log);
    socket.IPAddr = "127.0.0.1";
    socket.Port = "1";
    EXPECT_FALSE(socket.SConnect());
    EXPECT_EQ(log.errors, std::vector<int>{WsaNotInitialised});

    // The binding is global, so it is restored here; otherwise tests run later in the same process
    // would have no sockets.
    EXPECT_TRUE(LoadWinsock(""));
    EXPECT_TRUE(WinsockLoaded());
}
