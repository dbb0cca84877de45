/*
 * Carries out a command on a player named in some list, from nothing but the tag of the item
 * clicked. The tag's source selects the list, the text of its selected row is reduced to a name,
 * and the tag's action decides what is done with it. Rows are read and most actions performed
 * through one shared PlayerCommandSeam, whose defaults find the lists by object name and whose
 * entries can be replaced. Messages take a path of their own, through the compose dialog to
 * private chat or to the mailbox.
 */
#include "lobby/playercommands.h"

#include "board/lastingwindows.h"
#include "controls/glistbox.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "lobby/chatdlg.h"
#include "lobby/chatrows.h"
#include "lobby/histdlg.h"
#include "lobby/lobbymodel.h"
#include "lobby/mailbox.h"
#include "lobby/prefdlg.h"
#include "lobby/presence.h"
#include "lobby/servdlg.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

namespace lobby {

namespace {

// Asked before a message goes to the mailbox of a player who is not online.
constexpr int AbsentQuestion = 310;

// A missing mark gives an empty view, so a row of another form ends as an empty name instead of a
// wrong one. The result points into the caller's text and must not outlive it.
std::string_view afterMark(std::string_view text, char mark) {
    const std::size_t at = text.find(mark);
    return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}

// Without the mark the whole text is returned, so a field that ends its row needs no closing mark.
std::string_view upTo(std::string_view text, char mark) {
    return text.substr(0, text.find(mark));
}

// The text of the selected row of a list (or of a name field), whatever kind of list it is; the
// placeholder of a list still waiting for its rows is no name.
std::optional<std::string> selectedTextOf(const QWidget* window, const char* name) {
    if (!window) return std::nullopt;
    // A component that is missing or of none of the three kinds fails every cast below and leaves
    // the text unset, the same answer as no selection.
    const QWidget* component = window->findChild<QWidget*>(QString::fromLatin1(name));
    std::optional<std::string> text;
    if (const auto* list = qobject_cast<const TGListBox*>(component)) {
        // The index is checked against the count as well, so one that points past the rows reads
        // as no selection.
        if (list->ItemIndex() >= 0 && list->ItemIndex() < list->Count()) text = list->Item(list->ItemIndex());
    } else if (const auto* plain = qobject_cast<const QListWidget*>(component)) {
        if (const QListWidgetItem* item = plain->currentItem()) text = platform::fromUi(item->text());
    } else if (const auto* field = qobject_cast<const QLineEdit*>(component)) {
        text = platform::fromUi(field->text());
    }
    if (text && isPlaceholder(*text)) return std::nullopt;
    return text;
}

// The sources for the first and second player of a match read the same list and return the same
// row; PlayerNameFromRow picks the side afterwards.
std::optional<std::string> defaultSelectedRow(int source) {
    QWidget* preferences = LastingWindowOf(LastingWindow::PrefDlg);
    switch (source) {
    case SourceLobbyPlayers:
        return selectedTextOf(ServDlg, "GListBox1");
    case SourceLobbyMatchFirst:
    case SourceLobbyMatchSecond:
        return selectedTextOf(ServDlg, "GListBox2");
    case SourceLobbyRanking:
        return selectedTextOf(ServDlg, "ListBox5");
    case SourceLobbyMail:
        return selectedTextOf(ServDlg, "ListBox9");
    case SourceChatPrivate:
        return selectedTextOf(ChatDlg, "ListBox2");
    case SourceChatPlayers:
        return selectedTextOf(ChatDlg, "GListBox1");
    case SourceChatMatchFirst:
    case SourceChatMatchSecond:
        return selectedTextOf(ChatDlg, "ListBox4");
    case SourceChatFinishedFirst:
    case SourceChatFinishedSecond:
        return selectedTextOf(ChatDlg, "ListBox5");
    case SourceChatGeneral:
        return selectedTextOf(ChatDlg, "ListBox3");
    case SourceChatNameField:
        return selectedTextOf(ChatDlg, "Edit4");
    case SourcePrefFavourites:
        return selectedTextOf(preferences, "ListBox2");
    case SourcePrefBlocked:
        return selectedTextOf(preferences, "ListBox1");
    default:
        return std::nullopt;
    }
}

PlayerCommandSeam defaultSeam() {
    PlayerCommandSeam seam;
    seam.selectedRow = defaultSelectedRow;
    // With no line given, RunPlayerCommand keeps the name typed in the field.
    seam.unfinishedMatchLine = [] { return std::optional<std::string>(); };
    seam.composeMessage = ComposeMessageTo;
    seam.sendMail = SendMailInPieces;
    seam.toggleFavourite = ToggleFavouritePlayer;
    seam.toggleBlocked = ToggleBlockedPlayer;
    seam.showHistory = [](const std::string& name) { ShowHistory(name); };
    // Without a lobby everybody counts as absent, which sends MessagePlayer to the mailbox
    // question.
    seam.playerOnline = [](const std::string& name) {
        return ServDlg && ServDlg->replies().IndexOfPlayer(name) >= 0;
    };
    // The lobby and the chat window both call their player list GListBox1. The viewport is updated
    // because a Qt scroll area draws its contents there, not on the outer widget.
    seam.repaintPlayerLists = [] {
        for (QWidget* window : {static_cast<QWidget*>(ServDlg), static_cast<QWidget*>(ChatDlg)})
            if (window)
                if (auto* list = window->findChild<TGListBox*>(QStringLiteral("GListBox1")))
                    list->viewport()->update();
    };
    return seam;
}

} // namespace

void MessagePlayer(const std::string& name) {
    PlayerCommandSeam& seam = playerCommandSeam();
    const std::optional<std::string> text = seam.composeMessage(name);
    if (!text) return;
    // Asked only after the dialog closes, since the player may have come or gone while the text
    // was written.
    if (seam.playerOnline(name)) {
        SendCommand(PrivateChatCommand(name, net::lobbyHooks().loginField(), *text));
        // The user's own line is added here, apart from the command sent, and only when there is a
        // chat window.
        if (ChatDlg) ChatDlg->AddChatMessage(ChatKindPrivate, OwnChatRow(name, *text));
        return;
    }
    // Only the answer 1 sends the mail; with any other the text is dropped.
    if (net::lobbyHooks().showMessage(Text(AbsentQuestion), 3) == 1) seam.sendMail(name, *text);
}

namespace {

// One line number, found in the lobby's data, selects the row in both windows, so ListBox4 of the
// chat must keep the matches in the same order as GListBox2 of the lobby. A player without a match
// leaves selections and pages as they are.
void findCurrentMatch(const std::string& name) {
    if (!ServDlg) return;
    const int line = ServDlg->replies().FindMatchLineOfPlayer(name);
    if (line < 0) return;
    ServDlg->GListBox2->setItemIndex(line);
    ServDlg->TabbedNotebook1->setCurrentIndex(0);
    if (ChatDlg) {
        ChatDlg->ListBox4->setItemIndex(line);
        ChatDlg->TabbedNotebook1->setCurrentIndex(2);
    }
}

} // namespace

// "12:Ann/Bob 3" gives "Ann". Without a colon the result is empty.
std::string MatchFirstPlayer(std::string_view line) {
    return TrimWhite(upTo(afterMark(line, ':'), '/'));
}

// "12:Ann/Bob 3" gives "Bob". The name must follow the slash directly: a blank there would end it
// at once and give an empty result.
std::string MatchSecondPlayer(std::string_view line) {
    return TrimWhite(upTo(afterMark(line, '/'), ' '));
}

// "4:Ann:1500" gives "Ann". Blanks around the name are kept, unlike in the match parsers.
std::string RankingPlayer(std::string_view row) {
    return std::string(upTo(afterMark(row, ':'), ':'));
}

// "7:x:$Ann:text" loses its first two fields, is cut to "$Ann" and becomes "Ann". Only one "$" is
// removed, and the test for empty must precede front(), which needs at least one character.
std::string MailSender(std::string_view line) {
    std::string_view sender = upTo(afterMark(afterMark(line, ':'), ':'), ':');
    if (!sender.empty() && sender.front() == '$') sender.remove_prefix(1);
    return std::string(sender);
}

// "3: Ann > x" gives "Ann"; trimming takes the blanks on both sides.
std::string UnfinishedOpponent(std::string_view line) {
    return TrimWhite(upTo(afterMark(line, ':'), '>'));
}

// Plain name lists and the name field give their text unchanged, while the other sources need the
// parser of their row's form. A new source must be added here and in defaultSelectedRow, or its
// commands find no name.
std::string PlayerNameFromRow(int source, const std::string& row) {
    switch (source) {
    case SourceLobbyPlayers:
    case SourceChatPlayers:
    case SourceChatNameField:
    case SourcePrefFavourites:
    case SourcePrefBlocked:
        return row;
    case SourceLobbyMatchFirst:
    case SourceChatMatchFirst:
    case SourceChatFinishedFirst:
        return MatchFirstPlayer(row);
    case SourceLobbyMatchSecond:
    case SourceChatMatchSecond:
    case SourceChatFinishedSecond:
        return MatchSecondPlayer(row);
    case SourceLobbyRanking:
        return RankingPlayer(row);
    case SourceLobbyMail:
        return MailSender(row);
    case SourceChatPrivate:
    case SourceChatGeneral:
        return ChatRowName(row);
    default:
        return {};
    }
}

PlayerCommandSeam& playerCommandSeam() {
    static PlayerCommandSeam seam = defaultSeam();
    return seam;
}

// Assigns into the existing object, so references obtained earlier stay valid and see the
// defaults.
void resetPlayerCommandSeam() {
    playerCommandSeam() = defaultSeam();
}

// Tag 206 splits into source 2 and action 6: the history of the first player in the lobby's
// selected match. A source without a selection gives an empty name, which stops every action but
// the message.
void RunPlayerCommand(int Tag) {
    PlayerCommandSeam& seam = playerCommandSeam();
    const int source = PlayerSourceOf(Tag);
    const std::optional<std::string> row = seam.selectedRow(source);
    std::string name = row ? PlayerNameFromRow(source, *row) : std::string();
    // The selected line of the unfinished matches wins over the typed name, even when the field is
    // empty.
    if (source == SourceChatNameField)
        if (const std::optional<std::string> line = seam.unfinishedMatchLine())
            name = UnfinishedOpponent(*line);
    const int action = PlayerActionOf(Tag);
    // A message may be written to nobody yet: the dialog's recipient then stays empty.
    if (action == ActionMessage) return MessagePlayer(name);
    if (name.empty()) return;
    switch (action) {
    case ActionCard:
        RequestPlayerCard(name);
        break;
    case ActionFavourite:
        seam.toggleFavourite(name);
        // Must follow the toggle, so that the lists are drawn with the change already made.
        seam.repaintPlayerLists();
        break;
    case ActionBlocked:
        seam.toggleBlocked(name);
        seam.repaintPlayerLists();
        break;
    case ActionHistory:
        seam.showHistory(name);
        break;
    case ActionFindMatch:
        findCurrentMatch(name);
        break;
    default:
        break;
    }
}

// The tag is read at the click, so an item whose tag is changed later runs the new command without
// being connected again.
void PlayerCommandClick(QObject* Sender) {
    RunPlayerCommand(platform::Tag(Sender));
}

// The item is sender, context and captured pointer in one, so the connection ends when the item is
// deleted. The caption is read as UTF-8 but the object name as Latin-1, so names should stay
// within ASCII.
QAction* AddPlayerCommand(QMenu* menu, const char* name, const char* caption, int tag) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    platform::setTag(item, tag);
    QObject::connect(item, &QAction::triggered, item, [item] { PlayerCommandClick(item); });
    return item;
}

