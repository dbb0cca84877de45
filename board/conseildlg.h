#pragma once

// The engine's view of the current position for the user's side: pip counts, the chances of the game
// and of gammons, the equity and, in a match, the match chance and the cube points of both sides. It
// only shows figures. Made for each showing and freed after it.

#include <QDialog>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class TTranslate;

namespace board {

// The dialog's figures as its labels show them, computed from the state block and the engine.
struct PositionAdvice {
    std::string caption;
    std::array<std::string, 3> names; // entries 1 and 2
    std::array<std::string, 3> pips;
    std::string winChance;
    std::string equity;
    std::string gammonWin;
    std::string gammonLoss;
    std::string matchChance;
    // [side][0] the chance side needs to double, [side][1] the chance its opponent needs to take,
    // shown in the opponent's row; "---" where it does not apply.
    std::array<std::array<std::string, 2>, 3> cubePoints;
    bool side1Doubles = true; // the cells of side 1's double and side 2's take are live
    bool side2Doubles = true;
};

// The figures for the user's side: the side of the remote opponent's opponent online, else the side to
// play. Leaves the game state as it found it; applies the default computer profile to the engine.
PositionAdvice positionAdvice();

// Shows the dialog modally over the board; its result, or 0 when a dialog is already open.
int showEvaluation();

} // namespace board

class TConseilDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;

    explicit TConseilDlg(QWidget* parent = nullptr);
    ~TConseilDlg() override;

    void FormCreate();
    void showAdvice(const board::PositionAdvice& advice);

    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    // Label[n] is the component Labeln, 1..23.
    std::array<QLabel*, 24> Label{};
    QPushButton* Button1 = nullptr;
    TTranslate* Translate1 = nullptr;

protected:
    // Esc closes with the button's result: the dialog has no other answer.
    void reject() override;
};

// The open dialog, nullptr while none is shown.
extern TConseilDlg* ConseilDlg;
