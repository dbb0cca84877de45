#pragma once

// The chat window: messages to everybody, private messages, the players online, the current and the
// finished matches, and the player commands on each of them. It is a top-level window of its own
// (its own taskbar entry, not hidden with the lobby) that stays usable while the lobby or any other
// dialog is shown modally. It is created once at start-up, after the lobby, and lives for the run.
//
// The lobby owns the model: this window shows its chat player list and current matches through the
// lobby's list views, and fills the presence replies' finished-match list and count caption. The
// dispatcher adds the received chat lines through AddChatMessage; the window adds the user's own.

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class TFrame;
class TGListBox;
class THeaderSort;
class TTranslate;

namespace lobby {
class LobbyLists;
struct MatchPreview;
} // namespace lobby

class TChatDlg : public QWidget {
    Q_OBJECT
public:
    // The lists come from the lobby; without one the player and match lists stay empty.
    explicit TChatDlg(lobby::LobbyLists* lists);
    ~TChatDlg() override;

    // ---- Tab 0: messages to everybody
    QTabWidget* TabbedNotebook1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TFrame* Frame1 = nullptr;
    THeaderSort* Header3 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button1 = nullptr;
    // ---- Tab 1: the players
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    TFrame* Frame2 = nullptr;
    THeaderSort* Header1 = nullptr;
    TGListBox* GListBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button3 = nullptr;
    // ---- Tab 2: the current matches
    TFrame* Frame3 = nullptr;
    THeaderSort* Header7 = nullptr;
    TGListBox* ListBox4 = nullptr;
    QPushButton* Button5 = nullptr;
    // ---- Tab 3: finished matches and the commands on a typed name
    QGroupBox* GroupBox1 = nullptr;
    TFrame* Frame4 = nullptr;
    THeaderSort* Header4 = nullptr;
    TGListBox* ListBox5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button6 = nullptr;
    // ---- Below the tabs: the private messages
    QSplitter* Splitter1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TFrame* Frame5 = nullptr;
    THeaderSort* Header2 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Image1 = nullptr; // the new-message icon
    TTranslate* Translate1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // private messages
    QMenu* PopupMenu2 = nullptr; // players
    QMenu* PopupMenu3 = nullptr; // current matches
    QMenu* PopupMenu4 = nullptr; // general messages
    QMenu* PopupMenu5 = nullptr; // finished matches
    QAction* Verrouiller1 = nullptr;
    QAction* SAuve1 = nullptr;

    // ---- Interface
    // A message row added: kind ChatKindPrivate to the private list, any other to the general one.
    void AddChatMessage(int Kind, const std::string& Row);
    // Called by the dispatcher after a player's availability changed; nothing to do here.
    void AvailabilityChanged() {}
    // Writes a message list to a text file the user chooses.
    void ExportChatList(QListWidget* List);
    // A line put on top of the finished matches.
    void AddFinishedMatch(const std::string& Line);
    // The private list follows its conversation only while it is not locked.
    bool privateListLocked() const;

    // Asks for the file an export goes to (default: the save dialog); empty when cancelled.
    std::function<QString(const QString& folder)> chooseExportFile;
    // The position preview of a current match, once asked for (default: nothing shows it).
    std::function<void(const lobby::MatchPreview&)> showMatchPreview;

    // ---- Handlers
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void CheckBox1Click();
    void ComboBox2Click();
    void Header1Sorted(int Sorted);
    void ListBox2DblClick();
    void Effacer1Click();
    void Cartedevisite1Click(QObject* Sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildPlayersTab();
    QWidget* buildMatchesTab();
    QWidget* buildMiscTab();
    QWidget* buildPrivateBox();
    void buildMenus();
    TFrame* headedFrame(QWidget* parent, const char* frameName, THeaderSort*& header, const char* headerName,
                        std::initializer_list<std::pair<const char*, int>> sections);
    void sendRow(QVBoxLayout* layout, QLineEdit*& field, const char* fieldName, QPushButton*& send,
                 const char* sendName, const char* caption);
    void focusOnClick(QListWidget* list, QLineEdit* field);
    QListWidget* messageList(QWidget* parent, const char* name, THeaderSort& header);
    TGListBox* paintedList(QWidget* parent, const char* name, THeaderSort& header, bool players);
    void popupOn(QWidget* list, QMenu* menu);
    bool editKey(QLineEdit* edit, int key);
    void showNotificationIcons(bool privateMessage, bool windowHidden);
    void hideNotificationIcons();
    void installSeams();
    void removeSeams();

    lobby::LobbyLists* m_lists;
    std::function<void(const std::string&)> m_lobbyCounts; // the lobby's own use of the counts
};

// The program's chat window (nullptr before the start-up made it and after it ended).
extern TChatDlg* ChatDlg;

// The start-up's factory of the chat window; needs the lobby.
QWidget* CreateChatDlg();
// The chat window shown (restored when minimised) and brought to the front, on one of its tabs or
// the one it shows (the lobby's "&Dialogue", the main window's chat command).
void ShowChatDlg(int Tab = -1);
