// The lobby's commands beyond the login: its buttons, the card tab's row of buttons, the close
// question and the reactivation. Commands that open other windows go through `actions`.

#include "lobby/servdlg.h"

#include "board/aboutdlg.h"
#include "board/mainform.h"
#include "board/matchreplies.h"
#include "controls/glistbox.h"
#include "lobby/chatdlg.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbylists.h"
#include "lobby/lobbytext.h"
#include "lobby/modellist.h"
#include "lobby/openlobby.h"
#include "lobby/tclient.h"
#include "net/clock.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using foundation::makeChild;

namespace {

// Button clicks and menu actions are bound to handlers that read the selected row of one of the
// two lists, skip placeholder rows, and then either send a request or call an entry of actions.
// Those entries may be unset, so each is tested before its call. Closing runs through closeEvent,
// which asks FormCloseQuery; a confirmed leave ends the connection and sets the dialog's result.
// Connected, OpponentName, Language and Settings are shared with the rest of the program, and the
// handlers act on their values at the moment of the click.
constexpr int LeaveQuestionText = 133;
constexpr int DefaultRating = 1500;
constexpr int ChatPlayersTab = 1;
constexpr int ChatTabUnchanged = -1;

// The caption is read as UTF-8, an ampersand in it marks the shortcut letter, and the geometry is
// in the parent's coordinates.
QPushButton* tabButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* b = makeChild<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(caption));
    b->setGeometry(geometry);
    return b;
}

} // namespace

// The buttons are 66 wide and start every 70 pixels, which leaves gaps of 4; the last runs from
// 282 to 348. A wider caption or a sixth button means moving the whole row.
void TServDlg::buildCardTabButtons(QWidget* tab) {
    constexpr int Top = 330;
    BitBtn7 = tabButton(tab, "BitBtn7", "&Ping", QRect(2, Top, 66, 25));
    platform::setHint(BitBtn7, QString::fromUtf8("Temps de réponse du serveur"));
    BitBtn4 = tabButton(tab, "BitBtn4", "&Site", QRect(72, Top, 66, 25));
    platform::setHint(BitBtn4, QString::fromUtf8("Le site du jeu"));
    BitBtn8 = tabButton(tab, "BitBtn8", "&Hors ligne", QRect(142, Top, 66, 25));
    platform::setHint(BitBtn8, QString::fromUtf8("Le jeu hors ligne"));
    BitBtn3 = tabButton(tab, "BitBtn3", "A &propos", QRect(212, Top, 66, 25));
    BitBtn9 = tabButton(tab, "BitBtn9", "Aid&e", QRect(282, Top, 66, 25));
    platform::setHint(BitBtn9, QString::fromUtf8("Ecran d'accueil"));
}

// Run this once, after the pages and both popup menus are built: the widgets are dereferenced
// here, PopupMenu1 must already hold one action and PopupMenu2 two. A second run would make each
// click act twice.
void TServDlg::connectCommands() {
    connect(Button4, &QPushButton::clicked, this, &TServDlg::BitBtn9Click);
    connect(Button24, &QPushButton::clicked, this, [this] {
        // A non-null client also proves that the row index is valid and not the placeholder, so
        // the row's text can be read without another test.
        if (const Tclient* client = selectedPlayer(); client && Button24->isEnabled() && actions.invitePlayer)
            actions.invitePlayer(GListBox1->Item(GListBox1->ItemIndex()));
    });
    // The menu entry clicks the button instead of calling the action itself, so it does nothing
    // while Button24 is disabled.
    connect(PopupMenu1->actions().at(0), &QAction::triggered, Button24, &QPushButton::click);
    connect(Button25, &QPushButton::clicked, this, [this] {
        if (actions.resumeMatch) actions.resumeMatch();
    });
    connect(Button3, &QPushButton::clicked, this, &TServDlg::Button3Click);
    connect(Button9, &QPushButton::clicked, this, &TServDlg::Button9Click);
    connect(Button5, &QPushButton::clicked, this, &TServDlg::Apperu1Click);
    connect(PopupMenu2->actions().at(1), &QAction::triggered, this, &TServDlg::Apperu1Click);
    connect(Button7, &QPushButton::clicked, this, &TServDlg::Button7Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TServDlg::DialogueClick);
    connect(BitBtn10, &QPushButton::clicked, this, &TServDlg::BitBtn10Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TServDlg::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TServDlg::BitBtn4Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TServDlg::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TServDlg::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TServDlg::BitBtn9Click);
    // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
    Image1->installEventFilter(this);
    // A press of any button selects the row under the mouse, so that the context menu acts on it.
    for (TGListBox* list : {GListBox1, GListBox2})
        list->OnMouseDown = [this](TGListBox& control, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            const int row = control.ItemAtPos(QPoint(x, y), true);
            // A press outside the rows keeps the selection, and a press on the row already
            // selected skips the layout update.
            if (row >= 0 && row != control.ItemIndex()) {
                control.setItemIndex(row);
                UpdateLobbyLayout();
            }
        };
}

