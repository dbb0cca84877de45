/*
 * Builds the preferences dialog and keeps the blocked and favourite names. The constructor creates
 * the four pages, installs replaceable callbacks to the other windows and then calls FormCreate,
 * which reads the name file if a lobby was passed. The two list widgets are themselves the store:
 * lookups, toggles and saving all work on their items, and PrivateLoaded holds back saving until
 * the file has been read. Colours and the options connected here take effect on click, whereas
 * names edited on the page reach the file through Button1Click.
 */
#include "lobby/prefdlg.h"

#include "lobby/chatdlg.h"
#include "lobby/playercommands.h"

#include "controls/flagpictures.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "lobby/accountwizard.h"
#include "lobby/colorgrid.h"
#include "lobby/lobbytext.h"
#include "lobby/modellist.h"
#include "lobby/servdlg.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

using foundation::makeCaptioned;
using foundation::makeChild;

TPrefDlg* PrefDlg = nullptr;

namespace {

// These are numbers of texts looked up through Text when a message is shown.
constexpr int RestartNotice = 264;
constexpr int WrongPassword = 185;
constexpr int ResetQuestion = 308;
constexpr const char* PrivateFile = "Private.dat";

// The order matters: entry i names the colour kept in ListColors[i + 1].
const char* const ColourKindNames[TPrefDlg::ColorKinds] = {
    "Joueurs libres",       "Joueurs en attente", "Joueurs qui regardent",
    "Joueurs préférés",     "Joueurs occupés",    "Joueurs qui vous regardent",
    "Joueurs indésirables", "Messages envoyés",   "Messages reçus",
    "Matchs en cours"};

std::string privatePath() {
    return core::resolveCase(LocalDir + "DATA/" + PrivateFile);
}

// Only the wanted name is upper-cased, so the match relies on every item having been stored in
// upper case, as all the adding code here does. A null list gives -1, the same answer as a missing
// name.
int indexIn(const QListWidget* list, const std::string& Name) {
    if (!list) return -1;
    const QString wanted = platform::toUi(lobby::upperCase(Name));
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == wanted) return i;
    return -1;
}

// Adds the edit's upper-cased text to the list unless it is there; the edit is emptied in any case.
void addFromEdit(QListWidget* list, QLineEdit* edit) {
    const std::string name = lobby::upperCase(platform::fromUi(edit->text()));
    if (!name.empty() && indexIn(list, name) < 0) list->addItem(platform::toUi(name));
    edit->clear();
}

// A list can have a current row that is not selected, so both are tested. takeItem hands the item
// over to the caller, which therefore has to delete it.
void deleteSelected(QListWidget* list) {
    const int row = list->currentRow();
    if (row >= 0 && list->item(row)->isSelected()) delete list->takeItem(row);
}

// A flag picture that checks its language button when clicked.
class FlagPicture : public QLabel {
public:
    FlagPicture(QWidget* parent, QRadioButton* button) : QLabel(parent), m_button(button) {}

protected:
    // click() is used and not setChecked(), because only click() emits the clicked signal that
    // runs RadioButtonuClick.
    void mousePressEvent(QMouseEvent*) override { m_button->click(); }

private:
    QRadioButton* m_button;
};

} // namespace

