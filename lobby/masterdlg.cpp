/*
 * Builds the console window from the command table and turns the operator's choice into one
 * command text. The constructor makes a radio button per table row, three label and edit pairs and
 * the two buttons; FormCreate then translates, resets and applies the operator level. Choosing a
 * button runs RadioButtonClick, which sets CommandCode and enables the fields the command needs.
 * Typing runs Edit1Change, which enables Button1 once those fields are filled, and Button1Click
 * writes Command and closes. CommandCode and the enabled state of the edits are what these steps
 * share.
 */
#include "lobby/masterdlg.h"

#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

using foundation::makeChild;

namespace lobby {

const std::array<const char*, ConsolePageCount> ConsolePages = {"Match", "Sanction", "Player", "Divers",
                                                                "Main"};

// The captions are the server's own names of its commands, kept as the operators know them.
const std::array<ConsoleCommand, ConsoleCommandCount> ConsoleCommands = {{
    {0, "Delete a match", -103, {"Match N°", "Joueur", ""}},
    {0, "Change the match score", -111, {"Match N°", "Score 1", "Score 2"}},
    {0, "Efface position", -119, {"Match N°", "", ""}},
    {0, "See position", 150, {"Position", "", ""}},
    {0, "Stats payante", 36, {"", "", ""}},
    {0, "Flag a match To end ", 40, {"Match N°", "Joueur", ""}},
    {1, "Silence", 33, {"Joueur", "0:Free - 1:To all - 2:All messages", ""}},
    {1, "Disconnect a player", 1, {"Joueur", "", ""}},
    {1, "Set the user message ", 17, {"Joueur", "Message", ""}},
    {1, "Send a Sysop message to", 2, {"Joueur", "Message", ""}},
    {1, "Change Elo / exp", 106, {"Joueur", "Elo", "Exp"}},
    {1, "Sanction", 31, {"Joueur", "1:1400-2:1300-3:Dis.", ""}},
    {2, "Change Email Adress", 114, {"Joueur", "Email", ""}},
    {2, "Rename player", 12, {"Joueur", "En", ""}},
    {2, "Send a Sysop message to ALL", 32, {"Message", "", ""}},
    {2, "See same IP", 20, {"Joueur", "Nombre", ""}},
    {2, "See IP address and config info", 8, {"Joueur", "", ""}},
    {2, "Old Elo", 35, {"Joueur", "", ""}},
    {3, "Dowload mails for a account", 115, {"Joueur", "", ""}},
    {3, "Rating of the # 1st players", 0, {"Nombre", "", ""}},
    {3, "Rating of the # 1st players EXP", 22, {"Nombre", "", ""}},
    {3, "Rating of the # 1st players (country)", 23, {"Pays", "Nombre", ""}},
    {3, "Search by email", 34, {"Email", "", ""}},
    {4, "See match of a player", 5, {"Joueur", "", ""}},
    {4, "Debug", 116, {"", "", ""}},
    {4, "Create an user account", 10, {"Joueur", "Password", "Pays"}},
    {4, "Register a player", 4, {"Joueur", "", ""}},
    {4, "be Invisible", 13, {"", "", ""}},
    {4, "See password and email address", 107, {"Joueur", "", ""}},
    {4, "Ping a player", 18, {"Joueur", "", ""}},
}};

// Stores a caption at its first appearance, so "Joueur" is a single item however many commands ask
// for it. The first rows give "Match N°" index 0, "Joueur" 1, "Score 1" 2 and "Score 2" 3;
// reordering the table shifts these indexes.
ParameterCaptions::ParameterCaptions(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ParameterCaptions"));
    for (const ConsoleCommand& command : ConsoleCommands)
        for (const char* caption : command.parameters)
            if (*caption != '\0' && shown(caption).isNull()) {
                // The pointer is kept, not a copy: the captions are string literals and outlive
                // this object. Both vectors grow together, so position i means the same caption in
                // each.
                m_captions.push_back(caption);
                m_shown.push_back(QString::fromUtf8(caption));
            }
}

// Compares characters, not addresses, and against the table's French text, so a look-up still
// works after setItemText has changed the shown one. An unknown or empty caption gives a null
// string, which the constructor reads as not stored yet and which leaves a label blank.
QString ParameterCaptions::shown(const char* caption) const {
    for (std::size_t i = 0; i < m_captions.size(); ++i)
        if (std::string_view(m_captions[i]) == caption) return m_shown[i];
    return {};
}

QString ParameterCaptions::itemText(int index) const {
    return index >= 0 && index < itemCount() ? m_shown[static_cast<std::size_t>(index)] : QString();
}

// Changes only the shown text; m_captions stays as it is, being the key for shown().
bool ParameterCaptions::setItemText(int index, const QString& text) {
    if (index < 0 || index >= itemCount()) return false;
    m_shown[static_cast<std::size_t>(index)] = text;
    return true;
}

} // namespace lobby

namespace {

// The new account's password is typed while other people may watch the screen.
constexpr int CreateAccountCode = 10;

} // namespace