// The cast is unchecked, so every row of GListBox1 other than the placeholder must carry a Tclient
// or null as its object. The pointer is borrowed from the list: use it at once and don't keep it.
const Tclient* TServDlg::selectedPlayer() const {
    const int row = GListBox1->ItemIndex();
    if (row < 0 || lobby::isPlaceholder(GListBox1->Item(row))) return nullptr;
    return static_cast<const Tclient*>(GListBox1->Object(row));
}

// The opponent is the selected player, or a newcomer's 1500 and no experience.
void TServDlg::Button3Click() {
    const Tclient* client = selectedPlayer();
    const double rating = client ? client->Elo : DefaultRating;
    const int experience = client ? client->Experience : 0;
    // With no player selected the call receives 0, the default match setting and 1500.
    if (actions.fillEloDialog) actions.fillEloDialog(experience, Settings.Net.DefaultMatch, rating);
}

void TServDlg::Button7Click() {
    m_lists->sortCurrentMatches();
}

void TServDlg::Button9Click() {
    if (!selectedPlayer()) return;
    // Disabled before the request goes out, so that further clicks can't send more while it stays
    // disabled.
    Button9->setEnabled(false);
    RequestPlayerCard(GListBox1->Item(GListBox1->ItemIndex()));
}

void TServDlg::Apperu1Click() {
    const int row = GListBox2->ItemIndex();
    if (row < 0 || lobby::isPlaceholder(GListBox2->Item(row))) return;
    // The preview is opened even when showMatchPreview is unset; it is dereferenced only if both
    // tests pass.
    if (const auto preview = OpenMatchPreview(GListBox2->Item(row)); preview && actions.showMatchPreview)
        actions.showMatchPreview(*preview);
}

void TServDlg::DialogueClick() {
    ShowChatDlg(ChatPlayersTab);
}

void TServDlg::Image1Click() {
    ShowChatDlg(ChatTabUnchanged);
}

void TServDlg::BitBtn3Click() {
    TVornAbout about(this);
    about.exec();
}

void TServDlg::BitBtn4Click() {
    if (!WebSiteUrl.empty()) OpenUrlConfirmed(WebSiteUrl);
}

// A ping to oneself through the server; its reply shows the round trip and enables the commands again.
void TServDlg::BitBtn7Click() {
    BitBtn7->setEnabled(false);
    board::SendServerPing();
}

void TServDlg::openSitePage(const char* french, const char* english, const char* spanish) {
    // The page paths begin with a slash and are appended as they are: for the FAQ, Language 2
    // gives WebSiteUrl followed by /link/faq_us.html.
    const char* page = Language == 1 ? french : Language == 2 ? english : Language == 3 ? spanish : nullptr;
    if (page) OpenUrlConfirmed(WebSiteUrl + page);
}

void TServDlg::BitBtn8Click() {
    openSitePage("/link/Quorvali.html", "/link/Quorvali_us.html", "/link/Quorvali_sp.html");
}

void TServDlg::BitBtn10Click() {
    openSitePage("/link/faq.html", "/link/faq_us.html", "/link/faq_sp.html");
}

void TServDlg::BitBtn9Click() {
    if (actions.showWelcomeScreen) actions.showWelcomeScreen();
}

void TServDlg::FormActivate() {
    // This runs each time the window becomes active, so the stale flag keeps mere switching
    // between windows from sending a request every time.
    if (!UnfinishedStale || !Connected || !isVisible()) return;
    RequestUnfinishedMatches([] {});
}

// Closing needs no question when there is no connection or when an opponent is set; in both cases
// the result is left untouched. Otherwise only the answer 1 leaves the server, and any other keeps
// the window open.
bool TServDlg::FormCloseQuery() {
    if (!Connected || !OpponentName.empty()) return true;
    if (net::lobbyHooks().showMessage(Text(LeaveQuestionText), 3) != 1) return false;
    m_connection->leaveServer();
    OpponentName.clear();
    // Cleared before done, so that another close query from here on returns true without asking
    // again.
    Connected = false;
    Settings.Display.Xserv = x();
    Settings.Display.Yserv = y();
    done(ResultLeave);
    return true;
}

void TServDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends ActivationChange on losing the focus as well as on gaining it; isActiveWindow keeps
    // only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Qt reports the second press of a double click as MouseButtonDblClick, so both types are accepted
// and no quick press is lost. Returning true consumes the event before the label sees it.
bool TServDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// After a confirmed leave, done has already hidden the window, so the visibility test skips a
// second done. A plain close passes on the current result, normally 0, which matches none of the
// Result constants.
void TServDlg::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The window closes with the result it holds (none unless the close question left the server).
    if (isVisible()) done(result());
    event->accept();
}
