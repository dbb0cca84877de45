/*
 * Runs the chat window: a tab for public messages, tabs for players, running matches and finished
 * matches, and below them a box for private messages. Messages sent here are added to the lists
 * through AddChatMessage, which also decides on selection, sound and notification icons; commands
 * leave through SendCommand. Player and match lists are painted from the lobby's model, and the
 * lobby reaches them through its chatView. The constructor builds the tabs, then the menus that
 * attach to their lists, then hooks itself into the lobby; the destructor takes those hooks back,
 * since they hold pointers to this window.
 */
#include "lobby/chatdlg.h"

#include "lobby/viewdlg.h"

#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "controls/frame.h"
#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "controls/listlines.h"
#include "foundation/boardwindow.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "lobby/chatmessages.h"
#include "lobby/chatreplies.h"
#include "lobby/chatrows.h"
#include "lobby/lobbylists.h"
#include "lobby/listrows.h"
#include "lobby/lobbytext.h"
#include "lobby/modellist.h"
#include "lobby/playercommands.h"
#include "lobby/presence.h"
#include "lobby/servdlg.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <iterator>

using foundation::makeChild;

TChatDlg* ChatDlg = nullptr;

namespace {

// Width of the name column in both message lists; locking and unlocking the private list sets it
// again.
constexpr int LabelWidth = 107;
// Text table numbers: the first is the heading of a locked private list, the second the name on
// the user's own rows in the general list.
constexpr int LockedText = 303;
constexpr int EverybodyText = 135;
constexpr const char* InitialText = "<votre texte>";
// Shared by the running and the finished matches, so a change here alters both tables.
constexpr std::initializer_list<std::pair<const char*, int>> MatchSections = {
    {"Joueurs", 140}, {"Score", 70}, {"Match en ", 65}, {"Elo", 40}};
// The sort choice for each Sorted value of the player header (its absolute value): the header's
// columns are the name, rating, experience, country, sex and state.
constexpr int SortChoiceOfColumn[] = {6, 0, 1, 2, 4, 5, 3};

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = makeChild<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(caption));
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text) {
    auto* e = makeChild<QLineEdit>(parent, name);
    e->setText(QString::fromUtf8(text));
    return e;
}

// The literals are UTF-8 while the header takes the program's byte strings, hence the conversion.
// Add gives the new section's index, which the width is then set for.
void addSections(THeaderSort* header, std::initializer_list<std::pair<const char*, int>> sections) {
    for (const auto& [text, width] : sections)
        header->SetSectionWidth(header->Add(platform::fromUi(QString::fromUtf8(text))), width);
}

QPixmap envelopeIcon() {
    QPixmap icon(20, 14);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(255, 255, 160));
    painter.drawRect(0, 0, 19, 13);
    painter.drawLine(0, 0, 10, 7);
    painter.drawLine(10, 7, 19, 0);
    return icon;
}

// Asked again at each use and not kept, so a name the user adds to a list counts from the next
// message or repaint. Without a lobby the lists are empty.
lobby::PrivateNames privateNames() {
    return ServDlg ? ServDlg->replies().seam.privateNames() : lobby::PrivateNames{};
}

std::string ownLogin() {
    return net::lobbyHooks().loginField();
}

// The selection moved by `step` rows, kept inside the list.
void moveSelection(QListWidget* list, int step) {
    // An empty list has to leave here: std::clamp is undefined when its upper bound, here -1, is
    // below the lower one. With no current row (-1) a step either way selects row 0.
    if (list->count() == 0) return;
    list->setCurrentRow(std::clamp(list->currentRow() + step, 0, list->count() - 1));
}

// Does the same for a painted list and also scrolls the new row into view. With 10 visible rows
// from row 0, selecting row 12 sets the top row to 12 - 10 + 1 = 3, so rows 3 to 12 show.
void moveSelection(TGListBox* list, int step) {
    if (list->Count() == 0) return;
    list->setItemIndex(std::clamp(list->ItemIndex() + step, 0, list->Count() - 1));
    if (list->ItemIndex() < list->TopIndex()) list->setTopIndex(list->ItemIndex());
    // Both lower limits of 1 matter: the inner one prevents a division by zero, the outer one
    // keeps a very low window from counting no visible row at all.
    const int visible = std::max(1, list->viewport()->height() / std::max(1, list->ItemHeight()));
    if (list->ItemIndex() >= list->TopIndex() + visible) list->setTopIndex(list->ItemIndex() - visible + 1);
}

} // namespace

