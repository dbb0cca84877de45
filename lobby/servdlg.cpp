/*
 * Builds and drives the lobby window, a stack of a login page, a lobby page and a page of queues.
 * Button1Click waits for the connection and sends the login; once it is accepted, a hook calls
 * ButtonClick, which sends the first requests. Replies come in through the hooks and through
 * callbacks set on the reply and list objects, and the two painted lists are filled from the
 * model. UpdateLobbyLayout brings page, size and buttons in line with Connected and the selected
 * rows, so handlers call it after changing either. Connected and Connecting are globals, and the
 * order in which they change matters.
 */
#include "lobby/servdlg.h"

#include "board/mainform.h"
#include "controls/gfimage.h"
#include "controls/glistbox.h"
#include "lobby/chatdlg.h"
#include "controls/headersort.h"
#include "controls/pub.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/boardwindow.h"
#include "foundation/messagedlg.h"
#include "foundation/texts.h"
#include "foundation/translate.h"
#include "lobby/cardpage.h"
#include "lobby/cardreplies.h"
#include "lobby/invitations.h"
#include "lobby/listrows.h"
#include "lobby/elodlg.h"
#include "lobby/lobbylists.h"
#include "lobby/lobbymodel.h"
#include "lobby/loginfields.h"
#include "lobby/mailbox.h"
#include "lobby/modellist.h"
#include "lobby/netstart.h"
#include "lobby/openlobby.h"
#include "lobby/operatorcommands.h"
#include "lobby/operatorreplies.h"
#include "lobby/prefdlg.h"
#include "lobby/playercommands.h"
#include "lobby/presence.h"
#include "lobby/viewdlg.h"
#include "lobby/welcome.h"
#include "lobby/pubdlg.h"
#include "lobby/rankingpage.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/requests.h"
#include "net/trace.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"
#include "platform/pump.h"
#include "platform/screen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <iostream>

using foundation::makeChild;

TServDlg* ServDlg = nullptr;
// Nonzero from the start of a connect attempt until it succeeds, fails or is cancelled.
// Button1Click waits while it is set, so clearing it is how another handler ends that wait.
std::uint8_t Connecting = 0;

namespace {

constexpr int LoginPageWidth = 321;
constexpr int LoginPageHeight = 193;
constexpr int LargeWidth = 695;
constexpr int LargeHeight = 535;
constexpr int SmallWidth = 640;
constexpr int SmallHeight = 480;
constexpr int ConnectedText = 293;
constexpr int CaptionText = 121;
// The escape is the cp1252 byte for "é", since this text passes through platform::toUi. The
// captions in the code below are UTF-8 and take another way.
constexpr const char* NoAnswer = "Le serveur ne r\xE9pond pas";

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint,
                    QRect geometry) {
    auto* b = makeChild<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(caption));
    if (*hint) platform::setHint(b, QString::fromUtf8(hint));
    b->setGeometry(geometry);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, const char* hint,
                    QRect geometry) {
    auto* c = makeChild<QCheckBox>(parent, name);
    c->setText(QString::fromUtf8(caption));
    if (*hint) platform::setHint(c, QString::fromUtf8(hint));
    c->setGeometry(geometry);
    return c;
}

void addSections(THeaderSort* header, std::initializer_list<std::pair<const char*, int>> sections) {
    for (const auto& [text, width] : sections)
        header->SetSectionWidth(header->Add(platform::fromUi(QString::fromUtf8(text))), width);
}

lobby::RowContext rowContext(TServDlg& dialog) {
    // Put together again for each row drawn, so an edited login name or changed private names show
    // at the next repaint. Without PrefDlg the names keep their default.
    lobby::RowContext context;
    context.model = &dialog.model();
    context.login = platform::fromUi(dialog.Edit1->text());
    if (PrefDlg) context.names = PrefDlg->names();
    return context;
}

} // namespace

