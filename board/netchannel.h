#pragma once

// The game channel of an online match: the two clients exchange their game traffic through the server
// (the start-of-game line, the cube's offers and answers, the plays), each as one message sent with
// SendCommand and received into the game queue. Dice are never sent: both clients draw every roll
// from the seed of the start-of-game line. The waits are nested message loops on the GUI thread that
// end on a message, a lost connection, the end of the match, a purge or StopWaiting.
//
// Whatever the opponent sends is checked before it reaches the board: a play text that cannot be read
// (a count above 4, a die outside 1..6, a start point outside 1..25) or a start-of-game line with a
// field out of range leaves the match with text 287, as an unreadable message does; nothing is
// written past the play's arrays.

#include "board/gamechannel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The last opponent message taken from the game queue (empty after a wait that ended without one).
extern std::string OpponentMessage;

// The status words of the connection label, fixed (not translated).
inline constexpr const char* StatusWaiting = "Attente";
inline constexpr const char* StatusReady = "Pr\xEAt";
inline constexpr const char* StatusDisconnected = "D\xE9"
                                                  "connect\xE9";

// Waits for the opponent's next message and leaves it in OpponentMessage; an "ok" directly after it
// is skipped.
void WaitOpponentMessage();
// Who begins, the dice seed and the rules of a game: sent by one client, received by the other.
void ExchangeGameStart();

namespace board {

// The play text: the step count, then for each step its die as a digit and the character of its start
// point + 32, start points as the mover sees them (mirrored for side 2).
std::string encodePlayText(const RemotePlay& play, std::uint8_t sideToPlay);
// Nothing when the text cannot be read or names a step no board has.
std::optional<RemotePlay> decodePlayText(const std::string& text, std::uint8_t sideToPlay);

struct GameStartLine {
    bool receiverBegins = false; // "you"
    int seed = 0;
    int maxCube = 0;
    bool noBeaver = false;
    bool jacoby = false;
};
std::string formatGameStartLine(const GameStartLine& line);
// Nothing when a field is missing or a number is not one the game can use.
std::optional<GameStartLine> parseGameStartLine(const std::string& text);

// The opponent's message could not be used: the error trace, text 287, the match left and the lobby
// reopened.
void refuseOpponentMessage(const std::string& why);

// The channel over the game queue. The main window installs one for its whole life; it does nothing
// unless a match against a remote side is on.
class NetGameChannel : public RemoteGameChannel {
public:
    // Shows a status word in the connection label and makes it visible.
    std::function<void(const std::string& status)> showStatus;

    NetGameChannel();
    ~NetGameChannel() override;

    bool messagePending() override;
    bool receiveDoubleOffer() override;
    void sendDoubleOffer() override;
    void sendNoDouble() override;
    int receiveDoubleAnswer() override;
    void sendDoubleAnswer(int answer) override;
    RemotePlay receiveMove() override;
    void sendMove(const RemotePlay& play) override;
};

// The installed channel's status display (nothing when none is installed).
void showChannelStatus(const std::string& status);

} // namespace board
