#pragma once

// The lobby: the window in which the user logs in to a game server (page 0 of Notebook1) and then
// sees the players and the matches of the server (page 1); page 2 holds the invitation and mailbox
// queues, never shown to ordinary users. It is created once and shown modally after every match; its
// modal result says what comes next (ResultMatchStarts, ResultQuit, ResultLeave).
//
// The window logs in on the main window's game connection (a lobby made without one, as in tests,
// makes its own), owns the lobby model with its lists and the presence replies, and installs its
// entry points in the network layer's lobby hooks while it lives.

#include "controls/frame.h"
#include "lobby/lobbyactions.h"

#include <QDialog>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>

class HeaderSections;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class TGFimage;
class TGListBox;
class TMailbox;
class Tclient;
class THeaderSort;
class TPub;
class TTranslate;
struct TOwnerDrawState;

namespace net {
class GameConnection;
}
namespace lobby {
class CardPage;
class CardReplies;
class LobbyLists;
class LobbyModel;
class PresenceReplies;
class RankingPage;
struct RowContext;
} // namespace lobby

// The lobby's connecting state: 1 while a login waits for the connection.
extern std::uint8_t Connecting;

class TServDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultMatchStarts = 1;
    static constexpr int ResultQuit = 2;
    static constexpr int ResultLeave = 4;

    explicit TServDlg(QWidget* parent = nullptr, net::GameConnection* connection = nullptr);
    ~TServDlg() override;

    // ---- Page 0: the login
    QStackedWidget* Notebook1 = nullptr;
    QWidget* Shape1 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QLabel* Label20 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;

    // ---- Page 1: the lobby
    TFrame* Frame3 = nullptr;
    THeaderSort* Header8 = nullptr;
    TGListBox* GListBox1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* Button24 = nullptr;
    QPushButton* Button25 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QTabWidget* TabbedNotebook1 = nullptr;
    THeaderSort* Header7 = nullptr;
    TGListBox* GListBox2 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button7 = nullptr;
    // The ranking and visit-card tabs (indexes 1 and 3, the mailbox's between them), filled by their
    // own windows' code;
    // the card tab's bottom row holds the lobby's about, web-page, ping and help buttons.
    QWidget* rankingTab = nullptr;
    QWidget* cardTab = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QWidget* panel2 = nullptr;
    TFrame* Frame1 = nullptr;
    TGFimage* GFImage1 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Image1 = nullptr;

    // ---- Page 2: the queues
    QListWidget* ListBox2 = nullptr;
    QListWidget* ListBox6 = nullptr;
    QListWidget* Listbox7 = nullptr;
    QPushButton* Button6 = nullptr;

    // ---- Outside the notebook
    QWidget* Panel7 = nullptr;
    TPub* Pub1 = nullptr;
    QWidget* Panel1 = nullptr;
    TPub* Pub2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    TTranslate* Translate1 = nullptr;

    // How long the connect, and then the login's reply, may be awaited before the lobby gives up and
    // says so on its status line.
    int connectTimeoutMs = 15000;

    // The commands that open other windows; their code fills the entries.
    lobby::LobbyActions actions;

    lobby::LobbyModel& model() { return *m_model; }
    lobby::LobbyLists& lists() { return *m_lists; }
    lobby::PresenceReplies& replies() { return *m_replies; }
    net::GameConnection& Sockets1() { return *m_connection; }
    // The ranking tab and the visit-card tab of TabbedNotebook1.
    lobby::RankingPage& ranking() { return *m_ranking; }
    lobby::CardPage& cardPage() { return *m_cardPage; }
    TMailbox& mailbox() { return *m_mailbox; }

    // ---- Commands
    void FormCreate();
    // Before each modal showing: the lists of a closed connection emptied, the layout updated.
    void PrepareShow();
    void UpdateLobbyLayout();
    void Button1Click();
    void Button2Click();
    // The login was accepted: the lobby page and the requests that fill it.
    void ButtonClick();
    void Button11Click();
    void CheckBox5Click();
    void Button3Click();
    void Button7Click();
    void Button9Click();
    void Apperu1Click();
    void DialogueClick();
    void Image1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void FormActivate();
    // Whether the window may close: a logged-in user is asked first, and leaves the server on yes.
    bool FormCloseQuery();
    // The connection ended while logged in: the model emptied and the login page shown again.
    void BackToLoginPage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buildLoginPage(QWidget* page);
    void buildLobbyPage(QWidget* page);
    void buildQueuePage(QWidget* page);
    void buildCardTabButtons(QWidget* tab);
    void connectCommands();
    // The selected player row's client, or nullptr on none and on the placeholder.
    const Tclient* selectedPlayer() const;
    // Opens the site's page for the language (French, English, Spanish); nothing for another language.
    void openSitePage(const char* french, const char* english, const char* spanish);
    using RowPainter = void (*)(TGListBox&, int, const QRect&, const TOwnerDrawState&, const HeaderSections&,
                                const lobby::RowContext&);
    TGListBox* paintedList(QWidget* parent, const char* name, QRect geometry, THeaderSort& header,
                           RowPainter painter);
    void installHooks();
    void installMailbox();
    void connectionFailed(const std::string& why);
    void setLoginFieldsEnabled(bool enabled);
    void placeWindow(int width, int height);

    std::unique_ptr<lobby::LobbyModel> m_model;
    std::unique_ptr<lobby::LobbyLists> m_lists;
    std::unique_ptr<lobby::PresenceReplies> m_replies;
    std::unique_ptr<net::GameConnection> m_ownConnection;
    net::GameConnection* m_connection = nullptr;
    lobby::RankingPage* m_ranking = nullptr;
    lobby::CardPage* m_cardPage = nullptr;
    std::unique_ptr<lobby::CardReplies> m_cards;
    std::unique_ptr<TMailbox> m_mailbox;
    QTimer* m_connectTimer = nullptr;
};

// The program's lobby (nullptr before the start-up made it and after it ended).
extern TServDlg* ServDlg;

// The start-up's factory of the lobby.
QWidget* CreateServDlg();
