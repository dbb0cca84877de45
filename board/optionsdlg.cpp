/*
 * Builds a three-page options dialog and moves values between its controls and the global
 * settings. The constructor creates the controls, then fillFromSettings loads them, the user edits
 * them, and storeToSettings writes them back only when the dialog closes with ResultOk, so edits
 * stay in the controls until then. RunOptionsDialog keeps that order for a dialog it is given,
 * while OpenOptionsDialog creates its own and chooses the first tab. Storing also brings the main
 * window into line: tool buttons, board drawing and game state.
 */
#include "board/optionsdlg.h"

#include "board/boardgeometry.h"
#include "board/gameflow.h"
#include "board/mainform.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/messagedlg.h"
#include "foundation/sounds.h"
#include "foundation/translate.h"
#include "platform/components.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using foundation::makeChild;

namespace {

// The sounds that the test buttons play, whatever the sound settings.
constexpr std::array<int, 5> TestSounds = {1001, 1003, 1011, 1006, 1009};

// The page must already have a layout, as makePage gives it, because the box is appended there.
// Boxes therefore appear in the order of the calls.
QCheckBox* makeCheck(QWidget* page, const char* name, const char* text) {
    auto* box = makeChild<QCheckBox>(page, name);
    box->setText(QString::fromUtf8(text));
    page->layout()->addWidget(box);
    return box;
}

// Adds a captioned horizontal bar running from 0 to maximum as one row of the page. The page's
// layout must be a QVBoxLayout: the cast is unchecked, and addLayout is not a member of the base
// QLayout.
QScrollBar* makeScale(QWidget* page, const char* name, const char* labelName, const char* text, int maximum) {
    auto* label = makeChild<QLabel>(page, labelName);
    label->setText(QString::fromUtf8(text));
    auto* bar = makeChild<QScrollBar>(page, name);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, maximum);
    bar->setPageStep(1);
    bar->setMinimumWidth(140);
    // A scroll bar takes no keyboard focus by default. With it, Tab reaches the bar, and the
    // caption's & shortcut can pass the focus to it through the buddy link below.
    bar->setFocusPolicy(Qt::StrongFocus);
    label->setBuddy(bar);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(bar, 1);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
    return bar;
}

// Pages are numbered in the order of these calls, and TabSet1Change uses the tab's index as the
// page's index, so the pages must be made in the order of the tabs.
QWidget* makePage(QStackedWidget* notebook, const char* name) {
    auto* page = makeChild<QWidget>(notebook, name);
    new QVBoxLayout(page);
    notebook->addWidget(page);
    return page;
}

// A toggle button of the tool bar, drawn down while its setting is off.
void showSettingOn(int number, bool on) {
    // Without a main window, or when the slot holds no button, there is nothing to update and the
    // setting itself is unaffected.
    if (!MainForm) return;
    if (QToolButton* button = MainForm->SpeedButton[static_cast<std::size_t>(number)])
        button->setChecked(!on);
}

} // namespace

