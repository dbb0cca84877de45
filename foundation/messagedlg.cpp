#include "foundation/messagedlg.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "foundation/mesdlg2.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using foundation::makeChild;

namespace {

constexpr int LabelLeft = 5;
constexpr int LabelTop = 5;
constexpr int LineStep = 20;
constexpr int LabelHeight = 17; // the designed height of a label made at run time
constexpr int MinimumWidth = 220;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// The outer size of a dialog is its client size plus the fixed frame the forms were laid out for.
constexpr int DialogFrameWidth = 6;
constexpr int DialogFrameHeight = 25;
// A line keeps at most this much of what follows it.
constexpr std::size_t RestMax = 256;

std::function<foundation::MessageAnchors()> Anchors;

QWidget* visibleLobby(const foundation::MessageAnchors& anchors) {
    return anchors.lobby && anchors.lobby->isVisible() ? anchors.lobby : nullptr;
}

QRect screenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

std::string withoutAccelerators(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

// The window a box belongs to: the active one, unless it is a splash screen, which closes and frees
// itself on its own timer and would free a box it owned while the box is still shown.
QWidget* boxOwner() {
    QWidget* active = QApplication::activeWindow();
    return active && active->windowType() == Qt::SplashScreen ? nullptr : active;
}

} // namespace

namespace foundation {

void installMessageAnchors(std::function<MessageAnchors()> anchors) {
    Anchors = std::move(anchors);
}

QPoint messagePosition(QSize outerSize, bool fromLobbyFrame) {
    const QPoint half(outerSize.width() / 2, outerSize.height() / 2);
    const MessageAnchors anchors = Anchors ? Anchors() : MessageAnchors{};
    QPoint at;
    if (QWidget* lobby = visibleLobby(anchors); lobby && isOnScreen(lobby)) {
        const QPoint clientCentre(lobby->width() / 2, lobby->height() / 2);
        at = fromLobbyFrame ? lobby->pos() + clientCentre - half : lobby->mapToGlobal(clientCentre - half);
    } else if (anchors.boardPaintBox && isOnScreen(anchors.boardPaintBox->window())) {
        at = anchors.boardPaintBox->mapToGlobal(anchors.boardCentre - half);
    } else if (QWidget* active = QApplication::activeWindow(); active && isOnScreen(active)) {
        at = active->frameGeometry().center() - half;
    } else {
        // The main window waits off screen until it is placed: a message shown before then would be
        // out of sight, so it is centred on the screen.
        at = screenArea().center() - half;
    }
    return keptOnScreen(at, outerSize);
}

bool isOnScreen(const QWidget* window) {
    return window->isVisible() && screenArea().intersects(window->frameGeometry());
}

QPoint keptOnScreen(QPoint at, QSize outerSize) {
    const QRect area = screenArea();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outerSize.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outerSize.height())));
    return at;
}

} // namespace foundation

TMessageDlg::TMessageDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("MessageDlg"));
    setWindowTitle(QStringLiteral("Message"));
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("O&k"));
    Button1->setDefault(true);
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("&Annule"));
    for (QPushButton* button : {Button1, Button2})
        button->resize(ButtonWidth, ButtonHeight);
    Panel1 = makeChild<QWidget>(this, "Panel1");
    Panel1->setGeometry(-20, -20, 9, 9);
    Panel1->setFocusPolicy(Qt::StrongFocus);
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultFirst); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultSecond); });
    foundation::translateForm(*makeChild<TTranslate>(this, "Translate1"), "Message.US");
}

void TMessageDlg::build(const std::string& Msg, std::uint16_t Flags) {
    ApplyScreenFont(this);
    const QFontMetrics metrics(font());
    int w = 0;
    std::string rest = Msg;
    const auto lines = 1 + std::count(Msg.begin(), Msg.end(), '\0');
    for (int i = 1; i <= lines; ++i) {
        const std::size_t end = rest.find('\0');
        const std::string line = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1, RestMax);
        auto* label = new QLabel(platform::toUi(line), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->move(LabelLeft, LabelTop + LineStep * (i - 1));
        w = std::max(w, metrics.horizontalAdvance(label->text()) + 20);
        Labels.push_back(label);
    }
    w = std::max(w, MinimumWidth);
    for (QLabel* label : Labels)
        label->resize(w - 10, LabelHeight);
    const int buttonTop = Labels.back()->y() + LabelHeight + 14;
    setFixedSize(w + 8, buttonTop + ButtonHeight + 4);

    if (Flags == 4) {
        Button2->hide();
        Button1->move(w / 2 - ButtonWidth / 2, buttonTop);
    } else {
        Button1->move(w / 2 - ButtonWidth - 5, buttonTop);
        Button2->move(w / 2 + 5, buttonTop);
    }
    std::string first = Flags & 1 ? Text(212) : Text(214);
    std::string second = Flags & 1 ? Text(213) : Text(100);
    if (Flags & 64) {
        first = withoutAccelerators(first);
        second = withoutAccelerators(second);
        for (QPushButton* button : {Button1, Button2}) {
            button->setDefault(false);
            button->setAutoDefault(false);
        }
        Panel1->setFocus();
    }
    Button1->setText(platform::toUi(first));
    Button2->setText(platform::toUi(second));
    move(foundation::messagePosition(QSize(width() + DialogFrameWidth, height() + DialogFrameHeight), true));
}

void TMessageDlg::reject() {
    // Esc and closing the window answer as the box's last button does: the second one, or the only one.
    done(Button2->isHidden() ? ResultFirst : ResultSecond);
}

int ShowMessageDlg(const std::string& Msg, std::uint16_t Flags) {
    if (Flags == 0) return ShowMessageNote(Msg);
    TMessageDlg dialog(boxOwner());
    dialog.build(Msg, Flags);
    return dialog.exec();
}
