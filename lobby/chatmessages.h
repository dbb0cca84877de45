#pragma once

// The chat window's two message lists (the private and the general messages): plain list widgets
// whose rows a delegate paints in two columns of their header, the sender or recipient on the left
// and the text on the right, both word-wrapped, so a row is as high as its longer part needs. The
// row texts are the rows of lobby/chatrows.h, held as Windows-1252 text in the items.

#include "lobby/lobbytext.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

class HeaderSections;
class QListWidget;

namespace lobby {

class ChatRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The header gives the columns; the private names pick the colour of a favourite's rows.
    ChatRowDelegate(const HeaderSections& header, std::function<PrivateNames()> names, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const HeaderSections& m_header;
    std::function<PrivateNames()> m_names;
};

// The rows of a message list, oldest first.
std::vector<std::string> ChatListRows(const QListWidget& list);
// The row of a list at an index (empty past the end).
std::string ChatListRow(const QListWidget& list, int index);

} // namespace lobby
