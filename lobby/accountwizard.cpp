/*
 * Creates or activates a player account by talking to the server, and asks for a password again in
 * a small dialog. In TForm1 a click checks the input, marks the request as running and connects;
 * the connected callback sends one request, and the answer goes through handleReply to
 * finishReply, which closes the connection and frees the button. A timer ends a request that gets
 * no answer. WizardLanguage selects both the message texts and the form translation, and is saved
 * with the login.
 */
#include "lobby/accountwizard.h"

#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/strings.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/settings.h"
#include "foundation/translate.h"
#include "net/sockets.h"
#include "platform/cp1252.h"
#include "platform/protect.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

using foundation::makeChild;

// 1 French, 2 English, 3 Spanish; SetupMessage treats any other value as English. Being global, it
// keeps the user's choice after the window is gone.
int WizardLanguage = 2;

namespace {

// Messages 1..17 as the wizard shows them, then 18: the server took the connection and never answered.
// Windows-1252 bytes, written as UTF-8 here and converted once.
constexpr std::array<std::array<const char*, 3>, 19> Messages = {{
    {"", "", ""},
    {"Pseudonyme incorrect", "Invalid log in name", "Pseudónimo no válido"},
    {"Mot de passe incorect", "Invalid password", "Clave incorrecta"},
    {"Connexion en cours.....", "Connecting", "Conectando"},
    {"Transfert en cours...", "Transfering data", "Transfiriendo datos"},
    {"Erreur : Soit le mot de passe est incorrect,\r\nsoit le pseudonyme déjà utilisé par un autre joueur",
     "Error : the password is incorrect\r\nor the pseudonym has already been used by another player",
     "Error: la clave es incorrecta\r\no el pseudónimo ya es usado por otro jugador"},
    {"E-Mail déjà référencé", "E-Mail already registered", "E-Mail ya utilizado"},
    {"Indentification incorrecte", "Invalid identification", "Identificación no válida"},
    {"E-Mail incorrect", "Invalid E-Mail", "E-Mail no válido"},
    {"Identification acceptée", "Identification accepted", "Identificación aceptada"},
    {"Erreur", "Error", "Error"},
    {"Joueur inexistant", "Player does not exist", "Jugador inexistente"},
    {"Demander votre numéro d'indentification", "Ask your ID number", "Pida su número de identificación "},
    {"Numéro d'identification incorrect", "invalid ID number", "Número de identificación no válido"},
    {"Crée le compte", "Create an account", "Create an account"},
    {"Création effecutée", "Creation finsihed", "Creation finsihed"},
    {"Accès refusé", "Access denied", "Access denied"},
    {"Valider la saisie", "Validate", "Validate"},
    {"Le serveur ne répond pas", "The server does not answer", "El servidor no responde"},
}};
// Index of the last row of Messages. finishReply shows it with its own caption, since
// ShowSetupMessage gives none to numbers above 9.
constexpr int NoAnswerMessage = 18;
constexpr char LineBreakMark = '\xB5';
// This length alone decides whether a connection activates an account or creates one, and
// Edit5Change words the button by the same test, so the two must agree.
constexpr std::size_t IdNumberLength = 8;
constexpr int EMailMax = 180;

// Colon and bar are not in the set, which keeps a name or password from breaking the fields of the
// "@Setup:...|" and "@Id:...|" requests. Accented letters are refused as well.
bool validNameCharacter(char c) {
    return c == '"' || c == '\'' || c == '-' || c == '_' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool validName(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!validNameCharacter(c)) return false;
    return true;
}

std::string field(const QLineEdit* edit) {
    return platform::fromUi(edit->text());
}

// A server text: character 181 starts a new line.
std::string withLineBreaks(std::string text) {
    std::string out;
    // The limit of 255 applies to the text as received; each mark then becomes two characters, so
    // the result can be longer.
    for (const char c : text.substr(0, 255))
        out += c == LineBreakMark ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Blocks until the user closes the window. An empty caption leaves the title the TForm2
// constructor set.
void showInMessageWindow(const std::string& text, const std::string& caption) {
    TForm2 window;
    window.Label1->setText(platform::toUi(text));
    if (!caption.empty()) window.setWindowTitle(platform::toUi(caption));
    ApplyScreenFont(&window);
    window.exec();
}

} // namespace

std::string SetupMessage(int n) {
    // Numbers outside 1..18 give an empty text, so a table lookup cannot go out of range.
    if (n < 1 || n >= static_cast<int>(Messages.size())) return {};
    const int column = WizardLanguage == 1 ? 0 : WizardLanguage == 3 ? 2 : 1;
    // The table holds UTF-8, while callers get the program's byte strings, which toUi turns back
    // for display.
    return platform::fromUi(QString::fromUtf8(Messages[static_cast<std::size_t>(n)][column]));
}

void ShowSetupMessage(int n, const std::string& Pseudonym) {
    std::string caption;
    // Messages 1 to 8 appear under the word for "Error", message 9 under the player's name, and
    // the others under the default title: 11, for example, gets no caption here.
    if (n >= 1 && n <= 8) caption = SetupMessage(10);
    if (n == 9) caption = Pseudonym;
    showInMessageWindow(SetupMessage(n), caption);
}

// Checks name, password and e-mail in that order and stops at the first bad one, so the user sees
// one message per attempt.
bool ValidateAccountInput(const std::string& Pseudonym, const std::string& Password,
                          const std::string& EMail) {
    if (!validName(Pseudonym)) {
        ShowSetupMessage(1);
        return false;
    }
    if (!validName(Password)) {
        ShowSetupMessage(2);
        return false;
    }
    const std::string mail = TrimBlanks(EMail);
    if (mail.empty() || mail.find('@') == std::string::npos || mail.find('.') == std::string::npos ||
        mail.find(' ') != std::string::npos) {
        ShowSetupMessage(8);
        return false;
    }
    return true;
}

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Brevalune"));
    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("OK"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(Button1, 0, Qt::AlignHCenter);
}

// The notice shown when the number has been mailed. Its labels and button start without text;
// handleReply fills them from the wizard's translated components.
TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Brevalune"));
    Label9 = makeChild<QLabel>(this, "Label9");
    Label11 = makeChild<QLabel>(this, "Label11");
    for (QLabel* label : {Label9, Label11})
        label->setWordWrap(true);
    Button3 = makeChild<QPushButton>(this, "Button3");
    Button3->setDefault(true);
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label9);
    column->addWidget(Label11);
    column->addWidget(Button3, 0, Qt::AlignHCenter);
}