// The lists belong to the lobby and may be null; the window then works without sorting or a
// chatView. buildMenus must follow the tabs and the private box, because it attaches menus to
// their lists, and FormCreate comes last because it looks up menu commands and needs all fields.
TChatDlg::TChatDlg(lobby::LobbyLists* lists) : QWidget(nullptr, Qt::Window), m_lists(lists) {
    setObjectName(QStringLiteral("ChatDlg"));
    setWindowTitle(QStringLiteral("Dialogue"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    Splitter1 = makeChild<QSplitter>(this, "Splitter1");
    Splitter1->setOrientation(Qt::Vertical);
    TabbedNotebook1 = makeChild<QTabWidget>(Splitter1, "TabbedNotebook1");
    TabbedNotebook1->addTab(buildGeneralTab(), QString::fromUtf8("A tous"));
    TabbedNotebook1->addTab(buildPlayersTab(), QString::fromUtf8("Joueurs"));
    TabbedNotebook1->addTab(buildMatchesTab(), QString::fromUtf8("Matchs"));
    TabbedNotebook1->addTab(buildMiscTab(), QString::fromUtf8("Divers"));
    Image1 = makeChild<QLabel>(TabbedNotebook1, "Image1");
    Image1->setPixmap(envelopeIcon());
    TabbedNotebook1->setCornerWidget(Image1);
    Image1->hide();
    Splitter1->addWidget(buildPrivateBox());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Splitter1);
    resize(420, 460);
    buildMenus();

    // Turning to the general tab counts as having seen the messages and clears the icons.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) hideNotificationIcons();
    });
    // Gives the lobby the two lists to fill and the means to ask for the sort order. The functions
    // capture this window, so the destructor has to clear them.
    if (m_lists) {
        m_lists->chatView.sortMode = [this] { return ComboBox2->currentIndex(); };
        m_lists->chatView.headerSorted = [this] { return Header1->Sorted(); };
        m_lists->chatView.players = GListBox1;
        m_lists->chatView.matches = ListBox4;
    }
    // A modal form of the program's own disables the other windows; this one takes itself back.
    platform::setEnableChangedHandler(this, [this](bool enabled) {
        if (!enabled) platform::setFormEnabled(this, true);
    });
    // A replaceable function, so that an export can run without the dialog. An empty result means
    // that the user cancelled, and ExportChatList then writes nothing.
    chooseExportFile = [this](const QString& folder) {
        QFileDialog SaveDialog1(this, QString(), folder, QStringLiteral("Texte (*.txt)"));
        SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1.setDefaultSuffix(QStringLiteral("txt"));
        if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
            return QString();
        return SaveDialog1.selectedFiles().front();
    };
    showMatchPreview = [](const lobby::MatchPreview& preview) {
        if (ViewDlg) ViewDlg->showPreview(preview);
    };
    installSeams();
    FormCreate();
}

// The seams go first, while the window is whole. The view is cleared only if it still names this
// window's list, and ChatDlg only if it still points here, so a window created meanwhile keeps its
// own entries.
TChatDlg::~TChatDlg() {
    removeSeams();
    if (m_lists && m_lists->chatView.players == GListBox1) m_lists->chatView = lobby::ListView{};
    if (ChatDlg == this) ChatDlg = nullptr;
}

// The lobby has to exist already for the window to get its lists; they are not fetched later.
QWidget* CreateChatDlg() {
    ChatDlg = new TChatDlg(ServDlg ? &ServDlg->lists() : nullptr);
    return ChatDlg;
}

// A negative Tab keeps the tab that is open. A minimised window needs showNormal, because show
// alone would leave it minimised.
void ShowChatDlg(int Tab) {
    if (!ChatDlg) return;
    if (Tab >= 0) ChatDlg->TabbedNotebook1->setCurrentIndex(Tab);
    if (ChatDlg->isMinimized()) ChatDlg->showNormal();
    ChatDlg->show();
    ChatDlg->raise();
    ChatDlg->activateWindow();
}

// ---- Building

QListWidget* TChatDlg::messageList(QWidget* parent, const char* name, THeaderSort& header) {
    // The parent must already have a layout, which headedFrame provides. The delegate refers to
    // the header and is given privateNames as a function, so it can ask for the names when it
    // needs them.
    auto* list = makeChild<QListWidget>(parent, name);
    parent->layout()->addWidget(list);
    list->setItemDelegate(new lobby::ChatRowDelegate(header, privateNames, list));
    // A long message wraps to the column width, so each row has a height of its own.
    list->setUniformItemSizes(false);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The row heights follow the column widths.
    header.OnSized = [list](THeaderSort&, int, int) { list->doItemsLayout(); };
    return list;
}

// The drawing function holds the header by reference, so the header must live as long as the list;
// both are children of the same frame. The flag players chooses between the two row painters.
TGListBox* TChatDlg::paintedList(QWidget* parent, const char* name, THeaderSort& header, bool players) {
    auto* list = makeChild<TGListBox>(parent, name);
    parent->layout()->addWidget(list);
    list->OnDrawItem = [&header, players](TGListBox& control, int index, const QRect& rect,
                                          TOwnerDrawState state) {
        // Filled anew for each row drawn, so a changed login, private list or model shows at the
        // next repaint without any notice to this window.
        lobby::RowContext context;
        context.model = ServDlg ? &ServDlg->model() : nullptr;
        context.names = privateNames();
        context.login = ownLogin();
        (players ? lobby::ListBoxold1DrawItem : lobby::ListBox3DrawItem)(control, index, rect, state, header,
                                                                         context);
    };
    header.OnSized = [list](THeaderSort&, int, int) { list->viewport()->update(); };
    return list;
}

