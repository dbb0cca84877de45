#pragma once

// The invitation dialog: the user invites a player (page 0), answers an invitation received (page 1),
// waits for the answer to his own (page 2) and learns how it ended (pages 3 cancelled, 4 refused,
// 5 accepted). The lobby creates it for one invitation, fills it, shows it modally and frees it; while
// it is open `InvDlg` points at it, so that the server's replies can turn its pages. The dialog sends
// the invitation, its cancellation and the counter-proposal itself; the lobby sends the acceptance or
// the refusal after it has closed.

#include "lobby/lobbytext.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class TTranslate;

namespace lobby {

struct CardFields;
class LobbyModel;

// What the dialog needs of the lobby and of the windows around it. The entries left empty do nothing
// (the player card, the rating calculator and the summary of the other player are not always there).
struct InvitationContext {
    LobbyModel* model = nullptr;
    std::function<std::string()> loginName;
    std::function<PrivateNames()> privateNames;
    // The lobby's card command is free (no card request waits for its reply).
    std::function<bool()> cardCommandFree;
    // A card request is about to be sent: the lobby's card time reads "????".
    std::function<void()> cardRequestStarting;
    // The rating calculator filled for a match of that length against that player.
    std::function<void(int experience, int length, double rating)> fillEloDialog;
    // The cached summary of the inviter emptied, before "@GetInfo2:" asks for it again.
    std::function<void()> clearInvitationSummary;
};

// A player's rating and experience as the all-players list knows them (1500 and 0 for a stranger).
struct PlayerRating {
    double Elo = 1500.0;
    int Experience = 0;
};

} // namespace lobby

class TInvDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultAccept = 1;
    static constexpr int ResultClosed = 2;
    static constexpr int ResultRefuse = 3;
    static constexpr int ResultCrossing = 4;

    static constexpr int PageSend = 0;
    static constexpr int PageReceived = 1;
    static constexpr int PageWaiting = 2;
    static constexpr int PageCancelled = 3;
    static constexpr int PageRefused = 4;
    static constexpr int PageAccepted = 5;

    static constexpr int MessageMax = 150;
    static constexpr int MaxPoints = 21;

    explicit TInvDlg(lobby::InvitationContext context, QWidget* parent = nullptr);
    ~TInvDlg() override;

    // ---- Page 0: the invitation sent
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label15 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label5 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* R2 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button10 = nullptr;

    // ---- Page 1: the invitation received
    QWidget* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label10 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QLabel* R1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button11 = nullptr;
    // The inviter's panel, filled from the server's summary: his name, login, two free texts, the
    // further field, rating and experience, matches, last connection, flag and marks.
    QWidget* Panel7 = nullptr;
    QLabel* Label17 = nullptr; // name
    QLabel* Label20 = nullptr; // login
    QLabel* Label18 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label25 = nullptr; // rating / experience
    QLabel* Label28 = nullptr; // match counts
    QLabel* Label23 = nullptr; // last connection
    QLabel* Image3 = nullptr;  // flag
    QLabel* Image6 = nullptr;  // member
    QLabel* Image2 = nullptr;  // man
    QLabel* Image1 = nullptr;  // woman

    // ---- Page 2: waiting for the answer
    QWidget* Panel3 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* Button6 = nullptr;

    // ---- Pages 3 to 5: the outcome
    QWidget* Panel4 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Button7 = nullptr;
    QWidget* Panel5 = nullptr;
    QLabel* Label8 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QPushButton* Button8 = nullptr;
    QWidget* Panel6 = nullptr;
    QLabel* Label9 = nullptr;
    QPlainTextEdit* Memo5 = nullptr;
    QPushButton* Button2 = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    TTranslate* Translate1 = nullptr;

    // Set when the user turned a received invitation into a counter-proposal.
    bool CounterProposal = false;

    int page() const;
    void showPage(int page);

    // ---- Handlers
    void FormCreate();
    void FormShow();
    void Notebook1PageChanged();
    void Button4Click();
    void Button6Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Timer1Timer();
    void Timer2Timer();
    // The other player's card asked for (a right click on pages 0 and 1).
    void ShowPlayerCard();
    // A click on the player panel while it is still empty asks the server again.
    void Panel7Click();
    void ShowCountryFlag(const std::string& Code);
    // The player panel filled from the inviter's short card and his summary text.
    void fillPlayerPanel(const lobby::CardFields& card, const std::string& summary);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc and the close box close the dialog without an answer.
    void reject() override;

private:
    void buildSendPage();
    void buildReceivedPage();
    void buildWaitingPage();
    void buildOutcomePages();
    // The unfinished matches with `name` put into ComboBox1, resume proposed first when there are any.
    void fillResumeChoices(const std::string& name);
    lobby::PlayerRating ratingOf(const std::string& name) const;
    bool blocked(const std::string& name) const;

    lobby::InvitationContext m_context;
    bool m_activated = false;
};

// The open invitation dialog, or nullptr.
extern TInvDlg* InvDlg;