TForm1::TForm1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Sockets1 = new TSockets(this);
    Sockets1->setObjectName(QStringLiteral("Sockets1"));

    // The pointers are passed by reference so that the members themselves are set. The buddy link
    // lets the "&" letter in a label's text move the focus to its edit box.
    const auto labelled = [this](const char* labelName, QLabel*& label, const char* editName,
                                 QLineEdit*& edit) {
        label = makeChild<QLabel>(this, labelName);
        edit = makeChild<QLineEdit>(this, editName);
        label->setBuddy(edit);
    };
    labelled("Label2", Label2, "Edit1", Edit1);
    labelled("Label3", Label3, "Edit2", Edit2);
    labelled("Label4", Label4, "Edit3", Edit3);
    labelled("Label13", Label13, "Edit5", Edit5);
    Edit1->setMaxLength(static_cast<int>(LoginNameMax));
    Edit2->setMaxLength(static_cast<int>(LoginPasswordMax));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3->setMaxLength(EMailMax);
    Edit5->setMaxLength(20);
    // The progress line, shown by Button1Click and hidden again when the request ends.
    Label7 = makeChild<QLabel>(this, "Label7");
    Label7->hide();
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setDefault(true);
    Button2 = makeChild<QPushButton>(this, "Button2");
    RadioButton1 = makeChild<QRadioButton>(this, "RadioButton1");
    RadioButton2 = makeChild<QRadioButton>(this, "RadioButton2");
    RadioButton3 = makeChild<QRadioButton>(this, "RadioButton3");
    // Hidden, yet still the source of the server choice: Button1Click reads its current index.
    ComboBox1 = makeChild<QComboBox>(this, "ComboBox1");
    ComboBox1->hide();
    // This group is not part of the layout. It serves as a store of translatable texts, reached by
    // component name, which handleReply copies into TForm3.
    GroupBox1 = makeChild<QGroupBox>(this, "GroupBox1");
    Label9 = makeChild<QLabel>(GroupBox1, "Label9");
    Label11 = makeChild<QLabel>(GroupBox1, "Label11");
    Label12 = makeChild<QLabel>(GroupBox1, "Label12");
    GroupBox1->hide();

    auto* languages = new QHBoxLayout;
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) {
        languages->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &TForm1::RadioButtonClick);
    }
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [label, edit] : {std::pair{Label2, Edit1}, std::pair{Label3, Edit2},
                                      std::pair{Label4, Edit3}, std::pair{Label13, Edit5}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* column = new QVBoxLayout(this);
    // Makes the dialog follow its layout's size hint, so it shrinks or grows when the pages hide
    // and show their rows.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(languages);
    column->addLayout(grid);
    column->addWidget(Label7);
    column->addLayout(buttons);

    connect(Edit5, &QLineEdit::textChanged, this, &TForm1::Edit5Change);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    // The wizard's own conversation: one request per connection, one reply per read.
    Sockets1->OnSessionConnected = [this](TSockets& socket, int fd) {
        socket.Socket = fd;
        // With 12345678 typed, the request is "@Id:name:12345678|"; with any other length, such as
        // 7 characters, the account fields go out as "@Setup:name:password:mail|". Only the length
        // is tested, not whether the characters are digits.
        const std::string number = TrimBlanks(field(Edit5));
        if (number.size() == IdNumberLength)
            socket.SetText("@Id:" + field(Edit1) + ":" + number + "|");
        else
            socket.SetText("@Setup:" + field(Edit1) + ":" + field(Edit2) + ":" + TrimBlanks(field(Edit3)) +
                           "|");
        Label7->setText(platform::toUi(SetupMessage(4)));
    };
    Sockets1->OnDataAvailable = [this](TSockets& socket, int fd) {
        socket.Socket = fd;
        handleReply(socket.GetText());
    };
    Sockets1->OnSessionClosed = [this](TSockets&, int) {
        // A close while the window is open counts as giving up. Once done() has hidden the window
        // the test fails, so a late close cannot replace the result already set.
        if (isVisible()) done(ResultCancel);
    };
    // A connection that fails says why, and the user may try again.
    Sockets1->OnErrorOccurred = [this](TSockets& socket, int, const std::string& message) {
        // This path does not stop the answer timer; enabling the button is what makes a later
        // timeout harmless.
        socket.Close();
        showInMessageWindow(TrimBlanks(message), SetupMessage(10));
        Button1->setEnabled(true);
        Label7->hide();
    };

    // A server that takes the connection and never answers is given up on.
    m_answerWait = new QTimer(this);
    m_answerWait->setSingleShot(true);
    connect(m_answerWait, &QTimer::timeout, this, [this] {
        // An enabled button means that no request is running, so a timeout left over from a failed
        // connection is ignored.
        if (Button1->isEnabled()) return;
        finishReply(NoAnswerMessage);
    });

    ComboBox1->clear();
    for (int i = 0; i < ServerCount; ++i)
        ComboBox1->addItem(platform::toUi(ServerList[static_cast<std::size_t>(i)].Name));
    ComboBox1->setCurrentIndex(0);
    (WizardLanguage == 1   ? RadioButton1
     : WizardLanguage == 3 ? RadioButton3
                           : RadioButton2)
        ->setChecked(true);
    // Must come last: the archive's lines find components by object name, so they have to exist by
    // now. setChecked does not emit clicked, so RadioButtonClick has not run and this call sets
    // the first texts.
    translate();
}

