/*
 * Runs the mailbox tab on two lists that must agree: messages are loaded and fetched into the
 * hidden list, and the visible rows are derived from it. A server delivery only appends hidden
 * lines; its end triggers RebuildMailboxList, which refills the visible list, opens the selected
 * message and saves the file. Reading, deleting and protecting start at the selected visible row
 * and find its hidden line by comparing the whole text, so a change to one copy must reach the
 * other. Outgoing texts come from the compose dialog and are sent in marked pieces, which reading
 * joins again.
 */
#include "lobby/mailbox.h"

#include "lobby/playercommands.h"

#include "controls/frame.h"
#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/boardwindow.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "lobby/lobbytext.h"
#include "lobby/mailfile.h"
#include "lobby/maildlg.h"
#include "lobby/servertime.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

using foundation::makeCaptioned;
using foundation::makeChild;

namespace {

constexpr int DeleteAllQuestion = 122;
constexpr int SentNote = 123;
constexpr int ProtectCaption = 266;
constexpr int UnprotectCaption = 267;
constexpr int ReplyCaption = 268;
constexpr int NewMessageCaption = 269;
// A row is two pixels higher than the mark, which is drawn one pixel below the row's top, leaving
// one pixel free on either side.
constexpr int RowHeight = 16;
constexpr int MarkSize = 14;
constexpr const char* FallbackMailbox = "MESSAGE.DAT";

// The protected mark: a small padlock.
QPixmap protectedMark() {
    QPixmap pixmap(MarkSize, MarkSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 90, 20), 1.6));
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse. It
    // ends at x 3.5 and 10.5, y 5, where the two straight legs start.
    painter.drawArc(QRectF(3.5, 1, 7, 8), 0, 180 * 16);
    painter.drawLine(QPointF(3.5, 5), QPointF(3.5, 7));
    painter.drawLine(QPointF(10.5, 5), QPointF(10.5, 7));
    // Painted last, so that the body covers the lower ends of the legs: they reach y 7 and the
    // body starts at 6.5.
    painter.fillRect(QRectF(2, 6.5, 10, 7), QColor(210, 160, 30));
    return pixmap;
}

// Takes off one mark at the end and, for a continuation piece, one at the start. A text that is a
// single mark is already empty after the first step, hence the second test for emptiness.
std::string withoutMarks(std::string text, bool leading) {
    if (!text.empty() && text.back() == lobby::PieceMark) text.pop_back();
    if (leading && !text.empty() && text.front() == lobby::PieceMark) text.erase(0, 1);
    return text;
}

// A time of the server's delivery as the list shows it; a text that is not a time is shown as it
// came, without the ":" that separates the line's fields.
std::string displayTime(const std::string& date, const std::string& time) {
    if (std::optional<std::string> shown = FormatServerTime(":" + date + " " + time)) return *shown;
    std::string raw = date + " " + time;
    std::replace(raw.begin(), raw.end(), ':', '-');
    return raw;
}

} // namespace

// The marks come on top of the 200 characters. A text of 450 gives three pieces: 200 and a closing
// mark (201), a mark, 200 and a mark (202), and a mark and the last 50 (51).
std::vector<std::string> MailPieces(std::string_view Text) {
    std::vector<std::string> pieces;
    bool first = true;
    while (!Text.empty()) {
        std::string piece(Text.substr(0, MailPieceLength));
        Text.remove_prefix(piece.size());
        if (!first) piece.insert(piece.begin(), lobby::PieceMark);
        // The prefix is already removed here, so a rest that is not empty means another piece
        // follows. A text of exactly 200 characters therefore stays one unmarked piece.
        if (!Text.empty()) piece += lobby::PieceMark;
        pieces.push_back(std::move(piece));
        first = false;
    }
    return pieces;
}

// The pieces go out in text order, because Listbox7Click joins neighbouring lines in the order in
// which they stand in the list.
void SendMailInPieces(const std::string& Recipient, const std::string& Message) {
    for (const std::string& piece : MailPieces(Message))
        SendCommand("@Mess:" + Recipient + ":" + piece);
    net::lobbyHooks().showMessage(Text(SentNote), 0);
}

// An empty optional means only that the dialog was not closed with the send button; a message sent
// without text comes back as an empty string.
std::optional<std::string> ComposeMessageTo(const std::string& Name) {
    TMailDlg dialog;
    dialog.setWindowTitle(platform::toUi(Text(NewMessageCaption)));
    dialog.setRecipient(Name);
    dialog.Edit1->setEnabled(false);
    PlaceDialog(&dialog);
    if (platform::ShowModal(&dialog) != TMailDlg::ResultSend) return std::nullopt;
    return dialog.text();
}

