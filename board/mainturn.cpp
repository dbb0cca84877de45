// The main window's part in a turn: the double dialog, the end-of-turn confirmation, the match panel
// and the hidden key of the die of seven.

#include "board/mainform.h"

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/conseildlg.h"
#include "board/doubledlg.h"
#include "board/gameresult.h"
#include "board/matchsession.h"
#include "board/resign.h"
#include "board/takeback.h"
#include "board/turnstart.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/mesdlg2.h"
#include "platform/cp1252.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QAction>

namespace {

// The confirmation's pictures: a green tick to send the turn, a red arrow to take it back.
QPixmap confirmPicture(bool send) {
    // Drawn in code on a transparent 32 x 32 square. The disc starts at 1 and is 30 across, which
    // leaves its one-pixel outline room inside the edge.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(send ? QColor(40, 150, 60) : QColor(180, 40, 40));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(1, 1, 30, 30);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (send) {
        painter.drawPolyline(QPolygon({QPoint(9, 16), QPoint(14, 22), QPoint(23, 10)}));
    } else {
        painter.drawLine(22, 16, 10, 16);
        painter.drawPolyline(QPolygon({QPoint(15, 11), QPoint(10, 16), QPoint(15, 21)}));
    }
    return picture;
}

} // namespace

// The note window is created only in the second start-up phase, so a call before that does
// nothing.
void TMainForm::hideNote() {
    if (MesDlg2) MesDlg2->hide();
}

int TMainForm::showGameResult() {
    return ShowGameResult();
}

// Runs the dialog modally and returns its result. With no dialog to ask, the answer is a drop, so
// the caller gets a usable result either way.
int TMainForm::askDoubleAnswer() {
    if (!DoubleDlg) return TDoubleDlg::ResultDrop;
    PlaceDialog(DoubleDlg);
    DoubleDlg->Button1->setFocus();
    return DoubleDlg->exec();
}

void TMainForm::showConfirmControls(bool show) {
    if (show) {
        // Image6 having no picture marks the first showing: pictures, event filter and hand cursor
        // are set up once and kept through later hides and shows. Without the filter, clicks on
        // these labels would never reach eventFilter.
        if (Image6->pixmap().isNull()) {
            Image6->setPixmap(confirmPicture(true));
            Image7->setPixmap(confirmPicture(false));
            for (QLabel* control : {Image6, Image7, Label16, Label17}) {
                control->installEventFilter(this);
                control->setCursor(Qt::PointingHandCursor);
            }
        }
        // Any side other than 2 uses the places of side 1. The pictures take the spots of that
        // side's two dice, whose coordinates count from the paint box, hence the added origin.
        const std::size_t side = SideToPlay == 2 ? 2 : 1;
        const QPoint origin = MainPaintBox->pos();
        Image6->setGeometry(origin.x() + DieX[side][1], origin.y() + DieY[side][1], 32, 32);
        Image7->setGeometry(origin.x() + DieX[side][2], origin.y() + DieY[side][2], 32, 32);
        // The captions start 5 pixels below the 32-pixel pictures: 32 + 5 = 37.
        Label16->move(Image6->x() - 3, Image6->y() + 37);
        Label17->move(Image7->x() - 3, Image7->y() + 37);
    }
    for (QLabel* control : {Image6, Image7, Label16, Label17}) {
        control->setVisible(show);
        if (show) control->raise();
    }
}