TPrefDlg::TPrefDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrefDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QString::fromUtf8("Préférences joueurs"));
    setFixedSize(420, 360);

    TabbedNotebook1 = makeChild<QTabWidget>(this, "TabbedNotebook1");
    TabbedNotebook1->setGeometry(4, 4, 412, 316);
    const char* const pages[] = {"Langage", "Joueurs", "Couleurs", "Divers"};
    QWidget* page[4];
    for (int i = 0; i < 4; ++i) {
        page[i] = new QWidget;
        TabbedNotebook1->addTab(page[i], QString::fromUtf8(pages[i]));
    }
    // The pages must exist before FormCreate at the end of the constructor, which uses the
    // language buttons and both name lists.
    buildLanguagePage(page[0]);
    buildPlayersPage(page[1]);
    buildColoursPage(page[2]);
    buildOptionsPage(page[3]);
    Button1 = makeCaptioned<QPushButton>(this, "Button1", "O&k", QRect(336, 328, 80, 25));
    Button1->setDefault(true);
    // The lists are saved before the dialog gets its result. Saving is a method of its own because
    // toggleIn also calls it without closing anything.
    connect(Button1, &QPushButton::clicked, this, [this] {
        Button1Click();
        platform::setModalResult(this, ResultOk);
    });

    // The callbacks look up their target at the time of the call, so a chat window created or
    // destroyed later is handled correctly. They can be replaced from outside after construction.
    repaintPlayerLists = [] { lobby::playerCommandSeam().repaintPlayerLists(); };
    updateLobbyLayout = [] {};
    setChatGeneralMessages = [](bool on) {
        if (ChatDlg) {
            // Keeps the chat window's box from emitting signals while it only mirrors the state
            // chosen here.
            const QSignalBlocker quiet(ChatDlg->CheckBox1);
            ChatDlg->CheckBox1->setChecked(on);
        }
    };
    askPassword = [this](const std::string& caption, const std::string& prompt) {
        return lobby::askPasswordAgain(this, caption, prompt);
    };
    loginPassword = [] { return net::lobbyHooks().passwordField(); };
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    // If the lobby does not exist yet, this prepares only the language buttons and the
    // translation; the name lists stay unread and unsaved until FormCreate is called with a lobby.
    FormCreate(ServDlg);
}

TPrefDlg::~TPrefDlg() {
    // The global is cleared only when it refers to this dialog, so destroying another instance
    // leaves it intact.
    if (PrefDlg == this) PrefDlg = nullptr;
}

void TPrefDlg::buildLanguagePage(QWidget* page) {
    RadioButtonf = makeCaptioned<QRadioButton>(page, "RadioButtonf", "Français", QRect(60, 20, 120, 20));
    RadioButtonu = makeCaptioned<QRadioButton>(page, "RadioButtonu", "English", QRect(60, 60, 120, 20));
    RadioButtons = makeCaptioned<QRadioButton>(page, "RadioButtons", "Español", QRect(60, 100, 120, 20));
    // Pairs each picture member with the button its flag clicks. The three arrays run in parallel,
    // and the flags at y 16, 56 and 96 line up with the buttons at 20, 60 and 100.
    const std::pair<QLabel**, QRadioButton*> flags[] = {
        {&Image3, RadioButtonf}, {&Image4, RadioButtonu}, {&Image5, RadioButtons}};
    const char* const names[] = {"Image3", "Image4", "Image5"};
    const char* const codes[] = {"FR", "GB", "ES"};
    for (int i = 0; i < 3; ++i) {
        auto* picture = new FlagPicture(page, flags[i].second);
        picture->setObjectName(QString::fromLatin1(names[i]));
        picture->setGeometry(16, 16 + 40 * i, 32, 32);
        picture->setPixmap(controls::flagIcon(codes[i]));
        *flags[i].first = picture;
        connect(flags[i].second, &QRadioButton::clicked, this, &TPrefDlg::RadioButtonuClick);
    }
    Label3 = makeCaptioned<QLabel>(page, "Label3", "La nouvelle langue sera utilisée au prochain démarrage.",
                                   QRect(16, 150, 380, 17));
    Label4 = makeCaptioned<QLabel>(page, "Label4", "The new language is used from the next start.",
                                   QRect(16, 172, 380, 17));
    Label5 = makeCaptioned<QLabel>(page, "Label5", "El nuevo idioma se usará en el próximo arranque.",
                                   QRect(16, 194, 380, 17));
}