TForm1::~TForm1() = default;

// Puts back the French base before each translation. Without it, a text the new language's entry
// does not cover would stay in the language chosen before.
void TForm1::setFrenchTexts() {
    setWindowTitle(QString::fromUtf8("Création d'un compte"));
    Label2->setText(QStringLiteral("&Pseudonyme :"));
    Label3->setText(QStringLiteral("&Mot de passe :"));
    Label4->setText(QStringLiteral("&E-Mail :"));
    Label13->setText(QString::fromUtf8("&Numéro d'identification :"));
    Button2->setText(QStringLiteral("Annuler"));
    RadioButton1->setText(QString::fromUtf8("Français"));
    RadioButton2->setText(QStringLiteral("English"));
    RadioButton3->setText(QString::fromUtf8("Español"));
    GroupBox1->setTitle(QString::fromUtf8("Numéro envoyé"));
    Label9->setText(QString::fromUtf8("Votre numéro d'identification vient de vous être envoyé par e-mail."));
    Label11->setText(QString::fromUtf8("Entrez-le à la page suivante pour activer votre compte."));
    Label12->setText(QStringLiteral("OK"));
}

void TForm1::translate() {
    setFrenchTexts();
    if (WizardLanguage != 1) {
        // The wizard runs before the program's language is settled: its own language picks the archive.
        const ScopedValue<std::uint8_t> language(Language, static_cast<std::uint8_t>(WizardLanguage));
        // translateForm returns at once when Language is below 2, and setTest opens the file named
        // by TranslationArchive, so both globals must carry the wizard's values during the call.
        const ScopedValue<std::string> archive(
            TranslationArchive, AppDir + "DATA/" + (WizardLanguage == 3 ? "SP.DAT" : "US.DAT"));
        foundation::translateForm(*Translate1, "Setup.US");
    }
    // Button1 has no text in setFrenchTexts, because its caption depends on the number field and
    // the page as well as on the language.
    Edit5Change();
}

