#pragma once

// Real clients, each the whole program (its main window, lobby and dialogs, offscreen) in a test
// process of its own, driven only through their input against the loopback server that the test
// starts. The clients are this same program run again with a filter that picks the client's test and
// the client's part in the environment; each writes the positions it went through, and the
// refusals of its error trace, to files the test reads.
//
// A client can be held at chosen points of its match (a play of its own, once it has rolled and before
// its first step; a game's result box): it then stands still, keeping its connection served, until the
// test lets it go on, so that the test acts on the match in a state it knows.

#include "serverfixture.h"

#include <QProcess>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

struct Client {
    std::string login;
    std::string invitee; // empty: wait for an invitation and accept it
    int offerInGame = -1;
    // For each N, the first play of this client from its turn N on (turns from 1, over the match) that
    // the opponent waits for: a forced play, or a roll that cannot be played, is no such play.
    std::vector<int> holdAtPlays;
    std::vector<int> holdAtResults; // the games (from 0) whose result box waits
    std::string positionsFile;
    std::string outputFile;
    std::unique_ptr<QProcess> process;
};

// A hold point's name, as the client writes it when it stands there.
std::string playHold(int turn);
std::string resultHold(int game);

class ClientProcessTest : public LocalServerTest {
protected:
    void TearDown() override;

    void start(Client& client);
    // Waits for the client's end, killing it past the limit; its output when it failed.
    static std::string finish(Client& client, int limitMs);
    static std::vector<std::string> positions(const Client& client);
    // The lines of the client's error trace that refuse or ignore a message, in the order they came.
    static std::vector<std::string> refusals(const Client& client);
    // Waits until the client stands at the hold point `hold`; false past the limit or when it ended.
    static bool waitHeld(const Client& client, const std::string& hold, int limitMs);
    // Lets a held client go on.
    static void release(const Client& client, const std::string& hold);

private:
    std::vector<Client*> m_started;
};

// The two clients' positions, turn by turn: the first that differs is reported with its neighbours.
void expectSamePositions(const std::vector<std::string>& inviter, const std::vector<std::string>& invitee);

} // namespace e2e
