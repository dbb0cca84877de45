/*
 * Takes the server's invitation and match-start messages from the dispatcher, checks them and
 * turns them into changes of the lobby's queues, the open invitation dialog and the global match
 * values. The expect calls record what this client asked for, and startWanted compares a start
 * with those records and with the outgoing queue. An accepted Play: or Replay: clears the records,
 * fills the globals, announces the match and then closes the lobby, in that order, because the
 * announcement reads the globals. Watching takes two messages: the first fills the globals, the
 * second starts it.
 */
#include "lobby/invitereplies.h"

#include "board/matchsession.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "lobby/invdlg.h"
#include "lobby/invitationlines.h"
#include "lobby/lobbymodel.h"
#include "lobby/presence.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/requests.h"
#include "net/trace.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include <cstdlib>
#include <vector>

namespace lobby {

namespace {

constexpr std::size_t NameMax = 40;
constexpr int NewMatchText = 200;
constexpr int ResumedMatchText = 201;
constexpr int WatchNote = 202;
constexpr int NewUnlimitedText = 298;
constexpr int ResumedUnlimitedText = 299;
constexpr std::uint16_t OneButton = 4;
constexpr std::uint16_t TransientNote = 0;

// "%d" takes the length and "%s" the name, whichever comes first in the text.
std::string withLengthAndName(const std::string& text, int length, const std::string& name) {
    std::string result;
    // One pass over the text, so a percent sign inside the inserted name is not expanded. With
    // length 7 and name Ann, "%s, %d" becomes "Ann, 7"; a percent sign at the end or before
    // another character is copied as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            const char spec = text[i + 1];
            if (spec == 'd' || spec == 's' || spec == '%') {
                result += spec == 'd' ? std::to_string(length) : spec == 's' ? name : std::string("%");
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Cuts count fields off the front and leaves what follows in rest, further colons included.
// "Ann:7:12:0" with count 3 gives Ann, 7 and 12, and rest "0". A field counts only when a colon
// ends it; with too few colons it throws and rest is not written.
std::vector<std::string> split(const std::string& text, std::size_t count, std::string& rest) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() < count) {
        const std::size_t colon = text.find(':', from);
        if (colon == std::string::npos) throw net::FieldError("too few fields: " + text);
        fields.push_back(text.substr(from, colon - from));
        from = colon + 1;
    }
    rest = text.substr(from);
    return fields;
}

std::string beforeDollar(const std::string& text) {
    return text.substr(0, text.find('$'));
}
std::string afterDollar(const std::string& text) {
    const std::size_t dollar = text.find('$');
    return dollar == std::string::npos ? std::string() : text.substr(dollar + 1);
}

void refused(const std::string& command, const std::string& fields, const char* why) {
    TraceError("Refused " + command + fields + " (" + why + ")");
}

std::vector<std::string> linesOf(const InvitationQueue& queue) {
    std::vector<std::string> lines;
    for (const ModelList::Line& line : queue.Lines.lines())
        lines.push_back(line.text);
    return lines;
}

} // namespace

InvitationReplies::InvitationReplies(LobbyModel& model) : m_model(model) {
    // Defaults that the owner may replace. The handlers call these entries without testing them,
    // so none may be left empty.
    seam.updateLobbyLayout = [] { net::lobbyHooks().updateLobbyLayout(); };
    seam.clearInvitationSummary = [] {};
    seam.setLobbyModalResult = [](int result) { net::lobbyHooks().setLobbyModalResult(result); };
    seam.matchRunning = [] { return !OpponentName.empty() || Watching; };
    using Handler = void (InvitationReplies::*)(const std::string&);
    const std::pair<const char*, Handler> handlers[] = {
        {"Inv:", &InvitationReplies::inv},     {"Refuse:", &InvitationReplies::refuse},
        {"Play:", &InvitationReplies::play},   {"Replay:", &InvitationReplies::replay},
        {"Watch:", &InvitationReplies::watch}, {"WatchS:", &InvitationReplies::watchS},
    };
    // Each lambda holds a bare pointer to this object, so the destructor has to take the same
    // names off again; a name added here belongs in its list too.
    for (const auto& [name, handler] : handlers)
        net::registerServerHandler(
            name, [this, handler = handler](const std::string& fields) { (this->*handler)(fields); });
}

InvitationReplies::~InvitationReplies() {
    for (const char* name : {"Inv:", "Refuse:", "Play:", "Replay:", "Watch:", "WatchS:"})
        net::registerServerHandler(name, nullptr);
}

void InvitationReplies::expectMatchWith(const std::string& name) {
    m_acceptedFrom.insert(upperCase(TrimBlanks(name)));
}

void InvitationReplies::expectResume(int no) {
    m_resumes.insert(no);
}

void InvitationReplies::expectWatch(int no) {
    m_watch = no;
    // A new request cancels an earlier announcement, so WatchS: has to wait for the Watch: of this
    // match.
    m_watchAnnounced = false;
}

void InvitationReplies::forgetExpectations() {
    m_acceptedFrom.clear();
    m_resumes.clear();
    m_watch = 0;
    m_watchAnnounced = false;
}

// ---- Invitations

void InvitationReplies::inv(const std::string& fields) {
    seam.clearInvitationSummary();
    const std::size_t colon = fields.find(':');
    const std::string inviter = TrimBlanks(fields.substr(0, colon));
    if (colon == std::string::npos || inviter.empty()) return refused("Inv:", fields, "no inviter");
    if (seam.matchRunning()) return refused("Inv:", fields, "during a match");
    const std::string line = inviter + " : " + fields.substr(colon + 1);

    // A newer invitation of the same player replaces his older one, which the server has dropped.
    InvitationQueue& incoming = m_model.IncomingInvitations;
    // Runs from the end so that a deletion does not shift the rows still to be visited. Row 0 is
    // spared while the dialog shows a received invitation, since that is the row being presented.
    for (int i = incoming.Lines.Count() - 1; i >= 0; --i)
        if (i > 0 || !InvDlg || InvDlg->page() != TInvDlg::PageReceived)
            if (sameIgnoringCase(invitationName(incoming.Lines.Strings(i)), inviter))
                incoming.Lines.Delete(i);

    // The two players invited each other: our dialog is still waiting for the player whose
    // invitation has just come. His line goes to the front and the dialog closes, so that the tick
    // finds it first.
    const bool crossing = InvDlg && InvDlg->page() == TInvDlg::PageWaiting &&
                          sameIgnoringCase(inviter, TrimBlanks(platform::fromUi(InvDlg->Label7->text())));
    if (crossing) {
        incoming.Lines.Insert(0, line);
        InvDlg->done(TInvDlg::ResultClosed);
    } else {
        incoming.Lines.Add(line);
    }
    if (incoming.ItemIndex < 0 || incoming.ItemIndex >= incoming.Lines.Count()) incoming.ItemIndex = 0;
    seam.updateLobbyLayout();
    if (Settings.Sound.BeepI) QApplication::beep();
}

void InvitationReplies::refuse(const std::string& fields) {
    const std::string refuser = invitationName(fields);
    InvitationQueue& outgoing = m_model.OutgoingInvitations;
    const int line = refusedInvitationLine(linesOf(outgoing), fields);
    if (line < 0) return refused("Refuse:", fields, "no such invitation of ours");
    outgoing.Lines.Delete(line);
    // Deleting a line can leave the index past the end; it then goes back to the first row, or to
    // -1 when the queue is empty.
    if (outgoing.ItemIndex >= outgoing.Lines.Count()) outgoing.ItemIndex = outgoing.Lines.empty() ? -1 : 0;
    if (InvDlg && InvDlg->page() == TInvDlg::PageWaiting &&
        sameIgnoringCase(refuser, TrimBlanks(platform::fromUi(InvDlg->Label7->text())))) {
        const std::size_t dollar = fields.find('$');
        InvDlg->Memo4->setPlainText(
            platform::toUi(dollar == std::string::npos ? fields : fields.substr(dollar + 1)));
        InvDlg->showPage(TInvDlg::PageRefused);
    }
}

// ---- Match start

bool InvitationReplies::startWanted(const std::string& opponent, int matchNo) const {
    // A match number above 0 asks for a resumed match, 0 for a new one; a queued line is a resume
    // invitation when it holds ":#". Comparing with the colon and hash included keeps match 12
    // from matching a line that ends in ":#112".
    for (const ModelList::Line& line : m_model.OutgoingInvitations.Lines.lines()) {
        const bool resume = line.text.find(":#") != std::string::npos;
        if (matchNo > 0 && resume && line.text.ends_with(":#" + std::to_string(matchNo))) return true;
        if (matchNo == 0 && !resume && sameIgnoringCase(invitationName(line.text), opponent)) return true;
    }
    if (matchNo > 0) return m_resumes.count(matchNo) > 0;
    return m_acceptedFrom.count(upperCase(opponent)) > 0;
}

void InvitationReplies::announceStart(int newText, int unlimitedText, const std::string& opponent,
                                      const std::string& answer, bool keepAnswer) {
    // With the dialog open, its accepted page is the notice and no message box opens. Otherwise
    // the text depends on NewMatchLength, which the caller must have set already; a negative
    // length is shown without its sign.
    if (InvDlg) {
        if (keepAnswer) InvDlg->Memo5->setPlainText(platform::toUi(answer));
        InvDlg->showPage(TInvDlg::PageAccepted);
        return;
    }
    const std::string text = NewMatchLength == UnlimitedPoints
                                 ? withLengthAndName(Text(unlimitedText), 0, opponent)
                                 : withLengthAndName(Text(newText), std::abs(NewMatchLength), opponent);
    net::lobbyHooks().showMessage(text, OneButton);
}

void InvitationReplies::closeLobbyForMatch() {
    if (OpponentName.empty()) {
        PurgeAndWait();
        return;
    }
    seam.setLobbyModalResult(1);
}

void InvitationReplies::play(const std::string& fields) {
    std::string role;
    // The fields are parsed before a global changes, so a message with too few of them leaves the
    // match values alone. "Ann:7:12:0$Hi" gives opponent Ann, 7 points, match 12, RoleZero true
    // and the answer Hi.
    const std::vector<std::string> head = split(beforeDollar(fields), 3, role);
    const int points = net::fieldToInt(head[1]);
    const int matchNo = net::fieldToInt(head[2]);
    const std::string opponent = core::cutTo(head[0], NameMax);
    if (seam.matchRunning()) return refused("Play:", fields, "during a match");
    if (!startWanted(opponent, 0)) return refused("Play:", fields, "not asked for");
    forgetExpectations();

    OpponentName = opponent;
    NewMatchLength = points;
    CurrentMatchNo = matchNo;
    PositionText.clear();
    RoleZero = role == "0";
    ResumeLength = 0;
    announceStart(NewMatchText, NewUnlimitedText, opponent, afterDollar(fields), true);
    closeLobbyForMatch();
}

void InvitationReplies::replay(const std::string& fields) {
    std::string position;
    const std::vector<std::string> head = split(beforeDollar(fields), 7, position);
    const int scoreA = net::fieldToInt(head[2]);
    const int scoreB = net::fieldToInt(head[3]);
    const int length = net::fieldToInt(head[4]);
    const int matchNo = net::fieldToInt(head[6]);
    if (seam.matchRunning()) return refused("Replay:", fields, "during a match");
    if (!startWanted(head[0], matchNo)) return refused("Replay:", fields, "not asked for");
    forgetExpectations();

    OpponentName = core::cutTo(head[0], NameMax);
    RoleZero = head[1] == "0";
    // The scores are swapped unless the role is "0": 3 and 5 with role "1" are stored as 5 and 3.
    ServerScores = RoleZero ? std::array<int, 2>{scoreA, scoreB} : std::array<int, 2>{scoreB, scoreA};
    ResumeLength = length;
    ResumeRuleFlag = head[5] == "Y";
    CurrentMatchNo = matchNo;
    PositionText = position;
    NewMatchLength = ResumeLength;
    const std::string answer = afterDollar(fields);
    announceStart(ResumedMatchText, ResumedUnlimitedText, OpponentName, answer,
                  !answer.empty() && answer.front() != '$');
    closeLobbyForMatch();
}

void InvitationReplies::watch(const std::string& fields) {
    std::string position;
    const std::vector<std::string> head = split(fields, 7, position);
    const int scoreA = net::fieldToInt(head[2]);
    const int scoreB = net::fieldToInt(head[3]);
    const int length = net::fieldToInt(head[4]);
    const int matchNo = net::fieldToInt(head[6]);
    if (seam.matchRunning()) return refused("Watch:", fields, "during a match");
    // m_watch is 0 when no watch was asked for, so a message carrying match number 0 is refused
    // too.
    if (m_watch == 0 || matchNo != m_watch) return refused("Watch:", fields, "not asked for");
    net::lobbyHooks().showMessage(Text(WatchNote), TransientNote);
    OpponentName = core::cutTo(head[0], NameMax);
    WatchedPlayer = core::cutTo(head[1], NameMax);
    // The scores stay in the order sent here, and the second field is a player's name where
    // Replay: has the role.
    RoleZero = false;
    ServerScores = {scoreA, scoreB};
    ResumeLength = length;
    ResumeRuleFlag = head[5] == "Y";
    CurrentMatchNo = matchNo;
    PositionText = position;
    NewMatchLength = ResumeLength;
    m_watchAnnounced = true;
}

// The board begins the watched match once the lobby has closed, with the names already in place.
void InvitationReplies::watchS(const std::string& fields) {
    // matchRunning is not asked here: Watch: has already set OpponentName, which the default check
    // takes for a match being played.
    if (!m_watchAnnounced) return refused("WatchS:", fields, "no watch announced");
    forgetExpectations();
    Watching = true;
    PositionText = fields;
    seam.setLobbyModalResult(1);
}

} // namespace lobby
