/*
 * Shows the unfinished matches as a modal list whose rows are the model's text lines; number,
 * opponent, score and length are cut from a row's text whenever they are needed. The two functions
 * at the end build a dialog, fill it with copyLines, set the starting row or mode and call
 * UpdateButtons before showing it. UpdateButtons decides from the selected line and the opponent's
 * presence what may be pressed, so it has to follow a change of selection, list or LookOnly.
 * Messages and player commands leave through a replaceable set of callbacks that the whole program
 * shares.
 */
#include "lobby/rmatchdlg.h"

#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/messagedlg.h"
#include "foundation/settings.h"
#include "foundation/texts.h"
#include "foundation/translate.h"
#include "lobby/chatdlg.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/mailbox.h"
#include "lobby/maildlg.h"
#include "lobby/viewdlg.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using foundation::makeChild;

TRMatchDlg* RMatchDlg = nullptr;

namespace {

constexpr const char* HeaderSection = "RMatch";
// The bracket is part of the marker, so a minus sign in the score text is not taken for the flag.
constexpr std::string_view FlaggedMarker = "[-";
constexpr std::string_view UnlimitedMarker = "[9999]";
constexpr int PrivateChatKind = 2;
constexpr int NewMessageCaption = 269;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

lobby::UnfinishedMatchSeam defaultSeam() {
    lobby::UnfinishedMatchSeam seam;
    // The compose dialog, its recipient fixed.
    seam.composeMessage = [](const std::string& recipient) -> std::optional<std::string> {
        TMailDlg dialog;
        dialog.setWindowTitle(platform::toUi(Text(NewMessageCaption)));
        dialog.setRecipient(recipient);
        dialog.Edit1->setEnabled(false);
        PlaceDialog(&dialog);
        // Any result but Send counts as cancelled, so closing the window sends nothing.
        if (platform::ShowModal(&dialog) != TMailDlg::ResultSend) return std::nullopt;
        return dialog.text();
    };
    seam.addChatMessage = [](const std::string& line) {
        // Looked up at each call, because the chat window may not exist; the line is then dropped.
        if (ChatDlg) ChatDlg->AddChatMessage(PrivateChatKind, line);
    };
    seam.playerCommand = [](int, const std::string&) {};
    return seam;
}

// The presence the buttons go by: an away opponent on a flagged line counts as available.
lobby::OpponentPresence buttonPresence(const lobby::LobbyModel& model, const std::string& line) {
    // Just the resume decision folds the two states together. The rows and the message button keep
    // them apart, since an away opponent gets mail and not chat.
    const lobby::OpponentPresence presence = lobby::presenceOfLine(model, line);
    return presence == lobby::OpponentPresence::AwayResumable ? lobby::OpponentPresence::Available : presence;
}

// A private chat message to an online player, in as many lines as the send limit needs.
void sendChatInLines(const std::string& recipient, const std::string& text) {
    // The head is repeated on each piece, so its length comes off the limit: with a limit of 100
    // and a head of 30 bytes, a text of 150 goes out as 70, 70 and 10. An empty text sends
    // nothing.
    const std::string head = "@STo:" + recipient + ":>(" + net::lobbyHooks().loginField() + ")";
    // A head that fills the limit gives 1, not 0 or a wrapped unsigned difference; with a step of
    // 0 the loop below would never end.
    const std::size_t room =
        head.size() < net::MaxCommandLength ? net::MaxCommandLength - head.size() : std::size_t{1};
    for (std::size_t at = 0; at < text.size(); at += room) {
        const std::string part = text.substr(at, room);
        SendCommand(head + part);
        lobby::unfinishedMatchSeam().addChatMessage("($" + recipient + ")" + part);
    }
}

} // namespace

