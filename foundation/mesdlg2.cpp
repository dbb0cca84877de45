/*
 * Shows short notes in a single reused window. ShowMessageNote sets the text, the time and the
 * size, then shows the window; becoming visible starts the timer, and the timer or a click closes
 * it. Closing only hides the window, so the next note finds it ready.
 */
#include "foundation/mesdlg2.h"

#include "foundation/core/globals.h"
#include "foundation/makechild.h"
#include "foundation/messagedlg.h"
#include "platform/cp1252.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

using foundation::makeChild;

TMesDLg2* MesDlg2 = nullptr;

namespace {
constexpr int NoteHeight = 25;
constexpr int TextMargin = 10;
constexpr int HalfSecond = 500;
} // namespace

TMesDLg2::TMesDLg2(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MesDlg2"));
    // Without this, showing the note would activate it and take the keyboard from the user's
    // window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(100, NoteHeight);
    Panel1 = makeChild<QFrame>(this, "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Label1 = makeChild<QLabel>(Panel1, "Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Timer1 = makeChild<QTimer>(this, "Timer1");
    connect(Timer1, &QTimer::timeout, this, &TMesDLg2::Timer1Timer);
}

void TMesDLg2::FormShow() {
    Timer1->start();
}

void TMesDLg2::Timer1Timer() {
    // The timer repeats by default, and a click arrives while it still runs, so it is stopped in
    // both cases.
    Timer1->stop();
    close();
}

void TMesDLg2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TMesDLg2::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Timer1Timer();
}

int ShowMessageNote(const std::string& Msg) {
    // Tested first, so no window is made while notes are off.
    if (Settings.Help.MesSpeed == 0) return 1;
    if (!MesDlg2) MesDlg2 = new TMesDLg2;
    TMesDLg2& note = *MesDlg2;
    // A label shows its text up to the first character 0.
    note.Label1->setText(platform::toUi(Msg.substr(0, Msg.find('\0'))));
    // A MesSpeed of 4 gives 2000 milliseconds.
    note.Timer1->setInterval(Settings.Help.MesSpeed * HalfSecond);
    // A note already on screen gets no new show event from show(), so its time is restarted here.
    if (note.Timer1->isActive()) note.Timer1->start();
    // A text 80 pixels wide gives a note of 100; the label below starts at 8 and is 84 wide,
    // leaving 8 on the right.
    const int width = note.fontMetrics().horizontalAdvance(note.Label1->text()) + 2 * TextMargin;
    note.resize(width, NoteHeight);
    note.Panel1->setGeometry(0, 0, width, NoteHeight);
    note.Label1->setGeometry(TextMargin - 2, 2, width - 2 * TextMargin + 4, NoteHeight - 4);
    // Placed after the resize, since the centring uses the new size.
    note.move(foundation::messagePosition(note.size(), false));
    note.show();
    note.raise();
    return 0;
}
