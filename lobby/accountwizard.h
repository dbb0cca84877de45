#pragma once

// The account wizard: a short conversation of its own with the game server, on its own connection,
// that either creates an account (pseudonym, password, e-mail address; the server mails an
// identification number) or confirms an account with that number. It runs before the text table is
// loaded, so it keeps its few messages in the three languages itself. On success the login, the
// protected password and the language go to the settings file.

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TSockets;
class TTranslate;

// The wizard's language, 1 French, 2 English, 3 Spanish.
extern int WizardLanguage;

// Message n (1..17) of the wizard in its language; empty for any other n.
std::string SetupMessage(int n);
// Shows message n in the wizard's message window, captioned "Error" (1..8) or with the pseudonym (9).
void ShowSetupMessage(int n, const std::string& Pseudonym = {});
// Checks the pseudonym, the password and the e-mail address, saying what is wrong.
bool ValidateAccountInput(const std::string& Pseudonym, const std::string& Password,
                          const std::string& EMail);

// The wizard's message window.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
};

// The notice that the identification number has been mailed.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QPushButton* Button3 = nullptr;
};

class TForm1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultAccepted = 5;
    static constexpr int ResultNumberMailed = 4;
    static constexpr int ResultCancel = 2;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The two pages: a new account (pseudonym, password, e-mail) or the identification number.
    void showAccountPage();
    void showNumberPage();
    // The checked language button chose the wizard's language: the texts follow.
    void RadioButtonClick();
    void Edit5Change();
    void Button1Click();
    // A reply of the server, as one read returned it.
    void handleReply(const std::string& Text);

    // Writes the login, the protected password and the language to the settings file; the temporary
    // login and password are cleared.
    void SaveLogin();
    // Writes the typed login and password (protected) as the temporary ones, and the language.
    void SaveTempLogin();

    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // hidden: the texts of the mailed-number notice
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    TSockets* Sockets1 = nullptr;
    TTranslate* Translate1 = nullptr;

    // How long the server's answer is awaited before the wizard says that none came.
    int answerWaitMs = 15000;

private:
    void setFrenchTexts();
    void translate();
    void finishReply(int message);

    QTimer* m_answerWait = nullptr;
};

// Asks for the identification number before a sensitive request; result 1 on OK, the number in Edit6.
class TVerifDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    explicit TVerifDlg(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TTranslate* Translate1 = nullptr;
};

namespace lobby {

// The verification dialog's texts before a password change and before a rating reset.
inline constexpr int PasswordCheckCaption = 278;
inline constexpr int PasswordCheckPrompt = 286;

// The password typed again in the verification dialog, with that caption and prompt, each character
// shown as "?"; nothing when the dialog was cancelled.
std::optional<std::string> askPasswordAgain(QWidget* parent, const std::string& caption,
                                            const std::string& prompt);

} // namespace lobby