namespace lobby {

UnfinishedMatchSeam& unfinishedMatchSeam() {
    // Built at the first call. A reference taken from here stays valid over a reset, which assigns
    // into this same object.
    static UnfinishedMatchSeam seam = defaultSeam();
    return seam;
}

void resetUnfinishedMatchSeam() {
    unfinishedMatchSeam() = defaultSeam();
}

std::string opponentOfLine(const std::string& line) {
    // In "12: Rook > 3-2 [7]" the colon is at 2 and the arrow at 9, so the six characters from 3
    // are taken and trimmed to "Rook". Without a colon the result is empty; without an arrow
    // everything after the colon counts.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return {};
    const std::size_t arrow = line.find('>', colon + 1);
    return TrimBlanks(std::string_view(line).substr(
        colon + 1, arrow == std::string::npos ? std::string::npos : arrow - colon - 1));
}

OpponentPresence presenceOfLine(const LobbyModel& model, const std::string& line) {
    // Names are looked up in upper case. A client found in the lobby outweighs the line's flag,
    // which is read only for an opponent who is not there.
    const Tclient* client = model.AllPlayers.Find(upperCase(opponentOfLine(line)));
    if (!client)
        return contains(line, FlaggedMarker) ? OpponentPresence::AwayResumable : OpponentPresence::Offline;
    return client->State == 1 || client->State == 3 ? OpponentPresence::Busy : OpponentPresence::Available;
}

} // namespace lobby

// Makes the controls first and runs FormCreate last, because that loads the header widths, hides a
// menu action and calls UpdateButtons, which touches the buttons and the menu. The callbacks read
// the control pointers when they fire, so those of ListBox3 may name Button1 before it exists.
TRMatchDlg::TRMatchDlg(lobby::LobbyModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("RMatchDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QString::fromUtf8("Liste des matchs à finir"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    Header5 = makeChild<THeaderSort>(this, "Header5");
    // One section for each of the four columns that ListBox3DrawItem writes, in the same order.
    for (const auto& [text, width] :
         {std::pair{"Joueur", 113}, std::pair{"Score", 67}, std::pair{"Match", 38}, std::pair{" ", 11}})
        Header5->SetSectionWidth(Header5->Add(text), width);
    Header5->setUpandDown(false);
    Header5->setFixedHeight(18);
    // The rows take their column positions from the header while drawing, so a new width needs no
    // more than a repaint.
    Header5->OnSized = [this](THeaderSort&, int, int) { ListBox3->viewport()->update(); };
    ListBox3 = makeChild<TGListBox>(this, "ListBox3");
    ListBox3->setItemHeight(13);
    ListBox3->setMinimumSize(240, 13 * 12);
    ListBox3->OnDrawItem = [this](TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
        ListBox3DrawItem(list, index, rect, state);
    };
    ListBox3->OnClick = [this](TGListBox&) { UpdateButtons(); };
    ListBox3->OnDblClick = [this](TGListBox&) {
        // Where resuming is not allowed, as in the look-only list, a double click previews
        // instead; on the placeholder Button4Click finds no line and does nothing.
        if (Button1->isEnabled())
            done(ResultResume);
        else
            Button4Click();
    };
    // A press of any button selects the row under the mouse, so that the popup menu acts on it.
    ListBox3->OnMouseDown = [this](TGListBox& list, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        const int row = list.ItemAtPos(QPoint(x, y), true);
        // A press that hits no row keeps the selection.
        if (row >= 0) list.setItemIndex(row);
        UpdateButtons();
    };
    ListBox3->installEventFilter(this);

    const auto button = [this](const char* name, const char* text) {
        return foundation::makeCaptioned<QPushButton>(this, name, text);
    };
    Button1 = button("Button1", "&Reprendre");
    Button2 = button("Button2", "Annuler");
    Button3 = button("Button3", "&Message");
    Button4 = button("Button4", "&Aperçu");
    Button5 = button("Button5", "&Effacer (illimité)");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultResume); });
    // Esc ends the dialog with QDialog's own 0. The callers treat it like ResultCancel, since they
    // test for ResultResume alone.
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Button3, &QPushButton::clicked, this, &TRMatchDlg::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TRMatchDlg::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TRMatchDlg::Button5Click);

    CheckBox1 = makeChild<QCheckBox>(this, "CheckBox1");
    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setText(QString::fromUtf8("      Voir uniquement les match avec les adversaires présents"));
    Label1->installEventFilter(this);
    connect(CheckBox1, &QCheckBox::clicked, this, &TRMatchDlg::CheckBox1Click);

    PopupMenu1 = makeChild<QMenu>(this, "PopupMenu1");
    Aperu1 = PopupMenu1->addAction(QString::fromUtf8("&Aperçu"));
    Aperu1->setObjectName(QStringLiteral("Aperu1"));
    Cartedevisite1 = PopupMenu1->addAction(QStringLiteral("&Carte de visite"));
    Cartedevisite1->setObjectName(QStringLiteral("Cartedevisite1"));
    Numero1 = PopupMenu1->addAction(QStringLiteral("Numero"));
    Numero1->setObjectName(QStringLiteral("Numero1"));
    connect(Aperu1, &QAction::triggered, this, &TRMatchDlg::Button4Click);
    connect(Cartedevisite1, &QAction::triggered, this, &TRMatchDlg::Cartedevisite1Click);
    connect(Numero1, &QAction::triggered, this, &TRMatchDlg::Numero1Click);

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    list->addWidget(Header5);
    list->addWidget(ListBox3, 1);
    auto* filter = new QHBoxLayout;
    filter->addWidget(CheckBox1);
    filter->addWidget(Label1, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {Button1, Button4, Button3, Button5})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(Button2);
    auto* top = new QHBoxLayout;
    top->addLayout(list, 1);
    top->addLayout(side);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addLayout(filter);

    RMatchDlg = this;
    FormCreate();
}

