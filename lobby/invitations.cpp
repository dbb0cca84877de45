/*
 * Runs the invitation dialog for both directions. The lobby's invite and resume commands fill its
 * sending page, while a one-second timer presents the first queued incoming invitation and sends
 * the user's answer once the modal loop has ended. Both paths give way while InvDlg is set, so the
 * dialogs do not stack. A resume request travels through ResumeRequest: Button25Click sets it, and
 * chooseInvitee and Button24Click read and clear it. The seam holds the replaceable calls to other
 * windows.
 */
#include "lobby/invitations.h"

#include "lobby/elodlg.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "lobby/invdlg.h"
#include "lobby/invitationlines.h"
#include "lobby/lobbymodel.h"
#include "lobby/presence.h"
#include "lobby/servdlg.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/cp1252.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <memory>

namespace lobby {

namespace {

constexpr int PresentIntervalMs = 1000;
constexpr int OpponentAbsentText = 126;
constexpr int RefusedSuffix = 127;
constexpr int AcceptedSuffix = 128;
constexpr int UnfinishedWithPlayerText = 129;
constexpr int ResumeProposedText = 131;
constexpr int MatchWith = 275;
constexpr int PointsWord = 84;
constexpr int UnlimitedWord = 296;
constexpr int UnlimitedProposedText = 297;
constexpr int UnfinishedNotKnownText = 313;
constexpr std::uint16_t OneButton = 4;
constexpr std::uint16_t TransientNote = 0;

LobbyInvitations* installed = nullptr;

QString ui(const std::string& text) {
    return platform::toUi(text);
}
std::string after(const std::string& text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}
// A placeholder line among the unfinished matches means that the list has not arrived yet.
bool unfinishedStillLoading(const LobbyModel& model) {
    for (const ModelList::Line& line : model.UnfinishedMatchLines.lines())
        if (isPlaceholder(line.text)) return true;
    return false;
}
// Finds the line by its text, since the queue may have changed while the modal dialog was open; a
// line already gone is no error. The selection is then kept in range: index 2 with two lines left
// goes to 0, and an empty queue gives -1.
void removeLine(InvitationQueue& queue, const std::string& line) {
    const int at = queue.Lines.IndexOf(line);
    if (at >= 0) queue.Lines.Delete(at);
    if (queue.ItemIndex >= queue.Lines.Count()) queue.ItemIndex = queue.Lines.empty() ? -1 : 0;
}

// Only the rating calculator is connected here; the users of the other entries test them before
// calling.
LobbyInvitationSeam defaultSeam() {
    LobbyInvitationSeam seam;
    seam.fillEloDialog = FillEloDialog;
    return seam;
}

} // namespace

// The seam is built on first use and handed out by reference, so an entry assigned by a caller
// stays in force until resetInvitationSeam.
LobbyInvitationSeam& invitationSeam() {
    static LobbyInvitationSeam seam = defaultSeam();
    return seam;
}

void resetInvitationSeam() {
    invitationSeam() = defaultSeam();
}

// The lobby is the QObject parent and deletes this object with itself, so the callbacks below may
// hold references to both.
LobbyInvitations::LobbyInvitations(TServDlg& lobby)
    : QObject(&lobby), m_lobby(lobby), m_replies(lobby.model()) {
    setObjectName(QStringLiteral("Invitations"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(PresentIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &LobbyInvitations::Timer1Timer);
    Timer1->start();
    // The lobby's invite and resume commands (its buttons and menu item) come here.
    lobby.actions.invitePlayer = [this](const std::string&) { Button24Click(); };
    lobby.actions.resumeMatch = [this] { Button25Click(); };
    // Going through click() makes a double click obey the button: nothing happens while it is
    // disabled.
    lobby.GListBox1->OnDblClick = [&lobby](TGListBox&) { lobby.Button24->click(); };
    lobby.installEventFilter(this);
    // One entry empties the inviter's cached summary, for the dialog and for the replies alike.
    m_replies.seam.clearInvitationSummary = [] {
        // The seam is looked up at each call, so an entry assigned after construction is used too.
        if (invitationSeam().clearInvitationSummary) invitationSeam().clearInvitationSummary();
    };
    installed = this;
}

// Each showing of the lobby starts afresh: what an earlier session asked for starts nothing now.
bool LobbyInvitations::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_lobby && event->type() == QEvent::Show) m_replies.forgetExpectations();
    return QObject::eventFilter(watched, event);
}

LobbyInvitations::~LobbyInvitations() {
    // A later object may have taken the place, and its pointer must survive the end of this one.
    if (installed == this) installed = nullptr;
}

LobbyInvitations* lobbyInvitations() {
    return installed;
}

// The caller takes the dialog into a unique_ptr; deleting it also detaches it from its Qt parent,
// so it is not freed twice. The callbacks made here read the lobby at the moment of the call,
// whereas the three seam entries are copied and stay as they were when the dialog was created.
TInvDlg* LobbyInvitations::newDialog() {
    InvitationContext context;
    context.model = &m_lobby.model();
    context.loginName = [this] { return platform::fromUi(m_lobby.Edit1->text()); };
    context.privateNames = [this] { return m_lobby.replies().seam.privateNames(); };
    context.cardCommandFree = [this] { return m_lobby.Button9->isEnabled(); };
    const LobbyInvitationSeam& seam = invitationSeam();
    context.cardRequestStarting = seam.cardRequestStarting;
    context.fillEloDialog = seam.fillEloDialog;
    context.clearInvitationSummary = seam.clearInvitationSummary;
    return new TInvDlg(std::move(context), &m_lobby);
}

// Takes the invitee from the resume request if there is one, else from the selected row. Nothing
// returned means that no dialog is to open.
std::optional<std::string> LobbyInvitations::chooseInvitee() {
    TGListBox& players = *m_lobby.GListBox1;
    if (ResumeRequest.empty()) {
        const int row = players.ItemIndex();
        if (row < 0 || row >= players.Count() || isPlaceholder(players.Item(row))) return std::nullopt;
        return players.Item(row);
    }
    // From "12: Paul > 3 à 5 [7]" this takes "Paul > 3 à 5 [7]" and then "Paul", the text up to
    // the first blank.
    const std::string rest = TrimBlanks(after(ResumeRequest, ':'));
    const std::string name = TrimBlanks(rest.substr(0, rest.find(' ')));
    if (const int row = IndexOfPlayerRow(players, name); row >= 0) {
        players.setItemIndex(row);
        return players.Item(row);
    }
    // A request holding "[-" goes on although its opponent is not in the player list.
    if (ResumeRequest.find("[-") != std::string::npos) return unfinishedOpponent(ResumeRequest);
    net::lobbyHooks().showMessage(Text(OpponentAbsentText), OneButton);
    // Left standing, the request would be taken up by the next invite command in place of the
    // selected row.
    ResumeRequest.clear();
    return std::nullopt;
}

void LobbyInvitations::Button24Click() {
    // A pending resume request passes even when the button is disabled, because it brings its own
    // opponent.
    if (!m_lobby.Button24->isEnabled() && ResumeRequest.empty()) return;
    if (InvDlg) return; // one invitation dialog at a time
    const std::optional<std::string> chosen = chooseInvitee();
    if (!chosen) return;
    const std::string invitee = TrimBlanks(*chosen);
    LobbyModel& model = m_lobby.model();
    // Against the computer player the choices below are disabled from the unfinished matches, so
    // the list must be complete before the dialog opens.
    if (isComputerPlayer(invitee) && unfinishedStillLoading(model)) {
        net::lobbyHooks().showMessage(Text(UnfinishedNotKnownText), TransientNote);
        return;
    }

    std::unique_ptr<TInvDlg> dialog(newDialog());
    dialog->Label15->setText(ui(invitee));
    dialog->GroupBox4->setTitle(ui(Text(MatchWith) + invitee));
    dialog->GroupBox5->setTitle(dialog->GroupBox4->title());
    dialog->Label8->setText(ui(invitee + Text(RefusedSuffix)));
    dialog->Label9->setText(ui(invitee + Text(AcceptedSuffix)));
    dialog->ComboBox1->clear();
    dialog->SpinEdit1->setValue(Settings.Net.DefaultMatch);
    dialog->RadioButton2->setChecked(true);

    const std::vector<std::string> unfinished = unfinishedMatchesWith(model, invitee);
    // The entries go into the emptied box in the order of the vector, which lets the index found
    // below serve for both.
    for (const std::string& line : unfinished)
        dialog->ComboBox1->addItem(ui(line));
    if (!unfinished.empty()) {
        dialog->RadioButton1->setEnabled(true);
        dialog->ComboBox1->setEnabled(true);
        dialog->ComboBox1->setCurrentIndex(0);
        dialog->RadioButton1->setChecked(true);
        if (!ResumeRequest.empty()) {
            // The prefix keeps its colon, so that "12:" does not select match 123.
            const std::string prefix = ResumeRequest.substr(0, ResumeRequest.find(':') + 1);
            for (int i = 0; i < static_cast<int>(unfinished.size()); ++i)
                if (unfinished[static_cast<std::size_t>(i)].starts_with(prefix)) {
                    dialog->ComboBox1->setCurrentIndex(i);
                    break;
                }
        } else {
            net::lobbyHooks().showMessage(Text(UnfinishedWithPlayerText), OneButton);
        }
    }
    // At most one unfinished match of each kind against the computer player.
    if (isComputerPlayer(invitee)) {
        // An unfinished line with "9999" closes the unlimited choice, RadioButton3; one with "[7]"
        // closes RadioButton2, the choice by points.
        for (const ModelList::Line& line : model.UnfinishedMatchLines.lines())
            if (line.text.find(ComputerOpponentName) != std::string::npos)
                (line.text.find("9999") != std::string::npos ? dialog->RadioButton3 : dialog->RadioButton2)
                    ->setEnabled(false);
    }

    // The request has done its work and is cleared before the modal loop, so that the next
    // invitation starts from the selected row again.
    ResumeRequest.clear();
    dialog->showPage(TInvDlg::PageSend);
    dialog->CounterProposal = false;
    const int result = dialog->exec();
    // The length is remembered however the dialog ended, so it must be read before the dialog is
    // freed.
    Settings.Net.DefaultMatch = dialog->SpinEdit1->value();
    // Timer1Timer returns at once while a dialog is open, so this one has to go first. After a
    // crossing the waiting invitation then appears without a wait for the next tick.
    dialog.reset();
    if (result == TInvDlg::ResultCrossing) Timer1Timer();
}

void LobbyInvitations::Button25Click() {
    const LobbyInvitationSeam& seam = invitationSeam();
    if (!seam.chooseUnfinishedMatch) return;
    const int row = m_lobby.GListBox1->ItemIndex();
    // With no row selected the chooser receives an empty name.
    const std::string player =
        row >= 0 && row < m_lobby.GListBox1->Count() ? m_lobby.GListBox1->Item(row) : std::string();
    const std::optional<std::string> chosen = seam.chooseUnfinishedMatch(m_lobby.model(), player);
    if (!chosen) return;
    // Stored before the call, because Button24Click and chooseInvitee read the request from the
    // member.
    ResumeRequest = *chosen;
    Button24Click();
}

void LobbyInvitations::Timer1Timer() {
    LobbyModel& model = m_lobby.model();
    InvitationQueue& incoming = model.IncomingInvitations;
    // Returning here loses nothing: the invitation stays queued and a later tick tries again.
    if (!m_lobby.isVisible() || InvDlg || incoming.Lines.empty()) return;
    // Never over another box (the notice of a match that begins, a question), nor once a match starts.
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != &m_lobby) || !OpponentName.empty()) return;

    std::unique_ptr<TInvDlg> dialog(newDialog());
    // A copy, not a reference: events go on running during exec and may change the queue, and
    // removeLine needs the original text afterwards.
    const std::string line = incoming.Lines.Strings(0);
    const ReceivedInvitation invitation = parseReceivedInvitation(line);
    dialog->Memo2->setPlainText(ui(invitation.Message));
    dialog->Label4->setText(ui(invitation.Inviter));
    if (invitation.Resume) {
        // The scores are exchanged for the invited player, so that 3 and 5 in the inviter's text
        // are read as 5 and 3.
        dialog->Label10->setText(ui(scoreSentence(invitation.ScoreText, true)));
        dialog->Label11->setText(ui(Text(ResumeProposedText)));
    } else if (invitation.Points == "9999") {
        dialog->Label11->setText(ui(Text(UnlimitedProposedText)));
        dialog->Label10->setText(ui(Text(UnlimitedWord)));
    } else {
        dialog->Label10->setText(ui(Text(PointsWord) + " " + invitation.Points));
    }
    dialog->showPage(TInvDlg::PageReceived);
    dialog->SpinEdit1->setValue(Settings.Net.DefaultMatch);
    dialog->Memo3->setFocus();
    if (const LobbyInvitationSeam& seam = invitationSeam(); seam.showInvitationSummary)
        seam.showInvitationSummary(*dialog);

    const int result = dialog->exec();
    // The text of Memo3 accompanies an acceptance and a refusal alike. A result that is neither
    // sends nothing and removes nothing here.
    const std::string answer = platform::fromUi(dialog->Memo3->toPlainText());
    if (result == TInvDlg::ResultAccept) {
        Settings.Net.DefaultMatch = dialog->SpinEdit1->value();
        removeLine(incoming, line);
        if (invitation.Resume) {
            int no = 0;
            // The expected match is recorded before the command goes out, so that the reply finds
            // it; the same order holds for a new match below.
            if (core::parseInt(invitation.ResumeReference, no)) m_replies.expectResume(no);
            SendCommand("@Replay:" + invitation.ResumeReference + "$" + answer);
        } else {
            m_replies.expectMatchWith(invitation.Inviter);
            SendInvitationAccept(invitation.AnswerName, invitation.AnswerPoints, answer);
        }
    } else if (result == TInvDlg::ResultRefuse) {
        removeLine(incoming, line);
        // A resumed match is refused by its number, as in "@Refuse:Paul:#12$no", a new one by the
        // name and points taken from the invitation.
        if (invitation.Resume)
            SendCommand("@Refuse:" + invitation.Inviter + ":#" + invitation.ResumeReference + "$" + answer);
        else
            SendInvitationRefusal(invitation.AnswerName, invitation.AnswerPoints, answer);
    }
}

} // namespace lobby
