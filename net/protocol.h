#pragma once

// The layer between the game connection and the rest of the client. Outgoing: one message is escaped,
// cut, framed with "|" and sent to the server, relayed to the network opponent, or, against the
// computer opponent, kept in the local game queue. Incoming: the byte stream is cut into messages and
// sorted into the two queues (net/rings.h) by their first character: "#" and ">" to the system queue,
// anything else to the game queue; the pump (net/pump.h) then hands the system queue to the dispatcher.
//
// The queues can never overflow silently. The system queue is pumped early when one slot is left;
// should a pump run be impossible (too deeply nested), reading stops until there is room again. A full
// game queue would have to drop an unread move, so the connection is given up instead, with a line in
// the error trace and the usual lost-connection handling.

#include <string>

// Set by the dispatcher's handlers when the lobby's or the chat window's player list needs re-sorting;
// consumed by the pump run that empties the system queue.
extern bool LobbyRefreshDue;
extern bool ChatRefreshDue;

// Writes Text unchanged on the game connection: no escaping, no terminator, no trace.
void SendRaw(const std::string& Text);
// Sends one protocol message: every "|" becomes character 166, the message is traced, cut to 254
// characters and routed.
void SendCommand(const std::string& Msg);
// What the game connection received in one read.
void ReceiveText(const std::string& Text);
// Drops every unread game message.
void ClearGameRing();
// Releases the strings of both queues.
void FreeMessageRings();

namespace net {

inline constexpr char PipeStandIn = '\xA6'; // stands for "|" inside a sent message
inline constexpr std::size_t MaxCommandLength = 254;

// The trace form of a sent message: passwords and identification numbers masked.
std::string maskedForTrace(const std::string& message);

// The receive side starts afresh on a new connection: no carry from the last one.
void resetReceiver();
// The unfinished text after the last terminator received.
const std::string& receiveCarry();
// Stores what was held back for lack of room, once a pump run has made room.
void resumeReceive();

// Tells whether the opponent is waiting for this client's play, so that a game message arriving now
// cannot be his: it is refused, where stored it would be read as his next one. The game channel
// installs it; without one every game message of a match is taken.
using OwnPlayAwaited = bool (*)();
void setOwnPlayAwaited(OwnPlayAwaited awaited);

// The network unit's state back to its start values: both queues empty, no carry, and the flags and
// last replies of the dispatcher and the requests as at start.
void resetNetworkUnit();

} // namespace net
