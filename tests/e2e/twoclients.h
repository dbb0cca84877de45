#pragma once

// The test process's side of the two-client tests: the loopback server, the two client processes
// (this same program run again with a filter that picks the client's test and the client's part in
// the environment), their end and what they saw.

#include "clientdriver.h"
#include "serverfixture.h"

#include <QProcess>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The variable that names a client's login, and tells a client process from the test process.
inline constexpr const char* ClientRoleVariable = "BREVALUNE_E2E_LOGIN";

struct Client {
    std::string login;
    std::string invitee;
    int offerInGame = -1;
    // More of the client's part, as (variable, value) pairs.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string positionsFile;
    std::string outputFile;
    std::unique_ptr<QProcess> process;
};

// Where a client writes each line of its error trace as it comes: beside its positions file.
std::string errorTraceFile(const std::string& positionsFile);

// The two clients' positions, turn by turn: the first that differs is reported with its neighbours.
void expectSamePositions(const std::vector<std::string>& inviter, const std::vector<std::string>& invitee);

class TwoClientsTest : public LocalServerTest {
protected:
    // The accounts anna and bob made, both clients started with their parts (the invitee first,
    // so that he is there when anna looks for him) and waited for: anna invites bob.
    void annaInvitesBob(const e2e::ClientPlan& annaPart, const e2e::ClientPlan& bobPart);
    // The same, without waiting for the clients' end.
    void startAnnaAndBob(const e2e::ClientPlan& annaPart, const e2e::ClientPlan& bobPart);
    void start(Client& client);
    // Waits for the client's end, killing it past the limit; its output when it failed.
    static std::string finish(Client& client, int limitMs);
    static std::vector<std::string> positions(const Client& client);
    // The lines of the client's error trace that refuse or ignore a message, in the order they came.
    static std::vector<std::string> refusals(const Client& client);
    // Waits until the client stands at the hold point `hold` of its plan; false past the limit or
    // when the client has ended.
    static bool waitHeld(const Client& client, const std::string& hold, int limitMs);
    // Lets a held client go on.
    static void release(const Client& client, const std::string& hold);
    // The server's line of each match it holds ("no=... p0=... length=... s0=... s1=...").
    std::vector<std::string> matches();
    // A folder, made for this test, through which the two clients wait for each other.
    std::string handshakeDir();
    void TearDown() override;

    Client inviter;
    Client invitee;
};
