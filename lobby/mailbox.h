#pragma once

// The lobby's mailbox tab: the messages kept in the user's mailbox file, fetched from the server,
// read, protected, deleted, answered and written. Every message piece is one line of the lobby's
// hidden list `Listbox7` (oldest first, lobby/mailfile.h gives the line format); the visible list
// `ListBox9` shows the same lines without the continuation pieces, newest first.
//
// The file is read once at the login and written from then on by every rebuild, protection and the
// lobby's close, always under the name it was read from: a later login under another name reads its
// own file first and never writes this one's messages into it.

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TFrame;
class TGListBox;
class THeaderSort;
class TMailDlg;
struct TOwnerDrawState;

// The pieces a text is sent as: at most 200 characters each, every piece but the last ending with
// the piece mark "£", every piece but the first beginning with it. An empty text has no piece.
inline constexpr std::size_t MailPieceLength = 200;
std::vector<std::string> MailPieces(std::string_view Text);
// Sends the text to the recipient's mailbox on the server, one "@Mess:" per piece, then shows the
// transient note that the message was sent.
void SendMailInPieces(const std::string& Recipient, const std::string& Message);

// The message compose dialog with the recipient fixed: the text, or nothing when cancelled.
std::optional<std::string> ComposeMessageTo(const std::string& Name);
// The player command "write to" (lobby::MessagePlayer): the compose dialog; the text goes to an online
// player as a private chat line, and to an absent one, once the user agrees, into his mailbox in pieces.
void WriteToPlayer(const std::string& Name);

class TMailbox : public QObject {
    Q_OBJECT
public:
    // Builds the tab's controls on `tab`; `lines` is the lobby's hidden line list.
    TMailbox(QWidget* tab, QListWidget* lines, QObject* parent = nullptr);
    ~TMailbox() override;

    QWidget* MailTab = nullptr;
    TFrame* Frame6 = nullptr;
    THeaderSort* Header3 = nullptr;
    TGListBox* ListBox9 = nullptr;
    TFrame* Frame2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button21 = nullptr;
    QPushButton* Button15 = nullptr;
    QLabel* Image2 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QListWidget* Listbox7 = nullptr;

    // Set once the file was read for this login; nothing is written before.
    bool MailboxLoaded = false;
    // The file the mailbox was read from and is written to.
    const std::string& fileName() const { return m_fileName; }

    // ---- Life cycle
    // Reads the mailbox file of the login in the lobby's name field (once per login).
    void LoadMailbox();
    // The connection closed or the lobby went back to its login page: both lists emptied and the
    // mailbox not loaded any more.
    void ClearMailbox();
    void RebuildMailboxList();
    void SaveMailbox();

    // ---- The server's delivery ("GetMess:")
    void AddFetchedMessage(const std::string& Fields);
    void FetchEnded();

    // ---- Commands
    void ListBox9Click();
    void Listbox7Click(int Index);
    void Button10Click(bool FromButton = true); // delete
    void Button16Click();                       // delete all but the protected
    void Button14Click();                       // fetch
    void Button23Click();                       // protect or unprotect
    void Button21Click();                       // reply
    void Button15Click();                       // new message
    // Button21 and the menu's items enabled exactly when a row is selected.
    void UpdateCommands();

    // The compose dialog shown modally; its modal result (default: placed and shown).
    std::function<int(TMailDlg&)> showMailDialog;
    // The lobby laid out again (default: nothing).
    std::function<void()> updateLayout;

private:
    void Listbox7DrawItem(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state);
    void composeAndSend(const std::string& recipient, const std::string& text, int caption, bool reply);
    std::string line7(int index) const;
    void setLine7(int index, const std::string& line);
    int selectedIndexIn7() const;
    void replaceSelected(const std::string& line);

    std::string m_fileName;
};