// The parts build on one another: the lists on the model, the replies on the lists. A connection
// passed in stays the caller's; without one the dialog makes and owns its own, and m_connection
// points at whichever is in use.
TServDlg::TServDlg(QWidget* parent, net::GameConnection* connection)
    : QDialog(parent), m_model(std::make_unique<lobby::LobbyModel>()),
      m_lists(std::make_unique<lobby::LobbyLists>(*m_model)),
      m_replies(std::make_unique<lobby::PresenceReplies>(*m_lists)),
      m_ownConnection(connection ? nullptr : std::make_unique<net::GameConnection>()),
      m_connection(connection ? connection : m_ownConnection.get()) {
    setObjectName(QStringLiteral("ServDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Brevalune"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    Panel7 = makeChild<QWidget>(this, "Panel7");
    Pub1 = makeChild<TPub>(Panel7, "Pub1");
    Panel1 = makeChild<QWidget>(this, "Panel1");
    Pub2 = makeChild<TPub>(Panel1, "Pub2");
    // The tickers stay hidden until UpdateLobbyLayout finds the large window, which alone has room
    // for them.
    Panel7->hide();
    Panel1->hide();

    Notebook1 = makeChild<QStackedWidget>(this, "Notebook1");
    auto* login = new QWidget;
    auto* lobbyPage = new QWidget;
    auto* queues = new QWidget;
    // The order of these calls fixes the page numbers used elsewhere: 0 for login, 1 for the
    // lobby, 2 for the queues.
    Notebook1->addWidget(login);
    Notebook1->addWidget(lobbyPage);
    Notebook1->addWidget(queues);
    // The order counts: the lobby page hands Edit1 and Edit2 to the ranking and card pages, and
    // the mailbox needs the lobby's tabs and Listbox7 of the queue page.
    buildLoginPage(login);
    buildLobbyPage(lobbyPage);
    buildQueuePage(queues);
    installMailbox();

    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    // Neither the connect nor the login's reply may be awaited for ever.
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        // One timer covers both waits. Being connected while page 0 still shows means that the
        // login has not been accepted; once the lobby page is up, a late timeout does nothing.
        if (Connecting || (Connected && Notebook1->currentIndex() == 0)) connectionFailed(NoAnswer);
    });
    connect(m_lists->lobbyCopyTimer(), &QTimer::timeout, this, &TServDlg::UpdateLobbyLayout);

    actions.fillEloDialog = FillEloDialog;
    actions.showMatchPreview = [](const lobby::MatchPreview& preview) {
        if (ViewDlg) ViewDlg->showPreview(preview);
    };
    actions.showWelcomeScreen = [] { LoadNetSettings(false); };
    connectCommands();
    installHooks();
    // Works on the card and ranking pages, which buildLobbyPage has made by now.
    m_cards = std::make_unique<lobby::CardReplies>(*m_cardPage, *m_ranking);
    new lobby::LobbyInvitations(*this);
    // Comes last, because it fills the country lists and runs UpdateLobbyLayout, which needs the
    // lobby's controls and the mailbox.
    FormCreate();
}

// The hooks and the playerOnline callback hold lambdas that capture this dialog, so they are
// replaced here, while it still exists; a later call would otherwise reach a destroyed window.
TServDlg::~TServDlg() {
    m_cards.reset();
    lobby::playerCommandSeam().playerOnline = [](const std::string&) { return false; };
    lobby::removeOperatorReplies();
    net::LobbyHooks& hooks = net::lobbyHooks();
    // The main window's part of a lost connection outlives the lobby.
    const auto connectionLost = hooks.connectionLost;
    net::resetLobbyHooks();
    hooks.connectionLost = connectionLost;
    m_ownConnection.reset();
    if (ServDlg == this) ServDlg = nullptr;
    Connecting = 0;
}

QWidget* CreateServDlg() {
    // With a main window the lobby works on that window's connection; without one, the null makes
    // it create its own. The dialog has no parent, so Qt does not delete it along with another
    // window.
    ServDlg = new TServDlg(nullptr, MainForm ? MainForm->Sockets1 : nullptr);
    return ServDlg;
}

void TServDlg::buildLoginPage(QWidget* page) {
    Shape1 = makeChild<QWidget>(page, "Shape1");
    Shape1->setGeometry(0, 0, LoginPageWidth, LoginPageHeight);
    // A child widget paints its Window colour only when this is on; the white palette set below
    // would not show without it.
    Shape1->setAutoFillBackground(true);
    QPalette white = Shape1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Shape1->setPalette(white);
    Image3 = makeChild<QLabel>(Shape1, "Image3");
    Image3->setGeometry(8, 8, 305, 40);
    Image3->setAlignment(Qt::AlignCenter);
    QFont title = Image3->font();
    title.setPointSize(16);
    title.setBold(true);
    Image3->setFont(title);
    Image3->setText(QStringLiteral("Brevalune"));

    Label1 = makeChild<QLabel>(Shape1, "Label1");
    Label1->setText(QString::fromUtf8("&Pseudonyme :"));
    Label1->setGeometry(16, 56, 110, 21);
    Edit1 = makeChild<QLineEdit>(Shape1, "Edit1");
    Edit1->setMaxLength(static_cast<int>(LoginNameMax));
    Edit1->setGeometry(130, 56, 175, 21);
    Label1->setBuddy(Edit1);
    Label2 = makeChild<QLabel>(Shape1, "Label2");
    Label2->setText(QString::fromUtf8("&Mot de passe :"));
    Label2->setGeometry(16, 82, 110, 21);
    Edit2 = makeChild<QLineEdit>(Shape1, "Edit2");
    Edit2->setMaxLength(static_cast<int>(LoginPasswordMax));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setGeometry(130, 82, 175, 21);
    Label2->setBuddy(Edit2);
    CheckBox4 = checkBox(Shape1, "CheckBox4", "Demander le mot de passe à chaque lancement", "",
                         QRect(16, 108, 300, 20));
    QFont small = CheckBox4->font();
    small.setPointSize(small.pointSize() - 1);
    CheckBox4->setFont(small);

    // The status line of the login: Button1Click shows progress on it, connectionFailed the reason
    // of a failure, and ButtonClick hides it.
    Label20 = makeChild<QLabel>(Shape1, "Label20");
    Label20->setGeometry(16, 130, 295, 18);
    QPalette red = Label20->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label20->setPalette(red);
    Label20->setText(QString::fromUtf8("Connexion au serveur..."));
    Label20->hide();

    Button1 = button(Shape1, "Button1", "&Connexion", "Se connecter au serveur", QRect(16, 156, 92, 27));
    Button1->setDefault(true);
    Button2 = button(Shape1, "Button2", "&Annuler", "", QRect(114, 156, 92, 27));
    Button4 = button(Shape1, "Button4", "A&ide", "", QRect(212, 156, 92, 27));

    // Hidden, yet it holds the server the login goes to.
    Label3 = makeChild<QLabel>(Shape1, "Label3");
    Label3->setText(QString::fromUtf8("&Serveur :"));
    Label3->hide();
    ComboBox1 = makeChild<QComboBox>(Shape1, "ComboBox1");
    ComboBox1->hide();
    Label3->setBuddy(ComboBox1);

    connect(Button1, &QPushButton::clicked, this, &TServDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TServDlg::Button2Click);
}

