/*
 * Lays out the card window and turns mouse and key input into closing it, unfolding the map or
 * moving the marker. A caller hands ShowPlayerMap a location text; it picks the map, lets
 * setCardHeight arrange the window and places the marker last, because marker positions are
 * measured from the map's corner. The flags m_editable and m_markerShown, set there, then steer
 * the layout, the blinking timer and the event filter. LocationToText reads the marker back from
 * its place on the screen, so the widget itself holds the current location. The window is reused,
 * so a display call has to undo what the one before left.
 */
#include "lobby/cartedlg.h"

#include "controls/flagpictures.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "lobby/cardreplies.h"
#include "lobby/formwidgets.h"
#include "lobby/listrows.h"
#include "net/fields.h"
#include "net/sockets.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

using foundation::makeChild;

TCarteDlg* CarteDlg = nullptr;

namespace {

constexpr int CardWidth = 330;
constexpr int CardHeight = 150;
constexpr int MarkerSize = 13;
constexpr int PanelHeight = 30;
constexpr int BlinkMs = 500;
// Where the marker waits on the world map for a player who has not placed himself yet.
constexpr QPoint DefaultMarker(178, 92);

QPixmap markerPicture() {
    QPixmap pixmap(MarkerSize, MarkerSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(230, 20, 20));
    painter.drawEllipse(QRectF(1.5, 1.5, MarkerSize - 3, MarkerSize - 3));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(5, 5, 3, 3));
    return pixmap;
}

} // namespace

