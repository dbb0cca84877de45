#pragma once

// The client's requests to the game server, each formatted here and sent through SendCommand (or raw
// where marked), and the escaping of free-text fields. Numbers are written in decimal. The computer
// opponent's reserved name is compared exactly.

#include <functional>
#include <string>

// ---- State used by the requests

extern std::string LocalAddress;   // dotted local address of the game connection, at most 15; kept by
                                   // the main window when the connection opens
extern std::string AbsentOpponent; // opponent of a resumed match whose opponent is absent, at most 20
extern int CardRequestTime;        // tick count of the last card request
// Set by the match-start replies: this client has the server's role "0" (it receives the start-of-game
// line, and its position texts begin with "0").
extern bool RoleZero;
// Set by the match-start replies: the length field of a resumed or watched match, negative for a
// match against an absent opponent, 0 after a new match.
extern int ResumeLength;

inline constexpr std::size_t LocalAddressMax = 15;
inline constexpr std::size_t AbsentOpponentMax = 20;

// ---- Free-text fields

// Every ":" and "|" becomes character 129, so that free text cannot break the fields or the framing.
std::string EscapeField(const std::string& Text);
// Characters 128 and 129 back to ":".
std::string UnescapeField(const std::string& Text);

// ---- Requests

void SendLogin(const std::string& Login, const std::string& Password);
void SendClientVersion();
// "@Match:" + the login; EmptyList empties the caller's visible list, then the model is reset.
void RequestUnfinishedMatches(const std::function<void()>& EmptyList);
// Asks for the opponent's relay identifier and waits for it (or sets "-1" for an opponent who is not
// connected).
void RequestPeerId();
void SendInvitation(const std::string& Name, int Points, const std::string& Text);
void SendResumeInvitation(int MatchNo, const std::string& Description, const std::string& Text);
void SendInvitationAccept(const std::string& Name, int Points, const std::string& Text);
void SendInvitationRefusal(const std::string& Name, int Points, const std::string& Text);
void SendGameResult(int Score1, int Score2, bool Flag, int Length);
void SendPlayerInfo(const std::string& Login, const std::string& Password, const std::string& Name,
                    const std::string& FreeText1, bool Male, bool Female, bool White, bool GeneralMessages,
                    bool Option4, const std::string& FreeText2);
void RequestPlayerCard(const std::string& Name);
void SendAvailability();
// Stores the live position on the server (raw: the save and the request of its acknowledgement).
void SendSavePosition(bool Final);
// "@Purge:" and a wait for its reply, given up after net::PurgeReplyTimeoutMs; LeaveMatch forgets the
// opponent first.
void PurgeAndWait();
void LeaveMatch();

namespace net {

// How long a purge waits for the server's answer, in milliseconds (tests shorten it).
inline int PurgeReplyTimeoutMs = 30000;

// The position text that SendSavePosition stores, without the "@Save:" frame.
std::string savePositionText(bool Final);
// The client code of "@Ver:", a build constant agreed with the server.
unsigned clientCode();
// The client information of the login line ("34_32-<width>-<theme>-<major>.<minor>-<id>").
std::string clientInfo();
// A relay-identifier request is waiting for its reply.
bool peerIdAwaited();

} // namespace net