// One list of names with its caption, its edit and its add and remove buttons, at column x.
void TPrefDlg::nameColumn(QWidget* page, int x, const NameColumnNames& names, const char* caption,
                          const NameColumn& column) {
    *column.label = makeCaptioned<QLabel>(page, names[0], caption, QRect(x, 6, 190, 17));
    *column.list = makeChild<QListWidget>(page, names[1]);
    (*column.list)->setGeometry(x, 26, 190, 160);
    *column.edit = makeChild<QLineEdit>(page, names[2]);
    (*column.edit)->setGeometry(x, 190, 190, 24);
    (*column.edit)->setMaxLength(20);
    (*column.label)->setBuddy(*column.edit);
    *column.add = makeCaptioned<QPushButton>(page, names[3], "&Ajouter", QRect(x, 218, 93, 25));
    *column.remove = makeCaptioned<QPushButton>(page, names[4], "&Effacer", QRect(x + 97, 218, 93, 25));
}

// nameColumn fills the members through the pointers passed to it, so the connections have to
// follow both calls. The five object names are given in the order label, list, edit, add button,
// remove button.
void TPrefDlg::buildPlayersPage(QWidget* page) {
    nameColumn(page, 8, {"Label1", "ListBox1", "Edit1", "Button4", "Button3"},
               "Ne pas recevoir de message de :", {&Label1, &ListBox1, &Edit1, &Button4, &Button3});
    nameColumn(page, 206, {"Label2", "ListBox2", "Edit2", "Button6", "Button5"}, "Joueurs favoris",
               {&Label2, &ListBox2, &Edit2, &Button6, &Button5});
    Button7 = makeCaptioned<QPushButton>(page, "Button7", "Carte", QRect(206, 246, 93, 25));
    Button8 = makeCaptioned<QPushButton>(page, "Button8", "Historique", QRect(303, 246, 93, 25));
    // Both buttons go to the same PlayerCommandClick, which receives nothing but the button, so
    // each carries its command number as a tag.
    platform::setTag(Button7, 2002);
    platform::setTag(Button8, 2006);

    connect(Button4, &QPushButton::clicked, this, &TPrefDlg::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &TPrefDlg::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &TPrefDlg::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &TPrefDlg::Button5Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TPrefDlg::Button4Click);
    connect(Edit2, &QLineEdit::returnPressed, this, &TPrefDlg::Button6Click);
    // The card and history buttons carry the player commands of the favourites' list.
    for (QPushButton* b : {Button7, Button8})
        connect(b, &QPushButton::clicked, this, [b] { lobby::PlayerCommandClick(b); });
}

void TPrefDlg::buildColoursPage(QWidget* page) {
    RadioGroup1 = makeChild<QGroupBox>(page, "RadioGroup1");
    RadioGroup1->setGeometry(8, 6, 220, 270);
    RadioGroup1->setTitle(QStringLiteral("Listes de joueurs"));
    // The buttons are created in the order of the colour kinds, and colourKind later takes a
    // button's position among the group's children as the kind. Any other radio button added to
    // this group would shift that numbering.
    for (int i = 0; i < ColorKinds; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(ColourKindNames[i]), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(8, 20 + 24 * i, 204, 20);
        connect(item, &QRadioButton::clicked, this, &TPrefDlg::RadioGroup1Click);
    }
    // Gives the group a choice from the start. setChecked does not emit clicked, so the grid is
    // brought in line later, by showEvent.
    RadioGroup1->findChildren<QRadioButton*>().front()->setChecked(true);
    ColorGrid1 = makeChild<TColorGrid>(page, "ColorGrid1");
    ColorGrid1->setGeometry(240, 20, 152, 152);
    ColorGrid1->OnChange = [this](TColorGrid&) { ColorGrid1Change(); };
}