// A list whose rows the painter draws at the columns of its header.
TGListBox* TServDlg::paintedList(QWidget* parent, const char* name, QRect geometry, THeaderSort& header,
                                 RowPainter painter) {
    auto* list = makeChild<TGListBox>(parent, name);
    list->setGeometry(geometry);
    // The header is captured by reference and read at each drawing, so it must live as long as the
    // list; both sit on the same page. The painter is copied into the lambda.
    list->OnDrawItem = [this, &header, painter](TGListBox& control, int index, const QRect& rect,
                                                TOwnerDrawState state) {
        painter(control, index, rect, state, header, rowContext(*this));
    };
    return list;
}

void TServDlg::buildLobbyPage(QWidget* page) {
    // Positions here are for the 640 x 480 window; UpdateLobbyLayout widens some of them for the
    // large one. The header covers rows 4 to 21 of the page, and the list, 20 pixels down inside
    // Frame3, starts at 24, just below it.
    Frame3 = makeChild<TFrame>(page, "Frame3");
    Frame3->setGeometry(4, 4, 262, 300);
    Header8 = makeChild<THeaderSort>(page, "Header8");
    Header8->setGeometry(4, 4, 262, 18);
    addSections(Header8, {{"Joueur", 86}, {"Elo", 48}, {"Exp.", 41}, {"Etat", 36}, {"", 21}, {"", 8}});
    Header8->setSorted(2);
    GListBox1 = paintedList(Frame3, "GListBox1", QRect(2, 20, 258, 278), *Header8, lobby::ListBox1DrawItem);

    CheckBox5 = checkBox(page, "CheckBox5", "Ne pas recevoir d'invitation", "", QRect(4, 308, 262, 20));
    CheckBox3 = checkBox(page, "CheckBox3", "Membres en 1er", "", QRect(4, 328, 262, 20));
    Button24 = button(page, "Button24", "&Inviter à jouer", "Inviter le joueur choisi à un match",
                      QRect(4, 350, 130, 25));
    Button24->setDefault(true);
    Button25 = button(page, "Button25", "&Reprendre un match", "", QRect(136, 350, 130, 25));
    Button9 = button(page, "Button9", "&Carte de visite", "", QRect(4, 378, 130, 25));
    Button3 = button(page, "Button3", "Calcul du Elo", "", QRect(136, 378, 130, 25));
    ComboBox2 = makeChild<QComboBox>(page, "ComboBox2");
    ComboBox2->addItems({QStringLiteral("Nom"), QStringLiteral("Elo"), QStringLiteral("Etat")});
    ComboBox2->hide();

    TabbedNotebook1 = makeChild<QTabWidget>(page, "TabbedNotebook1");
    TabbedNotebook1->setGeometry(270, 4, 360, 400);
    auto* matchTab = new QWidget;
    TabbedNotebook1->addTab(matchTab, QStringLiteral("Matchs"));
    rankingTab = makeChild<QWidget>(TabbedNotebook1, "rankingTab");
    TabbedNotebook1->addTab(rankingTab, QString::fromUtf8("C&lassement"));
    cardTab = makeChild<QWidget>(TabbedNotebook1, "cardTab");
    TabbedNotebook1->addTab(cardTab, QString::fromUtf8("Car&te"));
    buildCardTabButtons(cardTab);
    Header7 = makeChild<THeaderSort>(matchTab, "Header7");
    Header7->setGeometry(2, 2, 350, 18);
    addSections(Header7, {{"Joueurs", 140}, {"Score actuel", 90}, {"Match en ", 65}, {"Elo", 23}});
    GListBox2 = paintedList(matchTab, "GListBox2", QRect(2, 20, 350, 300), *Header7, lobby::ListBox3DrawItem);
    Button11 = button(matchTab, "Button11", "&Regarder le match", "", QRect(2, 326, 130, 25));
    Button5 = button(matchTab, "Button5", "&Aperçu", "", QRect(136, 326, 100, 25));
    Button7 = button(matchTab, "Button7", "Trier", "", QRect(240, 326, 100, 25));
    m_ranking = new lobby::RankingPage(rankingTab, *m_model, Edit1);
    // ButtonClick calls this after a login when the preferences ask for the ranking, as if the
    // user had pressed the ranking's first button.
    actions.requestRanking = [this] { m_ranking->SpeedButton1Click(); };
    m_cardPage = new lobby::CardPage(cardTab, Edit1, Edit2);
    lobby::registerCardCommand(Button9);

    panel2 = makeChild<QWidget>(page, "panel2");
    panel2->setGeometry(0, 408, 640, 60);
    Frame1 = makeChild<TFrame>(panel2, "Frame1");
    Frame1->setGeometry(4, 2, 300, 56);
    GFImage1 = makeChild<TGFimage>(Frame1, "GFImage1");
    GFImage1->setGeometry(2, 2, 296, 52);
    GFImage1->hide();
    BitBtn6 = button(panel2, "BitBtn6", "&Préférenc.", "", QRect(310, 4, 80, 25));
    BitBtn10 = button(panel2, "BitBtn10", "FAQ", "", QRect(394, 4, 80, 25));
    BitBtn5 = button(panel2, "BitBtn5", "&Dialogue", "", QRect(310, 32, 80, 25));
    BitBtn2 = button(panel2, "BitBtn2", "&Quitte", "Quitter le programme", QRect(394, 32, 80, 25));
    Image1 = makeChild<QLabel>(panel2, "Image1");
    Image1->hide();

    PopupMenu1 = makeChild<QMenu>(this, "PopupMenu1");
    // The actions are reached by position later: UpdateLobbyLayout enables entries 0 and 1 of this
    // menu, and entry 0 of PopupMenu2 is connected to Button11Click below. A new entry must not go
    // in front of them.
    PopupMenu1->addAction(QString::fromUtf8("&Inviter"))->setObjectName(QStringLiteral("Inviter1"));
    PopupMenu1->addAction(QString::fromUtf8("&Message"))->setObjectName(QStringLiteral("Message1"));
    PopupMenu2 = makeChild<QMenu>(this, "PopupMenu2");
    PopupMenu2->addAction(QString::fromUtf8("Voir"))->setObjectName(QStringLiteral("Voir1"));
    PopupMenu2->addAction(QString::fromUtf8("Aperçu"))->setObjectName(QStringLiteral("Apperu1"));
    GListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    GListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(GListBox1->mapToGlobal(at)); });
    connect(GListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(GListBox2->mapToGlobal(at)); });
    connect(PopupMenu2->actions().at(0), &QAction::triggered, this, &TServDlg::Button11Click);
    lobby::AddLobbyPlayerCommands(PopupMenu1, PopupMenu2);

    Header8->OnSorted = [this](THeaderSort&, int) {
        // Sorting reorders the model alone; without the copy the visible rows would keep their old
        // order.
        m_lists->sortLobbyPlayers();
        m_lists->copyLobbyLists();
    };
    // The painters read the section widths while drawing, so a repaint is enough after a resize.
    Header8->OnSized = [this](THeaderSort&, int, int) { GListBox1->viewport()->update(); };
    Header7->OnSized = [this](THeaderSort&, int, int) { GListBox2->viewport()->update(); };
    // The clicked signal comes from the user, not from setChecked, so the refuseInvitations hook
    // can tick the box without sending "@NoInv:" through this handler.
    connect(CheckBox5, &QCheckBox::clicked, this, &TServDlg::CheckBox5Click);
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { m_lists->membersFirstChanged(); });
    connect(Button11, &QPushButton::clicked, this, &TServDlg::Button11Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ResultQuit); });
    GListBox1->OnClick = [this](TGListBox&) { UpdateLobbyLayout(); };
    GListBox2->OnClick = [this](TGListBox&) { UpdateLobbyLayout(); };
    GListBox2->OnDblClick = [this](TGListBox&) { Button11Click(); };
}

