#pragma once

// The browser window, made for one showing and freed after it. As a borderless panel it says that
// the browser is starting, starts it on its first tick and closes on its second; as a normal dialog
// it asks for the browser's path when the start failed. Modal results: 1 OK, 2 cancel.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TTranslate;

class TWebDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    // The start is tried after the first, short tick; the panel stays for the second, long one.
    static constexpr int StartTickMs = 50;
    static constexpr int CloseTickMs = 2000;

    // English: the texts of the user's language (any but French) in place of the French ones.
    explicit TWebDlg(bool English, QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* Timer1 = nullptr;
    TTranslate* Translate1 = nullptr;

    // The window as the borderless panel, and as the path question.
    void ArrangeLaunch();
    void ArrangeQuestion();
    // Shows the panel modally while the browser starts with the address; true when it started.
    bool RunLaunch(const std::string& Url);
    // Shows the path question modally; its modal result.
    int AskPath();

    void SpeedButton1Click();
    void Timer1Timer();

protected:
    // Esc and the close box answer as the cancel button does.
    void reject() override;

private:
    bool m_started = false;
    std::string m_url;
};
