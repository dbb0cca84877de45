// The main window's layout, its position on the screen, and the placement of dialogs.

#include "board/mainform.h"

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/lastingwindows.h"
#include "board/toolbuttonbox.h"
#include "controls/frame.h"
#include "foundation/core/globals.h"
#include "foundation/localdir.h"
#include "platform/application.h"
#include "platform/cp1252.h"
#include "platform/modal.h"
#include "platform/screen.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

namespace {

// Windows are measured with fixed frame metrics: a bordered window is 6 pixels wider and 25 higher
// than its client area.
constexpr QSize FrameExtra(6, 25);

// The window type is compared as a whole value, not bit by bit: Qt builds its types from shared
// bits, and a test for the bits of Qt::Tool or Qt::Popup would also match other kinds of window.
bool hasFrame(const QWidget* form) {
    const Qt::WindowType type = form->windowType();
    return !(form->windowFlags() & Qt::FramelessWindowHint) && type != Qt::Tool && type != Qt::Popup &&
           type != Qt::ToolTip && type != Qt::SplashScreen;
}

// A framed form with a client area of 400 x 300 counts as 406 x 325; a frameless one counts as its
// own size.
QSize outerSize(const QWidget* form) {
    return hasFrame(form) ? form->size() + FrameExtra : form->size();
}

// The main window answers with its stored position, which stays valid while it is parked and
// hidden.
QPoint formPosition(const QWidget* form) {
    if (const auto* main = qobject_cast<const TMainForm*>(form)) return QPoint(main->Left(), main->Top());
    return form->pos();
}

// For the main window the top goes first: setLeft moves to both stored coordinates and may then
// show the window, which thus appears in its final place.
void moveForm(QWidget* form, int left, int top) {
    if (auto* main = qobject_cast<TMainForm*>(form)) {
        main->setTop(top);
        main->setLeft(left);
        return;
    }
    form->move(left, top);
}

} // namespace

bool IsCompactLayout() {
    return platform::screenHeight() <= 480 || platform::ParamStr(1) == "480";
}

// On a 1024 x 768 screen, a 300 x 300 window at (900, 600) goes to (724, 408): a window that
// reaches the bottom edge is lifted 60 pixels clear of it. The zero tests come last, so a window
// larger than the screen keeps its top left corner visible.
void ClampToScreen(QWidget* Form) {
    const QPoint at = formPosition(Form);
    const QSize size = outerSize(Form);
    int left = at.x();
    int top = at.y();
    if (platform::screenWidth() <= left + size.width()) left = platform::screenWidth() - size.width();
    if (platform::screenHeight() <= top + size.height()) top = platform::screenHeight() - size.height() - 60;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    moveForm(Form, left, top);
}

// Any horizontal overlap is enough, but vertically the caption must reach the screen. A window
// parked at -10000 fails the test, so LayoutMainForm does not pull it back into view.
bool IsFormOnScreen(const QWidget* Form) {
    const QPoint at = formPosition(Form);
    const QSize size = outerSize(Form);
    return platform::screenWidth() > at.x() && at.x() + size.width() >= 0 &&
           platform::screenHeight() > at.y() && at.y() + platform::CaptionHeight >= 0;
}

int TMainForm::Left() const {
    return m_left;
}

int TMainForm::Top() const {
    return m_top;
}

// Setting the left edge also decides visibility: any value above -10000 shows a hidden window, so
// this cannot be used just to store a position.
void TMainForm::setLeft(int left) {
    m_left = left;
    // Window managers keep windows on screen, so a window parked off screen is hidden instead; it
    // still counts as shown.
    const bool parked = left <= -10000;
    platform::setParked(this, parked);
    move(left, m_top);
    if (parked)
        hide();
    else if (!isVisible())
        show();
}

void TMainForm::setTop(int top) {
    m_top = top;
    move(m_left, top);
}

// The height given covers the toolbar and status bar but not the menu bar, which is added here.
// isHidden is asked rather than isVisible, so that the menu counts even while the window itself is
// not shown.
void TMainForm::setClientSize(int width, int height) {
    BoardArea->setFixedSize(width, height);
    const QWidget* menu = menuWidget();
    const int menuHeight = menu && !menu->isHidden() ? menu->sizeHint().height() : 0;
    setFixedSize(width, height + menuHeight);
}

int TMainForm::clientWidth() const {
    return BoardArea->width();
}

