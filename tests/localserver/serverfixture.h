#pragma once

// A loopback server of its own for each test: a free port, a fresh data directory, the cheapest
// password hashing, and the test-control port; the server runs on a thread of the test process.

#include "tools/localserver/controlclient.h"
#include "tools/localserver/eventloop.h"
#include "tools/localserver/peerconnection.h"
#include "tools/localserver/scriptedpeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

// The server itself, for fixtures that cannot derive from LocalServerTest: it owns its data directory
// (removed when it goes) and is stopped when it goes.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The cheapest password hashing, and every line in and out logged where BREVALUNE_SERVER_LOG
    // says, for a failure to be read afterwards.
    static localserver::ServerOptions testOptions();
    // Starts with `options`, on free ports and the data directory.
    void start(localserver::ServerOptions options);
    void stop();

    int gamePort() const { return m_gamePort; }
    // For a control connection of another thread's own.
    int controlPort() const { return m_controlPort; }
    localserver::ControlClient& control() { return m_control; }
    const std::string& dataDir() const { return m_dataDir; }

private:
    std::string m_dataDir;
    std::unique_ptr<localserver::Server> m_server;
    std::thread m_thread;
    localserver::ControlClient m_control;
    int m_gamePort = -1;
    int m_controlPort = -1;
};

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server with `options` (port, data directory and control port are filled in).
    void startServer();
    void stopServer();
    // Stops and starts again on the same data directory.
    void restartServer();

    int port() const { return m_server.gamePort(); }
    localserver::ControlClient& control() { return m_server.control(); }
    // Runs a control command that must succeed; its data lines.
    std::vector<std::string> ctl(const std::string& command);

    // Creates an account through the control port (extra "key=value" settings may follow).
    void addAccount(const std::string& name, const std::string& password = "pw",
                    const std::string& extra = {});
    // A raw connection to the game port.
    std::unique_ptr<localserver::PeerConnection> connect();
    // An account (created when missing) logged in through a scripted peer.
    std::unique_ptr<localserver::ScriptedPeer> logIn(const std::string& name,
                                                     const std::string& password = "pw");
    // Returns once the server has handled everything `peer` sent before (a request round trip).
    static void sync(localserver::ScriptedPeer& peer);
    // Two players logged in, `a` invites `b`, `b` accepts, both know the other's relay id.
    void startMatch(localserver::ScriptedPeer& a, localserver::ScriptedPeer& b, int points);

    localserver::ServerOptions options = LoopbackServer::testOptions();
    std::string dataDir;

private:
    LoopbackServer m_server;
};

// The position texts the tests save, as a client would write them.
namespace positions {
inline const std::string start = "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:734112093";
inline const std::string afterPlay = "0PNPPPPUPSPPPKUPPPMPKPPPQQP!\":1:734112093";
} // namespace positions