TRMatchDlg::~TRMatchDlg() {
    core::IniFile ini(foundation::settingsFilePath());
    // The header is a child widget that the base class destroys after this body, so its widths can
    // still be read here.
    SaveHeaderWidths(ini, HeaderSection, *Header5);
    ini.flush();
    if (RMatchDlg == this) RMatchDlg = nullptr;
}

void TRMatchDlg::FormCreate() {
    foundation::translateForm(*Translate1, "Rmatch.US");
    ExpandHints(this);
    Header5->setSorted(0);
    // The action shows the raw line and is kept from users whose SysopLevel is 0. The level is
    // read once, when the dialog is made.
    Numero1->setVisible(SysopLevel != 0);
    core::IniFile ini(foundation::settingsFilePath());
    LoadHeaderWidths(ini, HeaderSection, *Header5);
    UpdateButtons();
}

void TRMatchDlg::copyLines() {
    // Takes every line of the model whatever CheckBox1 says, which is how unticking the box undoes
    // the filter.
    ListBox3->BeginUpdate();
    ListBox3->Clear();
    for (const lobby::ModelList::Line& line : m_model.UnfinishedMatchLines.lines())
        ListBox3->Add(line.text);
    // The placeholder is an ordinary row known by its text alone, so code that reads rows has to
    // compare with EmptyListText first.
    if (ListBox3->Count() == 0) ListBox3->Add(EmptyListText);
    ListBox3->EndUpdate();
    UpdateButtons();
}

bool TRMatchDlg::selectedIsPlaceholder() const {
    // Also true when the index names no row, so a false result guarantees a real line under the
    // selection.
    const int index = ListBox3->ItemIndex();
    return index < 0 || index >= ListBox3->Count() || ListBox3->Item(index) == EmptyListText;
}

std::string TRMatchDlg::selectedLine() const {
    return selectedIsPlaceholder() ? std::string() : ListBox3->Item(ListBox3->ItemIndex());
}

void TRMatchDlg::UpdateButtons() {
    // Selecting the first row comes before the line is read. A caller that clears the selection,
    // as Button5Click does, therefore ends up on row 0 with buttons to match.
    if (ListBox3->ItemIndex() < 0 && ListBox3->Count() > 0) ListBox3->setItemIndex(0);
    const bool usable = ListBox3->Count() > 0 && !selectedIsPlaceholder();
    const std::string line = selectedLine();
    bool resume = usable;
    Aperu1->setEnabled(usable);
    Button4->setEnabled(usable);
    Button5->setEnabled(usable && contains(line, UnlimitedMarker));
    // Looking only (from the main window) never resumes; a match resumes only with an opponent
    // who can take it up now.
    if (resume) resume = buttonPresence(m_model, line) == lobby::OpponentPresence::Available && !LookOnly;
    Button1->setEnabled(resume);
    Button3->setEnabled(usable);
}

