#pragma once

// The small text routines that the lobby, chat, card, mailbox and match windows share: the request of
// a match's position preview, the blocked and favourite names, the English score text, the card's
// match counts, the confirmed opening of a web address, the per-user data file, the rated-match rule
// and the final save of an interrupted match. Texts are Windows-1252 byte strings.

#include "lobby/lobbymodel.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TGListBox;

// ---- State

extern bool PreviewPending;        // a position preview waits for its reply
extern std::string OperatorTarget; // the player whose lists an operator is looking at
inline constexpr std::size_t OperatorTargetMax = 20;

namespace lobby {

// What the lobby asks of the windows built around it. Each entry has a default for a program where
// that window does not exist yet.
struct LobbySeam {
    // The game-result dialog is on screen (default: never).
    std::function<bool()> gameResultOpen;
    // Opens an address in the user's browser, told whether the language is other than French; false
    // when the browser could not be started (default: OpenUrl, the browser launch).
    std::function<bool(const std::string& address, bool notFrench)> openUrl;
};
LobbySeam& lobbySeam();
void resetLobbySeam();

// The upper-case names of the user's private lists: the blocked players and the favourites.
struct PrivateNames {
    std::vector<std::string> Blocked;
    std::vector<std::string> Favourites;
};

// The names, scores and length the match view shows while its position is asked for.
struct MatchPreview {
    std::string RequestLine; // the line, kept for the view's refresh
    std::string Player1;
    std::string Player2;
    std::string Score1;
    std::string Score2;
    std::string Length; // text 296 for an unlimited match
};

// The length field of an unlimited match.
inline constexpr std::string_view UnlimitedLength = "9999";

// The name is the computer player's (ignoring case).
bool isComputerPlayer(std::string_view name);

// "%d" in a text replaced by the numbers in order ("%%" is a percent sign); a text from a data file is
// never handed to printf.
std::string formatCounts(const std::string& text, std::initializer_list<int> numbers);
// "%s" in a text replaced by the texts in order, likewise.
std::string formatTexts(const std::string& text, std::initializer_list<std::string> arguments);

// A current-match line as the lobby stores it: two member marks, the line as received and the
// average rating ("----" when it is not known); an empty line for a text that does not end with "]".
std::string FormatMatchListLine(const LobbyModel& model, const std::string& line);

} // namespace lobby

// Asks the server for the position of the match of a list line and returns what the match view shows
// meanwhile; nothing when a preview is already pending or the line is empty.
std::optional<lobby::MatchPreview> OpenMatchPreview(const std::string& Line);

// The sender of a chat row "(name)" or "(prefix$name)", or a plain name, is blocked.
bool IsBlockedSender(const lobby::PrivateNames& Names, std::string_view S);
bool HasUnfinishedMatchWith(const lobby::LobbyModel& Model, std::string_view Name);
bool IsFavouriteName(const lobby::PrivateNames& Names, std::string_view Name);

// The first "à" of a score text becomes "to".
void ScoreTextToEnglish(std::string& S);

// Repaints row I of a list, or the empty area below the last row for an index past it.
void InvalidateListRow(TGListBox& List, int I);

// A card's match counts "+W -L =O" (anything after a ":" ignored) as text 304 with the total, the
// first and the second count; a count that is not a number raises net::FieldError.
std::string FormatMatchCounts(std::string_view F);

// Asks the user, showing the address, before the browser opens it; only http and https addresses are
// opened (others are refused with the failure message, unasked).
void OpenUrlConfirmed(const std::string& Address);

// The user's own data file with that extension in the local data folder, named after the login of
// the lobby's name field; nothing for a login that cannot name a file there.
std::optional<std::string> UserDataFileName(std::string_view Ext);

// Whether a match between these players counts for the ratings (the limits of "Rated:").
bool IsRatedPairing(double Elo1, double Elo2, double Exp1, double Exp2);

// Stores the live position with its final flag when an interrupted match must be resumable at once.
void SendFinalSave();
