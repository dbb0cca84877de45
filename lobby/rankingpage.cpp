/*
 * Fills a lobby tab with player and country rankings requested from the server, and draws them. A
 * ranking button goes through request(), which picks the header, sends the command, puts a
 * placeholder in the list and disables the ranking buttons; addRow() and rankingComplete() then
 * fill the list and enable them again. Rows stay in the list as raw colon-separated text and are
 * parsed anew at each paint by rankingRowLook(), and by selectedPlayer() for the menu commands.
 * Which header is visible is the shared state that tells a player ranking from a country ranking.
 */
#include "lobby/rankingpage.h"

#include "controls/flagpictures.h"
#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/makechild.h"
#include "foundation/texts.h"
#include "lobby/cardpage.h"
#include "lobby/cardreplies.h"
#include "lobby/formwidgets.h"
#include "lobby/histdlg.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/modellist.h"
#include "net/fields.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

using foundation::makeChild;

namespace lobby {

namespace {

constexpr TColor PlaceholderGrey = 0x808080;
// Ties share their place, except the unranked ("NC"), who all show theirs.
constexpr std::string_view Unranked = "NC";

} // namespace

// The font is taken by value, so the widget's own font is untouched until the caller sets the
// result. Eleven pixels fit the list's row height of 14.
QFont smallListFont(QFont base) {
    base.setPixelSize(11);
    base.setStretch(QFont::Condensed);
    return base;
}

// Turns three signed counts into a total with the first two in brackets: "+12 -3 =4" gives "19
// (+12 -3)". Text of any other form comes back unchanged, so the column still shows what was sent.
std::string FormatRankingMatches(const std::string& field) {
    int values[3] = {};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = std::min(field.find(' ', start), field.size());
        // The start test must come first: once start is past the end, end - start would wrap
        // around as an unsigned value. A part needs a sign and at least one more character; only
        // the first part's sign is checked, the others are just skipped.
        if (start >= field.size() || end - start < 2 || (i == 0 && field[start] != '+')) return field;
        try {
            values[i] = net::fieldToInt(std::string_view(field).substr(start + 1, end - start - 1));
        } catch (const net::FieldError&) {
            return field;
        }
        start = end + 1;
    }
    // After the third part start is beyond the end, or equal to it when one trailing space
    // follows. Anything further means a fourth part, so the text is not of the expected form.
    if (start < field.size()) return field;
    // The third number is not shown by itself; it only counts in the total.
    return formatCounts("%d (+%d -%d)", {values[0] + values[1] + values[2], values[0], values[1]});
}

// Works out texts and colours without touching a widget. A row reads place, label, points, then
// either count, matches and country, or a single remaining text: "3:Bob:1500:40:+12 -3 =4:FR" is a
// full row, "3:Bob:1500:40" is not.
RankingRowLook rankingRowLook(const std::string& row, const std::string& previous, bool selected,
                              bool playerRanking, bool online, const std::string& login) {
    RankingRowLook look;
    if (isPlaceholder(row)) {
        look.placeholder = true;
        look.label = row;
        look.labelColor = selected ? clHighlightText : PlaceholderGrey;
        return look;
    }
    net::FieldReader fields(row);
    const std::string place = fields.next();
    const std::string previousPlace = previous.substr(0, previous.find(':'));
    // A tie leaves the place empty, so only the first row of a group shows it. The colon test
    // keeps a placeholder above from being taken for a ranking row.
    const bool tie = !previous.empty() && previous.find(':') != std::string::npos && previousPlace == place &&
                     place != Unranked;
    if (!tie) look.place = place;
    look.label = fields.next();
    // The order sets the priority: selection first, then the user's own row (compared without
    // regard to case), then players who are online. An empty login matches nobody.
    if (selected)
        look.labelColor = clHighlightText;
    else if (!login.empty() && upperCase(look.label) == upperCase(login))
        look.labelColor = clRed;
    else if (playerRanking && online)
        look.labelColor = clBlue;
    look.points = fields.next();
    // A colon still left after the points is what marks the longer form; the country then takes
    // everything after the matches.
    if (fields.rest().find(':') != std::string::npos) {
        look.fullRow = true;
        look.count = fields.next();
        look.matches = FormatRankingMatches(fields.next());
        look.country = fields.rest();
    } else {
        look.rest = fields.rest();
    }
    return look;
}

