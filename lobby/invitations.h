#pragma once

// The lobby's side of invitations: inviting the selected player or resuming an unfinished match
// through the invitation dialog, the one-second tick that presents the first received invitation,
// and the acceptance or refusal sent once that dialog has closed. It belongs to the lobby window,
// which creates it once; it wires itself to the lobby's invite and resume commands and owns the
// invitation and match-start replies.

#include "lobby/invitereplies.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QTimer;
class TInvDlg;
class TServDlg;

namespace lobby {

class LobbyModel;

// What the invitations ask of windows that are not always there. One for the program, kept across the
// lobby's lives; the program's start-up fills it. Empty entries do nothing.
struct LobbyInvitationSeam {
    // The unfinished-matches dialog over the model's lines, the first line naming the selected player
    // selected: the line chosen, or nothing when it was closed without a choice.
    std::function<std::optional<std::string>(LobbyModel& model, const std::string& selectedPlayer)>
        chooseUnfinishedMatch;
    // The rating calculator filled for a match of that length against that player.
    std::function<void(int experience, int length, double rating)> fillEloDialog;
    // A card request is about to be sent from the dialog: the lobby's card time reads "????".
    std::function<void()> cardRequestStarting;
    // The cached summary of the inviter emptied (when an invitation arrives, and before the dialog
    // asks for it again).
    std::function<void()> clearInvitationSummary;
    // The player panel of a dialog presenting a received invitation filled from the cached summary,
    // when the summary has already come.
    std::function<void(TInvDlg& dialog)> showInvitationSummary;
};
LobbyInvitationSeam& invitationSeam();
void resetInvitationSeam();

class LobbyInvitations : public QObject {
    Q_OBJECT
public:
    explicit LobbyInvitations(TServDlg& lobby);
    ~LobbyInvitations() override;

    InvitationReplies& replies() { return m_replies; }

    // The unfinished-match line chosen in the resume dialog, empty otherwise.
    std::string ResumeRequest;
    QTimer* Timer1 = nullptr;

    // ---- The lobby's commands
    void Button24Click();
    void Button25Click();
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TInvDlg* newDialog();
    // The invitee of an invitation: the selected player, or the opponent of ResumeRequest.
    std::optional<std::string> chooseInvitee();

    TServDlg& m_lobby;
    InvitationReplies m_replies;
};

// The lobby's invitations, or nullptr while there is no lobby.
LobbyInvitations* lobbyInvitations();

} // namespace lobby