// Sleeps until at least one event has been handled instead of spinning. Handlers run inside this
// call, so state such as MoveConfirmAnswer or GameState may differ afterwards and has to be read
// again.
void TMainForm::waitForEvents() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool TMainForm::ctrlHeld() const {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

void TMainForm::showMatchInfo(const std::string& matchLine, int score1, int score2) {
    Panel3->setGeometry(0, 0, 440, Panel1->height());
    // Begins 5 pixels right of Panel3 and ends at 637, so it is 192 wide and Label12 inside it
    // 184.
    Panel5->setGeometry(445, 0, 637 - 445, Panel1->height());
    Panel5->show();
    Label12->setGeometry(4, 2, Panel5->width() - 8, Panel5->height() - 4);
    Label12->setText(platform::toUi(matchLine));
    // Added to the caption as it stands, so the call expects one without a match line.
    setWindowTitle(windowTitle() + QStringLiteral("       ") + platform::toUi(matchLine));
    // The label numbers run against the players: Label13 takes the first score, Label11 the
    // second.
    Label13->setText(QString::number(score1));
    Label11->setText(QString::number(score2));
}

void TMainForm::showPlayerNames(const std::string& name1, const std::string& name2) {
    Label1->setText(platform::toUi(name1));
    Label2->setText(platform::toUi(name2));
}

// Keys are offered first, then the online panel, and only what both decline can answer the
// confirmation. Returning true keeps the event from the watched control. An answer is only
// recorded in MoveConfirmAnswer, 1 to send the turn and 2 to take it back; acting on it is left to
// whoever waits for it.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (previewKey(watched, event)) return true;
    if (onlinePanelFilter(watched, event)) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image6 || watched == Label16) {
            MoveConfirmAnswer = 1;
            return true;
        }
        if (watched == Image7 || watched == Label17) {
            MoveConfirmAnswer = 2;
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::previewKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    // Keys typed in another window, such as a dialog, are not the board's.
    if (!receiver || receiver->window() != this) return false;
    if (event->type() == QEvent::KeyRelease) {
        // A release ends the press; running again for a parent only erases the marker again.
        m_previewedKey = nullptr;
        FormKeyUp();
        return false;
    }
    // Qt passes an unhandled key press on to the parent widget, where the filter can meet it
    // again. The same event at an ancestor of the last receiver is such a repeat and must not run
    // FormKeyDown twice. The same address at the same receiver counts as a new press, since a
    // later event may reuse the memory.
    if (event == m_previewedKey && m_previewedReceiver && m_previewedReceiver != receiver &&
        receiver->isAncestorOf(m_previewedReceiver))
        return false;
    m_previewedKey = event;
    m_previewedReceiver = receiver;
    return FormKeyDown(static_cast<QKeyEvent*>(event));
}

// Menu items and buttons share the same slots, so the guards in those slots cover both. Call it
// once: a second round of connections would run each command twice per click.
void TMainForm::connectTurnCommands() {
    connect(Doubler1, &QAction::triggered, this, &TMainForm::Doubler1Click);
    connect(Abandonner1, &QAction::triggered, this, &TMainForm::Abandonner1Click);
    if (QToolButton* button = speedButton(29))
        connect(button, &QToolButton::clicked, this, &TMainForm::Abandonner1Click);
    connect(Evaluation1, &QAction::triggered, this, [] { board::showEvaluation(); });
    connect(Annulerlemouvement1, &QAction::triggered, this, &TMainForm::Annulerlemouvement1Click);
    connect(UnMouvement2, &QAction::triggered, this, &TMainForm::Annulerlemouvement1Click);
    if (QToolButton* button = speedButton(24))
        connect(button, &QToolButton::clicked, this, &TMainForm::Doubler1Click);
    for (const int number : {3, 32})
        if (QToolButton* button = speedButton(number))
            connect(button, &QToolButton::clicked, this, &TMainForm::Annulerlemouvement1Click);
}

void TMainForm::Doubler1Click() {
    // A step under way finishes first; the command is offered again at the next turn start.
    if (GameBusy || EngineThinking || GameState != StateTurnStart) return;
    // Held while StartTurn runs, so a command arriving through events handled meanwhile is turned
    // away by the test above.
    ScopedValue busy(GameBusy, true);
    StartTurn(true);
}

void TMainForm::Abandonner1Click() {
    if (GameBusy || EngineThinking || GameState != StateMoving || ForcedPlayOutrunsResign()) return;
    // Turned off before the resignation starts, so none of them can be chosen while it is being
    // settled.
    for (const GameCommand command : {GameCommand::Double, GameCommand::Undo, GameCommand::Resign,
                                      GameCommand::StopMatch, GameCommand::Evaluation})
        setCommandEnabled(command, false);
    ResignGame();
}

void TMainForm::Annulerlemouvement1Click() {
    // Being busy does not block taking back while a move is being played. Busy at StateTurnStart
    // returns here; busy at StateMoving goes on, as does any state when not busy.
    if (GameBusy && GameState != StateMoving) return;
    UnMouvement2Click();
}
