#pragma once

// The match history: the last matches of a player as the server lists them, in seven sortable
// columns, won matches green and lost ones red. Created once at start-up and kept for the whole run;
// the lobby opens it with a player's name, and the server's "History:" replies fill its list.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class TGListBox;
class THeaderSort;
class TTranslate;
struct TOwnerDrawState;

// A history line: nine blank-separated fields (date "dd/mm/yy", time, opponent, the player's score,
// the opponent's score, match length, the player's rating/experience, the opponent's, and a flag: "0"
// none, "1" deleted, "2" against the computer player).

// The N-th blank-separated field of the line (from 1), empty when there are fewer.
std::string HistoryField(const std::string& Line, int N);
// What column 1..7 shows (before the flag column's words are put in the user's language).
std::string HistoryColumnText(const std::string& Line, int Column);

namespace lobby {

// The key a line is sorted by, descending, when column 1..7 is the sorted one.
std::string historySortKey(const std::string& line, int column);
// The lines sorted by a column, largest key first; lines of equal keys keep their order.
void sortHistoryLines(std::vector<std::string>& lines, int column);
// The flag column as drawn in the language.
std::string historyFlagText(const std::string& columnText, int language);

} // namespace lobby

class THistDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultClose = 1;

    explicit THistDlg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    THeaderSort* Header1 = nullptr;
    TGListBox* ListBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    TTranslate* Translate1 = nullptr;

    void Button1Click();
    void Header1Sorted(int column);
    void Cartedevisite1Click();
    void Historique1Click();

    // ---- From the server's replies
    void addLine(const std::string& line);
    void historyComplete();

private:
    void ListBox1DrawItem(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state);
    std::string selectedOpponent() const;
};

// The program's history window (nullptr before the start-up made it).
extern THistDlg* HistDlg;
QWidget* CreateHistDlg();

// The history window with the player's name, his history asked for, shown modally.
void ShowHistory(const std::string& Name);
