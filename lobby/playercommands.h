#pragma once

// The player commands that every list of player names offers (send a message, the visit card, the
// favourite and blocked players, the match history, the player's current match). A menu item or
// button carries them in its `Tag` = source x 100 + action: the source says which list the name is
// read from, the action what is done with it. One handler, PlayerCommandClick, serves them all.
//
// The windows that hold the lists and carry out the actions are other units'; they fill
// PlayerCommandSeam, whose defaults stand in for a window that does not exist (no name, nothing
// done).

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMenu;
class QAction;
class QObject;
class QWidget;

namespace lobby {

// ---- Sources and actions
enum PlayerSource {
    SourceLobbyPlayers = 1,
    SourceLobbyMatchFirst = 2,
    SourceLobbyMatchSecond = 3,
    SourceLobbyRanking = 4,
    SourceLobbyMail = 5,
    SourceChatPrivate = 6,
    SourceChatPlayers = 7,
    SourceChatMatchFirst = 8,
    SourceChatMatchSecond = 9,
    SourceChatFinishedFirst = 10,
    SourceChatFinishedSecond = 11,
    SourceChatGeneral = 12,
    SourceChatNameField = 13,
    SourcePrefFavourites = 20,
    SourcePrefBlocked = 21,
};
enum PlayerAction {
    ActionMessage = 1,
    ActionCard = 2,
    ActionFavourite = 3,
    ActionBlocked = 4,
    ActionHistory = 6,
    ActionFindMatch = 7,
};
constexpr int PlayerSourceOf(int tag) {
    return tag / 100;
}
constexpr int PlayerActionOf(int tag) {
    return tag % 100;
}
constexpr int PlayerCommandTag(int source, int action) {
    return source * 100 + action;
}

// ---- Names read from rows
// A match line's first player: after the first ":" up to the first "/", trimmed.
std::string MatchFirstPlayer(std::string_view line);
// A match line's second player: after the first "/" up to the next blank, trimmed.
std::string MatchSecondPlayer(std::string_view line);
// A ranking row's player: after the first ":" up to the next ":".
std::string RankingPlayer(std::string_view row);
// A mailbox line's sender: its third ":"-separated field, without a leading "$".
std::string MailSender(std::string_view line);
// An unfinished-match line's opponent: after the first ":" up to the first ">", trimmed.
std::string UnfinishedOpponent(std::string_view line);
// The name a source takes from the text of its selected row (or field); empty for a source that
// is not one.
std::string PlayerNameFromRow(int source, const std::string& row);

// What the player commands need of the windows around them.
struct PlayerCommandSeam {
    // The text of the selected row of a source's list (or its field), nothing without a selection or
    // without that list (default: the lobby's and the chat window's lists, found by their names).
    std::function<std::optional<std::string>(int source)> selectedRow;
    // The selected line of the unfinished-matches dialog while it is open, which the name field's
    // commands then act on (default: the dialog is not open).
    std::function<std::optional<std::string>()> unfinishedMatchLine;
    // The message compose dialog for a message to `name`: the text, or nothing when cancelled
    // (default: no dialog, nothing sent).
    std::function<std::optional<std::string>(const std::string& name)> composeMessage;
    // A message left in the mailbox of a player who is not online (default: not sent).
    std::function<void(const std::string& name, const std::string& text)> sendMail;
    // The name added to or removed from the favourites (or the blocked players), the private lists
    // saved (default: nothing changes).
    std::function<void(const std::string& name)> toggleFavourite;
    std::function<void(const std::string& name)> toggleBlocked;
    // The match history of the player shown (default: none).
    std::function<void(const std::string& name)> showHistory;
    // Whether the player is online (default: in the lobby's players, when there is a lobby).
    std::function<bool(const std::string& name)> playerOnline;
    // The player lists of the lobby and the chat window repainted (default: nothing to repaint).
    std::function<void()> repaintPlayerLists;
};
PlayerCommandSeam& playerCommandSeam();
void resetPlayerCommandSeam();

// A message to a player, composed in the dialog of the seam: straight to him as a private chat line
// while he is online, else, when the user agrees, into his mailbox on the server in pieces.
void MessagePlayer(const std::string& name);

// Runs the command of a tag.
void RunPlayerCommand(int Tag);
// The handler of every menu item and button with a player command: its sender's `Tag`.
void PlayerCommandClick(QObject* Sender);

// A menu item carrying a player command, named and tagged, its caption French as designed.
QAction* AddPlayerCommand(QMenu* menu, const char* name, const char* caption, int tag);
// The player commands of the lobby's player menu (after its own items) and match menu.
void AddLobbyPlayerCommands(QMenu* players, QMenu* matches);

} // namespace lobby
