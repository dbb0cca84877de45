#pragma once

// The lobby against a loopback server of its own. The process state, the network unit, the server's
// handlers and the lobby's hooks start and end at their defaults; the one server of the list is the
// loopback server; the trace stays quiet but keeps its error lines; a lobby's message boxes can be
// recorded instead of shown.

#include "serverfixture.h"

#include <string>
#include <vector>

class TServDlg;

class LobbyServerFixture : public LocalServerTest {
protected:
    void SetUp() override;
    // A test's own tear-down runs first, then this one's.
    void TearDown() override;

    // The server list holds one entry, the loopback address on `serverPort`.
    static void useServer(int serverPort);
    // The lobby's message boxes go to `messages` and are answered with `answer`.
    void recordMessages();
    // Fills the lobby's login page and presses its connect button, as the user does.
    static void submitLogin(TServDlg& lobby, const std::string& name, const std::string& password = "pw");
    bool errorTraced(const std::string& part) const;

    std::vector<std::string> messages;
    int answer = 1;
    std::vector<std::string> errors;
};
