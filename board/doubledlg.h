#pragma once

// The answer to a double offered to the local user: take, beaver or drop, with the position's
// evaluation on request. Created once at start-up; the turn start fills its texts before each offer
// and shows it modally. Its modal results are the answer codes.

#include <QDialog>

class QLabel;
class QPushButton;
class TTranslate;

class TDoubleDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultTake = 1;
    static constexpr int ResultDrop = 2;
    static constexpr int ResultBeaver = 4;

    explicit TDoubleDlg(QWidget* parent = nullptr);
    ~TDoubleDlg() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    TTranslate* Translate1 = nullptr;

    // The names and cube values of the offer the side to play makes now.
    void prepareOffer();

    // The rows for an offer: the beaver row only when a beaver is allowed, the evaluation button
    // over it otherwise.
    void arrangeRows(bool beaverAllowed);

    void FormCreate();
    // Shows the position's evaluation for the side offered the cube.
    void Button4Click();

protected:
    // Esc answers as the drop button does, so the dialog never returns an answer of its own.
    void reject() override;
};

// The hint of Button ends in the value Factor x `CubeValue`: its text after the last blank is replaced.
void SetDoubleHint(QPushButton* Button, int Factor);

// The dialog of the program, made by the start-up (nullptr before and after).
extern TDoubleDlg* DoubleDlg;

// The start-up's factory of the dialog.
QWidget* CreateDoubleDlg();