int TMainForm::clientHeight() const {
    return BoardArea->height();
}

void TMainForm::LayoutMainForm() {
    // 1. Toolbar and status bar as the settings say.
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Bevel1->hide();
    Panel1->setVisible(Settings.Display.StatusBar);
    Panel2->setVisible(Settings.Display.ToolBar);

    // 2. The compact layout for 480-line screens, else the theme's.
    int width = WindowClientWidth;
    int height = WindowClientHeight;
    if (IsCompactLayout()) {
        width = 640 - FrameExtra.width();
        SpeedButton[15]->show();
        Panel2->hide();
        // What the layout forces is for this session only.
        if (!KeptChoices.coord) KeptChoices.coord = Settings.Display.Coord;
        // The user's choice is kept on the first pass only; a second layout would otherwise keep
        // the forced false in its place.
        Settings.Display.Coord = false;
        Panel1->hide();
        Settings.Display.StatusBar = false;
    } else {
        // With a theme height of 540, a toolbar of 30 and the status bar, the client height
        // becomes 590; the board then starts 30 lower and the status bar lies at 570.
        if (!Panel2->isHidden()) height += Panel2->height();
        if (!Panel1->isHidden()) height += 20;
        SpeedButton[15]->hide();
        if (!Panel2->isHidden()) SpeedButton[11]->show();
    }
    // The menus are made visible before the size is set, because setClientSize measures the menu
    // bar.
    ShowOnlineMenus(true);
    setClientSize(width, height);
    const int toolbar = Panel2->isHidden() ? 0 : Panel2->height();
    Panel2->setGeometry(0, 0, width, Panel2->height());
    Panel1->setGeometry(0, height - 20, width, 20);

    // 3. The frame of the banner, under the bar.
    Frame1->move(BarX - BoardOffsetX - Frame1->width() / 2 - 15,
                 WindowClientHeight - 4 - Frame1->height() + toolbar);

    // 4. The board: the paint box one pixel left of the picture.
    MainPaintBox->setGeometry(-1 - BoardOffsetX, -15 + toolbar, BoardOffsetX + 800, 600);
    // Shifting the picture left by BoardOffsetX puts that board column at the window's left edge;
    // the added width keeps the right edge at 800. Board coordinates used below lose the same
    // offset.
    ImageBoard->setGeometry(-BoardOffsetX, -15 + toolbar, BoardOffsetX + 800, 600);

    // 5. The new-message icon.
    PaintBox1->move(width - 82, height - 62);

    // 6. The painted tool buttons.
    for (int i = 1; i <= 9; ++i)
        Gbtn[static_cast<std::size_t>(i)]->setGeometry(
            ButtonLeft, ButtonTop - 10 + (i - 1) * ButtonStep + toolbar, ButtonSize, ButtonSize);

    // 7. The in-game chat, from the theme's chat rectangle.
    const int left = ChatRect.Left - BoardOffsetX;
    const int top = ChatRect.Top - 10 + toolbar;
    const int right = ChatRect.Right - BoardOffsetX;
    const int bottom = ChatRect.Bottom - 10 + toolbar;
    const int lineHeight = Label2->height();
    // The list gets what the two text lines, the input frame and the gaps leave. For top 100,
    // bottom 400, a line height of 15 and a frame of 24 it is 236: the list ends at 351, the frame
    // spans 356 to 380 and the lower label starts at 381.
    const int listHeight = bottom - top - 5 - 2 * lineHeight - 5 - Frame2->height();
    const int panelWidth = right - left - 5;
    Label2->move(left, top);
    ListBox1->setGeometry(left, top + lineHeight, panelWidth, std::max(0, listHeight));
    Bevel2->setGeometry(left, top + lineHeight + listHeight + 1, panelWidth, 2);
    // The list height cancels out here, so the frame stays anchored to the bottom of the chat
    // rectangle even when the list is cut to zero.
    Frame2->setGeometry(left, top + lineHeight + listHeight + 5, panelWidth, Frame2->height());
    Label1->move(left, bottom - lineHeight - 4);
    Label13->move(right - 20 - Label13->width(), Label1->y());
    Label11->move(right - 20 - Label11->width(), Label2->y());
    Memo1->setGeometry(3, 3, Frame2->width() - 6, Frame2->height() - 6);
    Image8->move(right - 18, bottom - 20);

    // 8. The chat line is for a human opponent (and always while the protocol trace is shown).
    const QWidget* trace = LastingWindowOf(LastingWindow::ConnectDlg);
    const bool chatEnabled =
        (!Watching && OpponentName != ComputerOpponentName) || (trace && trace->isVisible());
    Memo1->setEnabled(chatEnabled);
    ListBox1->setEnabled(chatEnabled);
    Image8->setEnabled(chatEnabled);

    // 9. The hint areas of the two trays.
    const int slices = 15 * SliceHeight;
    // Each area is 15 slices high. With slices of 8 and TrayY[2] at 400, the second one runs from
    // 273 to 393.
    PaintBox3->setGeometry(TrayX + MainPaintBox->x(), TrayY[1] - SliceHeight, CheckerSize - 1, slices);
    PaintBox2->setGeometry(TrayX + MainPaintBox->x(), TrayY[2] - 16 * SliceHeight + 1, CheckerSize - 1,
                           slices);

    // 10. Kept on screen when it is there at all.
    if (IsFormOnScreen(this)) ClampToScreen(this);
}

