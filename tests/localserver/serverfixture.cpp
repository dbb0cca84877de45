#include "serverfixture.h"

#include "support/globalsfixture.h"

#include <cstdlib>

void LocalServerTest::SetUp() {
    dataDir = testsupport::makeTempDir("localserver");
    ASSERT_FALSE(dataDir.empty());
    options.port = 0;
    options.controlPort = 0;
    options.hashCost = localserver::HashCost::Minimum;
    // Every line in and out, for a failure to be read afterwards.
    if (const char* log = std::getenv("BREVALUNE_SERVER_LOG")) options.logFile = log;
    startServer();
}

void LocalServerTest::TearDown() {
    stopServer();
    testsupport::removeTree(dataDir);
}

void LocalServerTest::startServer() {
    localserver::ServerOptions o = options;
    o.port = 0;
    o.controlPort = 0;
    o.dataDir = dataDir + "data";
    m_server = std::make_unique<localserver::Server>(o);
    const std::optional<std::string> error = m_server->start();
    ASSERT_FALSE(error) << *error;
    m_gamePort = m_server->gamePort();
    m_thread = std::thread([server = m_server.get()] { server->run(); });
    ASSERT_TRUE(m_control.connect(m_server->controlPort()));
}

void LocalServerTest::stopServer() {
    if (!m_server) return;
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

void LocalServerTest::restartServer() {
    stopServer();
    startServer();
}

std::vector<std::string> LocalServerTest::ctl(const std::string& command) {
    std::optional<std::vector<std::string>> lines = m_control.command(command);
    EXPECT_TRUE(lines) << command << ": " << m_control.lastError();
    return lines.value_or(std::vector<std::string>{});
}

void LocalServerTest::addAccount(const std::string& name, const std::string& password,
                                 const std::string& extra) {
    ctl("account add " + name + " " + password + (extra.empty() ? "" : " " + extra));
}

std::unique_ptr<localserver::PeerConnection> LocalServerTest::connect() {
    auto connection = std::make_unique<localserver::PeerConnection>();
    EXPECT_TRUE(connection->connect(m_gamePort));
    return connection;
}

std::unique_ptr<localserver::ScriptedPeer> LocalServerTest::logIn(const std::string& name,
                                                                  const std::string& password) {
    if (!m_control.command("account show " + name)) addAccount(name, password);
    auto peer = std::make_unique<localserver::ScriptedPeer>(m_gamePort, name, password);
    EXPECT_TRUE(peer->logIn()) << name << " could not log in";
    return peer;
}

void LocalServerTest::sync(localserver::ScriptedPeer& peer) {
    peer.connection().send("@X:");
    ASSERT_TRUE(peer.connection().take("#X:"));
}

void LocalServerTest::startMatch(localserver::ScriptedPeer& a, localserver::ScriptedPeer& b, int points) {
    ASSERT_TRUE(a.invite(b.login(), points, "hi"));
    ASSERT_TRUE(b.acceptInvitation("ok"));
    ASSERT_TRUE(a.waitForMatch());
    ASSERT_TRUE(a.requestPeerId());
    ASSERT_TRUE(b.requestPeerId());
}