void WriteToPlayer(const std::string& Name) {
    lobby::MessagePlayer(Name);
}

TMailbox::TMailbox(QWidget* tab, QListWidget* lines, QObject* parent)
    : QObject(parent), MailTab(tab), Listbox7(lines) {
    Frame6 = makeChild<TFrame>(tab, "Frame6");
    Frame6->setGeometry(2, 2, 350, 150);
    Header3 = makeChild<THeaderSort>(Frame6, "Header3");
    Header3->setGeometry(2, 2, 346, 18);
    Header3->SetSectionWidth(Header3->Add("Message de"), 132);
    Header3->SetSectionWidth(Header3->Add("Date"), 109);
    Header3->setSorted(0);
    ListBox9 = makeChild<TGListBox>(Frame6, "ListBox9");
    ListBox9->setGeometry(2, 20, 346, 128);
    ListBox9->setItemHeight(RowHeight);
    // The visible list holds the raw mailbox lines, colons included; this handler turns them into
    // the sender and date columns.
    ListBox9->OnDrawItem = [this](TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
        Listbox7DrawItem(list, index, rect, state);
    };
    Frame2 = makeChild<TFrame>(tab, "Frame2");
    Frame2->setGeometry(2, 154, 350, 132);
    Memo1 = makeChild<QPlainTextEdit>(Frame2, "Memo1");
    Memo1->setGeometry(2, 2, 346, 128);
    Memo1->setReadOnly(true);

    Button10 = makeCaptioned<QPushButton>(tab, "Button10", "&Supprimer", QRect(2, 290, 115, 25));
    Button16 = makeCaptioned<QPushButton>(tab, "Button16", "Supprimer &tous", QRect(119, 290, 115, 25));
    Button14 = makeCaptioned<QPushButton>(tab, "Button14", "Mettre à jour", QRect(236, 290, 115, 25));
    BitBtn1 = makeCaptioned<QPushButton>(tab, "BitBtn1", "Proteger", QRect(2, 318, 115, 25));
    Button21 = makeCaptioned<QPushButton>(tab, "Button21", "Repondre", QRect(119, 318, 115, 25));
    Button15 = makeCaptioned<QPushButton>(tab, "Button15", "Nouveau message", QRect(236, 318, 115, 25));
    Image2 = makeChild<QLabel>(tab, "Image2");
    Image2->setGeometry(0, 0, MarkSize, MarkSize);
    Image2->setPixmap(protectedMark());
    Image2->hide();

    PopupMenu4 = makeChild<QMenu>(tab, "PopupMenu4");
    QAction* replyItem = PopupMenu4->addAction(QString::fromUtf8("Répondre"));
    replyItem->setObjectName(QStringLiteral("Rpondre1"));
    ListBox9->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox9, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu4->popup(ListBox9->mapToGlobal(at)); });
    // A press of any button selects the row under the mouse, so that the menu acts on it.
    ListBox9->OnMouseDown = [this](TGListBox& list, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        const int row = list.ItemAtPos(QPoint(x, y), true);
        if (row >= 0 && row != list.ItemIndex()) {
            list.setItemIndex(row);
            ListBox9Click();
        }
    };
    ListBox9->OnClick = [this](TGListBox&) { ListBox9Click(); };
    ListBox9->OnDblClick = [this](TGListBox&) { ListBox9Click(); };
    // The date column's position is read from the header at drawing time, so a repaint is enough
    // to move it.
    Header3->OnSized = [this](THeaderSort&, int, int) { ListBox9->viewport()->update(); };

    // The lambda is needed because clicked passes a bool, false for a plain button. Connected
    // directly, it would arrive as FromButton and the visible list would not be rebuilt after the
    // deletion.
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(true); });
    connect(Button16, &QPushButton::clicked, this, &TMailbox::Button16Click);
    connect(Button14, &QPushButton::clicked, this, &TMailbox::Button14Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TMailbox::Button23Click);
    connect(Button21, &QPushButton::clicked, this, &TMailbox::Button21Click);
    connect(replyItem, &QAction::triggered, this, &TMailbox::Button21Click);
    connect(Button15, &QPushButton::clicked, this, &TMailbox::Button15Click);

    // Both hooks get a default here, so they can be called without a test; the owner may replace
    // them afterwards.
    showMailDialog = [](TMailDlg& dialog) {
        PlaceDialog(&dialog);
        return platform::ShowModal(&dialog);
    };
    updateLayout = [] {};
    // One handler receives both the messages and the closing "Endall". It captures this object, so
    // the destructor has to take it out again.
    net::registerServerHandler("GetMess:", [this](const std::string& fields) {
        if (fields == "Endall")
            FetchEnded();
        else
            AddFetchedMessage(fields);
    });
    // Comes last because it uses the list, the reply button and the menu created above. With the
    // list still empty it disables replying.
    UpdateCommands();
}