void TPrefDlg::buildOptionsPage(QWidget* page) {
    GroupBox1 = makeChild<QGroupBox>(page, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Son"));
    GroupBox1->setGeometry(8, 4, 392, 44);
    CheckBox9 = makeCaptioned<QCheckBox>(GroupBox1, "CheckBox9", "Message", QRect(8, 18, 120, 20));
    CheckBox10 = makeCaptioned<QCheckBox>(GroupBox1, "CheckBox10", "Jeu", QRect(136, 18, 120, 20));
    CheckBox8 = makeCaptioned<QCheckBox>(GroupBox1, "CheckBox8", "Invitation", QRect(264, 18, 120, 20));
    CheckBox7 = makeCaptioned<QCheckBox>(page, "CheckBox7", "Information à la réception d'un  message",
                                         QRect(8, 52, 392, 20));
    CheckBox3 =
        makeCaptioned<QCheckBox>(page, "CheckBox3", "&Voir les messages généraux", QRect(8, 72, 392, 20));
    CheckBox11 = makeCaptioned<QCheckBox>(page, "CheckBox11", "Elo décimaux", QRect(8, 92, 392, 20));
    CheckBox1 = makeCaptioned<QCheckBox>(page, "CheckBox1", "Mise en attente", QRect(8, 112, 392, 20));
    CheckBox2 =
        makeCaptioned<QCheckBox>(page, "CheckBox2", "Ouvrir la boite de dialogue", QRect(8, 132, 392, 20));
    CheckBox4 = makeCaptioned<QCheckBox>(page, "CheckBox4", "Demander le classement", QRect(8, 152, 392, 20));
    CheckBox6 = makeCaptioned<QCheckBox>(page, "CheckBox6", "Localisation Visible", QRect(8, 172, 392, 20));
    CheckBox5 = makeCaptioned<QCheckBox>(page, "CheckBox5", "Match à finir :  prevenir des connexions",
                                         QRect(8, 192, 392, 20));
    GroupBox2 = makeChild<QGroupBox>(page, "GroupBox2");
    GroupBox2->setGeometry(8, 214, 392, 30);
    RadioButton1 =
        makeCaptioned<QRadioButton>(GroupBox2, "RadioButton1", "Je joue les &blancs", QRect(8, 6, 180, 20));
    Radiobutton2 =
        makeCaptioned<QRadioButton>(GroupBox2, "Radiobutton2", "Je joue les &noirs", QRect(200, 6, 180, 20));
    RadioButton1->setChecked(true);
    Button2 = makeCaptioned<QPushButton>(page, "Button2", "Remettre son classement à 1500...",
                                         QRect(8, 250, 250, 25));

    // The handlers use clicked, which setChecked does not emit, so code can load the stored
    // settings into the boxes without writing them back or sending commands. Each change applies
    // at once and does not wait for the Ok button.
    connect(CheckBox9, &QCheckBox::clicked, this, [](bool on) { Settings.Sound.BeepM = on; });
    connect(CheckBox10, &QCheckBox::clicked, this, [](bool on) { Settings.Sound.Beep = on; });
    connect(CheckBox8, &QCheckBox::clicked, this, [](bool on) { Settings.Sound.BeepI = on; });
    connect(CheckBox7, &QCheckBox::clicked, this, [this](bool on) {
        updateLobbyLayout();
        Settings.Net.GetMess = on;
    });
    // The command goes out only while connected, but the chat window's box follows in either case.
    connect(CheckBox3, &QCheckBox::clicked, this, [this](bool on) {
        if (Connected) SendCommand(on ? "@Silent:T" : "@Silent:F");
        setChatGeneralMessages(on);
    });
    connect(CheckBox11, &QCheckBox::clicked, this, [this](bool on) {
        // Set before the repaint so that the lists are drawn with the new choice.
        Settings.Display.EloDec = on;
        repaintPlayerLists();
    });
    connect(Button2, &QPushButton::clicked, this, &TPrefDlg::Button2Click);
}

// ---- Creation and the lists

void TPrefDlg::FormCreate(const QWidget* lobby) {
    QRadioButton* const buttons[] = {RadioButtonf, RadioButtonu, RadioButtons};
    // Languages 1, 2 and 3 are French, English and Spanish, in the order of the array. Any other
    // value selects no button here.
    if (Language >= 1 && Language <= 3) buttons[Language - 1]->setChecked(true);
    foundation::translateForm(*Translate1, "PREF.US");
    // The pointer serves only as a sign that the call comes with a lobby; nothing is read from it.
    if (lobby) readPrivateLists();
}

// The file's names replace what the lists held, so that a second login does not add them again.
void TPrefDlg::readPrivateLists() {
    ListBox1->clear();
    ListBox2->clear();
    // When the file gives no contents, both lists stay empty and still count as loaded, so the
    // first names can be saved.
    if (const std::optional<std::string> contents = core::readFile(privatePath())) {
        std::size_t start = 0;
        while (start < contents->size()) {
            std::size_t end = contents->find('\n', start);
            // A last line without a line break ends at the end of the text; start then lies past
            // the size and the loop stops.
            if (end == std::string::npos) end = contents->size();
            std::string line = contents->substr(start, end - start);
            start = end + 1;
            // Lines are saved with CR LF and split at LF, so the CR is taken off here; otherwise
            // it would become part of the name.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            // For example "*Bob" puts BOB among the favourites and "Bob" puts it among the blocked
            // names. A lone "*" leaves an empty name and is dropped, as are repeats that differ
            // only in case.
            const bool favourite = line.front() == '*';
            QListWidget* list = favourite ? ListBox2 : ListBox1;
            const std::string name = lobby::upperCase(favourite ? line.substr(1) : line);
            if (!name.empty() && indexIn(list, name) < 0) list->addItem(platform::toUi(name));
        }
    }
    PrivateLoaded = true;
}

void TPrefDlg::Button1Click() {
    // Before the first read the lists do not reflect the file, and writing them would replace the
    // saved names.
    if (!PrivateLoaded) return;
    std::string contents;
    // Writes the format readPrivateLists takes back: blocked names first, then favourites with
    // their "*".
    for (int i = 0; i < ListBox1->count(); ++i)
        contents += platform::fromUi(ListBox1->item(i)->text()) + "\r\n";
    for (int i = 0; i < ListBox2->count(); ++i)
        contents += "*" + platform::fromUi(ListBox2->item(i)->text()) + "\r\n";
    // A failure is only traced; the lists in memory keep their names and the next save tries
    // again.
    if (!core::writeFileAtomic(privatePath(), contents))
        TraceError("The private lists could not be saved in " + privatePath() +
                   "; the previous file is kept.");
}

// Changes the list widget alone. Lookups see the name at once, while the file gets it at the next
// Button1Click; the other add and remove buttons work the same way.
void TPrefDlg::Button4Click() {
    addFromEdit(ListBox1, Edit1);
}

void TPrefDlg::Button3Click() {
    deleteSelected(ListBox1);
}

void TPrefDlg::Button6Click() {
    addFromEdit(ListBox2, Edit2);
}

void TPrefDlg::Button5Click() {
    deleteSelected(ListBox2);
}

// Copies the lists as they stand, including changes not yet saved, so later edits do not affect
// the result.
lobby::PrivateNames TPrefDlg::names() const {
    lobby::PrivateNames names;
    for (int i = 0; i < ListBox1->count(); ++i)
        names.Blocked.push_back(platform::fromUi(ListBox1->item(i)->text()));
    for (int i = 0; i < ListBox2->count(); ++i)
        names.Favourites.push_back(platform::fromUi(ListBox2->item(i)->text()));
    return names;
}

// ---- Language, colours, rating

void TPrefDlg::RadioButtonuClick() {
    // Uses the same numbers as Language, with 3 for the remaining button. Language itself is left
    // alone, since the choice counts from the next start; going back to the current language shows
    // no notice.
    NextLanguage = RadioButtonf->isChecked() ? 1 : RadioButtonu->isChecked() ? 2 : 3;
    if (NextLanguage != Language) net::lobbyHooks().showMessage(Text(RestartNotice), 4);
}

// Relies on findChildren returning the buttons in the order they were created. With none checked
// it falls back to the first kind.
int TPrefDlg::colourKind() const {
    const QList<QRadioButton*> items = RadioGroup1->findChildren<QRadioButton*>();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i]->isChecked()) return i;
    return 0;
}