void TRMatchDlg::ListBox3DrawItem(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
    TListCanvas& canvas = list.Canvas();
    const std::string& line = list.Item(index);
    canvas.FillRect(rect);
    const int y = rect.top();
    if (line == EmptyListText) {
        canvas.FontColor = state.Selected ? clHighlightText : clGray;
        canvas.TextOut(rect.left() + 2, y, line);
        return;
    }
    const lobby::OpponentPresence presence = lobby::presenceOfLine(m_model, line);
    switch (presence) {
    case lobby::OpponentPresence::Offline:
        canvas.FontColor = clGray;
        break;
    case lobby::OpponentPresence::Busy:
        canvas.FontColor = clRed;
        break;
    // Available and AwayResumable share green, since either match can be resumed.
    default:
        canvas.FontColor = clGreen;
        break;
    }
    if (state.Selected) {
        canvas.FontColor = clHighlightText;
        // The repaint may come from RepaintPlayerRows after the opponent arrived or left, so the
        // buttons are worked out again along with the selected row.
        UpdateButtons();
    }

    // For "12: Rook > 3-2 [-7]" the rest is " 3-2 [-7]" with the bracket at 5: the part before it
    // gives the score "3-2", the part inside gives "-7", shown as "7" because the last column
    // tells the flag. Without a bracket the whole rest is the score and the length stays empty.
    const std::size_t arrow = line.find('>');
    const std::string afterArrow = arrow == std::string::npos ? std::string() : line.substr(arrow + 1);
    const std::size_t open = afterArrow.find('[');
    std::string score = TrimBlanks(afterArrow.substr(0, open));
    // Changes the copy only. The row must keep the server's wording, because Button5Click removes
    // the line from the model by its full text.
    if (Language != 1) ScoreTextToEnglish(score);
    std::string length;
    if (open != std::string::npos) {
        const std::size_t close = afterArrow.find(']', open);
        length =
            afterArrow.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    if (!length.empty() && length[0] == '-') length.erase(0, 1);
    if (length == lobby::UnlimitedLength) length = Text(296);
    // Indexed by the value of OpponentPresence, 0 to 3, so the order here must follow the enum.
    const int textFor[] = {113, 114, 115, 314};
    const std::string presenceText = Text(textFor[static_cast<int>(presence)]);

    int x = rect.left() + 2;
    const std::string columns[] = {lobby::opponentOfLine(line), score, length, presenceText};
    for (int column = 0; column < 4; ++column) {
        canvas.TextOut(x, y, columns[column]);
        x += Header5->GetSectionWidth(column);
    }
}

void TRMatchDlg::RepaintPlayerRows(const std::string& Name) {
    // Compares with the whole line, so "rook" also repaints a row of "Rookie", at the cost of a
    // repaint and no more. An empty name repaints every row.
    const std::string upper = lobby::upperCase(Name);
    for (int row = 0; row < ListBox3->Count(); ++row)
        if (contains(lobby::upperCase(ListBox3->Item(row)), upper)) InvalidateListRow(*ListBox3, row);
}

void TRMatchDlg::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        ListBox3->BeginUpdate();
        // Goes backwards, so that a deletion does not shift the rows still to be looked at.
        for (int row = ListBox3->Count() - 1; row >= 0; --row) {
            const std::string& line = ListBox3->Item(row);
            // A flagged line stays although the opponent is away, since that match can be resumed.
            if (line == EmptyListText || contains(line, FlaggedMarker)) continue;
            if (!m_model.AllPlayers.Find(lobby::upperCase(lobby::opponentOfLine(line))))
                ListBox3->Delete(row);
        }
        ListBox3->EndUpdate();
        UpdateButtons();
    } else {
        // The filter deleted rows from the list box only, so the model still has them all.
        copyLines();
    }
}

