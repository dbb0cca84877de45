// The main window's online-match panel: the short chat with the opponent (the edit line and the
// word-wrapped list), the response-time pings, the lobby ticker's texts and the picture button that
// clears the chat list. The replies that reach the panel are installed here too.

#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "board/matchreplies.h"
#include "controls/pub.h"
#include "foundation/core/globals.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/cp1252.h"
#include "platform/components.h"
#include "platform/tcolor.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace {

// The user's own lines begin with this character (Windows-1252 167), which is not shown.
constexpr QChar OwnLineMark(0xA7);

bool isOwnLine(const QString& text) {
    return text.startsWith(OwnLineMark);
}

QString shownText(const QString& text) {
    return isOwnLine(text) ? text.mid(1) : text;
}

// List colours are counted from 1; a missing entry falls back to black.
QColor listColour(std::size_t entry) {
    return entry < ListColors.size() ? platform::toQColor(static_cast<TColor>(ListColors[entry])) : Qt::black;
}

// The chat list's lines, word-wrapped in the list's width: the user's own in list colour 8, the
// opponent's in list colour 9.
class ChatLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = std::max(1, option.widget ? option.widget->width() - 4 : option.rect.width());
        const QRect bounds = option.fontMetrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap,
                                                             shownText(index.data().toString()));
        return QSize(width, bounds.height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        QRect rect = option.rect;
        if (option.widget) rect.setWidth(option.widget->width());
        painter->save();
        QColor textColour;
        if (isOwnLine(text)) {
            painter->fillRect(rect, Qt::white);
            textColour = listColour(8);
            if (selected) {
                QPen focus(Qt::DotLine);
                painter->setPen(focus);
                painter->drawRect(rect.adjusted(0, 0, -1, -1));
            }
        } else {
            painter->fillRect(rect, selected ? option.palette.highlight() : QBrush(Qt::white));
            textColour = selected ? option.palette.highlightedText().color() : listColour(9);
        }
        painter->setPen(textColour);
        painter->drawText(rect, Qt::TextWordWrap, shownText(text));
        painter->restore();
    }
};

// The clear button's two pictures: a small horn, drawn raised or pressed.
QPixmap hornPicture(bool down) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x30, 0x10), 1));
    p.setBrush(down ? QColor(0xB0, 0x80, 0x20) : QColor(0xF0, 0xC0, 0x40));
    const QPointF shift(down ? 1 : 0, down ? 1 : 0);
    p.drawPolygon(QPolygonF({QPointF(2, 6) + shift, QPointF(9, 2) + shift, QPointF(14, 2) + shift,
                             QPointF(14, 13) + shift, QPointF(9, 13) + shift, QPointF(2, 9) + shift}));
    return picture;
}

} // namespace

void TMainForm::connectOnlinePanel() {
    board::installMatchReplies({
        [this](const std::string& line) { addGameChatLine(line); },
        [this](bool enabled) {
            TempsdaccsServeur1->setEnabled(enabled);
            if (QWidget* lobby = LastingWindowOf(LastingWindow::ServDlg))
                if (auto* button = lobby->findChild<QWidget*>(QStringLiteral("BitBtn7")))
                    button->setEnabled(enabled);
        },
    });

    // Alt+S sends while the chat line has the focus.
    Send1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Send1);
    Memo1->installEventFilter(this);
    connect(Send1, &QAction::triggered, this, &TMainForm::SpeedButton43Click);
    if (QToolButton* button = speedButton(43))
        connect(button, &QToolButton::clicked, this, &TMainForm::SpeedButton43Click);
    connect(Effacer1, &QAction::triggered, this, &TMainForm::Effacer1Click);
    connect(tempsdaccs1, &QAction::triggered, this, &TMainForm::Tempsdaccs1Click);
    connect(MTemp, &QAction::triggered, this, &TMainForm::Tempsdaccs1Click);
    connect(TempsdaccsServeur1, &QAction::triggered, this, &TMainForm::TempsdaccsServeur1Click);
    connect(Timer4, &QTimer::timeout, this, &TMainForm::Timer4Timer);

    ListBox1->setItemDelegate(new ChatLineDelegate(ListBox1));
    ListBox1->setWordWrap(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { Memo1->setFocus(); });

    // The popup menu of the chat list and the name labels (the chat line keeps its edit menu).
    for (QWidget* owner : std::initializer_list<QWidget*>{ListBox1, Label1, Label2, Label11, Label13}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](const QPoint& at) { PopupMenu1->popup(owner->mapToGlobal(at)); });
    }

    Image8->setPixmap(hornPicture(false));
    platform::setTag(Image8, 0);
    Image8->installEventFilter(this);
}

bool TMainForm::onlinePanelFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress)
        return Memo1KeyDown(static_cast<QKeyEvent*>(event)->key());
    if (watched != Image8) return false;
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return false;
    // The clear button: pressed, it follows the mouse in and out of its square; released inside, it
    // empties the chat list.
    const auto showState = [this](int state) {
        if (platform::Tag(Image8) == state) return;
        platform::setTag(Image8, state);
        Image8->setPixmap(hornPicture(state == 2));
    };
    const auto insideSquare = [mouse] {
        const QPoint at = mouse->position().toPoint();
        return at.x() >= 1 && at.x() < 16 && at.y() >= 1 && at.y() < 16;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        showState(2);
        return true;
    case QEvent::MouseMove:
        if (platform::Tag(Image8) != 0) showState(insideSquare() ? 2 : 1);
        return true;
    case QEvent::MouseButtonRelease:
        if (platform::Tag(Image8) == 0) return true;
        if (insideSquare()) ListBox1->clear();
        showState(0);
        return true;
    default:
        return false;
    }
}

void TMainForm::SpeedButton43Click() {
    if (OpponentName.empty() || OpponentName == ComputerOpponentName || PeerId.empty() || PeerId == "-1")
        return;
    std::string text = platform::fromUi(Memo1->toPlainText());
    // The message is written raw, so its one terminator must be the last character.
    for (char& c : text)
        if (c == '|') c = net::PipeStandIn;
    SendRaw("@SToSP:" + PeerId + ":#ModalM:" + text + "|");
    addGameChatLine("\xA7- " + text);
    Memo1->selectAll();
    Memo1->clear();
}

bool TMainForm::Memo1KeyDown(int Key) {
    switch (Key) {
    case Qt::Key_Up: {
        const int row = ListBox1->currentRow();
        if (row > 0) ListBox1->setCurrentRow(row - 1);
        return true;
    }
    case Qt::Key_Down: {
        const int row = ListBox1->currentRow();
        if (row + 1 < ListBox1->count()) ListBox1->setCurrentRow(row + 1);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SpeedButton43Click();
        return true;
    default:
        return false;
    }
}

void TMainForm::addGameChatLine(const std::string& line) {
    ListBox1->addItem(platform::toUi(line));
    ListBox1->setCurrentRow(ListBox1->count() - 1);
}

void TMainForm::Effacer1Click() {
    ListBox1->clear();
}

void TMainForm::Tempsdaccs1Click() {
    board::SendOpponentPing();
}

void TMainForm::TempsdaccsServeur1Click() {
    board::SendServerPing();
}

void TMainForm::Timer4Timer() {
    const std::string text = NextTickerText();
    // Without texts from the server the ticker keeps the lobby's counts.
    if (text.empty()) return;
    QWidget* lobby = LastingWindowOf(LastingWindow::ServDlg);
    if (auto* ticker = lobby ? lobby->findChild<TPub*>(QStringLiteral("Pub2")) : nullptr)
        ticker->setStaticText(text);
}