// Shows the stored colour of the chosen kind in the grid. The offset of one means the first kind
// uses ListColors[1] and the tenth ListColors[10], so the array needs at least eleven entries.
void TPrefDlg::RadioGroup1Click() {
    ColorGrid1->setForegroundIndex(
        TColorGrid::CellOfColor(ListColors[static_cast<std::size_t>(colourKind() + 1)]));
}

// The new colour is stored and drawn immediately, so closing the dialog without Ok does not bring
// the old one back.
void TPrefDlg::ColorGrid1Change() {
    ListColors[static_cast<std::size_t>(colourKind() + 1)] = ColorGrid1->ForegroundColor();
    repaintPlayerLists();
}

void TPrefDlg::showEvent(QShowEvent* event) {
    // The colours may have changed while the dialog was hidden, so the grid is set again each time
    // it is shown.
    RadioGroup1Click();
    QDialog::showEvent(event);
}

// The reset passes three gates in turn: a password was typed, it matches the login password, and
// the question is confirmed. Leaving at any of them sends nothing.
void TPrefDlg::Button2Click() {
    const std::optional<std::string> typed =
        askPassword(Text(lobby::PasswordCheckCaption), Text(lobby::PasswordCheckPrompt));
    if (!typed) return;
    net::LobbyHooks& hooks = net::lobbyHooks();
    // Both sides are upper-cased, so letter case does not count.
    if (lobby::upperCase(*typed) != lobby::upperCase(loginPassword())) {
        hooks.showMessage(Text(WrongPassword), 4);
        return;
    }
    // Only an answer of 1 sends the command, which carries the name from the login field.
    if (hooks.showMessage(Text(ResetQuestion), 67) == 1) SendCommand("@ResetElo:" + hooks.loginField());
}