void TRMatchDlg::Button3Click() {
    const std::string line = selectedLine();
    if (line.empty()) return;
    // The first word after the first ":".
    const std::string rest = TrimBlanks(std::string_view(line).substr(line.find(':') + 1));
    const std::string opponent = rest.substr(0, rest.find(' '));
    const std::optional<std::string> text = lobby::unfinishedMatchSeam().composeMessage(opponent);
    if (!text || text->empty()) return;
    // Read after the compose dialog has closed, because the opponent may have come or gone while
    // the user was writing. Online opponents get chat lines, the others mail.
    const lobby::OpponentPresence presence = lobby::presenceOfLine(m_model, line);
    if (presence == lobby::OpponentPresence::Available || presence == lobby::OpponentPresence::Busy)
        sendChatInLines(opponent, *text);
    else
        SendMailInPieces(opponent, *text);
}

void TRMatchDlg::Button4Click() {
    const std::string line = selectedLine();
    if (!line.empty()) PreviewMatchLine(line);
}

void TRMatchDlg::Button5Click() {
    // A copy, since the row is deleted below while its text is still needed for the model.
    const std::string line = selectedLine();
    if (line.empty() || !contains(line, UnlimitedMarker)) return;
    // The number ends at the first colon: "12: Rook > 3-2 [9999]" sends "@Delete:12".
    SendCommand("@Delete:" + line.substr(0, line.find(':')));
    ListBox3->Delete(ListBox3->ItemIndex());
    // Without this the next copyLines would bring the match back.
    m_model.UnfinishedMatchLines.Remove(line);
    if (ListBox3->Count() == 0) ListBox3->Add(EmptyListText);
    ListBox3->setItemIndex(-1);
    UpdateButtons();
}

void TRMatchDlg::Cartedevisite1Click() {
    const std::string line = selectedLine();
    if (!line.empty()) lobby::unfinishedMatchSeam().playerCommand(CardTag, lobby::opponentOfLine(line));
}

void TRMatchDlg::Numero1Click() {
    const std::string line = selectedLine();
    if (!line.empty()) ShowMessageDlg(line, 0);
}

bool TRMatchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        // toggle() does not emit clicked, so the handler is called by hand, once the box has its
        // new state.
        CheckBox1->toggle();
        CheckBox1Click();
        return true;
    }
    if (watched == ListBox3 && event->type() == QEvent::ContextMenu) {
        // The menu's preview action is enabled by UpdateButtons, so that runs before the menu
        // opens.
        UpdateButtons();
        PopupMenu1->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RepaintPlayerRows(const std::string& Name) {
    if (RMatchDlg) RMatchDlg->RepaintPlayerRows(Name);
}

namespace {

int showList(TRMatchDlg& dialog) {
    // The font comes first because the size the layout asks for depends on it, and the dialog is
    // placed once it has that size.
    ApplyScreenFont(&dialog);
    dialog.adjustSize();
    PlaceDialog(&dialog);
    dialog.ListBox3->setFocus();
    return dialog.exec();
}

} // namespace

std::optional<std::string> ChooseUnfinishedMatch(lobby::LobbyModel& Model,
                                                 const std::string& SelectedPlayer) {
    TRMatchDlg dialog(Model);
    dialog.copyLines();
    // At most 50 characters are compared, without regard to case. An empty name is skipped,
    // because every line contains it.
    const std::string wanted = lobby::upperCase(SelectedPlayer.substr(0, 50));
    if (!wanted.empty())
        for (int row = 0; row < dialog.ListBox3->Count(); ++row)
            if (contains(lobby::upperCase(dialog.ListBox3->Item(row)), wanted)) {
                dialog.ListBox3->setItemIndex(row);
                break;
            }
    dialog.UpdateButtons();
    if (showList(dialog) != TRMatchDlg::ResultResume) return std::nullopt;
    // The dialog object outlives exec(), so its selection can still be read. The placeholder
    // yields an empty line and thus no choice.
    const std::string line = dialog.selectedLine();
    if (line.empty()) return std::nullopt;
    return line;
}

void ShowUnfinishedMatches(lobby::LobbyModel& Model) {
    TRMatchDlg dialog(Model);
    dialog.copyLines();
    // Set after the constructor, whose translation pass could otherwise replace the caption.
    dialog.Button2->setText(QStringLiteral("O&k"));
    dialog.LookOnly = true;
    // The constructor and copyLines ran this with LookOnly still false, so it must run again to
    // disable Button1.
    dialog.UpdateButtons();
    showList(dialog);
}
