/*
 * Measures and paints the rows of a chat list and reads the rows back out of the widget. For a
 * given row the view asks sizeHint for a height and later calls paint, and both take the item's
 * display text, split it with the functions of chatrows and wrap it with the same flags. The two
 * must keep using the same column widths, or the text would not fit the height reserved for it.
 * Nothing is cached: names, header width and row text are read anew at each call.
 */
#include "lobby/chatmessages.h"

#include "foundation/headersections.h"
#include "lobby/chatrows.h"
#include "lobby/listrows.h"
#include "platform/cp1252.h"
#include "platform/tcolor.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPainter>
#include <QStyle>

namespace lobby {

namespace {

constexpr int RightMargin = 2;
constexpr int WrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
// The received rows, the user's own rows and a favourite's rows take these list colours.
constexpr int ReceivedColor = 8;
constexpr int OwnColor = 7;
constexpr int FavouriteColor = 3;

// The tall rectangle leaves room for the wrapped lines, so only the width shapes the result. A
// header section wider than the view makes the text width zero or negative, which is raised to 1
// so that the text still wraps.
int textHeight(const QFontMetrics& metrics, int width, const QString& text) {
    if (width <= 0) width = 1;
    return metrics.boundingRect(QRect(0, 0, width, 100000), WrapFlags, text).height();
}

} // namespace

// The header is held by reference and must outlive the delegate. The names function is called
// whenever a received row is painted, so what it captures must live as long too.
ChatRowDelegate::ChatRowDelegate(const HeaderSections& header, std::function<PrivateNames()> names,
                                 QObject* parent)
    : QStyledItemDelegate(parent), m_header(header), m_names(std::move(names)) {}

void ChatRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const std::string row = platform::fromUi(index.data(Qt::DisplayRole).toString());
    const ChatRowParts parts = SplitChatRow(row);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect rect = option.rect;
    painter->save();
    QColor color;
    if (!parts.own) {
        color = platform::toQColor(
            listColor(IsFavouriteName(m_names(), parts.name) ? FavouriteColor : ReceivedColor));
        // Selection overrides the favourite colour as well, because the text has to stand out from
        // the highlight just filled in.
        if (selected) {
            painter->fillRect(rect, option.palette.highlight());
            color = option.palette.highlightedText().color();
        }
    } else {
        // The user's own row keeps its colour when selected: only a focus frame marks it.
        painter->fillRect(rect, option.palette.base());
        if (selected) {
            painter->setPen(QPen(option.palette.text().color(), 1, Qt::DotLine));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        color = platform::toQColor(listColor(OwnColor));
    }
    painter->setPen(color);
    painter->setFont(option.font);
    // With a section of 80 and a row 300 wide, the label gets 80 and the text starts at 80 with
    // 300 - 80 - 2 = 218.
    const int labelWidth = m_header.sectionWidth(0);
    painter->drawText(
        QRect(rect.left() + labelWidth, rect.top(), rect.width() - labelWidth - RightMargin, rect.height()),
        WrapFlags, platform::toUi(parts.text));
    painter->drawText(QRect(rect.left(), rect.top(), labelWidth, rect.height()), WrapFlags,
                      platform::toUi(ChatRowLabel(row)));
    painter->restore();
}

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const std::string row = platform::fromUi(index.data(Qt::DisplayRole).toString());
    const QFontMetrics metrics(option.font);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The full viewport width is preferred to the option's rectangle, which need not hold the
    // row's final width while the view is still asking for sizes.
    const int width = view ? view->viewport()->width() : option.rect.width();
    const int labelWidth = m_header.sectionWidth(0);
    const int height = std::max(
        textHeight(metrics, width - labelWidth - RightMargin, platform::toUi(SplitChatRow(row).text)),
        textHeight(metrics, labelWidth, platform::toUi(ChatRowLabel(row))));
    return {width, height};
}

std::vector<std::string> ChatListRows(const QListWidget& list) {
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(platform::fromUi(list.item(i)->text()));
    return rows;
}

std::string ChatListRow(const QListWidget& list, int index) {
    // A negative index, such as the current row of a list without one, is caught here; past the
    // end the widget itself returns null.
    const QListWidgetItem* item = index >= 0 ? list.item(index) : nullptr;
    return item ? platform::fromUi(item->text()) : std::string();
}

} // namespace lobby