// Cuts one field off the front per round. With "178/92/4" and Index 2, round one takes "178" and
// leaves "92/4", round two takes "92" and leaves "4", and the result is 92. The last field has no
// slash after it: substr then takes the whole rest, and the rest becomes empty for any further
// round.
int LocationField(int Index, const std::string& Location) {
    std::string rest = Location;
    std::string field;
    for (int i = 1; i <= Index; ++i) {
        const std::size_t slash = rest.find('/');
        field = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    try {
        return net::fieldToInt(TrimWhite(field));
    } catch (const net::FieldError&) {
        return 0;
    }
}

namespace lobby {

int mapOfLocation(int n) {
    return n >= 1 && n <= MapCount ? n : WorldMap;
}

} // namespace lobby

// The card's labels are children of Shape1, while the map, the marker and the button panel are
// children of the dialog itself; setCardHeight moves the two groups separately. The window starts
// folded, at the card's own height.
TCarteDlg::TCarteDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CarteDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Carte de visite"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Shape1 = makeChild<QWidget>(this, "Shape1");
    Shape1->setGeometry(0, 0, CardWidth, CardHeight);
    Shape1->setAutoFillBackground(true);
    QPalette cardPalette = Shape1->palette();
    cardPalette.setColor(QPalette::Window, QColor(255, 252, 232));
    cardPalette.setColor(QPalette::WindowText, Qt::black);
    Shape1->setPalette(cardPalette);

    Label1 = lobby::captioned<QLabel>(Shape1, "Label1", "", QRect(8, 4, 250, 28));
    QFont large = Label1->font();
    large.setPointSize(large.pointSize() + 6);
    large.setBold(true);
    Label1->setFont(large);
    Image3 = lobby::captioned<QLabel>(Shape1, "Image3", "", QRect(CardWidth - 55, 6, 47, 32));
    Label3 = lobby::captioned<QLabel>(Shape1, "Label3", "Pseudonyme : ", QRect(8, 36, 120, 16));
    Label4 = lobby::captioned<QLabel>(Shape1, "Label4", "", QRect(130, 36, 150, 16));
    Label8 = lobby::captioned<QLabel>(Shape1, "Label8", "Elo / Expérience : ", QRect(8, 54, 120, 16));
    Label9 = lobby::captioned<QLabel>(Shape1, "Label9", "", QRect(130, 54, 150, 16));
    Label6 = lobby::captioned<QLabel>(Shape1, "Label6", "Derniere connexion : ", QRect(8, 72, 120, 16));
    Label7 = lobby::captioned<QLabel>(Shape1, "Label7", "", QRect(130, 72, 190, 16));
    Label12 = lobby::captioned<QLabel>(Shape1, "Label12", "", QRect(8, 90, 250, 16));
    Label2 = lobby::captioned<QLabel>(Shape1, "Label2", "", QRect(8, 108, 314, 16));
    Label5 = lobby::captioned<QLabel>(Shape1, "Label5", "", QRect(8, 126, 300, 16));
    Label10 = lobby::captioned<QLabel>(Shape1, "Label10", "", QRect(190, 90, 130, 16));
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Image2 = lobby::captioned<QLabel>(Shape1, "Image2", "", QRect(CardWidth - 75, 14, 12, 12));
    Image2->setPixmap(lobby::listIcon("Iboy"));
    Image1 = lobby::captioned<QLabel>(Shape1, "Image1", "", QRect(CardWidth - 75, 14, 12, 12));
    Image1->setPixmap(lobby::listIcon("iGirl"));
    Image6 = lobby::captioned<QLabel>(Shape1, "Image6", "", QRect(CardWidth - 90, 14, 12, 12));
    Image6->setPixmap(lobby::listIcon("IMEMBER"));
    LabeliP = lobby::captioned<QLabel>(Shape1, "LabeliP", "", QRect(130, 90, 150, 16));
    Label211 =
        lobby::captioned<QLabel>(Shape1, "Label211", "+", QRect(CardWidth - 14, CardHeight - 18, 12, 16));
    // Image1 and Image2 share one rectangle, so they start hidden and at most one of them should
    // be shown for a card.
    for (QWidget* hidden : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2),
                            static_cast<QWidget*>(Image6), static_cast<QWidget*>(LabeliP)})
        hidden->hide();

    Image4 = lobby::captioned<QLabel>(this, "Image4", "", QRect(0, CardHeight, CardWidth, 160));
    Image4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image5 = lobby::captioned<QLabel>(this, "Image5", "", QRect(0, 0, MarkerSize, MarkerSize));
    Image5->setPixmap(markerPicture());
    Image5->hide();
    Panel1 = makeChild<QWidget>(this, "Panel1");
    SpeedButton2 =
        lobby::captioned<QToolButton>(Panel1, "SpeedButton2", "Carte suivante", QRect(4, 3, 106, 24));
    SpeedButton1 =
        lobby::captioned<QToolButton>(Panel1, "SpeedButton1", "Envoyer au serveur", QRect(112, 3, 130, 24));
    SpeedButton3 = lobby::captioned<QToolButton>(Panel1, "SpeedButton3", "Fermer", QRect(244, 3, 82, 24));
    Timer1 = new QTimer(this);
    Timer1->setInterval(BlinkMs);

    // Has to follow the creation of Shape1's labels: a child added later would have no filter and
    // its clicks would miss eventFilter. Shape1 is added by itself because findChildren does not
    // return the widget it is called on.
    for (QWidget* w : Shape1->findChildren<QWidget*>())
        w->installEventFilter(this);
    Shape1->installEventFilter(this);
    Image4->installEventFilter(this);
    Image5->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, &TCarteDlg::Timer1Timer);
    connect(SpeedButton2, &QToolButton::clicked, this, &TCarteDlg::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TCarteDlg::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TCarteDlg::close1);

    setFixedSize(CardWidth, CardHeight);
    foundation::translateForm(*Translate1, "Carte.US");
    ExpandHints(this);
}

// The window has no parent to delete it. The destroyed handler keeps CarteDlg from pointing at a
// deleted window, whoever deletes it.
QWidget* CreateCarteDlg() {
    CarteDlg = new TCarteDlg;
    QObject::connect(CarteDlg, &QObject::destroyed, [] { CarteDlg = nullptr; });
    return CarteDlg;
}

void TCarteDlg::close1() {
    platform::setModalResult(this, ResultClose);
}

// The number and the picture change only after the file has loaded. The label takes the picture's
// size, which setCardHeight reads for the layout, so a map change needs a call of setCardHeight
// after it.
bool TCarteDlg::loadMap(int n) {
    QPixmap map;
    if (!map.load(QString::fromStdString(AppDir + "DATA/M" + std::to_string(n) + ".BMP"))) return false;
    MapNumber = n;
    Image4->setPixmap(map);
    Image4->resize(map.size());
    return true;
}