void AddLobbyPlayerCommands(QMenu* players, QMenu* matches) {
    struct Item {
        QMenu* menu;
        const char* name;
        const char* caption;
        int tag;
    };
    // Tags in the 200s act on the first player of the selected match and those in the 300s on the
    // second: 302 is source 3 with action 2, the second player's card.
    const Item items[] = {
        {players, "Cartedevisite1", "&Carte de visite", 102},
        {players, "Historique1", "&Historique", 106},
        {players, "Favoris1", "aux joueurs favoris", 103},
        {players, "Exclus1", "aux joueurs exclus", 104},
        {matches, "Message1er1", "Message au premier joueur", 201},
        {matches, "Carte1er1", "Carte de visite du premier joueur", 202},
        {matches, "Histo1er1", "Historique du premier joueur", 206},
        {matches, "Message2nd1", "Message au second joueur", 301},
        {matches, "Carte2nd1", "Carte de visite du second joueur", 302},
        {matches, "Histo2nd1", "Historique du second joueur", 306},
    };
    // The player menu's own "&Message" item is the message command.
    if (QAction* message = players->findChild<QAction*>(QStringLiteral("Message1"))) {
        // This item is looked up and not created, so it must already be a child of the menu;
        // without it the menu simply has no message command.
        platform::setTag(message, PlayerCommandTag(SourceLobbyPlayers, ActionMessage));
        QObject::connect(message, &QAction::triggered, message, [message] { PlayerCommandClick(message); });
    }
    // Items are appended in table order, which is therefore their order in each menu.
    for (const Item& item : items)
        AddPlayerCommand(item.menu, item.name, item.caption, item.tag);
}

} // namespace lobby
