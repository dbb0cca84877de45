/*
 * Asks the server for a player's recent matches and shows them in a list that sorts by header
 * column. The list box holds each reply as its raw blank-separated line; texts, colours and sort
 * keys are cut out of that line when needed. A request clears the list and puts in a placeholder,
 * the replies arrive through addLine, and historyComplete removes the placeholder and lets the
 * user ask again. Sorting writes the same lines back in a new order.
 */
#include "lobby/histdlg.h"

#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/makechild.h"
#include "foundation/texts.h"
#include "foundation/translate.h"
#include "lobby/cardreplies.h"
#include "lobby/formwidgets.h"
#include "lobby/lobbymodel.h"
#include "lobby/modellist.h"
#include "lobby/rankingpage.h"
#include "net/fields.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <optional>

using foundation::makeChild;

THistDlg* HistDlg = nullptr;

namespace {

constexpr int ColumnCount = 7;
// TColor keeps red in its lowest byte: 0x0000FF is red and 0x008000 a half-bright green.
constexpr TColor WonColour = 0x008000;
constexpr TColor LostColour = 0x0000FF;

// A text that net::fieldToInt rejects becomes nullopt, so a malformed line does not end a sort or
// a repaint with an exception.
std::optional<int> number(const std::string& text) {
    try {
        return net::fieldToInt(text);
    } catch (const net::FieldError&) {
        return std::nullopt;
    }
}

} // namespace

std::string HistoryField(const std::string& Line, int N) {
    std::size_t start = 0;
    for (int field = 1;; ++field) {
        // A run of blanks counts as one separator. With "05/03/24  21:14:09 Bob 7 3" and N = 3 the
        // passes find the date, the time and then "Bob".
        start = Line.find_first_not_of(' ', start);
        if (start == std::string::npos) return {};
        // The last field may have no blank after it: find gives npos, min cuts that to the line's
        // size, and a further pass ends with the empty result.
        const std::size_t end = std::min(Line.find(' ', start), Line.size());
        if (field == N) return Line.substr(start, end - start);
        start = end;
    }
}

std::string HistoryColumnText(const std::string& Line, int Column) {
    switch (Column) {
    case 1: {
        const std::string time = HistoryField(Line, 2);
        // The seconds are dropped: "21:14:09" shows as "21:14". substr(0, 5) also accepts an empty
        // time.
        return HistoryField(Line, 1) + "  " + time.substr(0, 5);
    }
    case 2:
        return HistoryField(Line, 3);
    case 3:
        return HistoryField(Line, 4) + "-" + HistoryField(Line, 5);
    case 4:
        return HistoryField(Line, 6);
    // Columns 5 and 6 reverse the order of the fields: the opponent's rating, field 8, stands
    // before the player's own, field 7.
    case 5:
        return HistoryField(Line, 8);
    case 6:
        return HistoryField(Line, 7);
    case 7: {
        const std::string flag = HistoryField(Line, 9);
        return flag == "1" ? "Purge" : flag == "2" ? "Ordi." : flag;
    }
    default:
        return {};
    }
}

namespace lobby {

std::string historySortKey(const std::string& line, int column) {
    switch (column) {
    case 1: {
        const std::string date = HistoryField(line, 1); // dd/mm/yy, newest first as yymmdd
        // "05/03/24" gives "240305"; the time follows, so matches of one day are ordered by hour
        // too.
        return SubStr(date, 7, 2) + SubStr(date, 4, 2) + SubStr(date, 1, 2) + HistoryField(line, 2);
    }
    case 3: {
        // One character per score difference, so that the largest win sorts first.
        const int difference =
            number(HistoryField(line, 4)).value_or(0) - number(HistoryField(line, 5)).value_or(0);
        // 7-3 gives 74 and 3-7 gives 66. The offset keeps defeats by up to 70 points from going
        // negative, and the clamp holds the key within one byte.
        return std::string(1, static_cast<char>(std::clamp(difference + 70, 0, 255)));
    }
    case 4:
        // With 100 added, lengths 0 to 899 have three digits and compare correctly as text: 5 and
        // 11 become "105" and "111".
        return std::to_string(number(HistoryField(line, 6)).value_or(0) + 100);
    default:
        // Upper case makes opponents' names sort without regard to case.
        return HistoryColumnText(upperCase(line), column);
    }
}

void sortHistoryLines(std::vector<std::string>& lines, int column) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(lines.size());
    // The key is computed before the line is emptied: std::move is only a cast, and the string is
    // taken when emplace_back builds the pair.
    for (std::string& line : lines)
        keyed.emplace_back(historySortKey(line, column), std::move(line));
    // Keys compare as Windows-1252 bytes, unsigned.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // The arguments are swapped, b before a, which gives the descending order.
        return std::lexicographical_compare(
            b.first.begin(), b.first.end(), a.first.begin(), a.first.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = std::move(keyed[i].second);
}

std::string historyFlagText(const std::string& columnText, int language) {
    if (columnText == "0") return {};
    if (columnText == "Purge") return language == 1 ? "Effac\xE9" : "Deleted";
    if (columnText == "Ordi.") return language == 1 ? "Ordi." : "Comp.";
    return columnText;
}

} // namespace lobby

