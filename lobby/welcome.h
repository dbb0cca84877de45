#pragma once

// The welcome screen a user without a stored login meets first: it presents the service, lets him
// choose his language and leads him into the account wizard, to create an account or to confirm one
// with its identification number. LoadNetSettings runs it and then reads the login settings.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class TForm1;
class TTranslate;

class TPresDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultAccount = 5;
    static constexpr int ResultQuit = 2;

    // The wizard the two buttons open; not owned.
    TPresDlg(TForm1& wizard, QWidget* parent = nullptr);

    void LanguageClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    QRadioButton* fr = nullptr;
    QRadioButton* US = nullptr;
    QRadioButton* sp = nullptr;
    QLabel* Label1 = nullptr; // the presentation of the service
    QLabel* Label5 = nullptr; // the web site, blinking
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QTimer* Timer1 = nullptr;
    TTranslate* Translate1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFrenchTexts();

    TForm1& m_wizard;
};

// Runs the welcome screen (at the start, its fields filled with the temporary login of the settings
// file) and then reads the login, the password, the default server and the language from the settings.
void LoadNetSettings(bool AtStart);
// The start-up's step.
void LoadNetSettingsAtStart();
