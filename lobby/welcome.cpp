/*
 * Runs the welcome dialog, where the user picks a language and creates an account or enters a
 * mailed number. LoadNetSettings builds the account wizard and the dialog, sets the starting
 * language, runs the dialog and finally rereads the login settings from the settings file. The
 * dialog's buttons open pages of the same wizard, so language and typed fields carry over between
 * them. An accepted login closes the dialog, while a cancelled page leads back to it.
 */
#include "lobby/welcome.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/settings.h"
#include "foundation/translate.h"
#include "lobby/accountwizard.h"
#include "lobby/lobbytext.h"
#include "platform/cp1252.h"
#include "platform/protect.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using foundation::makeChild;

// The dialog keeps only a reference to the wizard, which must therefore outlive it.
TPresDlg::TPresDlg(TForm1& wizard, QWidget* parent) : QDialog(parent), m_wizard(wizard) {
    setObjectName(QStringLiteral("PresDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    fr = makeChild<QRadioButton>(this, "fr");
    US = makeChild<QRadioButton>(this, "US");
    sp = makeChild<QRadioButton>(this, "sp");
    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setWordWrap(true);
    Label5 = makeChild<QLabel>(this, "Label5");
    Label5->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    Label5->installEventFilter(this);
    const auto button = [this](const char* name) {
        auto* b = makeChild<QPushButton>(this, name);
        return b;
    };
    BitBtn1 = button("BitBtn1");
    BitBtn2 = button("BitBtn2");
    BitBtn3 = button("BitBtn3");
    BitBtn5 = button("BitBtn5");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TPresDlg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TPresDlg::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TPresDlg::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { done(ResultQuit); });
    // The clicked signal comes from the user's clicks and not from setChecked, so code that checks
    // a button must call LanguageClick itself.
    for (QRadioButton* language : {fr, US, sp})
        connect(language, &QRadioButton::clicked, this, &TPresDlg::LanguageClick);

    // The web site's label blinks: long on, short off.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // isHidden tells whether the label itself was hidden, whereas isVisible would also be
        // false while the dialog is not on screen.
        Label5->setVisible(Label5->isHidden());
        // The state is read again after the switch: a label just hidden waits 500 ms, one just
        // shown 5000 ms. Changing the interval of a running timer restarts it with the new one.
        Timer1->setInterval(Label5->isHidden() ? 500 : 5000);
    });
    Timer1->start();

    auto* languages = new QHBoxLayout;
    for (QRadioButton* language : {fr, US, sp})
        languages->addWidget(language);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5})
        buttons->addWidget(b);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(languages);
    column->addWidget(Label1);
    column->addLayout(buttons);
    column->addWidget(Label5, 0, Qt::AlignHCenter);
    setFrenchTexts();
}

void TPresDlg::setFrenchTexts() {
    setWindowTitle(QStringLiteral("Bienvenue sur Brevalune"));
    fr->setText(QString::fromUtf8("Français"));
    US->setText(QStringLiteral("English"));
    sp->setText(QString::fromUtf8("Español"));
    Label1->setText(QString::fromUtf8("Jouez au backgammon en ligne contre des joueurs du monde entier. "
                                      "Créez votre compte, ou entrez le numéro d'identification reçu "
                                      "par e-mail."));
    Label5->setText(QStringLiteral("Visitez notre site web"));
    BitBtn1->setText(QString::fromUtf8("&Créer un compte"));
    BitBtn2->setText(QString::fromUtf8("&Entrer mon numéro d'identification"));
    BitBtn3->setText(QStringLiteral("&Quoi de neuf ?"));
    BitBtn5->setText(QStringLiteral("&Quitter"));
}

void TPresDlg::LanguageClick() {
    // With neither French nor Spanish checked, the language is English, 2.
    const int language = fr->isChecked() ? 1 : sp->isChecked() ? 3 : 2;
    // Going back to the French captions first gives each translation the same starting text, also
    // when changing from Spanish to English, and it is all that choosing French needs here.
    setFrenchTexts();
    if (language != 1) {
        // Both scoped values live only until the end of this block, around the one translateForm
        // call; the user's choice itself is handed on through the wizard below.
        const ScopedValue<std::uint8_t> chosen(Language, static_cast<std::uint8_t>(language));
        const ScopedValue<std::string> archive(TranslationArchive,
                                               AppDir + "DATA/" + (language == 3 ? "SP.DAT" : "US.DAT"));
        foundation::translateForm(*Translate1, "Pres.US");
    }
    (language == 1   ? m_wizard.RadioButton1
     : language == 3 ? m_wizard.RadioButton3
                     : m_wizard.RadioButton2)
        ->setChecked(true);
    // Checking the wizard's button in code emits no clicked signal, so its handler is called
    // directly.
    m_wizard.RadioButtonClick();
}