// ---- Entry points

QWidget* CreatePrefDlg() {
    // The dialog has no parent, so no other widget deletes it. The global is set only once the
    // constructor has finished.
    PrefDlg = new TPrefDlg;
    return PrefDlg;
}

// The result is a position, so 0 is a hit and callers must test for >= 0. Without a dialog nobody
// counts as blocked.
int IsBlockedPlayer(const TPrefDlg* Dialog, const std::string& Name) {
    return Dialog ? indexIn(Dialog->ListBox1, Name) : -1;
}

int IsFavouritePlayer(const TPrefDlg* Dialog, const std::string& Name) {
    return Dialog ? indexIn(Dialog->ListBox2, Name) : -1;
}

namespace {

// The member pointer chooses which list of the global dialog to change, so both toggles share one
// body. Before the lists have been read the change stays in memory only, because Button1Click then
// writes nothing, and the next read replaces it.
void toggleIn(QListWidget* TPrefDlg::*list, const std::string& Name) {
    if (!PrefDlg || Name.empty()) return;
    QListWidget* names = PrefDlg->*list;
    if (const int at = indexIn(names, Name); at >= 0)
        delete names->takeItem(at);
    else
        names->addItem(platform::toUi(lobby::upperCase(Name)));
    PrefDlg->Button1Click();
    // Comes after the list has changed, so that the repainted rows can reflect the new membership.
    PrefDlg->repaintPlayerLists();
}

} // namespace

// The two lists are independent: making a player a favourite does not take the name off the
// blocked list, nor the other way round.
void ToggleFavouritePlayer(const std::string& Name) {
    toggleIn(&TPrefDlg::ListBox2, Name);
}

void ToggleBlockedPlayer(const std::string& Name) {
    toggleIn(&TPrefDlg::ListBox1, Name);
}
