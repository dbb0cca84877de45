/*
 * Paints the rows of the lobby's player and match lists and of a combo box with flags. For the
 * lists the work has two halves: the look functions turn a row's text and its client record into
 * texts, colours and icon names, and the draw functions place that look on the canvas using the
 * header's section widths. A look with colorKept set leaves the canvas's font colour as it was.
 * The looks also depend on global settings, the language and the current match, and the small
 * icons are drawn once and shared.
 */
#include "lobby/listrows.h"

#include "controls/flagpictures.h"
#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/headersections.h"
#include "foundation/texts.h"
#include "platform/cp1252.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <initializer_list>

namespace lobby {

namespace {

constexpr const char* ServerSuffix = "-N\xB0"; // numbers the several connections of one account
constexpr int StateText = 74;                  // text 74 + state
constexpr int ComputerStateText = 118;
constexpr int OwnOpponentStateText = 292;
constexpr int LengthText = 225;
constexpr int UnlimitedText = 296;
constexpr int IconSize = 12;

// Gives the whole text when the mark is missing, whereas after gives an empty string;
// MatchRowLookOf meets both cases in incomplete rows.
std::string before(const std::string& text, const std::string& mark) {
    const std::size_t at = text.find(mark);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string after(const std::string& text, char mark) {
    const std::size_t at = text.find(mark);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

// Blocked, then an unfinished match, then a favourite: the later rule wins. False when none applies.
bool privateListColor(const std::string& name, const RowContext& context, TColor& color) {
    // color is written only when a rule holds, so the caller's state colour survives when none
    // does. Without a model the unfinished-match rule is skipped.
    bool applied = false;
    auto apply = [&](bool holds, int n) {
        if (!holds) return;
        color = listColor(n);
        applied = true;
    };
    apply(IsBlockedSender(context.names, name), 6);
    apply(context.model && HasUnfinishedMatchWith(*context.model, name), 9);
    apply(IsFavouriteName(context.names, name), 3);
    return applied;
}

std::string nameIconOf(const Tclient& client) {
    if (client.flag(3) == 'T') return "IMEMBER";
    // This mark shows only to a user whose SysopLevel is not 0; for others the name has no icon.
    if (client.flag(3) == 'I' && SysopLevel != 0) return "IDes";
    return {};
}

std::string sexIconOf(const Tclient& client, bool selected) {
    std::string icon;
    switch (client.sex()) {
    case 'F':
        icon = "iGirl";
        break;
    case 'M':
        icon = "Iboy";
        break;
    case 'O':
        icon = "iOrdi";
        break;
    default:
        return {};
    }
    // The added S asks drawIcon for the lighter form.
    return selected ? icon + "S" : icon;
}

void fillColumns(PlayerRowLook& look, const Tclient& client, bool selected) {
    look.nameIcon = nameIconOf(client);
    // An Elo of exactly 0 is shown as question marks instead of a number.
    look.rating = client.Elo == 0 ? "????" : ratingText(client.Elo);
    look.experience = std::to_string(client.Experience);
    look.country = client.countryCode();
    look.sexIcon = sexIconOf(client, selected);
}

PlayerRowLook placeholderLook(const std::string& row, bool selected) {
    PlayerRowLook look;
    look.placeholder = true;
    look.name = row;
    look.color = selected ? clHighlightText : clGray;
    return look;
}

// The small pictures of the rows, drawn once: the member's star, the operator's eye on an invisible
// player, and the sex marks, in a lighter form for selected rows.
QPixmap drawIcon(const QString& name) {
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // "IboyS" is split into the base "Iboy" and the selected form. The comparison is
    // case-sensitive, so the small s that ends "IDes" is not taken for the suffix.
    const bool selected = name.size() > 4 && name.endsWith('S');
    const QString base = selected ? name.chopped(1) : name;
    const QRectF box(1, 1, IconSize - 2, IconSize - 2);
    if (base == "IMEMBER") {
        QPainterPath star;
        // Ten points 36 degrees apart, alternating between radius 5.5 and 2.2 around (6, 6), make
        // a five-pointed star. The first angle is -90 degrees, which puts the top point at (6,
        // 0.5).
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 ? 2.2 : 5.5;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(6 + radius * std::cos(angle), 6 + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.fillPath(star, QColor(230, 170, 20));
    } else if (base == "IDes") {
        painter.setPen(QPen(QColor(160, 20, 20), 1.5));
        painter.drawEllipse(QRectF(1, 3, 10, 6));
        // The brush is set only after the outer ellipse, which therefore stays an outline while
        // the pupil is filled.
        painter.setBrush(QColor(160, 20, 20));
        painter.drawEllipse(QRectF(4.5, 4.5, 3, 3));
    } else {
        // Names not matched above end here too: anything but the two named marks is grey, and
        // anything but "iOrdi" is round.
        const QColor colour = base == "iGirl"  ? QColor(220, 60, 140)
                              : base == "Iboy" ? QColor(40, 90, 210)
                                               : QColor(90, 90, 90);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? colour.lighter(160) : colour);
        if (base == "iOrdi")
            painter.drawRect(box.adjusted(1, 2, -1, -2));
        else
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    return pixmap;
}

const QPixmap& rowIcon(const std::string& name) {
    // Filled on first use, because pixmaps need the running application. The returned reference
    // points into the hash, and a later insertion may move its entries, so it should be used
    // before another icon is asked for.
    static QHash<QString, QPixmap> icons;
    const QString key = QString::fromLatin1(name.c_str());
    auto found = icons.find(key);
    if (found == icons.end()) found = icons.insert(key, drawIcon(key));
    return *found;
}

int textWidth(const TListCanvas& canvas, const std::string& text) {
    return QFontMetrics(canvas.Font).horizontalAdvance(platform::toUi(text));
}

void drawIconAt(TListCanvas& canvas, const std::string& name, int x, int y) {
    if (!name.empty() && canvas.Painter) canvas.Painter->drawPixmap(x, y, rowIcon(name));
}

void drawFlagAt(TListCanvas& canvas, const std::string& code, int x, int y) {
    const QPixmap flag = controls::smallFlag(code);
    if (!flag.isNull() && canvas.Painter) canvas.Painter->drawPixmap(x, y, flag);
}

int section(const HeaderSections& header, int index) {
    // A section the header lacks has width 0, so the column after it starts at the same x instead
    // of reading out of range.
    return index < header.sectionCount() ? header.sectionWidth(index) : 0;
}

// The name column of a player row, with its icon; the placeholder alone when the row is one.
bool drawNameColumn(TListCanvas& canvas, const PlayerRowLook& look, const QRect& rect) {
    canvas.TransparentText = true;
    if (!look.colorKept) canvas.FontColor = look.color;
    if (look.placeholder) {
        canvas.TextOut(rect.left(), rect.top(), look.name);
        return false;
    }
    if (!look.nameIcon.empty()) {
        drawIconAt(canvas, look.nameIcon, rect.left() + 1, rect.top() + 1);
        // The icon takes 12 pixels from offset 1, so text at 15 leaves a gap of two.
        canvas.TextOut(rect.left() + 15, rect.top(), look.name);
    } else {
        canvas.TextOut(rect.left() + 2, rect.top(), look.name);
    }
    return true;
}

enum class Column { Rating, Experience, State, Flag, Sex };

// A player row: the name column, then the others in the window's order, each at the end of the
// header sections before it.
void drawPlayerRow(TListCanvas& canvas, const PlayerRowLook& look, const QRect& rect,
                   const HeaderSections& header, std::initializer_list<Column> columns) {
    // The background has to come first, since the texts are then drawn transparently over it.
    canvas.FillRect(rect);
    if (!drawNameColumn(canvas, look, rect)) return;
    int x = rect.left();
    int sectionIndex = 0;
    for (const Column column : columns) {
        // The width is added before drawing because section 0 belongs to the name. With sections
        // of 100 and 40 pixels the first listed column starts at 100 and the second at 140.
        x += section(header, sectionIndex++);
        switch (column) {
        case Column::Rating:
            canvas.TextOut(x, rect.top(), look.rating);
            break;
        case Column::Experience:
            canvas.TextOut(x, rect.top(), look.experience);
            break;
        case Column::State:
            canvas.TextOut(x, rect.top(), look.state);
            break;
        case Column::Flag:
            drawFlagAt(canvas, look.country, x, rect.top());
            break;
        case Column::Sex:
            drawIconAt(canvas, look.sexIcon, x, rect.top());
            break;
        }
    }
}

const Tclient* clientOf(const TGListBox& list, int index) {
    // The cast is unchecked, so the objects stored in these lists must be Tclient records. An
    // index out of range gives null, which the look functions turn into a placeholder.
    return index >= 0 && index < list.Count() ? static_cast<const Tclient*>(list.Object(index)) : nullptr;
}

std::string rowOf(const TGListBox& list, int index) {
    return index >= 0 && index < list.Count() ? list.Item(index) : std::string();
}

} // namespace

const QPixmap& listIcon(const std::string& name) {
    return rowIcon(name);
}

TColor listColor(int n) {
    // The table is shifted by one: n = -1 is its first entry and n = 6 its eighth. The index is
    // not checked, so n must stay within the table.
    return ListColors[static_cast<std::size_t>(n + 1)];
}

std::string ratingText(double elo) {
    if (Settings.Display.EloDec) return RealStr(elo, 0, 2);
    return std::to_string(core::roundHalfEven(elo));
}

PlayerRowLook LobbyPlayerRowLook(const std::string& row, const Tclient* client, bool selected,
                                 const RowContext& context) {
    if (isPlaceholder(row) || !client) return placeholderLook(row, selected);
    PlayerRowLook look;
    // Colours are settled in rising priority: the state first, then the user's own row or the
    // private lists, and the selection last.
    switch (client->State) {
    case 0:
    case 1:
        look.color = listColor(0);
        break;
    case 2:
        look.color = listColor(2);
        break;
    case 3:
    case 4:
        look.color = listColor(1);
        break;
    default:
        look.colorKept = true;
    }
    const bool own = upperCase(row) == upperCase(context.login);
    // The user's own row is grey unless he has made himself a favourite, in which case the private
    // colours apply as for other players. State 4 keeps its state colour whatever the private
    // lists say.
    if (own && !IsFavouriteName(context.names, row)) {
        look.color = clGray;
        look.colorKept = false;
    } else if (client->State != 4 && privateListColor(row, context, look.color)) {
        look.colorKept = false;
    }
    if (selected) {
        look.color = clHighlightText;
        look.colorKept = false;
    }
    // Only the shown name loses the connection number: a row "Ann", suffix, "2" reads "Ann". The
    // colour rules above have compared the full row.
    look.name = before(row, ServerSuffix);
    fillColumns(look, *client, selected);
    const bool computer = isComputerPlayer(look.name);
    // A computer player has one fixed text; for others state 3, for example, gives text 77.
    look.state = computer ? Text(ComputerStateText) : Text(StateText + client->State);
    return look;
}

PlayerRowLook ChatPlayerRowLook(const std::string& row, const Tclient* client, bool selected,
                                const RowContext& context) {
    if (!client) return placeholderLook(row, selected);
    PlayerRowLook look;
    const bool ownMatch = client->MatchNo == CurrentMatchNo;
    switch (client->State) {
    case 0:
        look.color = listColor(0);
        break;
    case 1:
        look.color = listColor(4);
        break;
    case 2:
        // A player in state 2 gets a colour of his own when his match is the one this client has
        // open.
        look.color = listColor(ownMatch ? 5 : 2);
        break;
    case 3:
        look.color = listColor(1);
        break;
    default:
        look.colorKept = true;
    }
    if (selected) {
        look.color = clWhite;
        look.colorKept = false;
    }
    // Unlike in the lobby list, this comes after the selection, so a blocked player, an unfinished
    // match or a favourite keeps its colour even on a selected row.
    if (privateListColor(row, context, look.color)) look.colorKept = false;
    look.name = row;
    fillColumns(look, *client, selected);
    // The opponent text needs OpponentName as well, while the colour above goes by the match
    // number alone.
    const bool opponent = client->State == 2 && ownMatch && !OpponentName.empty();
    look.state = opponent ? Text(OwnOpponentStateText) : Text(StateText + client->State);
    return look;
}

MatchRowLook MatchRowLookOf(const std::string& row, bool selected, const RowContext& context) {
    MatchRowLook look;
    if (isPlaceholder(row)) {
        look.placeholder = true;
        look.colorKept = false;
        look.color = selected ? clHighlightText : clGray;
        look.player1 = row;
        return look;
    }
    std::string marks = row.substr(0, std::min<std::size_t>(2, row.size()));
    // Padding to two characters lets both marks be read even when the row is shorter.
    marks.resize(2, ' ');
    const std::string line = row.size() > 2 ? row.substr(2) : std::string();
    look.member1 = marks[0] == '*';
    look.member2 = marks[1] == '*';
    // From "* 1: Ann/Bob> 3-2 [-7] 4.2" the marks are a star and a blank, so only the first player
    // is a member. What follows the colon is cut in turn into Ann, Bob, the score "3-2", the
    // length "7" and the average " 4.2", which keeps its leading blank.
    std::string rest = TrimWhite(after(line, ':'));
    const std::string players = before(rest, ">");
    rest = after(rest, '>');
    const std::string player1 = before(players, "/");
    const std::string player2 = after(players, '/');
    // Both players are tested and the second overwrites the first, so his colour wins when both
    // are on a private list. Selection plays no part here except for a placeholder.
    for (const std::string& player : {player1, player2})
        if (privateListColor(player, context, look.color)) look.colorKept = false;
    look.player1 = TrimWhite(player1);
    look.player2 = TrimWhite(player2);
    std::string score = before(rest, "[");
    rest = after(rest, '[');
    // One leading minus is dropped, so "-7" reads as 7 and the comparison with UnlimitedLength
    // sees the bare value.
    if (!rest.empty() && rest.front() == '-') rest.erase(0, 1);
    if (Language >= 2) ScoreTextToEnglish(score);
    look.score = TrimWhite(score);
    const std::string length = TrimWhite(before(rest, "]"));
    look.length = length == UnlimitedLength ? Text(UnlimitedText) : Text(LengthText) + " " + length;
    look.average = after(rest, ']');
    return look;
}

void ListBox1DrawItem(TGListBox& list, int index, const QRect& rect, const TOwnerDrawState& state,
                      const HeaderSections& header, const RowContext& context) {
    const PlayerRowLook look =
        LobbyPlayerRowLook(rowOf(list, index), clientOf(list, index), state.Selected, context);
    // The order of the columns must follow the header sections of the window, because positions
    // come from the widths alone.
    drawPlayerRow(list.Canvas(), look, rect, header,
                  {Column::Rating, Column::Experience, Column::State, Column::Flag, Column::Sex});
}

void ListBoxold1DrawItem(TGListBox& list, int index, const QRect& rect, const TOwnerDrawState& state,
                         const HeaderSections& header, const RowContext& context) {
    const PlayerRowLook look =
        ChatPlayerRowLook(rowOf(list, index), clientOf(list, index), state.Selected, context);
    // The state comes last here, after flag and sex, so the two lists cannot share one column
    // order.
    drawPlayerRow(list.Canvas(), look, rect, header,
                  {Column::Rating, Column::Experience, Column::Flag, Column::Sex, Column::State});
}

void ListBox3DrawItem(TGListBox& list, int index, const QRect& rect, const TOwnerDrawState& state,
                      const HeaderSections& header, const RowContext& context) {
    TListCanvas& canvas = list.Canvas();
    const MatchRowLook look = MatchRowLookOf(rowOf(list, index), state.Selected, context);
    canvas.TransparentText = true;
    if (!look.colorKept) canvas.FontColor = look.color;
    const int x0 = rect.left();
    const int top = rect.top();
    canvas.FillRect(rect);
    if (look.placeholder) {
        canvas.TextOut(x0, top, look.player1);
        return;
    }
    const int w0 = section(header, 0);
    const int w1 = section(header, 1);
    if (look.member1) {
        drawIconAt(canvas, "IMEMBER", x0 + 1, top + 1);
        canvas.TextOut(x0 + 15, top, look.player1);
    } else {
        canvas.TextOut(x0 + 3, top, look.player1);
    }
    const int width2 = textWidth(canvas, look.player2);
    if (look.member2) {
        // The second player is right-aligned in section 0. With a section of 200 and a name of 50
        // pixels the text runs from 135 to 185 and the star from 187 to 199; without a star the
        // text ends at 199.
        const int x = x0 + w0 - width2 - 15;
        canvas.TextOut(x, top, look.player2);
        drawIconAt(canvas, "IMEMBER", x + width2 + 2, top + 1);
    } else {
        canvas.TextOut(x0 + w0 - width2 - 3 + 2, top, look.player2);
    }
    // Centred in section 1: a score 20 pixels wide in a section of 60 starts 20 in. A score wider
    // than its section spills over on both sides.
    canvas.TextOut(x0 + w0 + (w1 - textWidth(canvas, look.score)) / 2, top, look.score);
    canvas.TextOut(x0 + w0 + w1, top, look.length);
    // The average is drawn only when the header has a fourth section for it.
    if (header.sectionCount() > 3) canvas.TextOut(x0 + w0 + w1 + section(header, 2), top, look.average);
}

void ComboBox3DrawItem(QPainter& painter, const QRect& rect, const std::string& item, TColor textColor) {
    // The last bar separates the name from the flag code, so a name may itself contain bars.
    const std::size_t bar = item.rfind('|');
    const std::string name = bar == std::string::npos ? item : item.substr(0, bar);
    const std::string code = bar == std::string::npos ? std::string() : item.substr(bar + 1);
    QPixmap flag = controls::smallFlag(code);
    if (flag.isNull()) {
        // When the code yields no picture, the text in the name's first parentheses is tried:
        // "France (FR)" gives FR. The closing one is sought from the opening one on, so a stray
        // one before it does no harm.
        const std::size_t open = name.find('(');
        const std::size_t close = name.find(')', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos)
            flag = controls::smallFlag(name.substr(open + 1, close - open - 1));
    }
    if (!flag.isNull()) painter.drawPixmap(rect.left() + 2, rect.top(), flag);
    painter.setPen(platform::toQColor(textColor));
    const QFontMetrics metrics(painter.font());
    // Names start at 25 with or without a flag, so they line up. drawText takes the baseline,
    // hence the ascent added to the top.
    painter.drawText(rect.left() + 25, rect.top() + metrics.ascent(), platform::toUi(TrimWhite(name)));
}

} // namespace lobby