// The wizard can end in three ways that matter here: an accepted account closes the welcome
// dialog, a mailed number leads straight on to the number page, and any other result leaves the
// user on the welcome dialog.
void TPresDlg::BitBtn1Click() {
    m_wizard.showAccountPage();
    ApplyScreenFont(&m_wizard);
    const int result = m_wizard.exec();
    // An accepted account needs no temporary login: the wizard has stored the login itself and
    // cleared the temporary one, so that no second copy of the password stays behind.
    if (result == TForm1::ResultAccepted) {
        done(ResultAccount);
    } else if (result == TForm1::ResultNumberMailed) {
        // The temporary login is saved before the number page opens, since that page may be left
        // without a number being accepted.
        m_wizard.SaveTempLogin();
        BitBtn2Click();
    }
}

void TPresDlg::BitBtn2Click() {
    m_wizard.showNumberPage();
    ApplyScreenFont(&m_wizard);
    // Without an accepted number the welcome dialog stays open for another choice.
    if (m_wizard.exec() == TForm1::ResultAccepted) done(ResultAccount);
}

void TPresDlg::BitBtn3Click() {
    // What is new: the README beside the program, shown here rather than handed to another program.
    const std::optional<std::string> text = core::readFile(AppDir + "README.md");
    // If the file cannot be read, the button does nothing.
    if (!text) return;
    // The window lives on the stack and owns the text view and the layout as their parent, so both
    // are deleted when this method returns.
    QDialog window(this);
    window.setWindowTitle(QStringLiteral("README"));
    auto* view =
        new QPlainTextEdit(QString::fromUtf8(text->c_str(), static_cast<int>(text->size())), &window);
    view->setReadOnly(true);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(view);
    window.resize(640, 480);
    window.exec();
}

bool TPresDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease) {
        OpenUrlConfirmed(WebSiteUrl);
        // Returning true ends the handling of the release here; other events go on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The login settings the welcome screen may have changed.
void readLoginSettings() {
    const core::IniFile ini(foundation::settingsFilePath());
    LoginName = ini.readString("Net", "Login", "").substr(0, LoginNameMax);
    // The password is unprotected before it is cut, because the limit counts characters of the
    // plain text; cutting the stored form could make it unreadable.
    LoginPassword = platform::unprotectSecret(ini.readString("Net", "Pass", "")).substr(0, LoginPasswordMax);
    DefaultServer = ini.readInteger("Net", "DefaultServer", 0);
    Language = static_cast<std::uint8_t>(ini.readInteger("Display", "Langage", 2));
}

} // namespace

void LoadNetSettings(bool AtStart) {
    {
        const core::IniFile ini(foundation::settingsFilePath());
        WizardLanguage = ini.readInteger("Display", "Langage", 2);
        // A stored value outside 1 to 3, such as 0 or 7, falls back to English.
        if (WizardLanguage < 1 || WizardLanguage > 3) WizardLanguage = 2;
    }
    // The wizard is declared first because the welcome dialog refers to it; locals are destroyed
    // in reverse order, so the dialog goes first.
    TForm1 wizard;
    TPresDlg welcome(wizard);
    (WizardLanguage == 1 ? welcome.fr : WizardLanguage == 3 ? welcome.sp : welcome.US)->setChecked(true);
    // setChecked above does not trigger this call, which translates the captions and passes the
    // language to the wizard before either is shown.
    welcome.LanguageClick();
    // The temporary login is put back only at the program's start; a later call leaves these two
    // fields as the wizard made them.
    if (AtStart) {
        const core::IniFile ini(foundation::settingsFilePath());
        wizard.Edit1->setText(platform::toUi(ini.readString("Net", "Logintemp", "")));
        wizard.Edit2->setText(
            platform::toUi(platform::unprotectSecret(ini.readString("Net", "Passtemp", ""))));
    }
    {
        // GameBusy is set for as long as exec runs its own event loop, in which other events of
        // the program are still handled.
        const ScopedValue<bool> busy(GameBusy, true);
        ApplyScreenFont(&welcome);
        welcome.exec();
    }
    // The result of exec is not looked at: the settings are reread after a quit as well as after
    // an accepted login.
    readLoginSettings();
}

void LoadNetSettingsAtStart() {
    LoadNetSettings(true);
}
