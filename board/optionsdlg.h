#pragma once

// The options dialog: the display, sound and game-aid settings, changed while the program runs and in
// effect as soon as the user chooses OK. Created for one showing, opened on one of its three tabs.

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;
class TTranslate;

class TOptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    // The tabs, in their order.
    static constexpr int DisplayTab = 0;
    static constexpr int SoundTab = 1;
    static constexpr int GameAidsTab = 2;

    explicit TOptionsDlg(QWidget* parent = nullptr);

    QTabBar* TabSet1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button12 = nullptr;
    TTranslate* Translate1 = nullptr;
    // Display
    QCheckBox* CheckBox11 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QCheckBox* CheckBox24 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    // Sound: CheckBox1 .. CheckBox5 are the categories, SpeedButton1 .. SpeedButton5 their tests.
    QCheckBox* CheckBox6 = nullptr;
    std::array<QCheckBox*, 5> SoundCategories{};
    QCheckBox* CheckBox23 = nullptr;
    std::array<QToolButton*, 5> SoundTests{};
    // Game aids
    QCheckBox* CheckBox13 = nullptr;
    QScrollBar* ScrollBar2 = nullptr;
    QScrollBar* ScrollBar3 = nullptr;
    QCheckBox* CheckBox15 = nullptr;
    QCheckBox* CheckBox18 = nullptr;
    QCheckBox* CheckBox19 = nullptr;
    QCheckBox* CheckBox20 = nullptr;
    QCheckBox* CheckBox21 = nullptr;

    // The controls from the settings; then the enabling of the speed and the beep.
    void fillFromSettings();
    // What OK does: the controls back into the settings, and their effect at once.
    void storeToSettings();

    void FormActivate();
    void TabSet1Change(int index);
    void CheckBox14Click();
    void CheckBox6Click();
    void SoundTestClick(int button);

protected:
    // Esc is the cancel button.
    void reject() override { done(ResultCancel); }
};

// Place, fill, show modally, store on OK; the modal result.
int RunOptionsDialog(TOptionsDlg& dialog);
// The main window's commands: the dialog on tab Tab (TOptionsDlg::DisplayTab ..), then the status text
// again unless WithoutStatus (the display options' tool button).
void OpenOptionsDialog(int Tab, bool WithoutStatus = false);