// The page is a child of its tab and goes with it. The login field is read at every paint, so it
// must stay valid as long as the list can be drawn.
RankingPage::RankingPage(QWidget* tab, const LobbyModel& model, QLineEdit* loginName)
    : QObject(tab), Tab(tab), m_model(model), m_loginName(loginName) {
    Header2 = makeChild<THeaderSort>(Tab, "Header2");
    Header2->setGeometry(2, 2, 350, 18);
    addHeaderSections(*Header2, {{"Place", 35},
                                 {"Pays", 31},
                                 {"Joueurs", 86},
                                 {"Points Elo", 63},
                                 {"Expérience", 65},
                                 {"Matchs", 43}});
    // Both headers occupy the same rectangle and only one is shown at a time; the player header is
    // the one shown at first.
    Header1 = makeChild<THeaderSort>(Tab, "Header1");
    Header1->setGeometry(2, 2, 350, 18);
    addHeaderSections(
        *Header1,
        {{"Place", 35}, {"Drap.", 31}, {"Pays", 87}, {"Points Elo", 62}, {"Joueurs", 65}, {"Matchs", 43}});
    Header1->hide();
    for (THeaderSort* header : {Header1, Header2}) {
        header->setAllowResize(true);
        // Every row is laid out by the player header's widths, whichever header is shown.
        header->OnSized = [this](THeaderSort&, int section, int width) {
            Header2->SetSectionWidth(section, width);
            ListBox5->viewport()->update();
        };
    }
    ListBox5 = makeChild<TGListBox>(Tab, "ListBox5");
    ListBox5->setGeometry(2, 20, 350, 298);
    ListBox5->setItemHeight(14);
    const QFont small = smallListFont(ListBox5->font());
    for (QWidget* w : std::initializer_list<QWidget*>{Header1, Header2, ListBox5})
        w->setFont(small);
    ListBox5->OnDrawItem = [this](TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
        drawRow(list, index, rect, state);
    };
    SpeedButton1 = captioned<QToolButton>(Tab, "SpeedButton1", "Elo", QRect(2, 324, 44, 24));
    SpeedButton2 = captioned<QToolButton>(Tab, "SpeedButton2", "Exp.", QRect(48, 324, 44, 24));
    SpeedButton3 = captioned<QToolButton>(Tab, "SpeedButton3", "Pays", QRect(94, 324, 66, 24));
    SpeedButton5 = captioned<QToolButton>(Tab, "SpeedButton5", "Un pays", QRect(162, 324, 70, 24));
    ComboBox5 = makeChild<QComboBox>(Tab, "ComboBox5");
    ComboBox5->setGeometry(234, 324, 72, 24);
    SpeedButton4 = captioned<QToolButton>(Tab, "SpeedButton4", "Web", QRect(308, 324, 44, 24));

    PopupMenu3 = makeChild<QMenu>(Tab, "PopupMenu3");
    PopupMenu3->addAction(QStringLiteral("Message"))->setObjectName(QStringLiteral("Message3"));
    QAction* card = PopupMenu3->addAction(QStringLiteral("Carte de visite"));
    card->setObjectName(QStringLiteral("Cartedevisite3"));
    QAction* history = PopupMenu3->addAction(QStringLiteral("Historique"));
    history->setObjectName(QStringLiteral("Historique3"));
    registerCardCommand(card);
    connect(card, &QAction::triggered, this, [this] {
        if (const std::string name = selectedPlayer(); !name.empty()) RequestPlayerCard(name);
    });
    connect(history, &QAction::triggered, this, [this] {
        if (const std::string name = selectedPlayer(); !name.empty()) ShowHistory(name);
    });
    ListBox5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox5, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = ListBox5->ItemAtPos(at, true);
        // The clicked row is selected first because the menu commands act on the selection. A
        // click below the last row leaves the earlier selection in place.
        if (row >= 0) ListBox5->setItemIndex(row);
        if (Header2->isVisible() || !Header1->isVisible()) PopupMenu3->popup(ListBox5->mapToGlobal(at));
    });

    connect(SpeedButton1, &QToolButton::clicked, this, &RankingPage::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &RankingPage::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &RankingPage::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &RankingPage::SpeedButton5Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &RankingPage::SpeedButton4Click);
}

// Common path of the four ranking buttons. The country ranking gets no context menu, since the
// second field of its rows is not a player's name.
void RankingPage::request(const std::string& command, bool playerHeader) {
    Header2->setVisible(playerHeader);
    Header1->setVisible(!playerHeader);
    ListBox5->setContextMenuPolicy(playerHeader ? Qt::CustomContextMenu : Qt::NoContextMenu);
    SendCommand(command);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5})
        b->setEnabled(false);
    // The old rows go at once, and the placeholder stands in until rankingComplete() removes it.
    ListBox5->Clear();
    ListBox5->Add(EmptyListText);
}