TMailbox::~TMailbox() {
    net::registerServerHandler("GetMess:", nullptr);
}

// ---- Lines of the hidden list

std::string TMailbox::line7(int index) const {
    // The index must be within the list, as item() returns null outside it and the result is used
    // untested.
    return platform::fromUi(Listbox7->item(index)->text());
}

void TMailbox::setLine7(int index, const std::string& line) {
    Listbox7->item(index)->setText(platform::toUi(line));
}

// Returns -1 when no row is selected or no hidden line has the same text. Position cannot be used,
// since the visible list runs the other way and leaves out the continuation pieces. Among
// identical lines the first one is taken.
int TMailbox::selectedIndexIn7() const {
    const int row = ListBox9->ItemIndex();
    if (row < 0 || row >= ListBox9->Count()) return -1;
    const std::string& wanted = ListBox9->Item(row);
    for (int i = 0; i < Listbox7->count(); ++i)
        if (line7(i) == wanted) return i;
    return -1;
}

// Needs a selected row, which both callers make sure of. The hidden line is looked up before
// either list changes: once one copy had the new text, the comparison would no longer find the
// other.
void TMailbox::replaceSelected(const std::string& line) {
    const int in7 = selectedIndexIn7();
    if (in7 >= 0) setLine7(in7, line);
    const int row = ListBox9->ItemIndex();
    ListBox9->setItem(row, line);
    ListBox9->setItemIndex(row);
}

// ---- Life cycle

void TMailbox::LoadMailbox() {
    // Without a file name for this user nothing changes, and a mailbox already loaded stays as it
    // is.
    const std::optional<std::string> path = UserDataFileName("MES");
    if (!path) return;
    const std::string file = core::resolveCase(*path);
    if (MailboxLoaded && file == m_fileName) return;
    // Another login's messages never reach this login's file.
    if (MailboxLoaded) ClearMailbox();
    Listbox7->clear();
    const std::optional<std::vector<std::string>> lines =
        lobby::readMailboxFile(file, LocalDir + "DATA/" + FallbackMailbox);
    // When a file exists but cannot be read, MailboxLoaded stays false, so SaveMailbox will not
    // write an empty list over it.
    if (!lines) return;
    for (const std::string& line : *lines)
        Listbox7->addItem(platform::toUi(line));
    // The name and the flag are set before the rebuild because the rebuild saves. Messages taken
    // from the fallback file are thus written to the user's own file at once.
    m_fileName = file;
    MailboxLoaded = true;
    RebuildMailboxList();
}

void TMailbox::ClearMailbox() {
    // Saving must come first: it needs the lines, the loaded flag and the file name that are all
    // reset below.
    SaveMailbox();
    Listbox7->clear();
    ListBox9->Clear();
    Memo1->clear();
    MailboxLoaded = false;
    m_fileName.clear();
    UpdateCommands();
}

// The selection is kept by row number, not by message. After row 2 of 5 is deleted, the message
// that moved up to row 2 is selected; if that leaves no row selected, the first one is taken.
void TMailbox::RebuildMailboxList() {
    const int selected = ListBox9->ItemIndex();
    ListBox9->BeginUpdate();
    ListBox9->Clear();
    for (int i = 0; i < Listbox7->count(); ++i) {
        const std::string line = line7(i);
        // Inserting at the top while walking from oldest to newest puts the newest message in row
        // 0.
        if (!lobby::isContinuationLine(line)) ListBox9->Insert(0, line);
    }
    ListBox9->EndUpdate();
    if (selected >= 0 && selected < ListBox9->Count()) ListBox9->setItemIndex(selected);
    if (ListBox9->ItemIndex() < 0 && ListBox9->Count() > 0) ListBox9->setItemIndex(0);
    // Opens the selected message, which can change its status to read. The save at the end
    // therefore has to come after it.
    ListBox9Click();
    if (ListBox9->ItemIndex() < 0) Memo1->clear();
    SaveMailbox();
}

