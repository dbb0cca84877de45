#pragma once

// The transient note: a small borderless window with one line of text that closes by itself after
// Help/MesSpeed half-seconds, or when clicked. It is made once and reused; a new note replaces the
// text of the one on screen and starts its time again. It never takes the focus from the window the
// user works in.

#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QTimer;

class TMesDLg2 : public QWidget {
    Q_OBJECT
public:
    explicit TMesDLg2(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormShow();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The note window; made by the start-up, or by the first note when that comes earlier.
extern TMesDLg2* MesDlg2;

// Shows Msg (its first line) as a transient note: 0 when shown, 1 when notes are switched off.
int ShowMessageNote(const std::string& Msg);
