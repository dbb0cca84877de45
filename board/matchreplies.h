#pragma once

// The replies that carry the negotiation of an online match: the opponent's resignation offer and his
// answer to ours, his request to let the computer finish the game and his answer to ours, the two
// pings, and the opponent's in-game chat line. The opponent's client sends them as control messages
// that the server relays unchanged and without a sender of its own, so anyone could send them: each is
// taken only in the state that expects it, and a refused message goes to the error trace.
//
// The main window installs the handlers for its whole life, with the window's parts they touch.

#include <cstdint>
#include <functional>
#include <string>

// The tick count carried by the last ping or ping answer taken; the response time shown is the tick
// count now minus it.
extern std::uint32_t PingTicks;

namespace board {

// What the replies change in the windows around the board.
struct MatchRepliesWindow {
    // Appends a line to the in-game chat list and selects it.
    std::function<void(const std::string& line)> addGameChatLine;
    // The two server-ping commands (the main window's menu item and the lobby's button).
    std::function<void(bool enabled)> enableServerPing;
};

// Registers the handlers with the dispatcher; removeMatchReplies puts the defaults back.
void installMatchReplies(MatchRepliesWindow window);
void removeMatchReplies();

// The pings this client sends. Their answers are taken only while the ping is pending, one answer
// for each ping.
void SendOpponentPing();
void SendServerPing();
// Asks the opponent to let the computer finish the game; his "AutoOk:" is taken only after this.
void RequestAutoFinish();

// Called on every change of the game's state: a resignation offer kept because it came while this
// client was between two games goes to the pump once the next game is under way, and is dropped when
// the match has ended or the opponent has gone.
void takeKeptResignOffer();

// The question shown for the opponent's resignation offer of Kind (1, 2, 3 or 1000).
std::string resignQuestion(int Kind);

} // namespace board