void TForm1::RadioButtonClick() {
    // All three buttons share this handler, so it reads which one is checked; English is the
    // remaining case.
    WizardLanguage = RadioButton1->isChecked() ? 1 : RadioButton3->isChecked() ? 3 : 2;
    translate();
}

void TForm1::showAccountPage() {
    for (QWidget* w : {static_cast<QWidget*>(Label13), static_cast<QWidget*>(Edit5)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit3)})
        w->show();
    // Clearing an empty field emits no textChanged. Writing a blank first makes sure Edit5Change
    // runs, and it must run after the widgets are switched, because it looks at whether Label4 is
    // hidden.
    Edit5->setText(QStringLiteral(" "));
    Edit5->clear();
    Edit3->setFocus();
}

// Counterpart of showAccountPage: the name field stays on both pages, while the password and
// e-mail rows make way for the number. Hiding Edit3 also tells Button1Click which page is active.
void TForm1::showNumberPage() {
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit3)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(Label13), static_cast<QWidget*>(Edit5)})
        w->show();
    // The same forced change as on the account page; with Label4 hidden, the empty field now leads
    // to message 13 instead of 12.
    Edit5->setText(QStringLiteral(" "));
    Edit5->clear();
    Label7->clear();
    Edit5->setFocus();
}

void TForm1::Edit5Change() {
    const std::string number = TrimBlanks(field(Edit5));
    // 8 characters give message 17, an empty field on the account page gives 12, and anything
    // else, such as "1234", keeps 13. isHidden reports an explicit hide, so it also answers
    // correctly in the constructor, before the window is first shown.
    int message = 13;
    if (number.size() == IdNumberLength)
        message = 17;
    else if (number.empty() && !Label4->isHidden())
        message = 12;
    Button1->setText(platform::toUi(SetupMessage(message)));
}

void TForm1::Button1Click() {
    // On the number page the password and e-mail fields are hidden, so "1" and "@." fill in as
    // values that pass, and just the name is really tested.
    const bool valid = !Edit3->isHidden() ? ValidateAccountInput(field(Edit1), field(Edit2), field(Edit3))
                                          : ValidateAccountInput(field(Edit1), "1", "@.");
    if (!valid) return;
    // An empty combo box reports -1, so the index is raised to 0 here and cut to ServerCount - 1
    // on the next line.
    const int index = std::max(0, ComboBox1->currentIndex());
    const ServerEntry& server = ServerList[static_cast<std::size_t>(std::min(index, ServerCount - 1))];
    Sockets1->IPAddr = server.Host;
    Sockets1->Port = std::to_string(server.Port);
    // Blocks a second click and marks the request as running for the timeout handler. It is done
    // before SConnect, so callbacks from the connection find the state already set.
    Button1->setEnabled(false);
    Label7->setText(platform::toUi(SetupMessage(3)));
    Label7->show();
    // Started before the connection attempt, so the wait covers connecting as well as the answer.
    // Starting it again on a retry restarts the full wait.
    m_answerWait->start(answerWaitMs);
    Sockets1->SConnect();
}