TMasterDlg::TMasterDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MasterDlg"));
    setWindowTitle(QString::fromUtf8("Controle à distance"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Captions = new lobby::ParameterCaptions(this);

    TabbedNotebook1 = makeChild<QTabWidget>(this, "TabbedNotebook1");
    std::array<QVBoxLayout*, lobby::ConsolePageCount> pages{};
    for (int page = 0; page < lobby::ConsolePageCount; ++page) {
        // Made without a parent: addTab hands the page to the tab widget, which then owns it.
        auto* widget = new QWidget;
        pages[page] = new QVBoxLayout(widget);
        TabbedNotebook1->addTab(widget, QString::fromLatin1(lobby::ConsolePages[page]));
    }
    for (int i = 0; i < lobby::ConsoleCommandCount; ++i) {
        const lobby::ConsoleCommand& command = lobby::ConsoleCommands[i];
        QWidget* page = TabbedNotebook1->widget(command.page);
        const std::string name = "RadioButton" + std::to_string(i + 1);
        RadioButton[i] = makeChild<QRadioButton>(page, name.c_str());
        RadioButton[i]->setText(QString::fromUtf8(command.caption));
        // Exclusive by hand: a change of page unchecks every button, which Qt's groups refuse.
        RadioButton[i]->setAutoExclusive(false);
        pages[command.page]->addWidget(RadioButton[i]);
        // Qt sends clicked for a user's click but not for setChecked, so the unchecking done
        // elsewhere does not come back into RadioButtonClick.
        connect(RadioButton[i], &QRadioButton::clicked, this, [this, i] { RadioButtonClick(i); });
    }
    for (QVBoxLayout* page : pages)
        page->addStretch();

    // The tuples hold the addresses of the member pointers, so the loop fills in Label1 to Edit3
    // themselves, one grid row per parameter.
    auto* parameters = new QGridLayout;
    int row = 0;
    for (auto [label, edit, labelName, editName] :
         {std::tuple{&Label1, &Edit1, "Label1", "Edit1"}, std::tuple{&Label2, &Edit2, "Label2", "Edit2"},
          std::tuple{&Label3, &Edit3, "Label3", "Edit3"}}) {
        *label = makeChild<QLabel>(this, labelName);
        *edit = makeChild<QLineEdit>(this, editName);
        (*label)->setBuddy(*edit);
        (*label)->setMinimumWidth(200);
        parameters->addWidget(*label, row, 0);
        parameters->addWidget(*edit, row++, 1);
        connect(*edit, &QLineEdit::textChanged, this, &TMasterDlg::Edit1Change);
    }

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("O&k"));
    Button1->setDefault(true);
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Annuler"));
    connect(Button1, &QPushButton::clicked, this, &TMasterDlg::Button1Click);
    // Escape ends the dialog with Qt's own 0 instead of ResultCancel; Command stays empty in both
    // cases.
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, &TMasterDlg::TabbedNotebook1Change);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabbedNotebook1);
    layout->addLayout(parameters);
    layout->addLayout(buttons);
    // Wide enough for the five page tabs in every language.
    setMinimumWidth(480);
    // Comes last because it goes through the buttons, labels and edits made above, and because
    // Captions must exist when the form is translated.
    FormCreate();
}

TMasterDlg::~TMasterDlg() = default;

void TMasterDlg::FormCreate() {
    foundation::translateForm(*Translate1, "Master.US");
    ExpandHints(this);
    // -1 stands for no command, because 0 is a real code: "Rating of the # 1st players" has tag 0.
    CommandCode = -1;
    for (int i = 0; i < lobby::ConsoleCommandCount; ++i) {
        RadioButton[i]->setChecked(false);
        // For level 2, "Change Elo / exp" (tag 106) is disabled while "Silence" (tag 33) stays
        // usable.
        if (SysopLevel == 2 && lobby::ConsoleCommands[i].restricted()) RadioButton[i]->setEnabled(false);
    }
    for (QLabel* label : labels())
        label->clear();
    for (QLineEdit* edit : edits())
        edit->setEnabled(false);
    Button1->setEnabled(false);
    // The first tab is current until here, so this fires currentChanged and runs
    // TabbedNotebook1Change, which needs every radio button to exist.
    TabbedNotebook1->setCurrentIndex(MainPage);
}

void TMasterDlg::RadioButtonClick(int Index) {
    // Also checks the clicked button again: without auto-exclusion, a second click on it has just
    // turned it off.
    for (int i = 0; i < lobby::ConsoleCommandCount; ++i)
        RadioButton[i]->setChecked(i == Index);
    const lobby::ConsoleCommand& command = lobby::ConsoleCommands[Index];
    // Tag -111 gives code 11 and tag 150 gives 50, so the mark of a restricted command is not part
    // of the code.
    CommandCode = command.code();
    // An enabled edit means that the parameter belongs to the command; Edit1Change and
    // Button1Click go by that alone. Text typed for an earlier command is kept.
    for (std::size_t p = 0; p < 3; ++p) {
        labels()[p]->setText(Captions->shown(command.parameters[p]));
        edits()[p]->setEnabled(*command.parameters[p] != '\0');
    }
    Edit2->setEchoMode(CommandCode == CreateAccountCode ? QLineEdit::Password : QLineEdit::Normal);
    Button1->setEnabled(true);
    Edit1->setFocus();
    // Enabling an edit sends no textChanged, so the check is run by hand. Button1 goes off again
    // if a needed field is empty, and stays on for "Debug", which has no parameters.
    Edit1Change();
}

void TMasterDlg::TabbedNotebook1Change() {
    for (QRadioButton* button : RadioButton)
        button->setChecked(false);
}

void TMasterDlg::Edit1Change() {
    bool filled = CommandCode >= 0;
    for (const QLineEdit* edit : edits())
        if (edit->isEnabled() && edit->text().isEmpty()) filled = false;
    Button1->setEnabled(filled);
}

void TMasterDlg::Button1Click() {
    Command.clear();
    if (CommandCode >= 0) {
        // "Change the match score" (tag -111) with 12, 3 and 5 gives "11:12:3:5"; "Debug" (tag
        // 116) gives just "16:".
        Command = std::to_string(CommandCode) + ":";
        if (Edit1->isEnabled()) Command += platform::fromUi(Edit1->text());
        for (const QLineEdit* edit : {Edit2, Edit3})
            if (edit->isEnabled()) Command += ":" + platform::fromUi(edit->text());
    }
    done(ResultOk);
}