// A frame holding a header of these sections, above which the list will go (listInFrame).
TFrame* TChatDlg::headedFrame(QWidget* parent, const char* frameName, THeaderSort*& header,
                              const char* headerName,
                              std::initializer_list<std::pair<const char*, int>> sections) {
    // Sets the caller's header pointer as well as returning the frame. The builders therefore call
    // it before the list functions, which dereference that header.
    auto* frame = makeChild<TFrame>(parent, frameName);
    auto* inner = new QVBoxLayout(frame);
    inner->setSpacing(0);
    header = makeChild<THeaderSort>(frame, headerName);
    header->setFixedHeight(18);
    addSections(header, sections);
    inner->addWidget(header);
    return frame;
}

// The row under a list: a text field and its send button, which typing enables and the list's click
// prepares.
void TChatDlg::sendRow(QVBoxLayout* layout, QLineEdit*& field, const char* fieldName, QPushButton*& send,
                       const char* sendName, const char* caption) {
    // The layout must already be installed on a widget, as the field and the button are created as
    // that widget's children.
    QWidget* parent = layout->parentWidget();
    auto* row = new QHBoxLayout;
    field = edit(parent, fieldName, InitialText);
    send = button(parent, sendName, caption);
    row->addWidget(field, 1);
    row->addWidget(send);
    layout->addLayout(row);
    // Connected after the initial text is in place. Clearing the field also changes its text and
    // so enables the button, which is why the send methods clear first and disable afterwards.
    connect(field, &QLineEdit::textChanged, send, [send] { send->setEnabled(true); });
}

// Choosing a row leads straight to typing: the field gets the focus with its text selected, so the
// first key replaces it.
void TChatDlg::focusOnClick(QListWidget* list, QLineEdit* field) {
    connect(list, &QListWidget::itemClicked, field, [field] {
        field->setFocus();
        field->selectAll();
    });
}

QWidget* TChatDlg::buildGeneralTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    CheckBox1 = makeChild<QCheckBox>(tab, "CheckBox1");
    CheckBox1->setText(QString::fromUtf8("Voir les messages généraux"));
    CheckBox1->setChecked(true);
    layout->addWidget(CheckBox1);
    Frame1 = headedFrame(tab, "Frame1", Header3, "Header3", {{"", LabelWidth}, {"Texte du message", 200}});
    ListBox3 = messageList(Frame1, "ListBox3", *Header3);
    layout->addWidget(Frame1, 1);
    sendRow(layout, Edit3, "Edit3", Button1, "Button1", "Message à tous");
    focusOnClick(ListBox3, Edit3);
    // The signal clicked reports the user's clicks alone, so a setChecked from elsewhere does not
    // send a command.
    connect(CheckBox1, &QCheckBox::clicked, this, &TChatDlg::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TChatDlg::Button1Click);
    return tab;
}

QWidget* TChatDlg::buildPlayersTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    // This panel stays hidden, yet its combo box is in use: it stores the sort choice that
    // chatView.sortMode reads and Header1Sorted sets.
    Panel1 = makeChild<QWidget>(tab, "Panel1");
    ComboBox2 = makeChild<QComboBox>(Panel1, "ComboBox2");
    for (const char* item : {"Nom", "Elo", "Expérience", "Etat", "Pays", "Sexe", "Pas de tri"})
        ComboBox2->addItem(QString::fromUtf8(item));
    ComboBox2->setCurrentIndex(1);
    Panel1->hide();
    Frame2 = headedFrame(tab, "Frame2", Header1, "Header1",
                         {{"Joueur", 87}, {"Elo", 56}, {"Exp", 43}, {"", 36}, {"", 21}, {"", 8}});
    Header1->setSorted(4);
    GListBox1 = paintedList(Frame2, "GListBox1", *Header1, true);
    layout->addWidget(Frame2, 1);
    sendRow(layout, Edit2, "Edit2", Button3, "Button3", "Envoyer");
    Header1->OnSorted = [this](THeaderSort&, int sorted) { Header1Sorted(sorted); };
    // The signal activated comes from the user's choice and not from setCurrentIndex, so
    // Header1Sorted can set the index without sorting twice.
    connect(ComboBox2, QOverload<int>::of(&QComboBox::activated), this, &TChatDlg::ComboBox2Click);
    connect(Button3, &QPushButton::clicked, this, &TChatDlg::Button3Click);
    GListBox1->OnClick = [this](TGListBox& list) {
        // A click on a player enables sending even when the text has not been edited since the
        // last message.
        if (list.ItemIndex() >= 0) Button3->setEnabled(true);
        Edit2->selectAll();
        Edit2->setFocus();
    };
    return tab;
}