void TMainForm::PlaceDialog(QWidget* Form) {
    ApplyScreenFont(Form);
    // Measured after the font is applied, so that a size change it causes is counted.
    const QSize size = outerSize(Form);
    QPoint at;
    const QWidget* lobby = lobbyWindow();
    if (lobby && lobby->isVisible()) {
        const QSize lobbySize = outerSize(lobby);
        at = QPoint(lobby->x() + (lobbySize.width() - size.width()) / 2,
                    lobby->y() + (lobbySize.height() - size.height()) / 2);
    } else if (IsFormOnScreen(this) && isVisible()) {
        // Centred on the bar, 4 pixels to the left: with BarX 300 and a width of 200 the board x
        // is 196.
        at = boardToScreen(QPoint((2 * BarX - size.width()) / 2 - 4, BarMidY - size.height() / 2));
    } else {
        // Before the window is placed (it waits off screen) a dialog is centred on the screen.
        at = QPoint((platform::screenWidth() - size.width()) / 2,
                    (platform::screenHeight() - size.height()) / 2);
    }
    if (at.x() < 0) at.setX(0);
    if (at.y() < 0) at.setY(0);
    if (at.x() + size.width() > platform::screenWidth()) at.setX(platform::screenWidth() - size.width());
    if (at.y() + size.height() > platform::screenHeight()) at.setY(platform::screenHeight() - size.height());
    Form->move(at);
    eraseDestinationMarker();
}

// Also gives the status line the whole status bar again. The sizes come from Panel1, so the layout
// must have set its geometry first.
void TMainForm::ResetMainCaption() {
    setWindowTitle(platform::toUi("Brevalune32 " + ProgramVersion + " "));
    Panel3->setGeometry(0, 0, Panel1->width(), Panel1->height());
    Label3->setGeometry(4, 2, Panel1->width() - 8, Panel1->height() - 4);
    Panel5->hide();
}

// The menu's action is its entry in the menu bar; hiding the QMenu itself would only close its
// popup.
void TMainForm::ShowOnlineMenus(bool Visible) {
    for (QMenu* menu : {Partie1, Actions1, Dialogue2, Options2, Aide2})
        menu->menuAction()->setVisible(Visible);
}

// Qt reports no active window while another program has the focus, so only this program's own
// windows count.
bool TMainForm::anotherWindowActive() const {
    const QWidget* active = QApplication::activeWindow();
    return active && active != this;
}

void TMainForm::ShowHintText() {
    auto* application = platform::Application::instance();
    const QString hint = application ? application->hint() : QString();
    QPalette palette = Label3->palette();
    if (!hint.isEmpty()) {
        palette.setColor(QPalette::WindowText, anotherWindowActive() ? Qt::red : Qt::black);
        Label3->setPalette(palette);
        Label3->setText(hint);
        return;
    }
    if (anotherWindowActive()) {
        Label3->clear();
        return;
    }
    // Undoes the red or black that a hint left in the palette before the kept status text returns.
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    Label3->setPalette(palette);
    SetStatusText(StatusText);
}

// Does nothing once the gauge is gone. QProgressBar ignores a value beyond its range, so a step
// that would overshoot leaves the gauge where it was.
void TMainForm::StepLoadGauge(int N) {
    if (Gauge1) Gauge1->setValue(Gauge1->value() + N);
}