void TServDlg::buildQueuePage(QWidget* page) {
    ListBox2 = makeChild<QListWidget>(page, "ListBox2");
    ListBox2->setGeometry(4, 4, 200, 150);
    ListBox6 = makeChild<QListWidget>(page, "ListBox6");
    ListBox6->setGeometry(210, 4, 200, 150);
    Listbox7 = makeChild<QListWidget>(page, "Listbox7");
    Listbox7->setGeometry(416, 4, 200, 150);
    Button6 = button(page, "Button6", "Retour", "", QRect(4, 160, 80, 25));
    connect(Button6, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(1); });
}

// The mailbox tab after the match and ranking tabs, and the preferences the lobby shows.
void TServDlg::installMailbox() {
    auto* mailTab = new QWidget;
    mailTab->setObjectName(QStringLiteral("MailTab"));
    // The tabs are Matchs, Classement and Carte at this point, so the index is min(2, 3) = 2 and
    // Messages lands third, before the card.
    TabbedNotebook1->insertTab(std::min(2, TabbedNotebook1->count()), mailTab, QStringLiteral("Messages"));
    m_mailbox = std::make_unique<TMailbox>(mailTab, Listbox7);
    m_mailbox->updateLayout = [this] { UpdateLobbyLayout(); };
    m_replies->seam.showMailbox = [this, mailTab] { TabbedNotebook1->setCurrentWidget(mailTab); };
    // PrefDlg is looked up at each call, since it may not exist; the names are then empty.
    m_replies->seam.privateNames = [] { return PrefDlg ? PrefDlg->names() : lobby::PrivateNames{}; };
    lobby::playerCommandSeam().playerOnline = [this](const std::string& name) {
        return m_replies->IndexOfPlayer(name) >= 0;
    };
    // Closing the lobby saves the mailbox.
    connect(this, &QDialog::finished, this, [this] { m_mailbox->SaveMailbox(); });
    if (PrefDlg) {
        PrefDlg->updateLobbyLayout = [this] { UpdateLobbyLayout(); };
    }
    connect(BitBtn6, &QPushButton::clicked, this, [] {
        if (!PrefDlg) return;
        PlaceDialog(PrefDlg);
        platform::ShowModal(PrefDlg);
    });
}

