#pragma once

// One whole client driven only through its input, as a user would: the login typed into the lobby,
// the invitation sent and answered with the dialog's buttons, every play clicked on the board (the
// engine's choice for the roll), the cube offered from its command and answered in the double
// dialog, each box closed with its own button. The driver acts from a timer, so that it keeps acting
// inside the modal loops the program opens (the lobby, the invitation dialog, the boxes).
//
// What the driver saw is written to a file at the end of each game: a line for each turn of the game's
// record (the mover, the roll, the cube, the steps in the mover's numbering and the board the turn began
// on as the inviter's side sees it), the final board and the score, so that the two clients' files
// compare line for line. A match cut off (the connection lost) writes the turns so far and "cut"; the
// turns after its resumption follow.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

class TMainForm;
class TMessageDlg;
class TResignDlg;

namespace e2e {

// How an invitation that starts no match ends: the invitee refuses it, or the inviter cancels it
// once the invitee's dialog shows it.
enum class Declined { Refused, Cancelled };

// A resignation this client offers: its kind (1 single game, 2 gammon, 3 backgammon, 1000 the match)
// at its first turn of that game (from 0) after the opening roll, one offer a turn.
struct ResignOffer {
    int game = 0;
    int kind = 1;
    // Made without waiting for the other client to have begun the game.
    bool unawaited = false;
};

struct ClientPlan {
    std::string login;
    std::string password;
    std::string invitee; // empty: wait for an invitation and accept it
    int points = 3;
    bool inviterSide = true; // the positions are written from this client's side
    int offerInGame = -1;    // the game (from 0) at whose first chance this client doubles
    std::string positionsFile;
    // The invitations before the one that starts the match, in the order the inviter sends them.
    std::vector<Declined> declined;
    // The invitee turns the invitation that starts the match into one of this length (0: accepts it).
    int counterPoints = 0;
    // Where each client says what the other must wait for: that the invitee's dialog shows an
    // invitation (for the inviter to cancel it then), that a game has begun, that it has ended.
    std::string handshakeDir;
    std::vector<ResignOffer> resignOffers; // made in this order
    std::vector<bool> resignAnswers;       // to the opponent's offers, in order: true accepts
    // How long this client keeps the result box of each game but the last open once both clients
    // have reached it, so that the other client begins the next game first.
    int holdResultMs = 0;
    // Where the client stands still until the test lets it go on, keeping its connection served, so
    // that the test acts on the match in a state it knows: for each N, the first play from this
    // client's turn N on (turns from 1, over the match) that the opponent waits for (a forced play or
    // a roll that cannot be played is none), once rolled and before its first step; and the result box
    // of each game listed (games from 0).
    std::vector<int> holdAtPlays;
    std::vector<int> holdAtResults;
    // The game (from 0) in which this client, at one of its later turns, stops acting and writes
    // `pausedFile`, so that the test drops its connection with nothing in flight; it then logs in
    // again and resumes the match from the lobby's unfinished matches.
    int pauseInGame = -1;
    std::string pausedFile;
    // Not empty: this client only watches, from the lobby's match list, the match that this login
    // plays (its positions are written from that player's side).
    std::string watchedInviter;
    int limitMs = 40000; // how long the client may take for its part
};

// The names of the hold points, and the files through which a held client says where it stands and
// the test lets it go on: both beside the client's positions file.
std::string playHold(int turn);
std::string resultHold(int game);
std::string heldFile(const std::string& positionsFile);
std::string goFile(const std::string& positionsFile);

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
    int resignationsAnswered = 0;

private:
    void tick();
    void act();
    bool inLobby();
    void inMatch();
    void answerBox(QWidget* modal);
    // The invitation dialog as the inviter waiting for the answer, and as the invitee.
    void awaitAnswer();
    bool answerInvitation();
    // The resignation planned for this turn offered through the resign command; false when none is.
    bool offerResignation();
    void chooseResignation(TResignDlg& resign);
    static int resignationAsked(const TMessageDlg& box);
    void answerResignation(TMessageDlg& box);
    std::string handshakeFile() const;
    // Whether the client stands at the hold point `hold` (said in the held file) until the go file
    // names it; once let go, never again.
    bool heldAt(const std::string& hold);
    bool heldAtPlay();
    bool bothAt(const std::string& step);
    void recordGame();
    void recordTurns();
    void takeUpCutMatch();
    std::string matchState(bool withSeed) const;
    void answerUnfinishedMatches(QWidget* modal);
    bool watchMatch();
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
        Resume,
        Watch,
        Waiting,
        Playing,
        Finished,
        Left
    } m_phase = Phase::LogIn;
    bool m_matchSeen = false;
    bool m_matchOver = false; // the last result box of the match was seen
    bool m_paused = false;    // standing still for the test to drop the connection
    bool m_pausedOnce = false;
    bool m_resuming = false; // the match to resume after the next login
    bool m_cutSeen = false;  // the match was cut and is not yet resumed
    QElapsedTimer m_watchAsked;
    bool m_offered = false;
    std::size_t m_round = 0; // the invitation under way, an index into the plan's `declined`
    bool m_handshakeWritten = false;
    std::set<std::string> m_said; // the steps this client has told the other
    std::string m_opponent;       // the opponent's login, once a match has begun
    std::size_t m_nextResignOffer = 0;
    bool m_resignedThisTurn = false;
    bool m_resignDialogSeen = false;
    QElapsedTimer m_resultHeld; // since both clients reached the result box being held
    int m_resignedBy = 0;       // the side (1: this client) whose resignation ended the game, 0: none
    int m_ownTurns = 0;
    bool m_turnCounted = false;
    std::string m_holdSaid;
    std::set<std::string> m_holdsLeft;
    // The play being clicked: its steps and where it stands.
    const void* m_planned = nullptr;
    std::uint8_t m_from[5] = {};
    std::uint8_t m_stepDie[5] = {};
    int m_nextStep = 1;
    std::vector<std::string> m_lines;
    std::string m_lastWhere; // for the debug trace: written when it changes
};

} // namespace e2e
