#pragma once

// The user's unfinished matches as the server listed them, with the presence of each opponent: the
// user resumes one (from the lobby), previews its position, writes to the opponent, deletes an
// unlimited match or asks for the opponent's card. Made for each showing and freed after it; while it
// exists `RMatchDlg` points at it, so that arrivals and departures repaint their rows.
//
// A line is the match number, ": ", the opponent, " > ", the score text and the length in brackets;
// "[-" marks a match the server flags as resumable while the opponent is away, "[9999]" is unlimited.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class TGListBox;
class THeaderSort;
class TTranslate;
struct TOwnerDrawState;

namespace lobby {

class LobbyModel;

// What the dialog asks of the windows around it. Each entry has a default for a program where that
// window does not exist yet.
struct UnfinishedMatchSeam {
    // The compose dialog for a message to the recipient, placed and shown modally; the text to send,
    // nothing when the user cancelled.
    std::function<std::optional<std::string>(const std::string& recipient)> composeMessage;
    // A private line added to the chat window (default: the chat window's, when it exists).
    std::function<void(const std::string& line)> addChatMessage;
    // The lobby's player command of a menu tag for a player (default: none).
    std::function<void(int tag, const std::string& player)> playerCommand;
};
UnfinishedMatchSeam& unfinishedMatchSeam();
void resetUnfinishedMatchSeam();

// An opponent's presence: offline, available, busy, or offline on a line flagged "[-".
enum class OpponentPresence { Offline = 0, Available = 1, Busy = 2, AwayResumable = 3 };

// The opponent of a line: between the first ":" and the ">", without blanks around it.
std::string opponentOfLine(const std::string& line);
// The presence as the rows draw it; the buttons count AwayResumable as Available.
OpponentPresence presenceOfLine(const LobbyModel& model, const std::string& line);

} // namespace lobby

class TRMatchDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultResume = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int CardTag = 1302;

    explicit TRMatchDlg(lobby::LobbyModel& model, QWidget* parent = nullptr);
    ~TRMatchDlg() override;

    // The list copied again from the lobby's unfinished-match lines.
    void copyLines();
    void UpdateButtons();
    void RepaintPlayerRows(const std::string& Name);
    // The selected line, empty when none (or the placeholder) is selected.
    std::string selectedLine() const;
    // Opened from the main window, to look only: nothing is resumed.
    bool LookOnly = false;

    void CheckBox1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Cartedevisite1Click();
    void Numero1Click();

    THeaderSort* Header5 = nullptr;
    TGListBox* ListBox3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Aperu1 = nullptr;
    QAction* Cartedevisite1 = nullptr;
    QAction* Numero1 = nullptr;
    TTranslate* Translate1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void ListBox3DrawItem(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state);
    bool selectedIsPlaceholder() const;

    lobby::LobbyModel& m_model;
};

// The open dialog, nullptr while none is shown.
extern TRMatchDlg* RMatchDlg;

// Repaints the open dialog's rows of a player who came or went; nothing while none is open.
void RepaintPlayerRows(const std::string& Name);

// From the lobby: the list shown with the first line naming the selected player chosen; the line to
// resume when the user chose one.
std::optional<std::string> ChooseUnfinishedMatch(lobby::LobbyModel& Model, const std::string& SelectedPlayer);
// From the main window's menu: the list shown to look at only.
void ShowUnfinishedMatches(lobby::LobbyModel& Model);
