#pragma once

// The protocol trace window: the exchanged messages (for operator accounts only) and the errors of the
// online client, each kind behind its check box. Created once at start-up, hidden unless the developer
// switch is given or an operator opens it. It stays usable while a modal dialog is shown: it takes
// itself out of the modal block each time one begins.

#include <QWidget>

#include <string>

class QCheckBox;
class QEvent;
class QShowEvent;
class QGroupBox;
class QFrame;
class QPlainTextEdit;
class TTranslate;

class TConnectDlg : public QWidget {
    Q_OBJECT
public:
    // The communication memo is emptied before a line once it holds more than this many; the error memo
    // likewise at its own limit.
    static constexpr int MaxTraceLines = 500;
    static constexpr int MaxErrorLines = 200;

    explicit TConnectDlg(QWidget* parent = nullptr);
    ~TConnectDlg() override;

    QGroupBox* GroupBox3 = nullptr;
    QFrame* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // game traffic
    QCheckBox* CheckBox2 = nullptr; // commands and server messages
    QCheckBox* CheckBox3 = nullptr; // errors
    TTranslate* Translate1 = nullptr;

    // Text in Windows-1252 bytes.
    void TraceLine(const std::string& Text);
    void TraceError(const std::string& Text);

protected:
    bool event(QEvent* e) override;
    // Placed as every dialog is, the first time it is shown; afterwards it stays where the user put it.
    void showEvent(QShowEvent* e) override;

private:
    bool m_placed = false;
};

// The window of the program, made by the start-up (nullptr before and after).
extern TConnectDlg* ConnectDlg;

// The start-up's factory: makes the window, makes it the target of the protocol trace and shows it
// when the developer switch is given.
QWidget* CreateConnectDlg();

// Whether the program was started with the developer switch ("QMW" as its first argument).
bool DeveloperSwitchGiven();