void TServDlg::installHooks() {
    // The table lets the network code act on this window without knowing its class. The entries
    // read the controls at the time of the call, so they see what the user has typed or ticked by
    // then.
    net::LobbyHooks& hooks = net::lobbyHooks();
    hooks.lobbyVisible = [this] { return isVisible(); };
    hooks.lobbyPastLoginPage = [this] { return Notebook1->currentIndex() != 0; };
    hooks.loginField = [this] { return platform::fromUi(Edit1->text()); };
    hooks.passwordField = [this] { return platform::fromUi(Edit2->text()); };
    // Whoever shows the lobby modally gets this result back from exec().
    hooks.setLobbyModalResult = [this](int result) { done(result); };
    hooks.lobbyConnecting = [] { return Connecting != 0; };
    hooks.connectFailed = [this](const std::string& why) { connectionFailed(why); };
    hooks.lobbyConnectionLost = [this] { BackToLoginPage(); };
    hooks.updateLobbyLayout = [this] { UpdateLobbyLayout(); };
    hooks.showLobbyCounts = [this] { m_replies->ShowLobbyCounts(); };
    hooks.sortLobbyPlayers = [this] { m_lists->sortLobbyPlayers(); };
    hooks.armListCopyTimers = [this] { m_lists->armCopyTimers(); };
    hooks.loginAccepted = [this] { ButtonClick(); };
    hooks.backToLoginPage = [this](bool leaveEnabled) {
        // Makes Button2Click take its cancel branch, which leaves the server and keeps the dialog
        // open; with 0 it would close the lobby instead. BackToLoginPage then empties the lists
        // and clears the flag.
        Connecting = 1;
        Button2->setEnabled(leaveEnabled);
        Button2Click();
        BackToLoginPage();
    };
    hooks.leaveLobby = [this] { Button2Click(); };
    hooks.holdInvitations = [this] { return CheckBox5->isChecked(); };
    hooks.refuseInvitations = [this] {
        m_model->IncomingInvitations.Lines.Clear();
        m_model->OutgoingInvitations.Lines.Clear();
        CheckBox5->setChecked(true);
    };
    hooks.resetUnfinishedMatches = [this] {
        // The lines get a placeholder row, so that a dialog copying them before the server has
        // answered shows an empty list. The opponents are simply cleared.
        m_model->UnfinishedMatchLines.Clear();
        m_model->UnfinishedOpponents.clear();
        m_model->UnfinishedMatchLines.Add(EmptyListText);
    };
    hooks.showMessage = [](const std::string& text, std::uint16_t flags) {
        return ShowMessageDlg(text, flags);
    };
    // The lists ask the controls whenever they sort or copy, so no second record of the sort
    // column or the tick has to be kept in step.
    m_lists->lobbyView.sortMode = [this] { return ComboBox2->currentIndex(); };
    m_lists->lobbyView.headerSorted = [this] { return Header8->Sorted(); };
    m_lists->lobbyView.players = GListBox1;
    m_lists->lobbyView.matches = GListBox2;
    m_lists->membersFirst = [this] { return CheckBox3->isChecked(); };
    // ButtonClick disables Button7 when it sends the first requests; it becomes usable here, once
    // the list of matches is complete.
    m_replies->seam.matchListComplete = [this] { Button7->setEnabled(true); };
    m_replies->seam.showCounts = [this](const std::string& text) { Pub2->setStaticText(text); };
    lobby::installOperatorControls(*this);
}