THistDlg::THistDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HistDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Historique"));
    setFixedSize(450, 330);
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Label1 = lobby::captioned<QLabel>(this, "Label1", "&Nom  du joueur :", QRect(8, 10, 110, 20));
    Edit1 = lobby::lineEdit(this, "Edit1", 20, QRect(120, 8, 150, 22));
    Label1->setBuddy(Edit1);
    Label2 = lobby::captioned<QLabel>(this, "Label2", "N&ombre de match affiché (max = 20)",
                                      QRect(8, 38, 250, 20));
    SpinEdit1 = makeChild<QSpinBox>(this, "SpinEdit1");
    SpinEdit1->setRange(1, 20);
    SpinEdit1->setValue(20);
    SpinEdit1->setGeometry(258, 36, 54, 22);
    Label2->setBuddy(SpinEdit1);
    Button1 = lobby::captioned<QPushButton>(this, "Button1", "&Demande", QRect(350, 6, 90, 25));
    Button1->setDefault(true);
    Button2 = lobby::captioned<QPushButton>(this, "Button2", "&Ferme", QRect(350, 34, 90, 25));

    Header1 = makeChild<THeaderSort>(this, "Header1");
    Header1->setGeometry(4, 66, 442, 18);
    lobby::addHeaderSections(*Header1, {{"Date Heure", 81},
                                        {"Adversaire", 111},
                                        {"Sc.", 29},
                                        {"M", 27},
                                        {"Elo/Exp adv", 73},
                                        {"Elo/Exp", 73},
                                        {"", 8}});
    Header1->setAllowResize(true);
    Header1->setUpandDown(false);
    ListBox1 = makeChild<TGListBox>(this, "ListBox1");
    ListBox1->setGeometry(4, 84, 442, 240);
    ListBox1->setItemHeight(13);
    const QFont small = lobby::smallListFont(font());
    Header1->setFont(small);
    ListBox1->setFont(small);
    ListBox1->OnDrawItem = [this](TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
        ListBox1DrawItem(list, index, rect, state);
    };
    Header1->OnSorted = [this](THeaderSort&, int sorted) { Header1Sorted(sorted); };
    // Column widths are read from the header while drawing, so a resized section needs only a
    // repaint.
    Header1->OnSized = [this](THeaderSort&, int, int) { ListBox1->viewport()->update(); };

    PopupMenu1 = makeChild<QMenu>(this, "PopupMenu1");
    QAction* card = PopupMenu1->addAction(QStringLiteral("Carte de Visite"));
    card->setObjectName(QStringLiteral("Cartedevisite1"));
    QAction* history = PopupMenu1->addAction(QStringLiteral("Historique"));
    history->setObjectName(QStringLiteral("Historique1"));
    lobby::registerCardCommand(card);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The row under the mouse is selected first because both menu commands act on the selected
        // row; a click on no row leaves the selection alone.
        const int row = ListBox1->ItemAtPos(at, true);
        if (row >= 0) ListBox1->setItemIndex(row);
        PopupMenu1->popup(ListBox1->mapToGlobal(at));
    });
    connect(card, &QAction::triggered, this, &THistDlg::Cartedevisite1Click);
    connect(history, &QAction::triggered, this, &THistDlg::Historique1Click);
    connect(Button1, &QPushButton::clicked, this, &THistDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { platform::setModalResult(this, ResultClose); });

    foundation::translateForm(*Translate1, "Hist.US");
    ExpandHints(this);
}