// Builds the controls with their texts but without values; fillFromSettings must run before the
// dialog is shown. Signals are connected near the end because the handlers use controls from
// several pages, and adding the first tab already changes the current index.
TOptionsDlg::TOptionsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    TabSet1 = makeChild<QTabBar>(this, "TabSet1");
    for (const char* tab : {"Affichage", "Son", "Aides"})
        TabSet1->addTab(QString::fromUtf8(tab));
    Notebook1 = makeChild<QStackedWidget>(this, "Notebook1");

    QWidget* display = makePage(Notebook1, "Affichage");
    CheckBox11 = makeCheck(display, "CheckBox11", "&Coordonnées");
    auto* notation = makeChild<QGroupBox>(display, "GroupBox2");
    notation->setTitle(QStringLiteral("Notation"));
    auto* notationRow = new QHBoxLayout(notation);
    // Radio buttons with the same parent exclude each other, so this group box keeps exactly one
    // notation chosen once either has been checked.
    RadioButton6 = makeChild<QRadioButton>(notation, "RadioButton6");
    RadioButton6->setText(QStringLiteral("&Française"));
    RadioButton7 = makeChild<QRadioButton>(notation, "RadioButton7");
    RadioButton7->setText(QStringLiteral("&Anglaise"));
    notationRow->addWidget(RadioButton6);
    notationRow->addWidget(RadioButton7);
    display->layout()->addWidget(notation);
    CheckBox24 = makeCheck(display, "CheckBox24", "&Inversion du board");
    CheckBox14 = makeCheck(display, "CheckBox14", "M&ouvements glissés");
    // The bar has two positions for each unit of drag speed, so 0 to 60 covers speeds 0 to 30.
    ScrollBar1 = makeScale(display, "ScrollBar1", "Label1", "&Vitesse :", 60);
    auto* languageLabel = makeChild<QLabel>(display, "Label2");
    languageLabel->setText(QStringLiteral("&Langue :"));
    ComboBox2 = makeChild<QComboBox>(display, "ComboBox2");
    // Spanish too, so that a Spanish user's OK keeps his language.
    ComboBox2->addItems({QStringLiteral("Français"), QStringLiteral("English"), QStringLiteral("Español")});
    languageLabel->setBuddy(ComboBox2);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(ComboBox2, 1);
    static_cast<QVBoxLayout*>(display->layout())->addLayout(languageRow);

    QWidget* sound = makePage(Notebook1, "Son");
    CheckBox6 = makeCheck(sound, "CheckBox6", "S&ons actifs");
    auto* categories = makeChild<QWidget>(sound, "Panel1");
    auto* grid = new QFormLayout(categories);
    grid->setContentsMargins(16, 0, 0, 0);
    const char* categoryTexts[] = {"A&nnonces de passe", "&Lancers des dés", "&Mouvements des pions",
                                   "&Double du vido", "Annonce du &vainqueur"};
    // The index i ties together a caption, a check box, a test button, an entry of TestSounds and
    // bit i of the stored sound mask. Reordering one of them means reordering all, and masks
    // already stored would then select other categories.
    for (std::size_t i = 0; i < SoundCategories.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        SoundCategories[i] = makeChild<QCheckBox>(categories, ("CheckBox" + n).c_str());
        SoundCategories[i]->setText(QString::fromUtf8(categoryTexts[i]));
        SoundTests[i] = makeChild<QToolButton>(categories, ("SpeedButton" + n).c_str());
        SoundTests[i]->setText(QStringLiteral("\u266A"));
        platform::setHint(SoundTests[i], QStringLiteral("Écouter"));
        grid->addRow(SoundTests[i], SoundCategories[i]);
        // The index is captured by value because the loop variable is gone by the time a button is
        // clicked.
        connect(SoundTests[i], &QToolButton::clicked, this,
                [this, i] { SoundTestClick(static_cast<int>(i)); });
    }
    sound->layout()->addWidget(categories);
    CheckBox23 = makeCheck(sound, "CheckBox23", "&Beep d'alerte");

    QWidget* aids = makePage(Notebook1, "Aidesdejeu");
    CheckBox13 = makeCheck(aids, "CheckBox13", "&Déplacements impossibles");
    ScrollBar2 = makeScale(aids, "ScrollBar2", "Label3", "D&urée des messages :", 10);
    ScrollBar3 = makeScale(aids, "ScrollBar3", "Label4", "D&elais d'annulation :", 10);
    CheckBox15 = makeCheck(aids, "CheckBox15", "&Passe automatique");
    CheckBox18 = makeCheck(aids, "CheckBox18", "&Montrer le point d'arrivée");
    CheckBox19 = makeCheck(aids, "CheckBox19", "&Choix automatique du dé");
    CheckBox20 = makeCheck(aids, "CheckBox20", "&Lancer automatique");
    CheckBox21 = makeCheck(aids, "CheckBox21", "M&ouvements automatique");
    // The stretch goes in after the last control of each page, so that spare height collects at
    // the bottom. Added earlier, it would push later controls down.
    for (int i = 0; i < Notebook1->count(); ++i)
        static_cast<QVBoxLayout*>(Notebook1->widget(i)->layout())->addStretch();

    Button11 = makeChild<QPushButton>(this, "Button11");
    Button11->setText(QStringLiteral("O&k"));
    Button11->setDefault(true);
    Button12 = makeChild<QPushButton>(this, "Button12");
    Button12->setText(QStringLiteral("&Annuler"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button11);
    buttons->addWidget(Button12);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabSet1);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);

    connect(Button11, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(Button12, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(TabSet1, &QTabBar::currentChanged, this, &TOptionsDlg::TabSet1Change);
    connect(CheckBox14, &QCheckBox::toggled, this, &TOptionsDlg::CheckBox14Click);
    connect(CheckBox6, &QCheckBox::toggled, this, &TOptionsDlg::CheckBox6Click);

    // These calls take the whole form, so they come after every control and text has been set up.
    foundation::translateForm(*Translate1, "options.US");
    ExpandHints(this);
}

// Loads the controls from the current settings, replacing whatever they held. It changes no
// setting itself.
void TOptionsDlg::fillFromSettings() {
    const SettingsBlock::DisplaySection& display = Settings.Display;
    CheckBox11->setChecked(display.Coord);
    // Coordinates can be switched only while the main window's client height differs from
    // WindowClientHeight, or when there is no main window. A disabled box still carries the stored
    // value, so OK writes it back unchanged.
    CheckBox11->setEnabled(!MainForm || MainForm->clientHeight() != WindowClientHeight);
    (Settings.Rules.Notation ? RadioButton6 : RadioButton7)->setChecked(true);
    CheckBox24->setChecked(display.Inverse);
    CheckBox14->setChecked(display.Drag);
    // Undoes the halving in storeToSettings: a speed of 15 puts the bar at 30.
    ScrollBar1->setValue(2 * display.DragSpeed);
    // Languages count from 1 and list entries from 0, so language 3 selects the third entry,
    // Español.
    ComboBox2->setCurrentIndex(Language - 1);

    CheckBox6->setChecked(Settings.Sound.Actif);
    // Bit i of the mask is category i: a mask of 5 checks the first and third boxes and clears the
    // others.
    for (std::size_t i = 0; i < SoundCategories.size(); ++i)
        SoundCategories[i]->setChecked((Settings.Sound.Digit >> i) & 1);
    CheckBox23->setChecked(Settings.Sound.Beep);

    const SettingsBlock::HelpSection& help = Settings.Help;
    CheckBox13->setChecked(help.ToolHint);
    ScrollBar2->setValue(help.MesSpeed);
    ScrollBar3->setValue(help.Cancel);
    CheckBox15->setChecked(help.AutoPass);
    CheckBox18->setChecked(help.HelpPoint);
    CheckBox19->setChecked(help.AutoDice);
    CheckBox20->setChecked(help.AutoThrow);
    CheckBox21->setChecked(help.AutoSend);
    // setChecked emits toggled only when the state changes, so a value equal to the box's present
    // state would leave the dependent controls as they were. This call sets them in either case.
    FormActivate();
}

// Writes the controls to the settings and refreshes what depends on them. Comparisons with old
// values must stay ahead of the assignments that overwrite them.
void TOptionsDlg::storeToSettings() {
    // 1. Sounds, and the tool buttons that show them.
    Settings.Sound.Actif = CheckBox6->isChecked();
    Settings.Sound.Beep = CheckBox23->isChecked();
    // The mask is rebuilt from zero, so cleared boxes lose their bits. With the first and third
    // checked it becomes 1 + 4 = 5.
    int digit = 0;
    for (std::size_t i = 0; i < SoundCategories.size(); ++i)
        if (SoundCategories[i]->isChecked()) digit |= 1 << i;
    Settings.Sound.Digit = digit;
    showSettingOn(1, Settings.Sound.Actif);
    showSettingOn(25, Settings.Sound.Actif);

    // 2. Coordinates and notation change what the whole board shows.
    SettingsBlock::DisplaySection& display = Settings.Display;
    // Both tests need the old values, which the lines below replace; moved after them, the test
    // would find no difference and the board would not be redrawn.
    if (display.Coord != CheckBox11->isChecked() || Settings.Rules.Notation != RadioButton6->isChecked())
        InvalidateBoardRect(0, 0, WindowClientWidth, WindowClientHeight);
    display.Coord = CheckBox11->isChecked();
    display.Drag = CheckBox14->isChecked();
    Settings.Rules.Notation = RadioButton6->isChecked();

    // 3. The mirrored board.
    if (CheckBox24->isChecked() != display.Inverse) {
        display.Inverse = CheckBox24->isChecked();
        InvalidateBoardRect(0, 0, WindowClientWidth, WindowClientHeight);
        if (MainForm) MainForm->update();
    }

    // 4 .. 6. The commands, the drag speed and the language of the next start.
    SetGameState(GameState);
    // Integer division drops the odd position: 31 is stored as 15 and shows as 30 when the dialog
    // is next filled.
    display.DragSpeed = static_cast<std::uint16_t>(ScrollBar1->value() / 2);
    NextLanguage = static_cast<std::uint8_t>(ComboBox2->currentIndex() + 1);
    // The choice is compared with the language in use, which stays as it is for this run; the
    // message appears only if they differ.
    if (NextLanguage != Language) ShowMessageDlg(Text(264), 4);

    // 7, 8. The game aids.
    SettingsBlock::HelpSection& help = Settings.Help;
    if (CheckBox13->isChecked() != help.ToolHint) {
        // Stored before the state is set again, so that SetGameState runs with the new value in
        // place.
        help.ToolHint = CheckBox13->isChecked();
        SetGameState(GameState);
    }
    help.AutoPass = CheckBox15->isChecked();
    help.MesSpeed = static_cast<std::uint8_t>(ScrollBar2->value());
    help.Cancel = ScrollBar3->value();
    help.HelpPoint = CheckBox18->isChecked();
    help.AutoDice = CheckBox19->isChecked();
    help.AutoThrow = CheckBox20->isChecked();
    help.AutoSend = CheckBox21->isChecked();
    // The automatic roll's button follows the value just stored, not the one before.
    showSettingOn(41, help.AutoThrow);
    showSettingOn(30, help.AutoSend);
}

// Brings the dependent controls and the visible page into line with the present boxes and tab,
// without waiting for a signal.
void TOptionsDlg::FormActivate() {
    CheckBox14Click();
    CheckBox6Click();
    TabSet1Change(TabSet1->currentIndex());
}

void TOptionsDlg::TabSet1Change(int index) {
    // An index with no page, such as the -1 a tab bar reports when it has no current tab, falls
    // back to the display page.
    Notebook1->setCurrentIndex(index >= 0 && index < Notebook1->count() ? index : DisplayTab);
}

void TOptionsDlg::CheckBox14Click() {
    ScrollBar1->setEnabled(CheckBox14->isChecked());
}

void TOptionsDlg::CheckBox6Click() {
    // The alert beep can be chosen only while sounds are off. Disabling the box keeps its check
    // mark, which is still stored on OK.
    CheckBox23->setEnabled(!CheckBox6->isChecked());
}

// The button number indexes TestSounds directly and must lie within it. The sound plays at once
// and does not depend on the boxes still being edited.
void TOptionsDlg::SoundTestClick(int button) {
    PlaySoundEffect(TestSounds[static_cast<std::size_t>(button)], 0, false);
}

// Returns the dialog's result to the caller, who keeps ownership. The controls can still be read
// after exec returns because closing only hides the dialog.
int RunOptionsDialog(TOptionsDlg& dialog) {
    PlaceDialog(&dialog);
    dialog.fillFromSettings();
    const int result = dialog.exec();
    if (result == TOptionsDlg::ResultOk) dialog.storeToSettings();
    return result;
}

void OpenOptionsDialog(int Tab, bool WithoutStatus) {
    {
        TOptionsDlg dialog(MainForm);
        // Chosen before the dialog is filled, since filling ends in FormActivate, which shows the
        // page of the current tab even if the index did not change.
        dialog.TabSet1->setCurrentIndex(Tab);
        RunOptionsDialog(dialog);
    }
    // Runs after the inner block has destroyed the dialog, and sets the current status text again
    // whether the user chose OK or cancelled.
    if (!WithoutStatus) SetStatusText(StatusText);
}
