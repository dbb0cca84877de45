/*
 * Server messages reach this code through handlers registered with the dispatcher; a handler
 * splits the fields, changes the player's record in AllPlayers and then brings the lists derived
 * from it into line. AllPlayers is keyed by upper-case name, while the display and chat lists keep
 * the server's spelling and share the same record. The state a player had before a message is
 * saved before it is overwritten or deleted, because it decides whether his match line goes. When
 * the message concerns the opponent or a watched player, the match on the board is ended too,
 * through the seam and the globals OpponentName, Watching, RemoteSide and ReopenLobby. The player
 * and match lists arrive entry by entry, and EndOfList closes them.
 */
#include "lobby/presence.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/invdlg.h"
#include "lobby/rmatchdlg.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/cp1252.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <charconv>

std::string OwnRatingText;
std::string WatchedPlayer;

namespace lobby {

namespace {

// In this state the message's third field is a match number, which state() stores in MatchNo, and
// not a rating.
constexpr int PlayingState = 2;
constexpr int NoticeOpponentLeftMatch = 194;
constexpr int NoticeOpponentLeftServer = 196;

// Splits at the first slash and keeps the raw text beside the numbers: "1523,4/87" gives Elo
// 1523.4 and Experience 87. A field without a slash throws, as does a rating that ratingField
// refuses, so callers build the pair before they touch the model.
RatingPair ratingPair(const std::string& field) {
    const std::size_t slash = field.find('/');
    if (slash == std::string::npos) throw net::FieldError("no experience in " + field);
    return {field, ratingField(field.substr(0, slash)), net::fieldToInt(field.substr(slash + 1))};
}

int stateField(const std::string& field) {
    return net::fieldToInt(field);
}

// These states keep a player in the lobby's list; UpdatePlayerDisplay takes him out in others,
// state 1 among them.
bool shownState(int state) {
    return state == 0 || state == PlayingState || state == 3;
}

// A state text of "available": the server sends "0" or "3" with a rating.
bool availableStateText(const std::string& text) {
    // The first character alone decides, and an empty text counts as not available.
    return !text.empty() && (text.front() == '0' || text.front() == '3');
}

// The match number of a current-match line: after the two marks, up to the first ":".
std::string matchNumberOf(const std::string& line) {
    // For "xx17: rest" the colon is at 4, so two characters are taken from index 2 and the result
    // is "17". A line shorter than its two marks has no number and gives an empty text.
    if (line.size() < 2) return {};
    // The search starts after the marks, so a colon among them does not end the number early.
    // Without a later colon the rest of the line is the number.
    const std::size_t colon = line.find(':', 2);
    return line.substr(2, colon == std::string::npos ? std::string::npos : colon - 2);
}

std::string upTo(const std::string& text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string::npos ? text : text.substr(0, at);
}

// The key of an invitation line: the other player's name in upper case.
std::string invitationKey(const std::string& line) {
    // Two line forms are understood: with a colon the key is all that precedes it, otherwise the
    // first word. "Bob : hello" and "Bob 1500" both give "BOB".
    const std::size_t colon = line.find(':');
    const std::string head = colon != std::string::npos ? line.substr(0, colon) : upTo(line, ' ');
    return TrimWhite(upperCase(head));
}

// `onDrop` learns the index of each line dropped.
template <typename OnDrop>
void dropFromQueue(InvitationQueue& queue, const std::string& upperName, OnDrop onDrop) {
    // A queue with lines but no selection counts as having its first line selected, so that line
    // is the one looked for again after the deletions.
    if (queue.ItemIndex < 0 && !queue.Lines.empty()) queue.ItemIndex = 0;
    // The selection is remembered by its text, because deleting lines above it would shift its
    // index.
    const std::string selected = queue.ItemIndex >= 0 && queue.ItemIndex < queue.Lines.Count()
                                     ? queue.Lines.Strings(queue.ItemIndex)
                                     : std::string();
    // Going from the end keeps the indexes still to be visited valid after a deletion.
    for (int i = queue.Lines.Count() - 1; i >= 0; --i)
        if (invitationKey(queue.Lines.Strings(i)) == upperName) {
            // The callback runs before the deletion, and no line above has been removed yet, so
            // the index is the one the line had at the start. DropInvitationsOf relies on this
            // when it tests for index 0.
            onDrop(i);
            queue.Lines.Delete(i);
        }
    // With lines A, B, C and B selected, dropping A finds B again at 0. Dropping B itself falls
    // back to the first line, and an emptied queue gets -1.
    const int again = selected.empty() ? -1 : queue.Lines.IndexOf(selected);
    queue.ItemIndex = again >= 0 ? again : (queue.Lines.empty() ? -1 : 0);
}

// Fills every slot, so the handlers call the seam without testing it. Whoever replaces an entry
// must put a callable there, since calling an empty std::function throws.
PresenceSeam defaultSeam() {
    PresenceSeam seam;
    seam.privateNames = [] { return PrivateNames{}; };
    seam.announceUnfinishedOpponents = [] { return false; };
    seam.addFinishedMatch = [](const std::string&) {};
    seam.takeOpponentGoneNotice = [] { return true; };
    seam.restoreBoardCursor = [] {};
    seam.matchListComplete = [] {};
    seam.showCounts = [](const std::string&) {};
    seam.showMailbox = [] {};
    return seam;
}

using Handler = void (PresenceReplies::*)(const std::string&);

} // namespace

// A decimal comma becomes a point because std::from_chars ignores the locale: "1500,25" gives
// 1500.25. The whole text must be used up, so "1500x", "1e3" in the fixed format and a leading
// blank are refused with FieldError, as is an empty text.
double ratingField(std::string_view text) {
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    if (number.empty() || error != std::errc() || ptr != end)
        throw net::FieldError("not a rating: " + number);
    return value;
}

// The model is taken from the lists by reference, so both must outlive this object. The registered
// lambdas hold its address, which is why the destructor has to withdraw them.
PresenceReplies::PresenceReplies(LobbyLists& lists)
    : seam(defaultSeam()), m_lists(lists), m_model(lists.model()) {
    const std::pair<const char*, Handler> handlers[] = {
        {"Add:", &PresenceReplies::add},
        {"Ask:", &PresenceReplies::ask},
        {"State:", &PresenceReplies::state},
        {"Dispo:", &PresenceReplies::dispo},
        {"Leave:", &PresenceReplies::leave},
        {"Elo:", &PresenceReplies::elo},
        {"Invisible:", &PresenceReplies::invisible},
        {"See:", &PresenceReplies::see},
        {"Score:", &PresenceReplies::score},
        {"EndMatch:", &PresenceReplies::endMatch},
        {"Match:", &PresenceReplies::match},
        {"CancelInv:", &PresenceReplies::cancelInv},
    };
    // The capture copies the method pointer, since the table is a local array that is gone when
    // the first message arrives.
    for (const auto& [name, handler] : handlers)
        net::registerServerHandler(
            name, [this, handler = handler](const std::string& fields) { (this->*handler)(fields); });
    net::lobbyHooks().showLobbyCounts = [this] { ShowLobbyCounts(); };
}

PresenceReplies::~PresenceReplies() {
    // These names must match the constructor's table: a prefix left out would keep a handler that
    // points to a destroyed object.
    for (const char* name : {"Add:", "Ask:", "State:", "Dispo:", "Leave:", "Elo:", "Invisible:", "See:",
                             "Score:", "EndMatch:", "Match:", "CancelInv:"})
        net::registerServerHandler(name, nullptr);
    // An empty function rather than null keeps the hook callable after this object is gone.
    net::lobbyHooks().showLobbyCounts = [] {};
}

// ---- The model routines

bool PresenceReplies::UpdatePlayerDisplay(const std::string& Name, int PreviousState) {
    // His rows in the unfinished-match list change colour with his presence.
    RepaintPlayerRows(Name);
    Tclient* client = m_model.AllPlayers.Find(Name);
    // This is the path after leave(), which deletes the record first. With no record left, the
    // player goes from the chat list as well as from the lobby's list.
    if (!client) {
        m_model.DisplayPlayers.Remove(Name);
        m_model.ChatPlayers.Remove(Name);
        if (PreviousState == 1) removeMatchLineOf(Name);
        return false;
    }
    // A player in a state that is not shown leaves the lobby's list but stays in the chat list,
    // because he is still connected.
    if (!shownState(client->State)) {
        m_model.DisplayPlayers.Remove(Name);
        return false;
    }
    // The result tells state() that the lobby list has a new row and must be sorted again,
    // whatever its sort mode.
    bool added = false;
    if (m_model.DisplayPlayers.IndexOf(Name) < 0) {
        m_model.DisplayPlayers.Add(Name, client);
        added = true;
    }
    // Leaving state 1 takes the player's current-match line away. Callers without an earlier state
    // pass -1, which leaves the match lines alone.
    if (PreviousState == 1) removeMatchLineOf(Name);
    return added;
}

// Called when a player leaves, cancels, or takes a state other than 0. Both queues are searched,
// since he may have invited the user and been invited by him.
void PresenceReplies::DropInvitationsOf(const std::string& Name) {
    const std::string upperName = upperCase(Name);
    // The open dialog learns that the invitation it shows, or the one it waits on, is gone.
    dropFromQueue(m_model.IncomingInvitations, upperName, [](int index) {
        // The top incoming invitation is the one on show, so dropping a lower line leaves the
        // dialog as it is. An invitation already accepted, or a match with an opponent set, is not
        // turned into a cancelled page.
        if (InvDlg && index == 0 && InvDlg->page() != TInvDlg::PageAccepted && OpponentName.empty())
            InvDlg->showPage(TInvDlg::PageCancelled);
    });
    dropFromQueue(m_model.OutgoingInvitations, upperName, [](int) {
        if (InvDlg && InvDlg->page() == TInvDlg::PageWaiting) InvDlg->showPage(TInvDlg::PageCancelled);
    });
}

// The separators belong to the search text, so a name cannot match inside a longer one: " ANN/" is
// not found in " JOANN/BOB ". The first form finds the left player of a line, the second the right
// one.
int PresenceReplies::FindMatchLineOfPlayer(const std::string& Name) const {
    const std::string upperName = upperCase(Name);
    const std::string first = " " + upperName + "/";
    const std::string second = "/" + upperName + " ";
    for (int i = 0; i < m_model.CurrentMatchLines.Count(); ++i) {
        const std::string line = upperCase(m_model.CurrentMatchLines.Strings(i));
        if (line.find(first) != std::string::npos || line.find(second) != std::string::npos) return i;
    }
    return -1;
}

int PresenceReplies::IndexOfPlayer(const std::string& Name) const {
    return m_model.AllPlayers.IndexOf(upperCase(Name));
}

void PresenceReplies::ShowLobbyCounts() {
    // The counts go out before the dialog is looked at, so they are updated with or without an
    // open invitation dialog.
    seam.showCounts(formatCounts(Text(187), {m_model.AllPlayers.Count(), m_model.CurrentMatchLines.Count()}));
    if (!InvDlg) return;
    // While the user waits for an answer, he sees how many invitations wait for his.
    const int queued = m_model.IncomingInvitations.Lines.Count();
    // The palette starts from the dialog's own each time, so the red disappears once the queue is
    // empty.
    QPalette palette = InvDlg->palette();
    if (queued > 0) palette.setColor(QPalette::WindowText, Qt::red);
    InvDlg->Label14->setPalette(palette);
    InvDlg->Label14->setText(platform::toUi(queued > 0 ? formatCounts(Text(188), {queued}) : Text(85)));
    InvDlg->Button6->setText(platform::toUi(Text(queued > 0 ? 189 : 190)));
}

// The list's own look-up goes first; the row-by-row comparison in upper case runs when that finds
// nothing.
int IndexOfPlayerRow(const TGListBox& List, const std::string& Name) {
    const int found = List.IndexOf(Name);
    if (found >= 0) return found;
    const std::string upperName = upperCase(Name);
    for (int i = 0; i < List.Count(); ++i)
        if (upperCase(List.Item(i)) == upperName) return i;
    return -1;
}

// ---- Helpers of the handlers

Tclient& PresenceReplies::known(const std::string& name) const {
    Tclient* client = m_model.AllPlayers.Find(upperCase(name));
    // The exception ends the handler, so the handlers get the record here before they write to the
    // model.
    if (!client) throw net::FieldError("unknown player " + name);
    return *client;
}

bool PresenceReplies::isOwnLogin(const std::string& name) const {
    return upperCase(name) == upperCase(net::lobbyHooks().loginField());
}

// WatchedPlayer counts only while Watching is set, so a name kept from an earlier match has no
// effect.
bool PresenceReplies::isWatchedOpponent(const std::string& name) const {
    return Watching && name == WatchedPlayer;
}

// The server reporting the user himself as available means he no longer watches a match. Clearing
// Watching first also makes later isWatchedOpponent tests in the same message fail, so the match
// is not ended twice.
void PresenceReplies::stopWatchingSelf(const std::string& name) {
    if (!isOwnLogin(name) || !Watching) return;
    Watching = false;
    RemoteSide = 0;
    LeaveMatch();
    // With the lobby hidden, the flag asks for it to be opened again later instead of opening it
    // in the middle of a message.
    if (!net::lobbyHooks().lobbyVisible()) ReopenLobby = true;
}

// The opponent of the match on the board is gone: the position kept for a resumption, the board
// released and the user told.
void PresenceReplies::opponentGone(int notice) {
    // The save comes first, while OpponentName and the match are still in place; the lines below
    // clear them.
    SendFinalSave();
    seam.restoreBoardCursor();
    OpponentName.clear();
    // The question can change the end-of-game dialog, so it is asked once per departure.
    if (seam.takeOpponentGoneNotice()) net::lobbyHooks().showMessage(Text(notice), 4);
    LeaveMatch();
}

void PresenceReplies::removeMatchLineOf(const std::string& name) {
    const int line = FindMatchLineOfPlayer(name);
    if (line >= 0) m_model.CurrentMatchLines.Delete(line);
}

void PresenceReplies::announceArrival(const std::string& name) {
    const std::string upperName = upperCase(name);
    const std::vector<std::string>& opponents = m_model.UnfinishedOpponents;
    // The names in UnfinishedOpponents were put into upper case by match(), hence the search for
    // upperName. The preference is asked first, and computer players are left out.
    const bool unfinished = seam.announceUnfinishedOpponents() && !isComputerPlayer(upperName) &&
                            std::find(opponents.begin(), opponents.end(), upperName) != opponents.end();
    if (IsFavouriteName(seam.privateNames(), name) || unfinished)
        net::lobbyHooks().showMessage(name + Text(192), 4);
}

// ---- The handlers

Tclient* PresenceReplies::newPlayer(int state, const RatingPair& rating, const std::string& flags) {
    // The record comes from the model and is in no list yet; the caller adds the same pointer to
    // the lists, so a later change to it shows in all of them.
    Tclient* client = m_model.newClient();
    client->State = state;
    client->Elo = rating.Elo;
    client->Experience = rating.Experience;
    client->Flags = core::cutTo(flags, ClientFlagsMax);
    return client;
}

// A player who has just connected. The rating is parsed before a record is made, so a bad field
// leaves the model unchanged.
void PresenceReplies::add(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string name = reader.next();
    const RatingPair rating = ratingPair(reader.next());
    Tclient* client = newPlayer(3, rating, reader.rest());
    // A newcomer goes to the top of AllPlayers, while the entries of the initial list are appended
    // in the order they arrive.
    m_model.AllPlayers.Insert(0, upperCase(name), client);
    m_model.ChatPlayers.Add(name, client);
    LobbyRefreshDue = ChatRefreshDue = true;
    // The -1 says there was no earlier state, so no match line is removed.
    UpdatePlayerDisplay(name, -1);
    announceArrival(name);
}

void PresenceReplies::ask(const std::string& fields) {
    // The list is complete: the placeholder row goes, then sorting comes before copying so the
    // windows show the sorted order. Clearing both flags afterwards spares the pump a second sort.
    if (fields == EndOfList) {
        m_model.DisplayPlayers.Remove(EmptyListText);
        m_lists.sortLobbyPlayers();
        m_lists.sortChatPlayers();
        m_lists.copyLobbyLists();
        m_lists.copyChatLists();
        LobbyRefreshDue = ChatRefreshDue = false;
        return;
    }
    net::FieldReader reader(fields);
    const std::string name = reader.next();
    const int state = stateField(reader.next());
    const RatingPair rating = ratingPair(reader.next());
    Tclient* client = newPlayer(state, rating, reader.rest());
    // The user's own entry also supplies the text of his rating. It is cut to ten characters,
    // which "1500,25/42" just fills.
    if (name == net::lobbyHooks().loginField()) OwnRatingText = core::cutTo(rating.text, OwnRatingTextMax);
    m_model.AllPlayers.Add(upperCase(name), client);
    m_model.ChatPlayers.Add(name, client);
    // The lobby's list is filled directly here: there is no earlier state to compare, and the sort
    // waits for the end of the list.
    if (shownState(state)) m_model.DisplayPlayers.Add(name, client);
}

void PresenceReplies::state(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string name = reader.next();
    const std::string stateText = reader.next();
    const std::string value = reader.rest();
    Tclient& client = known(name);
    const int previousState = client.State;
    const int newState = stateField(stateText);
    const bool available = availableStateText(stateText);
    // Everything the message carries is read before anything changes.
    const RatingPair rating = available && value != "0" ? ratingPair(value) : RatingPair{};
    // A match number is required only for the playing state; in other states the record keeps the
    // one it had.
    const int matchNo = newState == PlayingState ? net::fieldToInt(value) : 0;
    // A player who is available again is no longer in a match, so one on the board with him, or
    // one being watched, ends here.
    if (available) {
        stopWatchingSelf(name);
        // He counts as free while the match is being ended; the state actually sent, 0 or 3, is
        // stored after this block.
        client.State = 0;
        if (name == OpponentName || isWatchedOpponent(name)) {
            opponentGone(NoticeOpponentLeftMatch);
            if (net::lobbyHooks().lobbyVisible())
                SendAvailability();
            else
                ReopenLobby = true;
        }
    }
    client.State = newState;
    const double oldElo = client.Elo;
    // A value of "0" carries no rating, so the known figures stay as they were.
    if (available && value != "0") {
        client.Elo = rating.Elo;
        client.Experience = rating.Experience;
    }
    if (newState == PlayingState) client.MatchNo = matchNo;
    // An invitation can stand only with a player in state 0, so even state 3 drops his.
    if (newState != 0) DropInvitationsOf(name);
    const bool added = UpdatePlayerDisplay(name, previousState);
    const bool eloChanged = client.Elo != oldElo;
    // Sorting by state is always affected. Sorting by rating or experience is affected when the
    // Elo changed: 1500 to 1512.5 makes the list due, while a value of "0" leaves the order alone
    // unless a row was added.
    auto refreshDue = [&](int mode, bool alsoAdded) {
        return mode == SortByState || alsoAdded ||
               ((mode == SortByElo || mode == SortByExperience) && eloChanged);
    };
    if (refreshDue(m_lists.lobbyView.sortMode(), added)) LobbyRefreshDue = true;
    // The new row concerns the lobby's list, so the chat list is not told about it.
    if (refreshDue(m_lists.chatView.sortMode(), false)) ChatRefreshDue = true;
}

void PresenceReplies::dispo(const std::string& fields) {
    const std::string& name = fields;
    // For the user's own name this clears Watching, so the block for watched players below is
    // passed over.
    stopWatchingSelf(name);
    Tclient& client = known(name);
    const int previousState = client.State;
    client.State = 0;
    // The user is only a spectator here, so unlike opponentGone this sends no final save.
    if (Watching && (name == OpponentName || name == WatchedPlayer)) {
        net::LobbyHooks& hooks = net::lobbyHooks();
        OpponentName.clear();
        seam.restoreBoardCursor();
        hooks.showMessage(Text(NoticeOpponentLeftMatch), 4);
        if (hooks.lobbyVisible()) SendAvailability();
        LeaveMatch();
        if (!hooks.lobbyVisible()) ReopenLobby = true;
    }
    UpdatePlayerDisplay(name, previousState);
}

void PresenceReplies::leave(const std::string& fields) {
    const std::string& name = fields;
    DropInvitationsOf(name);
    const int at = m_model.AllPlayers.IndexOf(upperCase(name));
    // Stays -1 for a player the model does not know, so no match line is removed for him.
    int previousState = -1;
    if (at >= 0) {
        // The state has to be read before the entry is deleted; UpdatePlayerDisplay then finds no
        // record and clears the remaining lists.
        previousState = m_model.AllPlayers.Objects(at)->State;
        m_model.AllPlayers.Delete(at);
    }
    UpdatePlayerDisplay(name, previousState);
    if (name == OpponentName || isWatchedOpponent(name)) {
        opponentGone(NoticeOpponentLeftServer);
        RemoteSide = 0;
        if (!net::lobbyHooks().lobbyVisible()) ReopenLobby = true;
    }
}

// The shared record changes but no refresh flag is set, so this message alone does not reorder the
// lists.
void PresenceReplies::elo(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string name = reader.next();
    const RatingPair rating = ratingPair(reader.rest());
    Tclient& client = known(name);
    client.Elo = rating.Elo;
    client.Experience = rating.Experience;
}

void PresenceReplies::invisible(const std::string& fields) {
    Tclient* client = m_model.AllPlayers.Find(upperCase(fields));
    if (!client) return;
    // Short flags are filled up to the class letter rather than written past their end.
    if (client->Flags.size() < 3) client->Flags.resize(3, '-');
    // The third flag marks the player as invisible. Flags of "A" are first filled up to "A--" and
    // then become "A-I".
    client->Flags[2] = 'I';
}

void PresenceReplies::see(const std::string& fields) {
    if (fields == EndOfList) {
        m_model.CurrentMatchLines.Remove(EmptyListText);
        seam.matchListComplete();
        m_lists.copyLobbyLists();
        m_lists.copyChatLists();
        return;
    }
    // A line the formatter returns empty is not listed.
    const std::string line = FormatMatchListLine(m_model, fields);
    if (!line.empty()) m_model.CurrentMatchLines.Add(line);
}

// Replaces the score inside one match line, found by comparing match numbers as text. The first
// line with that number ends the search.
void PresenceReplies::score(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string number = reader.next();
    const std::string scoreText = reader.rest();
    for (int i = 0; i < m_model.CurrentMatchLines.Count(); ++i) {
        const std::string& line = m_model.CurrentMatchLines.Strings(i);
        if (matchNumberOf(line) != number) continue;
        // The text through ">" and the text after "]" are kept, and the old "]" goes with the old
        // score. "ab12: A/B >0-0] x" with "1-0]" becomes "ab12: A/B >1-0] x", so the new score
        // must bring its own bracket for the next one to find its place.
        const std::size_t arrow = line.find('>');
        const std::size_t bracket = line.find(']');
        // Without both marks in this order there is no place for a score, and the line stays as it
        // is.
        if (arrow == std::string::npos || bracket == std::string::npos || bracket < arrow) return;
        m_model.CurrentMatchLines.setString(i,
                                            line.substr(0, arrow + 1) + scoreText + line.substr(bracket + 1));
        return;
    }
}

// Builds a finished-match line from the current one and the result, for example "ab12: A/B >"
// followed by "5-3". The current line is only read here; it is removed when a player's state
// changes or he leaves.
void PresenceReplies::endMatch(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string number = reader.next();
    const std::string text = reader.rest();
    for (const ModelList::Line& line : m_model.CurrentMatchLines.lines()) {
        if (matchNumberOf(line.text) != number) continue;
        const std::size_t arrow = line.text.find('>');
        seam.addFinishedMatch((arrow == std::string::npos ? line.text : line.text.substr(0, arrow + 1)) +
                              text);
    }
}

void PresenceReplies::cancelInv(const std::string& fields) {
    DropInvitationsOf(fields);
}

void PresenceReplies::match(const std::string& fields) {
    if (fields == EndOfList) {
        m_model.UnfinishedMatchLines.Remove(EmptyListText);
        // Waiting mail is brought up once the unfinished matches are complete. Answer 1 requests
        // the messages and opens the mailbox; the flag is cleared after any answer, so the
        // question is not repeated for the next list.
        if (MailWaiting) {
            if (net::lobbyHooks().showMessage(Text(209), 3) == 1) {
                SendCommand("@GetMess:");
                seam.showMailbox();
            }
            MailWaiting = false;
        }
        return;
    }
    m_model.UnfinishedMatchLines.Add(fields);
    // The opponent is the second word: "17 Bob 3-2" has its blank at 2 and gives "BOB". A line
    // without a blank is listed but adds no opponent.
    const std::size_t blank = fields.find(' ');
    if (blank == std::string::npos) return;
    const std::string opponent = upperCase(upTo(fields.substr(blank + 1), ' '));
    std::vector<std::string>& opponents = m_model.UnfinishedOpponents;
    // Several matches with one player add his name once, and computer players are left out because
    // their arrival is not announced.
    if (!isComputerPlayer(opponent) &&
        std::find(opponents.begin(), opponents.end(), opponent) == opponents.end())
        opponents.push_back(opponent);
}

} // namespace lobby