// The single place that folds and unfolds the window. Unfolded, the height is the card's 150 plus
// the map's height, plus 30 for the buttons when the card is editable. It moves the map but not
// the marker, which callers that change the map place again afterwards.
void TCarteDlg::setCardHeight(bool expanded) {
    // Without a picture the label's own width means nothing, so the map counts as wide as the
    // card.
    const int mapWidth = Image4->pixmap().isNull() ? CardWidth : Image4->width();
    const int width = std::max(CardWidth, mapWidth);
    // A map narrower than the card is centred: 300 wide in a window of 330 starts at x = 15. A map
    // 400 wide widens the window to 400 and starts at 0.
    Image4->move((width - mapWidth) / 2, CardHeight);
    Panel1->setGeometry(0, CardHeight + Image4->height(), width, PanelHeight);
    Shape1->resize(width, CardHeight);
    const int height = expanded ? CardHeight + Image4->height() + (m_editable ? PanelHeight : 0) : CardHeight;
    Image4->setVisible(expanded);
    Panel1->setVisible(expanded && m_editable);
    Image5->setVisible(expanded && m_markerShown);
    setFixedSize(width, height);
    Label211->setText(height > CardHeight ? QStringLiteral("-") : QStringLiteral("+"));
    PlaceDialog(this);
    // The timer runs while the map is unfolded; a folded card has no visible marker to blink.
    if (Label211->text() == QStringLiteral("-"))
        Timer1->start();
    else
        Timer1->stop();
}

// For "120/60/2" the marker goes to (120, 60) on map 2. A blank text leaves the number at 0, hence
// the world map, and shows a marker at DefaultMarker on an editable card alone, where the user
// needs something to drag.
void TCarteDlg::ShowPlayerMap(const std::string& Location, bool Editable) {
    m_editable = Editable;
    const std::string location = TrimWhite(Location);
    QPoint centre = DefaultMarker;
    int n = 0;
    bool marker = Editable;
    if (!location.empty()) {
        marker = true;
        centre = QPoint(LocationField(1, location), LocationField(2, location));
        n = LocationField(3, location);
    }
    // A map number the server should not send shows the world map, never some other file.
    loadMap(lobby::mapOfLocation(n));
    const bool expanded = lobby::cardSeam().locationVisible();
    // The marker stays enabled (a disabled picture would be drawn grey); m_editable says whether it moves.
    SpeedButton1->setVisible(Editable);
    // Set before setCardHeight, which reads it to show or hide the marker.
    m_markerShown = marker;
    setCardHeight(expanded);
    // Placed after the layout, since setCardHeight may have moved the map's corner.
    placeMarker(centre);
    // setCardHeight starts the timer for any unfolded map; with no marker there is nothing to
    // blink.
    if (!marker) Timer1->stop();
}

// Takes the centre in map coordinates and moves the marker's top left corner. MarkerSize / 2 is 6,
// so centre (178, 92) on a map at (0, 150) puts the widget at (172, 236). markerCentre does the
// reverse with the same 6, so a position survives the round trip unchanged.
void TCarteDlg::placeMarker(QPoint centre) {
    Image5->move(Image4->x() + centre.x() - MarkerSize / 2, Image4->y() + centre.y() - MarkerSize / 2);
    Image5->raise();
}

QPoint TCarteDlg::markerCentre() const {
    return QPoint(Image5->x() + MarkerSize / 2 - Image4->x(), Image5->y() + MarkerSize / 2 - Image4->y());
}

// Writes the form that LocationField reads, for example "178/92/4".
std::string TCarteDlg::LocationToText() const {
    const QPoint c = markerCentre();
    return std::to_string(c.x()) + "/" + std::to_string(c.y()) + "/" + std::to_string(MapNumber);
}

