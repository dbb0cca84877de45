#pragma once

// One whole client driven only through its input, as a user would: the login typed into the lobby,
// the invitation sent and answered with the dialog's buttons, every play clicked on the board (the
// engine's choice for the roll), the cube offered from its command and answered in the double
// dialog, each box closed with its own button. The driver acts from a timer, so that it keeps acting
// inside the modal loops the program opens (the lobby, the invitation dialog, the boxes).
//
// What the driver saw is written to a file at the end of each game: a line for each turn of the game's
// record (the mover, the roll, the cube and the steps in the mover's numbering), the final board as the
// inviter's side sees it and the score, so that the two clients' files compare line for line.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class TMainForm;

namespace e2e {

struct ClientPlan {
    std::string login;
    std::string password;
    std::string invitee; // empty: wait for an invitation and accept it
    int points = 3;
    bool inviterSide = true; // the positions are written from this client's side
    int offerInGame = -1;    // the game (from 0) at whose first chance this client doubles
    std::string positionsFile;
    // Asked before each step of this client's plays that the opponent waits for (not forced, its turns
    // numbered over the match from 1) and while a game's result box (games from 0) is open; true keeps
    // the client standing there for this tick.
    std::function<bool(int turn)> holdAtPlay;
    std::function<bool(int game)> holdAtResult;
};

class ClientDriver {
public:
    ClientDriver(TMainForm& form, ClientPlan plan);

    // Runs the program until the match is over and the client is back in the lobby, then leaves the
    // program; false when that took longer than `limitMs`. `failure` says where it stopped.
    bool run(int limitMs);

    std::string failure;
    int gamesSeen = 0;
    int boxesClosed = 0;
    std::vector<std::string> boxTexts; // what the boxes closed said
    int offersMade = 0;
    int offersTaken = 0;

private:
    void tick();
    void act();
    bool inLobby();
    void inMatch();
    void answerBox(QWidget* modal);
    void recordGame();
    void playStep();
    void writePositions() const;
    // Where the client stands, for a failure message.
    std::string where() const;

    TMainForm& m_form;
    ClientPlan m_plan;
    QTimer m_timer;
    QEventLoop* m_loop = nullptr;
    QElapsedTimer m_clock;
    int m_limitMs = 0;
    bool m_posted = false;
    enum class Phase {
        LogIn,
        LoggingIn,
        Invite,
        Invited,
        Waiting,
        Playing,
        Finished,
        Left
    } m_phase = Phase::LogIn;
    bool m_matchSeen = false;
    bool m_offered = false;
    int m_ownTurns = 0;
    bool m_turnCounted = false;
    // The play being clicked: its steps and where it stands.
    const void* m_planned = nullptr;
    std::uint8_t m_from[5] = {};
    std::uint8_t m_stepDie[5] = {};
    int m_nextStep = 1;
    std::vector<std::string> m_lines;
    std::string m_lastWhere; // for the debug trace: written when it changes
};

} // namespace e2e