QWidget* CreateHistDlg() {
    HistDlg = new THistDlg;
    QObject::connect(HistDlg, &QObject::destroyed, [] { HistDlg = nullptr; });
    return HistDlg;
}

void ShowHistory(const std::string& Name) {
    if (!HistDlg) return;
    HistDlg->Edit1->setText(platform::toUi(Name));
    HistDlg->Button1Click();
    // A window that is already open has been refilled by the request above; it must not enter a
    // second modal run.
    if (HistDlg->isVisible()) return;
    PlaceDialog(HistDlg);
    platform::ShowModal(HistDlg);
}

void THistDlg::Button1Click() {
    SendCommand("@History:" + platform::fromUi(SpinEdit1->text()) + ":" + platform::fromUi(Edit1->text()));
    // The new lines come in the server's order, so no column may stay marked as sorted.
    Header1->setSorted(0);
    // Disabled until historyComplete, so that a second click cannot mix the replies of two
    // requests.
    Button1->setEnabled(false);
    ListBox1->Clear();
    ListBox1->Add(EmptyListText);
}

void THistDlg::Header1Sorted(int column) {
    // Column 0, which Button1Click sets for an unsorted list, leaves the rows as they are.
    if (column < 1 || column > ColumnCount) return;
    std::vector<std::string> lines;
    for (int i = 0; i < ListBox1->Count(); ++i)
        lines.push_back(ListBox1->Item(i));
    lobby::sortHistoryLines(lines, column);
    ListBox1->BeginUpdate();
    for (int i = 0; i < ListBox1->Count(); ++i)
        ListBox1->setItem(i, lines[static_cast<std::size_t>(i)]);
    ListBox1->EndUpdate();
}

std::string THistDlg::selectedOpponent() const {
    const int row = ListBox1->ItemIndex();
    // The placeholder is a row like the others but names no opponent; the callers take the empty
    // result as nothing to do.
    if (row < 0 || row >= ListBox1->Count() || lobby::isPlaceholder(ListBox1->Item(row))) return {};
    return HistoryField(ListBox1->Item(row), 3);
}

void THistDlg::Cartedevisite1Click() {
    if (const std::string name = selectedOpponent(); !name.empty()) RequestPlayerCard(name);
}

void THistDlg::Historique1Click() {
    const std::string name = selectedOpponent();
    if (name.empty()) return;
    Edit1->setText(platform::toUi(name));
    Button1Click();
}

void THistDlg::addLine(const std::string& line) {
    ListBox1->Add(line);
}

void THistDlg::historyComplete() {
    // Looked up by its text, since a sort during the wait can have moved it from the top.
    const int placeholder = ListBox1->IndexOf(EmptyListText);
    if (placeholder >= 0) ListBox1->Delete(placeholder);
    Button1->setEnabled(true);
}

void THistDlg::ListBox1DrawItem(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
    TListCanvas& canvas = list.Canvas();
    const std::string& line = list.Item(index);
    canvas.FillRect(rect);
    if (lobby::isPlaceholder(line)) {
        canvas.TextOut(rect.left(), rect.top(), line);
        return;
    }
    const std::optional<int> own = number(HistoryField(line, 4));
    const std::optional<int> other = number(HistoryField(line, 5));
    // A selected row takes the highlight text colour whatever the score; equal or unreadable
    // scores leave the canvas colour unchanged.
    if (state.Selected)
        canvas.FontColor = clHighlightText;
    else if (own && other && *own != *other)
        canvas.FontColor = *own > *other ? WonColour : LostColour;
    int x = rect.left();
    for (int column = 1; column <= ColumnCount; ++column) {
        const std::string text = column == ColumnCount
                                     ? lobby::historyFlagText(HistoryColumnText(line, column), Language)
                                     : HistoryColumnText(line, column);
        // The last column runs to the row's right edge, as the header's last section does.
        const int width = column == ColumnCount ? rect.right() + 1 - x : Header1->GetSectionWidth(column - 1);
        // The clip cuts a long text at its column's edge; save and restore keep it from affecting
        // the next column.
        canvas.Painter->save();
        canvas.Painter->setClipRect(QRect(x, rect.top(), width, rect.height()).intersected(rect));
        canvas.TextOut(x, rect.top(), text);
        canvas.Painter->restore();
        x += width;
    }
}