// Tries the full-size flag first, then the small one stretched to 36 by 26. Each branch sets both
// size and scaling, because the label still has those of the card shown before.
void TCarteDlg::ShowCountryFlag(const std::string& Code) {
    QPixmap icon = controls::flagIcon(Code);
    if (!icon.isNull()) {
        Image3->setGeometry(Image3->x(), Image3->y(), 47, 32);
        Image3->setScaledContents(false);
        Image3->setPixmap(icon);
        return;
    }
    const QPixmap small = controls::smallFlag(Code);
    if (!small.isNull()) {
        Image3->setGeometry(Image3->x(), Image3->y(), 36, 26);
        Image3->setScaledContents(true);
        Image3->setPixmap(small);
        return;
    }
    // Without this an unknown code would leave the previous player's flag on the card.
    Image3->clear();
}

// Toggles by the present height: a window no taller than the card is folded and gets unfolded. The
// marker is then set visible again, so that unfolding does not begin in the dark half of a blink.
void TCarteDlg::Image3Click() {
    setCardHeight(height() <= CardHeight);
    Image5->setVisible(m_markerShown && height() > CardHeight);
}

// A marker the user can drag stays steady. The test of m_markerShown is needed because unfolding
// by a click starts the timer even for a card without a location.
void TCarteDlg::Timer1Timer() {
    if (!m_editable && m_markerShown) Image5->setVisible(!Image5->isVisible());
}

void TCarteDlg::SpeedButton2Click() {
    // Steps through the maps in a circle: 1 gives 2, and 4 gives 4 % 4 + 1 = 1.
    const int next = MapNumber % MapCount + 1;
    // Read before the new map is laid out, as the centre is relative to the present map's corner.
    const QPoint centre = markerCentre();
    MapNumber = next;
    loadMap(next);
    // Locations are measured from the map's corner, which moves with the map's width.
    setCardHeight(height() > CardHeight);
    placeMarker(centre);
}

void TCarteDlg::SpeedButton1Click() {
    if (sendLocation) sendLocation(LocationToText());
}

// Runs on each showing, so the two texts must be set before the window is shown; a text set later
// would keep the escape character.
void TCarteDlg::FormShow() {
    // The server's escaped colon.
    for (QLabel* l : {Label2, Label5})
        l->setText(l->text().replace(QChar(0x20AC), QLatin1Char(':')));
}

void TCarteDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The base class is not called, so Escape too ends the dialog with ResultClose and not through
// QDialog's reject.
void TCarteDlg::keyPressEvent(QKeyEvent*) {
    close1();
}

void TCarteDlg::mouseReleaseEvent(QMouseEvent*) {
    close1();
}

// Sees the mouse events of the card's labels, the map and the marker before they do. Returning
// true consumes an event; other events go to QDialog.
bool TCarteDlg::eventFilter(QObject* watched, QEvent* event) {
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return QDialog::eventFilter(watched, event);
    // Each watched widget has its own origin, while the marker is positioned in the dialog, so
    // positions are converted by way of the screen.
    const QPoint inDialog = mapFromGlobal(mouse->globalPosition().toPoint());
    if (watched == Image4 || watched == Image5) {
        // On a card that is not editable, a release on the map closes the window, while one on the
        // marker is consumed without closing it.
        if (!m_editable) {
            if (event->type() == QEvent::MouseButtonRelease && watched == Image4) close1();
            return event->type() != QEvent::MouseMove;
        }
        // A left press moves the marker under the pointer at once, and the drag goes on from
        // there. Pressing at (200, 250) puts the widget at (194, 244), which on a map at (0, 150)
        // means location (200, 100).
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            Image5->show();
            Image5->move(inDialog - QPoint(MarkerSize / 2, MarkerSize / 2));
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            Image5->move(inDialog - QPoint(MarkerSize / 2, MarkerSize / 2));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == Image3 || watched == Label211 || watched == Image6)) {
        Image3Click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == LabeliP) {
        // The lookup may take a while, hence the wait cursor. Override cursors are stacked, so the
        // restore below must match this call.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LabeliP->setText(platform::toUi(GetHostNameOf(platform::fromUi(LabeliP->text()))));
        QApplication::restoreOverrideCursor();
        return true;
    }
    // The widgets left out here are those that already act on the press.
    if (event->type() == QEvent::MouseButtonRelease && watched != Image3 && watched != Label211 &&
        watched != Image6 && watched != LabeliP) {
        close1();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