QWidget* TChatDlg::buildMatchesTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    Frame3 = headedFrame(tab, "Frame3", Header7, "Header7", MatchSections);
    ListBox4 = paintedList(Frame3, "ListBox4", *Header7, false);
    layout->addWidget(Frame3, 1);
    Button5 = button(tab, "Button5", "Voir la position");
    layout->addWidget(Button5, 0, Qt::AlignLeft);
    connect(Button5, &QPushButton::clicked, this, &TChatDlg::Button5Click);
    ListBox4->OnDblClick = [this](TGListBox&) { Button5Click(); };
    return tab;
}

QWidget* TChatDlg::buildMiscTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    GroupBox1 = makeChild<QGroupBox>(tab, "GroupBox1");
    GroupBox1->setTitle(QString::fromUtf8("Matchs terminés"));
    auto* group = new QVBoxLayout(GroupBox1);
    Frame4 = headedFrame(GroupBox1, "Frame4", Header4, "Header4", MatchSections);
    ListBox5 = paintedList(Frame4, "ListBox5", *Header4, false);
    group->addWidget(Frame4);
    layout->addWidget(GroupBox1, 1);
    auto* bottom = new QHBoxLayout;
    Edit4 = edit(tab, "Edit4", "");
    Button4 = button(tab, "Button4", "Carte de visite");
    // The tag joins where the player's name comes from with what to do with it. PlayerCommandClick
    // gets the button as its sender, so one handler serves both buttons.
    platform::setTag(Button4, lobby::PlayerCommandTag(lobby::SourceChatNameField, lobby::ActionCard));
    Button7 = button(tab, "Button7", "Historique");
    platform::setTag(Button7, lobby::PlayerCommandTag(lobby::SourceChatNameField, lobby::ActionHistory));
    Button6 = button(tab, "Button6", "Preferences");
    for (QWidget* control : std::initializer_list<QWidget*>{Edit4, Button4, Button7, Button6})
        bottom->addWidget(control, control == Edit4 ? 1 : 0);
    layout->addLayout(bottom);
    // The signal does not say which button it came from, so the lambda passes it on.
    connect(Button4, &QPushButton::clicked, this, [this] { Cartedevisite1Click(Button4); });
    connect(Button7, &QPushButton::clicked, this, [this] { Cartedevisite1Click(Button7); });
    connect(Button6, &QPushButton::clicked, this, &TChatDlg::Button6Click);
    return tab;
}

QWidget* TChatDlg::buildPrivateBox() {
    GroupBox3 = makeChild<QGroupBox>(Splitter1, "GroupBox3");
    GroupBox3->setTitle(QString::fromUtf8("Message nominatifs"));
    auto* layout = new QVBoxLayout(GroupBox3);
    Frame5 =
        headedFrame(GroupBox3, "Frame5", Header2, "Header2", {{"", LabelWidth}, {"Texte du message", 200}});
    ListBox2 = messageList(Frame5, "ListBox2", *Header2);
    layout->addWidget(Frame5, 1);
    sendRow(layout, Edit1, "Edit1", Button2, "Button2", "Repondre");
    focusOnClick(ListBox2, Edit1);
    connect(Button2, &QPushButton::clicked, this, &TChatDlg::Button2Click);
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, &TChatDlg::ListBox2DblClick);
    return GroupBox3;
}

// Makes the row under the mouse current before the menu opens, since the menu's commands work on
// the current row. A click below the last row finds none and leaves the selection as it was.
void TChatDlg::popupOn(QWidget* list, QMenu* menu) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, menu](const QPoint& at) {
        // The command acts on the row under the mouse.
        if (auto* plain = qobject_cast<QListWidget*>(list)) {
            if (QListWidgetItem* item = plain->itemAt(at)) plain->setCurrentItem(item);
        } else if (auto* painted = qobject_cast<TGListBox*>(list)) {
            const int row = painted->ItemAtPos(at, true);
            if (row >= 0) painted->setItemIndex(row);
        }
        menu->popup(list->mapToGlobal(at));
    });
}

