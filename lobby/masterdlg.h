#pragma once

// The operator console: one command among about thirty, chosen by its radio button on one of five
// pages, with up to three parameters. Confirming composes the command text (the code, ":", then each
// enabled parameter, ":"-separated); the opener carries it out (lobby/operatorcommands.h). Limited
// operators (level 2) find the restricted commands disabled; the server checks the rights again.
// Made for each showing and freed after it.

#include "foundation/translate.h"

#include <QDialog>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTranslate;

namespace lobby {

// One command of the console: its page, the caption of its radio button, its tag (the code is
// |tag| mod 100; |tag| >= 100 marks it restricted) and the captions of its parameters.
struct ConsoleCommand {
    int page;
    const char* caption;
    int tag;
    std::array<const char*, 3> parameters;

    int code() const { return (tag < 0 ? -tag : tag) % 100; }
    bool restricted() const { return tag <= -100 || tag >= 100; }
};

inline constexpr int ConsolePageCount = 5;
inline constexpr int ConsoleCommandCount = 30;
extern const std::array<const char*, ConsolePageCount> ConsolePages;
extern const std::array<ConsoleCommand, ConsoleCommandCount> ConsoleCommands;

// The parameter captions of the command table, each once, in the order they first appear there: the
// window's translation renames them as the items of "ParameterCaptions", since the labels only take
// them when a command is chosen.
class ParameterCaptions : public QObject, public TranslatableItems {
public:
    explicit ParameterCaptions(QObject* parent);

    // The caption shown for a parameter of the table (given as the table has it, in French).
    QString shown(const char* caption) const;

    int itemCount() const override { return static_cast<int>(m_shown.size()); }
    QString itemText(int index) const override;
    bool setItemText(int index, const QString& text) override;

private:
    std::vector<const char*> m_captions;
    std::vector<QString> m_shown;
};

} // namespace lobby

class TMasterDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int MainPage = 4;

    explicit TMasterDlg(QWidget* parent = nullptr);
    ~TMasterDlg() override;

    std::string Command; // the composed command, empty when nothing was chosen
    int CommandCode = -1;

    QTabWidget* TabbedNotebook1 = nullptr;
    // RadioButton[i] is the button of ConsoleCommands[i], named "RadioButton" + (i + 1).
    std::array<QRadioButton*, lobby::ConsoleCommandCount> RadioButton{};
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button1 = nullptr; // "O&k"
    QPushButton* Button2 = nullptr; // "Annuler"
    TTranslate* Translate1 = nullptr;
    lobby::ParameterCaptions* Captions = nullptr;

    void FormCreate();
    // A radio button chosen: its command's parameters asked for.
    void RadioButtonClick(int Index);
    void TabbedNotebook1Change();
    void Edit1Change();
    void Button1Click();

private:
    std::array<QLabel*, 3> labels() const { return {Label1, Label2, Label3}; }
    std::array<QLineEdit*, 3> edits() const { return {Edit1, Edit2, Edit3}; }
};
