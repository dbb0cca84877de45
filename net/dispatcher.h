#pragma once

// The dispatcher acts on one message of the system queue: a chat line (">"), a server reply or notice,
// or a control message relayed from the opponent ("#" already removed). It recognises the message by
// its leading command name, tried in a fixed order, and hands the fields after the name to the
// command's handler. The connection and error commands are handled here; the other families (lobby
// presence, invitations and match start, match control and chat, cards and rankings, operator and
// notices) are handled by the layers above, which register their handlers by command name. A command
// whose handler is not registered is written to the error trace and otherwise ignored.
//
// An error raised while one message is handled ends the handling of that message only: a field that
// is not what its handler needs (net::FieldError) silently, any other exception with a line in the
// error trace. The effects made before stay.

#include <array>
#include <functional>
#include <string>
#include <string_view>

// ---- State kept by the connection commands (start values as the network unit starts)

extern bool PurgeReplied; // False while a purge waits for its reply
// From the login request to the server's first "Ask:Endall" or "See:Endall": the only time the server's
// version and the rated-match bounds are taken (any user can have the server relay a control message).
extern bool LoginSequence;
// The logins sent so far, so that a reply taken once a login can tell one login from the next.
extern unsigned LoginCount;
extern std::string LastRatingReply;    // the last "GetElo:" text: a rating, "/", an experience; at most 20
extern bool MailWaiting;               // the login found mail waiting
extern std::array<int, 4> RatedLimits; // the bounds of the rated-match rule, as "Rated:" sends them

inline constexpr std::size_t LastRatingReplyMax = 20;
inline constexpr std::array<int, 4> DefaultRatedLimits = {1700, 1500, 350, 150};

void HandleServerMessage(const std::string& Msg);

// True when S begins with Prefix (exactly, case-sensitive); S then loses the prefix and keeps at most 255
// characters.
bool TakePrefix(std::string& S, std::string_view Prefix);

namespace net {

// A handler receives the text after the command name (for a chat line, the whole line with its ">").
using ServerHandler = std::function<void(const std::string& Fields)>;

inline constexpr std::size_t ServerCommandCount = 54;
// The command names in the order they are tried.
extern const std::array<std::string_view, ServerCommandCount> ServerCommandNames;
// The name under which the chat-line handler is registered.
inline constexpr std::string_view ChatLineName = ">";

// Registers the handler of a family command (or of chat lines); false, and nothing registered, for a
// name that is not a command or is one of the dispatcher's own.
bool registerServerHandler(std::string_view name, ServerHandler handler);
// Every family handler back to the default that only writes to the error trace.
void resetServerHandlers();

} // namespace net