// Commands about a player are made by AddPlayerCommand with a source and an action in their tag;
// the plain ones are connected here directly. The object names matter, as FormCreate finds some
// commands by them.
void TChatDlg::buildMenus() {
    using namespace lobby;
    auto command = [](QMenu* menu, const char* name, const char* caption, int source, int action) {
        return AddPlayerCommand(menu, name, caption, PlayerCommandTag(source, action));
    };
    auto plain = [](QMenu* menu, const char* name, const char* caption) {
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };

    PopupMenu1 = makeChild<QMenu>(this, "PopupMenu1");
    connect(plain(PopupMenu1, "Rpondre1", "Répondre"), &QAction::triggered, this, &TChatDlg::Button2Click);
    SAuve1 = plain(PopupMenu1, "SAuve1", "Exporte");
    connect(SAuve1, &QAction::triggered, this, [this] { ExportChatList(ListBox2); });
    connect(plain(PopupMenu1, "Effacer1", "Effacer"), &QAction::triggered, this, &TChatDlg::Effacer1Click);
    connect(plain(PopupMenu1, "Vider1", "Vider"), &QAction::triggered, ListBox2, &QListWidget::clear);
    Verrouiller1 = plain(PopupMenu1, "Verrouiller1", "Verrouiller");
    Verrouiller1->setCheckable(true);
    // The menu entry and a double click on the list share one handler, which toggles the lock and
    // then sets the check mark to match.
    connect(Verrouiller1, &QAction::triggered, this, &TChatDlg::ListBox2DblClick);
    PopupMenu1->addSeparator();
    command(PopupMenu1, "Cartedevisite1", "Carte de visite", SourceChatPrivate, ActionCard);
    command(PopupMenu1, "Historique1", "Historique", SourceChatPrivate, ActionHistory);
    command(PopupMenu1, "Chercher1", "Chercher", SourceChatPrivate, ActionFindMatch);
    command(PopupMenu1, "Favoris1", "aux joueurs favoris", SourceChatPrivate, ActionFavourite);
    command(PopupMenu1, "Exclus1", "aux joueurs exclus", SourceChatPrivate, ActionBlocked);

    PopupMenu2 = makeChild<QMenu>(this, "PopupMenu2");
    command(PopupMenu2, "Cartedevisite2", "Carte de visite", SourceChatPlayers, ActionCard);
    QAction* findMatch =
        command(PopupMenu2, "Cherchermatch1", "Chercher match", SourceChatPlayers, ActionFindMatch);
    command(PopupMenu2, "Historique2", "Historique", SourceChatPlayers, ActionHistory);
    command(PopupMenu2, "Favoris2", "aux joueurs favoris", SourceChatPlayers, ActionFavourite);
    command(PopupMenu2, "Exclus2", "aux joueurs exclus", SourceChatPlayers, ActionBlocked);
    findMatch->setObjectName(QStringLiteral("Cherchermatch1"));

    PopupMenu3 = makeChild<QMenu>(this, "PopupMenu3");
    connect(plain(PopupMenu3, "Apercu1", "Aperçu"), &QAction::triggered, this, &TChatDlg::Button5Click);
    // A match row names two players, so the source part of the tag says which of them the command
    // is about.
    command(PopupMenu3, "Carte1er1", "Carte de visite du premier joueur", SourceChatMatchFirst, ActionCard);
    command(PopupMenu3, "Histo1er1", "Historique du premier joueur", SourceChatMatchFirst, ActionHistory);
    command(PopupMenu3, "Carte2nd1", "Carte de visite du second joueur", SourceChatMatchSecond, ActionCard);
    command(PopupMenu3, "Histo2nd1", "Historique du second joueur", SourceChatMatchSecond, ActionHistory);

    PopupMenu4 = makeChild<QMenu>(this, "PopupMenu4");
    connect(plain(PopupMenu4, "Vider2", "Vider"), &QAction::triggered, ListBox3, &QListWidget::clear);
    connect(plain(PopupMenu4, "Exporter1", "Exporter"), &QAction::triggered, this,
            [this] { ExportChatList(ListBox3); });
    PopupMenu4->addSeparator();
    command(PopupMenu4, "Cartedevisite3", "Carte de visite", SourceChatGeneral, ActionCard);
    command(PopupMenu4, "Chercher2", "Chercher", SourceChatGeneral, ActionFindMatch);
    command(PopupMenu4, "Historique3", "Historique", SourceChatGeneral, ActionHistory);
    command(PopupMenu4, "Favoris3", "aux joueurs favoris", SourceChatGeneral, ActionFavourite);
    command(PopupMenu4, "Exclus3", "aux joueurs exclus", SourceChatGeneral, ActionBlocked);

    PopupMenu5 = makeChild<QMenu>(this, "PopupMenu5");
    command(PopupMenu5, "Carte1er2", "Carte de visite du premier joueur", SourceChatFinishedFirst,
            ActionCard);
    command(PopupMenu5, "Histo1er2", "Historique du premier joueur", SourceChatFinishedFirst, ActionHistory);
    command(PopupMenu5, "Carte2nd2", "Carte de visite du second joueur", SourceChatFinishedSecond,
            ActionCard);
    command(PopupMenu5, "Histo2nd2", "Historique du second joueur", SourceChatFinishedSecond, ActionHistory);

    popupOn(ListBox2, PopupMenu1);
    popupOn(GListBox1, PopupMenu2);
    popupOn(ListBox4, PopupMenu3);
    popupOn(ListBox3, PopupMenu4);
    popupOn(ListBox5, PopupMenu5);
    // A press of any button on a list selects the row under the mouse.
    for (TGListBox* list : {GListBox1, ListBox4, ListBox5})
        list->OnMouseDown = [](TGListBox& control, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            const int row = control.ItemAtPos(QPoint(x, y), true);
            if (row >= 0) control.setItemIndex(row);
        };
}