void TMailbox::SaveMailbox() {
    if (!MailboxLoaded || m_fileName.empty()) return;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(Listbox7->count()));
    for (int i = 0; i < Listbox7->count(); ++i)
        lines.push_back(line7(i));
    // A failed save is only traced; the lists keep their contents, so the next save tries again
    // with all lines.
    if (!lobby::writeMailboxFile(m_fileName, lines))
        TraceError("The mailbox could not be saved in " + m_fileName + "; the previous file is kept.");
}

// ---- The server's delivery

void TMailbox::AddFetchedMessage(const std::string& Fields) {
    net::FieldReader fields(Fields);
    const std::string sender = fields.next().substr(0, lobby::MailSenderMax);
    const std::string date = fields.next().substr(0, lobby::MailDatePartMax);
    std::string time = fields.next().substr(0, lobby::MailTimePartMax);
    // "hh:nn" arrives split at its ":".
    if (!time.empty() && time[0] >= '0' && time[0] <= '9') time += ":" + fields.next();
    std::string text = fields.rest();
    if (!text.empty() && text.front() == ':') text.erase(0, 1);
    text = text.substr(0, lobby::MailTextMax);
    // A time that still has no colon, an empty one for example, is replaced by noon.
    if (time.find(':') == std::string::npos) time = "12:00";
    // The number is the count before the line is added, so a list of three lines gets number 3.
    // The text stands last because it alone may contain colons.
    const std::string line =
        std::to_string(Listbox7->count()) + ":F:" + sender + ":" + displayTime(date, time) + ":" + text;
    Listbox7->addItem(platform::toUi(line));
}

// Button14Click switched the button off when it sent the request; this is where it comes back on.
// The rebuild then makes the new messages visible and saves them.
void TMailbox::FetchEnded() {
    Button14->setEnabled(true);
    updateLayout();
    RebuildMailboxList();
}

// ---- Reading

void TMailbox::ListBox9Click() {
    const int in7 = selectedIndexIn7();
    Listbox7->setCurrentRow(in7);
    if (in7 >= 0) Listbox7Click(in7);
    UpdateCommands();
}

void TMailbox::Listbox7Click(int Index) {
    if (Index < 0 || Index >= Listbox7->count()) return;
    const std::optional<lobby::MailLine> head = lobby::splitMailLine(line7(Index));
    if (!head) return;
    const bool isProtected = head->Status == lobby::MailProtected;
    Button10->setEnabled(!isProtected);
    BitBtn1->setText(platform::toUi(Text(isProtected ? UnprotectCaption : ProtectCaption)));
    std::string text = withoutMarks(head->Text, false);
    // This copy keeps its marks, because the loop tests the closing mark to learn whether another
    // piece follows. "abc£" followed by "£def" is shown as "abcdef". A missing or malformed next
    // line ends the text early.
    std::string piece = head->Text;
    for (int i = Index + 1; !piece.empty() && piece.back() == lobby::PieceMark && i < Listbox7->count();
         ++i) {
        const std::optional<lobby::MailLine> next = lobby::splitMailLine(line7(i));
        if (!next) break;
        piece = next->Text;
        text += withoutMarks(piece, true);
    }
    lobby::setMemoText(*Memo1, text);
    // Reading marks the message read; a protected one stays protected.
    if (ListBox9->ItemIndex() >= 0)
        replaceSelected(lobby::withMailStatus(ListBox9->Item(ListBox9->ItemIndex()),
                                              isProtected ? lobby::MailProtected : lobby::MailRead));
}

void TMailbox::Listbox7DrawItem(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
    TListCanvas& canvas = list.Canvas();
    canvas.FillRect(rect);
    const std::optional<lobby::MailLine> fields = lobby::splitMailLine(list.Item(index));
    if (!fields) return;
    canvas.Font.setBold(fields->Status == lobby::MailNew);
    std::string sender = fields->Sender;
    // The leading "$" is dropped for display only. The line keeps it, and a reply is addressed to
    // the name including it.
    if (!sender.empty() && sender.front() == '$') sender.erase(0, 1);
    int x = rect.left();
    if (fields->Status == lobby::MailProtected) {
        // Painting goes to a copy, so the mark held by Image2 keeps its colours. SourceAtop
        // lightens just the pixels that are already drawn and leaves the transparent ones clear.
        QPixmap mark = Image2->pixmap();
        if (state.Selected) {
            QPainter light(&mark);
            light.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            light.fillRect(mark.rect(), QColor(255, 255, 255, 90));
        }
        canvas.Painter->drawPixmap(rect.left(), rect.top() + 1, mark);
        x += 16;
    }
    canvas.TextOut(x, rect.top(), sender);
    canvas.TextOut(rect.left() + Header3->GetSectionWidth(0), rect.top(), fields->When);
}

