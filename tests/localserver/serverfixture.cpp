/*
 * Runs a real server inside the test process and gives tests short ways to drive it.
 * LoopbackServer starts the server on free ports, runs its loop on a second thread and keeps a
 * control connection to it. LocalServerTest starts one before each test and stops it afterwards;
 * its helpers create accounts over the control port and play over the game port. The data
 * directory outlives a stop, so a restart finds the same database, and it is removed only with the
 * LoopbackServer.
 */
#include "serverfixture.h"

#include "support/globalsfixture.h"

#include <cstdlib>

LoopbackServer::LoopbackServer() : m_dataDir(testsupport::makeTempDir("localserver")) {}

LoopbackServer::~LoopbackServer() {
    // The server has to be stopped first, as it works on files in the directory removed next.
    stop();
    if (!m_dataDir.empty()) testsupport::removeTree(m_dataDir);
}

localserver::ServerOptions LoopbackServer::testOptions() {
    localserver::ServerOptions options;
    options.hashCost = localserver::HashCost::Minimum;
    if (const char* log = std::getenv("BREVALUNE_SERVER_LOG")) options.logFile = log;
    return options;
}

void LoopbackServer::start(localserver::ServerOptions options) {
    ASSERT_FALSE(m_dataDir.empty());
    // Port 0 lets the system choose a free port, so tests can run side by side. The real numbers
    // are known only after the server's start() and are read back below.
    options.port = 0;
    options.controlPort = 0;
    options.dataDir = m_dataDir + "data";
    m_server = std::make_unique<localserver::Server>(options);
    const std::optional<std::string> error = m_server->start();
    ASSERT_FALSE(error) << *error;
    m_gamePort = m_server->gamePort();
    m_controlPort = m_server->controlPort();
    // The thread gets the plain pointer, while m_server stays the owner. stop() must therefore
    // join the thread before it destroys the server.
    m_thread = std::thread([server = m_server.get()] { server->run(); });
    ASSERT_TRUE(m_control.connect(m_controlPort));
}

void LoopbackServer::stop() {
    if (!m_server) return;
    m_server->stop();
    // There is no thread to join when start() gave up on an error after creating the server.
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

void LocalServerTest::SetUp() {
    dataDir = m_server.dataDir();
    startServer();
}

void LocalServerTest::TearDown() {
    stopServer();
}

void LocalServerTest::startServer() {
    m_server.start(options);
}

void LocalServerTest::stopServer() {
    m_server.stop();
}

void LocalServerTest::restartServer() {
    stopServer();
    startServer();
}

std::vector<std::string> LocalServerTest::ctl(const std::string& command) {
    std::optional<std::vector<std::string>> lines = control().command(command);
    // A failure is recorded but does not end the test, and the caller gets an empty list. Tests
    // that index the result rely on the command having succeeded.
    EXPECT_TRUE(lines) << command << ": " << control().lastError();
    return lines.value_or(std::vector<std::string>{});
}

void LocalServerTest::addAccount(const std::string& name, const std::string& password,
                                 const std::string& extra) {
    ctl("account add " + name + " " + password + (extra.empty() ? "" : " " + extra));
}

std::unique_ptr<localserver::PeerConnection> LocalServerTest::connect() {
    auto connection = std::make_unique<localserver::PeerConnection>();
    EXPECT_TRUE(connection->connect(port()));
    return connection;
}

std::unique_ptr<localserver::ScriptedPeer> LocalServerTest::logIn(const std::string& name,
                                                                  const std::string& password) {
    // The password is stored only when the account is new. For an existing account it has to be
    // the one that account was made with.
    if (!control().command("account show " + name)) addAccount(name, password);
    auto peer = std::make_unique<localserver::ScriptedPeer>(port(), name, password);
    EXPECT_TRUE(peer->logIn()) << name << " could not log in";
    return peer;
}

void LocalServerTest::sync(localserver::ScriptedPeer& peer) {
    peer.connection().send("@X:");
    ASSERT_TRUE(peer.connection().take("#X:"));
}

void LocalServerTest::startMatch(localserver::ScriptedPeer& a, localserver::ScriptedPeer& b, int points) {
    // Each step waits for what the one before it caused, so the order is fixed. A failed assertion
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(a.invite(b.login(), points, "hi"));
    ASSERT_TRUE(b.acceptInvitation("ok"));
    ASSERT_TRUE(a.waitForMatch());
    ASSERT_TRUE(a.requestPeerId());
    ASSERT_TRUE(b.requestPeerId());
}