// The replies are registered even without a lobby; the rest needs one.
void TChatDlg::installSeams() {
    lobby::RegisterChatReplies(*this);
    if (!ServDlg) return;
    lobby::PresenceSeam& seam = ServDlg->replies().seam;
    // Kept before showCounts is replaced below, because the new function calls the old one and
    // would otherwise call itself.
    m_lobbyCounts = seam.showCounts;
    seam.addFinishedMatch = [this](const std::string& line) { AddFinishedMatch(line); };
    // The counts go to the lobby's ticker as before, and to this window's caption.
    seam.showCounts = [this](const std::string& text) {
        if (m_lobbyCounts) m_lobbyCounts(text);
        setWindowTitle(platform::toUi(text));
    };
}

// The lobby's functions are restored only if it is the same lobby whose lists this window was
// given. One created later was never hooked, and its functions must stay.
void TChatDlg::removeSeams() {
    lobby::UnregisterChatReplies(*this);
    if (!ServDlg || !m_lists || &ServDlg->lists() != m_lists) return;
    lobby::PresenceSeam& seam = ServDlg->replies().seam;
    // An empty function and not a null one, since calling a null std::function throws.
    seam.addFinishedMatch = [](const std::string&) {};
    seam.showCounts = m_lobbyCounts ? m_lobbyCounts : [](const std::string&) {};
}

void TChatDlg::FormCreate() {
    // Comes before the copying of captions below, so that the translated texts are the ones
    // copied.
    foundation::translateForm(*Translate1, "Chat.US");
    // The finding commands of the message lists read as the player list's.
    const QString find = findChild<QAction*>(QStringLiteral("Cherchermatch1"))->text();
    for (const char* name : {"Chercher1", "Chercher2"})
        findChild<QAction*>(QString::fromLatin1(name))->setText(find);
    if (MainForm && MainForm->Exporter1) MainForm->Exporter1->setText(SAuve1->text());
    // The frames of this window take their model from the main window's frame, when there is one.
    if (MainForm && MainForm->Frame1)
        for (TFrame* frame : {Frame1, Frame2, Frame3, Frame4, Frame5})
            frame->setModel(MainForm->Frame1);
    ExpandHints(this);
    for (QLineEdit* field : {Edit1, Edit2, Edit3}) {
        field->selectAll();
        // The filter leads to editKey, which gives the fields their arrow and Enter keys.
        field->installEventFilter(this);
    }
    Edit4->installEventFilter(this);
    // The buttons are created enabled; from here on typing in the field or a click on a player
    // enables them.
    for (QPushButton* send : {Button1, Button2, Button3})
        send->setEnabled(false);
    // The window starts locked.
    ListBox2DblClick();
}

// ---- Window behaviour

bool TChatDlg::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowBlocked: {
        // A modal dialog blocks every other window; this one becomes a transient child of the dialog,
        // which is never blocked, so that chatting goes on under the lobby or any message box.
        QWidget* modal = QApplication::activeModalWidget();
        // Both windows need a native handle for this, and a widget has none until its native
        // window has been created.
        if (modal && modal != this && windowHandle() && modal->windowHandle())
            windowHandle()->setTransientParent(modal->windowHandle());
        break;
    }
    case QEvent::WindowActivate:
        FormActivate();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TChatDlg::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TChatDlg::closeEvent(QCloseEvent* e) {
    // Stores the position and size in the settings before the base class handles the closing.
    FormClose();
    QWidget::closeEvent(e);
}

void TChatDlg::FormShow() {
    for (QLineEdit* field : {Edit1, Edit2, Edit3})
        field->selectAll();
    if (ServDlg) {
        const int lobbyRow = ServDlg->GListBox1->ItemIndex();
        if (lobbyRow >= 0 && lobbyRow < ServDlg->GListBox1->Count()) {
            // The player selected in the lobby becomes the selected one here. The row is searched
            // by its text, as the two lists need not have the same order.
            const int row = GListBox1->IndexOf(ServDlg->GListBox1->Item(lobbyRow));
            if (row >= 0) GListBox1->setItemIndex(row);
        }
    }
    // These icons go again as soon as the window is activated, through FormActivate.
    showNotificationIcons(true, true);
}

void TChatDlg::FormActivate() {
    hideNotificationIcons();
}

void TChatDlg::FormClose() {
    Settings.Display.XDial = x();
    Settings.Display.Ydial = y();
    Settings.Display.WDial = width();
    Settings.Display.Hdial = height();
}

// The main window's sign appears for private messages alone, even when the chat window is visible
// but not active. The signs in the lobby and in this window appear for either kind, but only when
// the window is hidden.
void TChatDlg::showNotificationIcons(bool privateMessage, bool windowHidden) {
    if (privateMessage && MainForm && MainForm->PaintBox1) MainForm->PaintBox1->show();
    if (!windowHidden) return;
    if (ServDlg) ServDlg->Image1->show();
    Image1->show();
}

void TChatDlg::hideNotificationIcons() {
    if (MainForm && MainForm->PaintBox1) MainForm->PaintBox1->hide();
    if (ServDlg) ServDlg->Image1->hide();
    Image1->hide();
}

// ---- Messages

