#pragma once

// The remote opponent as the game flow sees it: the decisions and plays it sends, and what is sent
// to it. The network's game channel implements it and installs itself for an online match; with
// nothing installed no message ever arrives and what is sent goes nowhere. A match against the
// computer player needs none: the local engine plays that side.

#include <cstdint>

struct RemotePlay {
    std::uint8_t Count = 0;
    std::uint8_t From[5] = {}; // [1..4], the client's own numbering (side 1's)
    std::uint8_t Dice[5] = {}; // [1..4]
};

class RemoteGameChannel {
public:
    virtual ~RemoteGameChannel() = default;
    // An unread message of the opponent is queued (never waits).
    virtual bool messagePending() = 0;
    // Reads the opponent's cube decision: true for an offer.
    virtual bool receiveDoubleOffer() = 0;
    virtual void sendDoubleOffer() = 0;
    virtual void sendNoDouble() = 0;
    // Reads the answer to our offer: 1 take, 2 beaver, 0 drop.
    virtual int receiveDoubleAnswer() = 0;
    // Answer 1 take, 2 drop, 4 beaver.
    virtual void sendDoubleAnswer(int answer) = 0;
    virtual RemotePlay receiveMove() = 0;
    virtual void sendMove(const RemotePlay& play) = 0;
};

// The channel of the match in progress; nullptr removes it. The caller keeps ownership.
void InstallRemoteGameChannel(RemoteGameChannel* channel);
RemoteGameChannel* InstalledRemoteGameChannel();

bool GameMessagePending();
bool ReceiveDoubleOffer();
void SendDoubleOffer();
void SendNoDouble();
int ReceiveDoubleAnswer();
void SendDoubleAnswer(int Answer);
RemotePlay ReceiveMove();
void SendMove(const RemotePlay& Play);
