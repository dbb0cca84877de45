/*
 * Forwards the game flow's remote messages to the one installed channel, held as a plain pointer
 * that is not deleted here. Without a channel the queries answer false, 0 or an empty play, and
 * sending does nothing, so callers need no check of their own.
 */
#include "board/gamechannel.h"

namespace {

RemoteGameChannel* installed = nullptr;

} // namespace

void InstallRemoteGameChannel(RemoteGameChannel* channel) {
    installed = channel;
}

RemoteGameChannel* InstalledRemoteGameChannel() {
    return installed;
}

bool GameMessagePending() {
    return installed && installed->messagePending();
}

bool ReceiveDoubleOffer() {
    return installed && installed->receiveDoubleOffer();
}

void SendDoubleOffer() {
    if (installed) installed->sendDoubleOffer();
}

void SendNoDouble() {
    if (installed) installed->sendNoDouble();
}

int ReceiveDoubleAnswer() {
    // A channel that is gone leaves the cube dropped, as a lost connection does.
    return installed ? installed->receiveDoubleAnswer() : 0;
}

void SendDoubleAnswer(int Answer) {
    if (installed) installed->sendDoubleAnswer(Answer);
}

RemotePlay ReceiveMove() {
    // The empty play has Count 0, so its From and Dice entries carry nothing.
    return installed ? installed->receiveMove() : RemotePlay{};
}

void SendMove(const RemotePlay& Play) {
    if (installed) installed->sendMove(Play);
}