bool TChatDlg::privateListLocked() const {
    // The lock has no variable of its own: a text in the first section of Header2 means locked.
    // Any other code that writes a caption there would therefore lock the list.
    return !Header2->Get(0).empty();
}

// Kinds other than ChatKindPrivate go to the general list. A row from a blocked sender is dropped
// before it is added, so it causes no sound or icon either.
void TChatDlg::AddChatMessage(int Kind, const std::string& Row) {
    const bool privateKind = Kind == lobby::ChatKindPrivate;
    QListWidget* list = privateKind ? ListBox2 : ListBox3;
    THeaderSort* header = privateKind ? Header2 : Header3;
    if (IsBlockedSender(privateNames(), Row)) return;

    list->addItem(platform::toUi(Row));
    // takeItem hands the row over to the caller, so it has to be deleted here. Removing the oldest
    // row moves the others up by one, and for that reason last is worked out afterwards.
    if (list->count() > lobby::ChatListMax) delete list->takeItem(0);
    if (list->currentRow() < 0) list->setCurrentRow(0);
    const int last = list->count() - 1;
    // True when the selection was on the last row before this one came. With five rows and row 4
    // selected, the new row is 5 and 4 == 5 - 1, so the selection may follow. A reader who has
    // gone further back is left alone.
    const bool onRowBefore = list->currentRow() == last - 1;
    if (onRowBefore && !privateListLocked()) list->setCurrentRow(last);
    if (!header->Get(0).empty()) {
        // Locked: the selection follows only its own conversation; otherwise the view shows it.
        const int selected = list->currentRow();
        if (lobby::ChatRowName(lobby::ChatListRow(*list, selected)) == lobby::ChatRowName(Row) &&
            selected != 0)
            list->setCurrentRow(last);
        else if (list->indexAt(QPoint(0, 0)).row() > 0)
            list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtTop);
    }
    // The general list follows new messages without regard to a lock.
    if (!privateKind && onRowBefore) list->setCurrentRow(last);

    // What the user sent himself needs neither a sound nor an icon.
    if (lobby::IsOwnChatRow(Row)) return;
    if (Settings.Sound.BeepM) QApplication::beep();
    if (!isActiveWindow()) showNotificationIcons(privateKind, isMinimized() || !isVisible());
}

void TChatDlg::Button1Click() {
    // Enter in the field calls this method directly, so the disabled button has to be checked
    // here.
    if (!Button1->isEnabled()) return;
    const std::string text = platform::fromUi(Edit3->text());
    AddChatMessage(3, lobby::OwnChatRow(Text(EverybodyText), text));
    SendCommand("@SMes:All:" + text);
    // Clearing comes before disabling, because the change of text enables the button again.
    Edit3->clear();
    Button1->setEnabled(false);
    Edit3->setFocus();
}

void TChatDlg::Button2Click() {
    if (!Button2->isEnabled()) return;
    // A reply goes to the other player of the selected row; with no row there is nobody to answer.
    const std::string partner = lobby::ChatRowName(lobby::ChatListRow(*ListBox2, ListBox2->currentRow()));
    // Leaves the text in the field, so the user can choose a row and send it then.
    if (partner.empty()) return;
    const std::string text = platform::fromUi(Edit1->text());
    // The partner was copied out before this, as adding the row below may move the selection or
    // delete the oldest row.
    SendCommand(lobby::PrivateChatCommand(partner, ownLogin(), text));
    AddChatMessage(lobby::ChatKindPrivate, lobby::OwnChatRow(partner, text));
    Edit1->clear();
    Button2->setEnabled(false);
    Edit1->setFocus();
}

void TChatDlg::Button3Click() {
    if (!Button3->isEnabled()) return;
    const int row = GListBox1->ItemIndex();
    // The list may hold a placeholder row, which is no player to write to.
    if (row >= 0 && row < GListBox1->Count() && !lobby::isPlaceholder(GListBox1->Item(row))) {
        const std::string name = GListBox1->Item(row);
        const std::string text = platform::fromUi(Edit2->text());
        SendCommand(lobby::PrivateChatCommand(name, ownLogin(), text));
        AddChatMessage(lobby::ChatKindPrivate, lobby::OwnChatRow(name, text));
    }
    Edit2->clear();
    Button3->setEnabled(false);
    Edit2->setFocus();
}

// Toggles the lock by writing or emptying the heading. The private list begins with an empty
// heading, so the first call, made by FormCreate, locks it.
void TChatDlg::ListBox2DblClick() {
    Header2->Put(0, privateListLocked() ? std::string() : Text(LockedText));
    Header2->SetSectionWidth(0, LabelWidth);
    // Read back from the heading: a click on the checkable menu entry has already flipped its
    // mark, while a double click has not.
    Verrouiller1->setChecked(privateListLocked());
}

void TChatDlg::Effacer1Click() {
    if (ListBox2->currentRow() >= 0) DeleteListLine(ListBox2, ListBox2->currentRow());
}