void TServDlg::FormCreate() {
    const std::vector<std::string> countries = lobby::countryItems(Language);
    m_cardPage->loadCountries(countries);
    // The ranking by country offers no borrowed flags ("(XX)" in a name); its first item stays.
    for (std::size_t i = 0; i < countries.size(); ++i)
        if (i == 0 || countries[i].find('(') == std::string::npos)
            lobby::addCountryItem(*m_ranking->ComboBox5, countries[i]);
    foundation::translateForm(*Translate1, "Server.US");
    ExpandHints(this);
    // A server's position in the box is its index in ServerList, and Button1Click and ButtonClick
    // count on that.
    for (int i = 0; i < ServerCount; ++i)
        ComboBox1->addItem(platform::toUi(ServerList[static_cast<std::size_t>(i)].Name));
    ComboBox1->setCurrentIndex(0);
    // The login can be handed over on standard input. It fills the fields and starts nothing; a
    // server index outside the list is passed over, which leaves the first server chosen.
    if (const auto start = lobby::ReadNetStart(std::cin)) {
        Edit1->setText(platform::toUi(start->Login));
        Edit2->setText(platform::toUi(start->Password));
        if (start->Server && *start->Server >= 0 && *start->Server < ComboBox1->count())
            ComboBox1->setCurrentIndex(*start->Server);
    }
    UpdateLobbyLayout();
}

void TServDlg::PrepareShow() {
    // Offline, the player lists can only be left over from an earlier session. While connected
    // they are current and stay; invitations are dropped either way.
    if (!Connected) {
        m_model->AllPlayers.Clear();
        m_model->ChatPlayers.Clear();
    }
    m_model->IncomingInvitations.Lines.Clear();
    m_model->OutgoingInvitations.Lines.Clear();
    UpdateLobbyLayout();
}

// Positions of -1 centre the window; others are the top-left of a 640 x 480 area the window is
// centred in, as the stored lobby position was taken.
void TServDlg::placeWindow(int width, int height) {
    // With a stored 100 and a width of 695, x is 100 + (640 - 695) / 2 = 100 - 27 = 73, so a wider
    // window grows to both sides of the stored area. With -1 on a screen 1920 wide, x is (1920 -
    // 695) / 2 = 612.
    const int x = Settings.Display.Xserv == -1 ? (platform::screenWidth() - width) / 2
                                               : Settings.Display.Xserv + (SmallWidth - width) / 2;
    const int y = Settings.Display.Yserv == -1 ? (platform::screenHeight() - height) / 2
                                               : Settings.Display.Yserv + (SmallHeight - height) / 2;
    // Skipped when the size is unchanged, since setting the notebook's geometry again would undo
    // the room UpdateLobbyLayout makes for the tickers, which it does only after a real change of
    // size.
    if (size() != QSize(width, height)) {
        setFixedSize(width, height);
        Notebook1->setGeometry(0, 0, width, height);
    }
    move(x, y);
}

// Can be called at any time and as often as wanted: it works everything out again from Connected,
// the window's size and the selected rows. It also switches to page 0 or 1, so a call while the
// queue page is open leaves that page.
void TServDlg::UpdateLobbyLayout() {
    if (!TGFimage::SharedPalette) lobby::ShowLobbyBanner();
    if (!Connected) {
        Notebook1->setCurrentIndex(0);
        placeWindow(LoginPageWidth, LoginPageHeight);
    } else {
        Notebook1->setCurrentIndex(1);
        const bool large = platform::screenWidth() > SmallWidth;
        const int width = large ? LargeWidth : SmallWidth;
        // Taken before placeWindow, because afterwards the sizes always agree.
        const bool resized = size() != QSize(width, large ? LargeHeight : SmallHeight);
        placeWindow(width, large ? LargeHeight : SmallHeight);
        // Runs when the window changes to the large size, which happens at each login because the
        // login page has shrunk it. That also brings back the tickers that BackToLoginPage hid.
        if (resized && large) {
            TabbedNotebook1->move(320, TabbedNotebook1->y());
            Frame3->resize(307, Frame3->height());
            GListBox1->resize(303, GListBox1->height());
            Header8->resize(307, Header8->height());
            Button24->resize(167, Button24->height());
            Button25->resize(167, Button25->height());
            // The tickers above and below the notebook.
            constexpr int TickerHeight = 20;
            Panel7->setGeometry(6, 2, width - 12, TickerHeight);
            Panel1->setGeometry(6, LargeHeight - TickerHeight - 2, width - 12, TickerHeight);
            Pub1->setGeometry(0, 0, width - 12, TickerHeight);
            Pub2->setGeometry(0, 0, width - 12, TickerHeight);
            // Leaves 24 pixels at the top and bottom for the tickers: the notebook starts at 24
            // and is 535 - 48 = 487 high. This replaces the full-window geometry that placeWindow
            // has just set.
            Notebook1->setGeometry(0, TickerHeight + 4, width, LargeHeight - 2 * (TickerHeight + 4));
            Panel7->setVisible(true);
            Panel1->setVisible(true);
        }
    }
    TabbedNotebook1->setVisible(true);
    panel2->setVisible(Connected);

    // The commands below work on the selected row, so a filled list without a selection gets its
    // first row.
    for (TGListBox* list : {GListBox1, GListBox2})
        if (list->ItemIndex() < 0 && list->Count() > 0) list->setItemIndex(0);
    const int player = GListBox1->ItemIndex();
    // The row carries a pointer to its client, which must belong to the model for as long as the
    // row is shown.
    const auto* client = player >= 0 ? static_cast<const Tclient*>(GListBox1->Object(player)) : nullptr;
    // Inviting needs a real player row, a client in State 0 and someone other than the user, whose
    // name is compared without regard to case. The null test stands first because State is read
    // through the pointer.
    const bool invitable =
        client && !lobby::isPlaceholder(GListBox1->Item(player)) &&
        lobby::upperCase(GListBox1->Item(player)) != lobby::upperCase(platform::fromUi(Edit1->text())) &&
        client->State == 0;
    Button24->setEnabled(invitable);
    PopupMenu1->actions().at(0)->setEnabled(invitable);
    PopupMenu1->actions().at(1)->setEnabled(player >= 0);
    const int match = GListBox2->ItemIndex();
    const bool watchable = match >= 0 && !lobby::isPlaceholder(GListBox2->Item(match));
    Button11->setEnabled(watchable);
    Button5->setEnabled(watchable);
    for (QAction* action : PopupMenu2->actions())
        action->setEnabled(watchable);
    // Reached from FormCreate too, so the mailbox has to exist before that runs.
    m_mailbox->UpdateCommands();
}