// Compares the complete text of one read, final bar included. A reply that matches no case leaves
// both numbers at 0, so the request ends without a message and the wizard stays open for another
// try.
void TForm1::handleReply(const std::string& Text) {
    // An announcement does not end the request: it returns without finishReply, so the connection
    // stays open and the button stays disabled until the actual reply. Everything after the first
    // colon is shown, further colons included.
    if (Text.rfind("#Display", 0) == 0) {
        const std::size_t colon = Text.find(':');
        showInMessageWindow(
            withLineBreaks(colon == std::string::npos ? std::string() : Text.substr(colon + 1)), {});
        return;
    }
    int message = 0;
    int closeWith = 0; // the wizard's result when the reply ends it
    if (Text == "#Err:8|") {
        message = 5;
    } else if (Text == "#Err:1070|") {
        message = 6;
    } else if (Text == "#Err:1040|") {
        message = 11;
    } else if (Text == "#Err:1050|") {
        message = 7;
    } else if (Text == "#Err:1100|" || Text == "#Err:1060|") {
        // Saved while the fields still hold the accepted input and before done() ends the dialog.
        // Both codes count as success.
        SaveLogin();
        message = 9;
        closeWith = ResultAccepted;
    } else if (Text == "#Err:2001|") {
        // Shown directly, so message stays 0 and finishReply does not open a second window. The
        // wizard remains open after this refusal, whereas code 2000 below closes it as accepted.
        showInMessageWindow(withLineBreaks(SetupMessage(16)), {});
    } else if (Text == "#Err:2000|") {
        showInMessageWindow(withLineBreaks(SetupMessage(15)), {});
        closeWith = ResultAccepted;
    } else if (Text == "#Err:1020|") {
        // The texts come from the hidden group, so they are already in the wizard's language.
        TForm3 notice;
        notice.setWindowTitle(GroupBox1->title());
        notice.Label9->setText(Label9->text());
        notice.Label11->setText(Label11->text());
        notice.Button3->setText(Label12->text());
        // Hidden before exec, which blocks, so the progress line is not left standing behind the
        // notice.
        Label7->hide();
        ApplyScreenFont(&notice);
        notice.exec();
        closeWith = ResultNumberMailed;
    }
    // Runs before done(), so the connection is closed and the user has read the message before the
    // wizard disappears.
    finishReply(message);
    if (closeWith != 0) done(closeWith);
}

void TForm1::finishReply(int message) {
    // The timer and connection are stopped before a message is shown, because a modal window runs
    // its own event loop, in which a timeout could otherwise open a second message.
    m_answerWait->stop();
    Sockets1->Close();
    if (message != 0) {
        if (message == NoAnswerMessage)
            showInMessageWindow(SetupMessage(message), SetupMessage(10));
        else
            ShowSetupMessage(message, field(Edit1));
    }
    // Comes after the message window, so a new request cannot start until the user has closed it.
    Button1->setEnabled(true);
    Label7->hide();
}

void TForm1::SaveLogin() {
    core::IniFile ini(foundation::settingsFilePath());
    ini.writeString("Net", "Login", field(Edit1));
    // "Ask every time" keeps no password at all.
    const bool keep = ini.readBool("Net", "AskPass", true);
    ini.writeString("Net", "Pass", keep ? platform::protectSecret(field(Edit2)) : std::string());
    // Empties the entries SaveTempLogin writes, now that the login is stored under its final keys.
    ini.writeString("Net", "Logintemp", "");
    ini.writeString("Net", "Passtemp", "");
    ini.writeInteger("Display", "Langage", WizardLanguage);
    ini.flush();
}

// Uses keys of its own, so the Login and Pass entries already in the settings stay as they are.
void TForm1::SaveTempLogin() {
    core::IniFile ini(foundation::settingsFilePath());
    ini.writeString("Net", "Logintemp", field(Edit1));
    const bool keep = ini.readBool("Net", "AskPass", true);
    ini.writeString("Net", "Passtemp", keep ? platform::protectSecret(field(Edit2)) : std::string());
    ini.writeInteger("Display", "Langage", WizardLanguage);
    ini.flush();
}

// Asks for an identification number by default; askPasswordAgain reuses it for a password. OK ends
// with ResultOk, and Annuler rejects the dialog.
TVerifDlg::TVerifDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VerifDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Identification"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setText(QString::fromUtf8("&Numéro d'identification :"));
    Edit6 = makeChild<QLineEdit>(this, "Edit6");
    Label1->setBuddy(Edit6);
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("OK"));
    Button1->setDefault(true);
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Annuler"));
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(Edit6);
    column->addLayout(buttons);
    // Called after the children have been created and named, since the entry's lines look them up
    // by name.
    foundation::translateForm(*Translate1, "verif.US");
}

namespace lobby {

std::optional<std::string> askPasswordAgain(QWidget* parent, const std::string& caption,
                                            const std::string& prompt) {
    TVerifDlg dialog(parent);
    // Set after the constructor has translated the dialog, so the caller's caption and prompt
    // replace the translated texts.
    dialog.setWindowTitle(platform::toUi(caption));
    dialog.Label1->setText(platform::toUi(prompt));
    dialog.Edit6->setEchoMode(QLineEdit::Password);
    dialog.Edit6->setStyleSheet(QStringLiteral("lineedit-password-character: 63")); // "?"
    PlaceDialog(&dialog);
    // Any other way of closing gives no value. An empty string, in contrast, means the user
    // confirmed with the field left blank.
    if (dialog.exec() != TVerifDlg::ResultOk) return std::nullopt;
    return platform::fromUi(dialog.Edit6->text());
}

} // namespace lobby