// ---- Commands

void TMailbox::Button10Click(bool FromButton) {
    const int in7 = selectedIndexIn7();
    if (in7 >= 0) {
        // takeItem hands the item over to the caller, so it must be deleted. The next line moves
        // into the same index, which is why the loop below does not advance in7.
        delete Listbox7->takeItem(in7);
        // The continuation pieces of the message go with it, and nothing after them.
        while (in7 < Listbox7->count() && lobby::isContinuationLine(line7(in7)))
            delete Listbox7->takeItem(in7);
    }
    Memo1->clear();
    if (FromButton) RebuildMailboxList();
}

void TMailbox::Button16Click() {
    if (net::lobbyHooks().showMessage(Text(DeleteAllQuestion), 3) != 1) return;
    // Button10Click deletes whatever is selected, so each row is selected first. Passing false
    // leaves the visible rows unchanged, and the row numbers stay valid until the single rebuild
    // at the end.
    for (int row = ListBox9->Count() - 1; row >= 0; --row) {
        const std::optional<lobby::MailLine> fields = lobby::splitMailLine(ListBox9->Item(row));
        if (fields && fields->Status == lobby::MailProtected) continue;
        ListBox9->setItemIndex(row);
        Button10Click(false);
    }
    // Clears the selection left by the loop, so that the rebuild starts again at the first row.
    ListBox9->setItemIndex(-1);
    RebuildMailboxList();
}

void TMailbox::Button14Click() {
    Button14->setEnabled(false);
    SendCommand("@GetMess:");
}

void TMailbox::Button23Click() {
    const int in7 = selectedIndexIn7();
    if (in7 < 0) return;
    const std::optional<lobby::MailLine> fields = lobby::splitMailLine(line7(in7));
    if (!fields) return;
    const bool protectNow = fields->Status != lobby::MailProtected;
    // The caption names what the next press will do, so a message that has just been protected
    // gets the unprotect text.
    BitBtn1->setText(platform::toUi(Text(protectNow ? UnprotectCaption : ProtectCaption)));
    Button10->setEnabled(!protectNow);
    // Removing the protection gives the status read, not new, as the message was opened when it
    // was selected.
    replaceSelected(lobby::withMailStatus(line7(in7), protectNow ? lobby::MailProtected : lobby::MailRead));
    ListBox9->viewport()->update();
    SaveMailbox();
}

void TMailbox::composeAndSend(const std::string& recipient, const std::string& text, int caption,
                              bool reply) {
    TMailDlg dialog;
    dialog.setWindowTitle(platform::toUi(Text(caption)));
    if (reply) {
        dialog.setRecipient(recipient);
        dialog.setText(text);
    }
    // The recipient is taken from the dialog, not from the parameter: for a new message the user
    // types it, and in a reply the field can still be edited.
    if (showMailDialog(dialog) == TMailDlg::ResultSend) SendMailInPieces(dialog.recipient(), dialog.text());
}

void TMailbox::Button21Click() {
    const int row = ListBox9->ItemIndex();
    if (row < 0 || row >= ListBox9->Count()) return;
    const std::optional<lobby::MailLine> fields = lobby::splitMailLine(ListBox9->Item(row));
    if (!fields) return;
    // The memo holds the pieces already joined, so the whole message is quoted. The quote begins
    // with a line break and the dialog puts the caret at the start, so the answer is typed above
    // it.
    composeAndSend(fields->Sender, "\r\n-----------\r\n" + lobby::memoText(*Memo1), ReplyCaption, true);
}

void TMailbox::Button15Click() {
    composeAndSend({}, {}, NewMessageCaption, false);
}

void TMailbox::UpdateCommands() {
    // ListBox9Click calls this method again, but a row is selected by then, so the nested call
    // sets the buttons and the recursion ends. That is why this one returns at once.
    if (ListBox9->ItemIndex() < 0 && ListBox9->Count() > 0) {
        ListBox9->setItemIndex(0);
        ListBox9Click();
        return;
    }
    const bool selected = ListBox9->ItemIndex() >= 0;
    Button21->setEnabled(selected);
    for (QAction* item : PopupMenu4->actions())
        item->setEnabled(selected);
}
