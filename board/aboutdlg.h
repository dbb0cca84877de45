#pragma once

// The about box: the program's picture and, with Ctrl held on the logo, a scrolling credits text.
// Created for one showing and freed after it.

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class TTranslate;

class TVornAbout : public QDialog {
    Q_OBJECT
public:
    // The pause before the credits scroll, then the step of their scrolling (one pixel each).
    static constexpr int PauseInterval = 1500;
    static constexpr int ScrollInterval = 50;

    explicit TVornAbout(QWidget* parent = nullptr);

    QLabel* Image2 = nullptr; // the program's picture
    QLabel* Image1 = nullptr; // the logo
    QPushButton* Button1 = nullptr;
    QFrame* Panel3 = nullptr;
    QTextEdit* Memo3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Image6 = nullptr;
    QTimer* Timer1 = nullptr;
    TTranslate* Translate1 = nullptr;

    void FormCreate();
    // A click on the logo; only with Ctrl held does it show or hide the credits.
    void Image3Click(Qt::KeyboardModifiers modifiers);
    void Timer1Timer();
    // A click on the small pictures; only with Ctrl and the M key held does it change them.
    void Image5Click(Qt::KeyboardModifiers modifiers);

protected:
    // Esc and the close button both end the box as a cancel does.
    void reject() override { done(2); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool m_mHeld = false;
};

// The main window's and the lobby's "About" command: the box shown modally, then the status text again.
void Apropos1Click();