// A key that editKey has used is consumed, so the field does not act on it as well.
bool TChatDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && editKey(field, static_cast<QKeyEvent*>(e)->key())) return true;
    } else if (e->type() == QEvent::FocusIn) {
        // The selection waits for the next turn of the event loop. A mouse press that brings the
        // focus sets the cursor only after this event, which would undo a selection made now.
        // Edit4 is left out and keeps its cursor.
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && field != Edit4)
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, e);
}

// The keys of the edit fields: the arrows move the selection of the list above, Enter sends.
bool TChatDlg::editKey(QLineEdit* field, int key) {
    // Return and the number pad's Enter are separate keys in Qt.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Edit4 has no list above it: Enter asks for the card of the name typed, and the other keys
    // stay with the field.
    if (field == Edit4) {
        if (enter) Cartedevisite1Click(Button4);
        return enter;
    }
    const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    if (field == Edit2) {
        // A page is the number of whole rows that fit: a list 200 high with rows of 16 moves by
        // 12.
        const int page = std::max(1, GListBox1->viewport()->height() / std::max(1, GListBox1->ItemHeight()));
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            moveSelection(GListBox1, key == Qt::Key_PageUp ? -page : page);
            return true;
        }
        if (step) moveSelection(GListBox1, step);
        if (enter) Button3Click();
        return step || enter;
    }
    QListWidget* list = field == Edit1 ? ListBox2 : ListBox3;
    // In Edit1 the arrows also change who gets the reply, because Button2Click takes the partner
    // from the selected row.
    if (step) moveSelection(list, step);
    if (enter) field == Edit1 ? Button2Click() : Button1Click();
    // True for the arrows and Enter, so they are consumed; other keys go on to the field as normal
    // typing.
    return step || enter;
}

void TChatDlg::ExportChatList(QListWidget* List) {
    const QString file = chooseExportFile(QFile::decodeName(Settings.Directories.Save.c_str()));
    if (file.isEmpty()) return;
    // The export writes the rows as they stand in the list, which holds at most ChatListMax of
    // them. A failed write is reported with the file's name.
    if (!core::writeFileAtomic(QFile::encodeName(file).toStdString(),
                               lobby::ChatExportText(lobby::ChatListRows(*List))))
        net::lobbyHooks().showMessage("Export impossible : " + platform::fromUi(file), 4);
}

void TChatDlg::AddFinishedMatch(const std::string& Line) {
    // New lines go in at the top, so the surplus removed at the end is the oldest.
    ListBox5->Insert(0, Line);
    while (ListBox5->Count() > static_cast<int>(lobby::FinishedMatchListMax))
        ListBox5->Delete(ListBox5->Count() - 1);
}

// ---- Other commands

void TChatDlg::CheckBox1Click() {
    // The preferences' switch of the same name follows, and the server is told.
    if (QWidget* preferences = LastingWindowOf(LastingWindow::PrefDlg))
        if (auto* same = preferences->findChild<QCheckBox*>(QStringLiteral("CheckBox3"))) {
            // Keeps the preferences' own handlers from answering this change, which is reported to
            // the server below.
            const QSignalBlocker quiet(same);
            same->setChecked(CheckBox1->isChecked());
        }
    // Without a connection nothing is sent; the check box keeps the choice.
    if (Connected) SendCommand(std::string("@Silent:") + (CheckBox1->isChecked() ? "T" : "F"));
}

void TChatDlg::ComboBox2Click() {
    if (!m_lists) return;
    // Sorted first, so that the copy that follows has the new order.
    m_lists->sortChatPlayers();
    m_lists->copyChatLists();
}

// A Sorted of -2 gives column 2 and so choice 1, "Elo"; 0 gives choice 6, "Pas de tri". A column
// beyond the table leaves the choice unchanged. The sorting is then called directly, since setting
// the index does not raise activated.
void TChatDlg::Header1Sorted(int Sorted) {
    const int column = std::abs(Sorted);
    if (column < static_cast<int>(std::size(SortChoiceOfColumn)))
        ComboBox2->setCurrentIndex(SortChoiceOfColumn[column]);
    ComboBox2Click();
}

// Serves the button, a double click and the menu, so the row is checked here and not by the
// callers. When no preview can be opened for the match, nothing is shown.
void TChatDlg::Button5Click() {
    const int row = ListBox4->ItemIndex();
    if (row < 0 || row >= ListBox4->Count() || lobby::isPlaceholder(ListBox4->Item(row))) return;
    if (const auto preview = OpenMatchPreview(ListBox4->Item(row))) showMatchPreview(*preview);
}

void TChatDlg::Button6Click() {
    auto* preferences = qobject_cast<QDialog*>(LastingWindowOf(LastingWindow::PrefDlg));
    // The cast gives null both when the preferences do not exist and when that window is not a
    // dialog.
    if (!preferences) return;
    PlaceDialog(preferences);
    preferences->exec();
}

void TChatDlg::Cartedevisite1Click(QObject* Sender) {
    // The sender's tag says which player and which action are meant, so the sender must be a
    // control that carries one.
    lobby::PlayerCommandClick(Sender);
}