void TServDlg::setLoginFieldsEnabled(bool enabled) {
    // Button2 is left out on purpose of the list: it has to stay usable while connecting, as it is
    // what cancels the attempt.
    for (QWidget* field : std::initializer_list<QWidget*>{Button1, ComboBox1, Edit1, Edit2, CheckBox4})
        field->setEnabled(enabled);
}

void TServDlg::Button1Click() {
    // The wait below runs inside this handler while other events are served, so a second start has
    // to be turned away here.
    if (Connected || Connecting) return;
    const std::string name = platform::fromUi(Edit1->text());
    const std::string password = platform::fromUi(Edit2->text());
    if (!ValidateLogin(name, password)) return;
    ClearGameRing();
    setLoginFieldsEnabled(false);
    Label20->setText(QString::fromUtf8("Connexion au serveur..."));
    Label20->show();
    // Set before connectTo, so that a failure reported during that call can clear it and is not
    // overwritten afterwards.
    Connecting = 1;

    // An empty box gives -1, which becomes 0. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp does not allow.
    const int server = std::clamp(ComboBox1->currentIndex(), 0, std::max(0, ServerCount - 1));
    const ServerEntry& entry = ServerList[static_cast<std::size_t>(server)];
    LoginName = name.substr(0, LoginNameMax);
    LoginPassword = password.substr(0, LoginPasswordMax);
    AskPass = !CheckBox4->isChecked();
    DefaultServer = server;
    // Started before the connect, so that its timeout can end the wait below by clearing
    // Connecting.
    m_connectTimer->start(connectTimeoutMs);
    m_connection->connectTo(entry.Host, entry.Port);

    // Ends on success, when Connected becomes true, or when Connecting is cleared by a failure,
    // the timeout or Button2Click.
    while (!Connected && Connecting)
        net::waitStep();

    m_model->loginStarted();
    m_model->IncomingInvitations.Lines.Clear();
    // Worked out before Connecting is cleared on the next line. Both must hold, since an attempt
    // that failed or was cancelled has already reset Connecting; its handler has then put the
    // login page right, and there is nothing left to do but stop the timer.
    const bool opened = Connected && Connecting;
    Connecting = 0;
    if (!opened) {
        m_connectTimer->stop();
        return;
    }
    // The same time again for the login's reply.
    m_connectTimer->start(connectTimeoutMs);
    Label20->setText(platform::toUi(Text(ConnectedText)));
    // From here on the attempt is no longer cancelled with this button; a timeout or a return to
    // the login page enables it again.
    Button2->setEnabled(false);
    SendClientVersion();
    SendLogin(name, password);
    // A leading star goes to the server with the login but is not part of the name in later
    // requests, which read this field: "*Rook" is sent as typed and the field then holds "Rook".
    if (!name.empty() && name.front() == '*') Edit1->setText(platform::toUi(name.substr(1)));
    m_mailbox->LoadMailbox();
    if (PrefDlg) PrefDlg->FormCreate(this);
}

// A connect that failed or timed out: the reason on the status line, the login page usable again.
void TServDlg::connectionFailed(const std::string& why) {
    // Releases the wait in Button1Click, which sees Connecting at 0 and returns without sending a
    // login. The function also serves a login whose reply never came, when Connected is true and
    // must be reset as well.
    Connecting = 0;
    Connected = false;
    m_connection->Close();
    setLoginFieldsEnabled(true);
    Button2->setEnabled(true);
    // A failure without a reason gets a general text, so the status line is never blank.
    Label20->setText(platform::toUi(why.empty() ? std::string("Connexion impossible") : why));
    Label20->show();
}

void TServDlg::Button2Click() {
    // While connecting, the button cancels the attempt and keeps the dialog open: clearing the
    // flag ends the wait in Button1Click. Otherwise it forgets the opponent and closes the lobby
    // with ResultLeave.
    if (Connecting) {
        Connecting = 0;
        setLoginFieldsEnabled(true);
        Label20->hide();
        m_connection->leaveServer();
        m_connection->Socket = -1;
        Connected = false;
        return;
    }
    OpponentName.clear();
    RemoteSide = 0;
    done(ResultLeave);
}