void RankingPage::SpeedButton1Click() {
    request("@Class:20", true);
}

void RankingPage::SpeedButton2Click() {
    request("@ClassE:20", true);
}

void RankingPage::SpeedButton3Click() {
    request("@ClassM:", false);
}

// The chosen country's code is appended in upper case, for example "@ClassP:FR".
void RankingPage::SpeedButton5Click() {
    request("@ClassP:" + upperCase(countryCodeOf(countryItemAt(*ComboBox5))), true);
}

// Languages other than 1, 2 and 3 have no page, and the click then does nothing.
void RankingPage::SpeedButton4Click() {
    const char* page = Language == 1   ? "/link/Classement.html"
                       : Language == 2 ? "/link/Classement_us.html"
                       : Language == 3 ? "/link/Classement_sp.html"
                                       : nullptr;
    if (page) OpenUrlConfirmed(WebSiteUrl + page);
}

// The first row already enables the buttons, without waiting for the end of the ranking. The
// placeholder stays above the rows until then.
void RankingPage::addRow(const std::string& row) {
    ListBox5->Add(row);
    enableRequests();
}

// Also ends a ranking without rows: the list is left empty and the buttons work again. The index
// is negative when no placeholder is present.
void RankingPage::rankingComplete() {
    const int placeholder = ListBox5->IndexOf(EmptyListText);
    if (placeholder >= 0) ListBox5->Delete(placeholder);
    enableRequests();
}

void RankingPage::enableRequests() {
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5})
        b->setEnabled(true);
}

// Returns the second field of the selected row, or an empty string when nothing or a placeholder
// is selected; the menu commands do nothing on an empty name.
std::string RankingPage::selectedPlayer() const {
    const int row = ListBox5->ItemIndex();
    if (row < 0 || row >= ListBox5->Count() || isPlaceholder(ListBox5->Item(row))) return {};
    net::FieldReader fields(ListBox5->Item(row));
    fields.next();
    return fields.next();
}

// The label is read here ahead of rankingRowLook() because the online lookup needs it. The row
// above is passed along for the tie test, empty for the first row.
void RankingPage::drawRow(TGListBox& list, int index, const QRect& rect, TOwnerDrawState state) {
    TListCanvas& canvas = list.Canvas();
    const std::string& row = list.Item(index);
    const bool playerRanking = !Header1->isVisible();
    net::FieldReader fields(row);
    fields.next();
    const std::string label = fields.next();
    const RankingRowLook look =
        rankingRowLook(row, index > 0 ? list.Item(index - 1) : std::string(), state.Selected, playerRanking,
                       m_model.AllPlayers.Find(label) != nullptr, platform::fromUi(m_loginName->text()));
    canvas.FillRect(rect);
    // Kept so that the label's colour applies to the label alone and the later columns return to
    // the colour the list had set.
    const TColor normal = canvas.FontColor;
    if (look.placeholder) {
        canvas.FontColor = look.labelColor;
        canvas.TextOut(rect.left(), rect.top(), look.label);
        return;
    }
    auto w = [this](int section) { return Header2->GetSectionWidth(section); };
    canvas.TextOut(rect.left() + 2, rect.top(), look.place);
    // Columns are running sums of the player header's widths. With the starting widths 35, 31, 86,
    // 63 and 65, the flag is at 35, the label at 66, the points at 152, the count at 215 and the
    // matches at 280, all from the row's left edge.
    const int flagX = rect.left() + w(0);
    int x = flagX + w(1);
    canvas.FontColor = look.labelColor;
    canvas.TextOut(x, rect.top(), look.label);
    canvas.FontColor = normal;
    x += w(2);
    canvas.TextOut(x, rect.top(), look.points);
    x += w(3);
    // A short row ends here with its remaining text in the count column, and gets no flag.
    if (!look.fullRow) {
        canvas.TextOut(x, rect.top(), look.rest);
        return;
    }
    canvas.TextOut(x, rect.top(), look.count);
    x += w(4);
    canvas.TextOut(x, rect.top(), look.matches);
    const QPixmap flag = controls::smallFlag(look.country);
    // A country without a picture leaves the flag column blank.
    if (!flag.isNull()) canvas.Painter->drawPixmap(flagX, rect.top(), flag);
}

} // namespace lobby
