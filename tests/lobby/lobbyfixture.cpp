/*
 * Gives each lobby test a loopback server and process-wide state that starts clean. Set-up resets
 * the globals, the network unit, the hooks and the handlers before the server list is pointed at
 * the running server's port; tear-down repeats the resets and ends the base fixture last. Message
 * boxes and error lines land in vectors that the tests read.
 */
#include "lobbyfixture.h"

#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/servdlg.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"
#include "platform/cp1252.h"

#include <QLineEdit>
#include <QPushButton>

void LobbyServerFixture::SetUp() {
    LocalServerTest::SetUp();
    ResetGlobalState();
    net::resetNetworkUnit();
    net::resetLobbyHooks();
    net::resetServerHandlers();
    EmptyListText = "Please wait...";
    InstallTraceWriters([](const std::string&) {},
                        [this](const std::string& line) { errors.push_back(line); });
    useServer(port());
}

void LobbyServerFixture::TearDown() {
    // The error writer captures this fixture, so it is taken out first, before anything it points
    // to goes away.
    ResetTraceWriters();
    net::resetLobbyHooks();
    net::resetServerHandlers();
    net::resetNetworkUnit();
    ResetGlobalState();
    LocalServerTest::TearDown();
}

void LobbyServerFixture::useServer(int serverPort) {
    ServerList[0] = ServerEntry{"Brevalune Server", "127.0.0.1", serverPort};
    ServerCount = 1;
}

void LobbyServerFixture::recordMessages() {
    net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t) {
        messages.push_back(text);
        return answer;
    };
}

void LobbyServerFixture::submitLogin(TServDlg& lobby, const std::string& name, const std::string& password) {
    lobby.Edit1->setText(platform::toUi(name));
    lobby.Edit2->setText(platform::toUi(password));
    lobby.Button1Click();
}

bool LobbyServerFixture::errorTraced(const std::string& part) const {
    for (const std::string& line : errors)
        if (line.find(part) != std::string::npos) return true;
    return false;
}