void TServDlg::BackToLoginPage() {
    // A timer still running from the login would otherwise report a failure on a page that is
    // already reset.
    m_connectTimer->stop();
    // The first card after the next login is the user's own.
    OwnCardPending = true;
    // Cleared before UpdateLobbyLayout at the end, which picks the page by it and would otherwise
    // return to the lobby.
    Connected = false;
    Connecting = 0;
    // Rows of GListBox1 carry pointers to clients, so model and lists are emptied together, before
    // UpdateLobbyLayout reads the client of a selected row.
    m_model->clearAll();
    GListBox1->Clear();
    GListBox2->Clear();
    ListBox2->clear();
    ListBox6->clear();
    m_mailbox->ClearMailbox();
    setLoginFieldsEnabled(true);
    Button2->setEnabled(true);
    Label20->clear();
    Panel7->hide();
    Panel1->hide();
    UpdateLobbyLayout();
}

void TServDlg::ButtonClick() {
    // Stopped first, as the reply it was waiting for is here. UpdateLobbyLayout then shows the
    // lobby page before the first requests go out.
    m_connectTimer->stop();
    Label20->hide();
    UpdateLobbyLayout();
    m_model->loginAccepted();
    const bool hold = CheckBox5->isChecked();
    // The box may have been ticked before the login, so its state decides whether old invitations
    // are dropped and what the server is told.
    if (hold) {
        m_model->IncomingInvitations.Lines.Clear();
        m_model->OutgoingInvitations.Lines.Clear();
    }
    // Raw text carries its own "|" after each command, so two go out in one write: "@Ask|@NoInv:|"
    // with the box ticked, "@Ask|@Dispo:|" without.
    SendRaw(std::string("@Ask|@") + (hold ? "NoInv:|" : "Dispo:|"));
    SendRaw("@See:|");
    if (net::traceLinesWanted()) TraceLine("S: @See:|");
    Button7->setEnabled(false);
    const std::string login = platform::fromUi(Edit1->text());
    // After a match the unfinished matches are asked for again, in the same write as the card.
    std::string prefix;
    if (UnfinishedStale) {
        // For the login "Rook" the write becomes "@Match:Rook|@GetInfo:Rook|"; when nothing is
        // stale, just the second command is sent.
        prefix = "@Match:" + login + "|";
        // The old lines go before the request is sent, so that the reply fills a fresh list and
        // does not add to the previous one.
        net::lobbyHooks().resetUnfinishedMatches();
        UnfinishedStale = false;
    }
    net::lobbyHooks().cardRequestStarted();
    const std::string request = prefix + "@GetInfo:" + login + "|";
    SendRaw(request);
    if (net::traceLinesWanted()) TraceLine("S: " + request);
    update();
    if (Settings.Pref.Dial) Image1Click();
    if (Settings.Pref.Class && actions.requestRanking) actions.requestRanking();
    const int server = ComboBox1->currentIndex();
    // An index outside the list gives an empty name in the title, so ServerList is not read out of
    // bounds.
    const std::string serverName =
        server >= 0 && server < ServerCount ? ServerList[static_cast<std::size_t>(server)].Name : "";
    setWindowTitle(platform::toUi(Text(CaptionText) + "32 (" + serverName + ")"));
}

void TServDlg::Button11Click() {
    const int match = GListBox2->ItemIndex();
    // A double click on the list comes here whatever the state of Button11, so the button's
    // conditions are tested again.
    if (!Button11->isEnabled() || match < 0 || lobby::isPlaceholder(GListBox2->Item(match))) return;
    // The line starts with the two member marks, then the match number up to the first ":".
    const std::string& line = GListBox2->Item(match);
    // In "  57: ..." the colon is at 4, so the two characters from 2 give "57". A colon before
    // position 2 is refused, because colon - 2 would wrap to a huge length.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon < 2) return;
    const std::string number = line.substr(2, colon - 2);
    int no = 0;
    // The number is announced before the command goes out, so that the reply finds it expected. A
    // number that does not parse is still sent, without being announced.
    if (core::parseInt(number, no) && lobby::lobbyInvitations())
        lobby::lobbyInvitations()->replies().expectWatch(no);
    SendCommand("@Watch:" + number);
}

void TServDlg::CheckBox5Click() {
    // Nothing is sent while offline; ButtonClick reports the box's state after the next login.
    if (!Connected) return;
    if (CheckBox5->isChecked()) {
        SendCommand("@NoInv:");
        // Refusing also drops the invitations already listed, in both directions; accepting again
        // does not bring them back.
        m_model->IncomingInvitations.Lines.Clear();
        m_model->OutgoingInvitations.Lines.Clear();
    } else {
        SendCommand("@Dispo:");
    }
}

// Esc leaves as "&Annuler" does.
void TServDlg::reject() {
    // QDialog's own reject() is not called, so Esc during a connect cancels the attempt and leaves
    // the window open.
    Button2Click();
}
