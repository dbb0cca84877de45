#pragma once

// The server's presence replies ("Add:", "Ask:", "State:", "Dispo:", "Leave:", "Elo:", "Invisible:",
// "See:", "Score:", "EndMatch:", "Match:", "CancelInv:") and the small routines that keep the lobby model in
// step with them. The handlers change the model and set the refresh flags only; the pump re-sorts and the
// copy timers show the lists (lobby/lobbylists.h).
//
// A message about a player the model does not know ("Elo:", "State:", "Dispo:") ends at the first use
// of his record; "Invisible:" and "Leave:" skip him.

#include "lobby/lobbylists.h"
#include "lobby/lobbytext.h"

#include <functional>
#include <string>
#include <string_view>

class TGListBox;

// ---- State

// The user's own rating as the player list gives it: the rating, "/", the experience.
extern std::string OwnRatingText;
inline constexpr std::size_t OwnRatingTextMax = 10;
// The second player of the match being watched.
extern std::string WatchedPlayer;

namespace lobby {

inline constexpr std::size_t FinishedMatchListMax = 100;
inline constexpr const char* EndOfList = "Endall";

// What the presence replies ask of the windows around the model. Each entry has a default for a
// program where that window does not exist yet.
struct PresenceSeam {
    // The user's blocked and favourite players (default: none).
    std::function<PrivateNames()> privateNames;
    // The preference that announces the arrival of players the user has unfinished matches with.
    std::function<bool()> announceUnfinishedOpponents;
    // A line put on top of the chat window's finished-match list; it keeps at most
    // FinishedMatchListMax lines (default: nowhere).
    std::function<void(const std::string& line)> addFinishedMatch;
    // Whether the notice that the opponent left may be shown now: no end-of-game dialog, or one whose
    // "Nouveau match" button is enabled, which then gets disabled (default: no such dialog).
    std::function<bool()> takeOpponentGoneNotice;
    // The board's cursor back to the default (default: nothing to restore).
    std::function<void()> restoreBoardCursor;
    // The lobby's "Trier" button of the match list enabled (default: none).
    std::function<void()> matchListComplete;
    // The count line for the lobby's ticker and the chat window's caption (default: nowhere).
    std::function<void(const std::string& text)> showCounts;
    // The lobby's mailbox tab shown (default: none).
    std::function<void()> showMailbox;
};

// A rating and an experience as the server sends them, "rating/experience".
struct RatingPair {
    std::string text;
    double Elo = 0;
    int Experience = 0;
};

class PresenceReplies {
public:
    // Registers the handlers with the dispatcher and the count routine with the pump while it lives.
    explicit PresenceReplies(LobbyLists& lists);
    ~PresenceReplies();
    PresenceReplies(const PresenceReplies&) = delete;
    PresenceReplies& operator=(const PresenceReplies&) = delete;

    PresenceSeam seam;

    // ---- The model routines
    // Applies the display rule to one player after a change; true when he was added to the lobby's list.
    bool UpdatePlayerDisplay(const std::string& Name, int PreviousState);
    // Every queued invitation from or to Name removed.
    void DropInvitationsOf(const std::string& Name);
    // The first current-match line naming the player, or -1.
    int FindMatchLineOfPlayer(const std::string& Name) const;
    // Name's index in AllPlayers, or -1.
    int IndexOfPlayer(const std::string& Name) const;
    // The counts of players and matches shown.
    void ShowLobbyCounts();

private:
    void add(const std::string& fields);
    void ask(const std::string& fields);
    void state(const std::string& fields);
    void dispo(const std::string& fields);
    void leave(const std::string& fields);
    void elo(const std::string& fields);
    void invisible(const std::string& fields);
    void see(const std::string& fields);
    void score(const std::string& fields);
    void endMatch(const std::string& fields);
    void match(const std::string& fields);
    void cancelInv(const std::string& fields);

    Tclient* newPlayer(int state, const RatingPair& rating, const std::string& flags);
    // The record of a known player; FieldError for an unknown one.
    Tclient& known(const std::string& name) const;
    bool isOwnLogin(const std::string& name) const;
    bool isWatchedOpponent(const std::string& name) const;
    void stopWatchingSelf(const std::string& name);
    void opponentGone(int notice);
    void removeMatchLineOf(const std::string& name);
    void announceArrival(const std::string& name);

    LobbyLists& m_lists;
    LobbyModel& m_model;
};

// The row of a player list whose text is Name (ignoring case), else -1.
int IndexOfPlayerRow(const TGListBox& List, const std::string& Name);

// A rating field, "," or "." before the decimals; FieldError when it is not a number.
double ratingField(std::string_view text);

} // namespace lobby
