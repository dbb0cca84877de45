/*
 * Builds and runs the modal about box, with a text panel that stays hidden until asked for. The
 * constructor creates the widgets, and FormCreate then translates them, centres the text and fixes
 * the size. Mouse releases on the small dots arrive through the event filter: with Ctrl, the dot
 * on the picture toggles the panel and its scrolling, and the dot in the panel's corner, with M
 * held as well, replaces the text. The timer's interval doubles as the scroll state, and the key
 * handlers keep the flag for M.
 */
#include "board/aboutdlg.h"

#include "board/mainform.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "platform/components.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

using foundation::makeChild;

namespace {

constexpr int BoxWidth = 360;
constexpr int PictureTop = 10;
constexpr int PictureHeight = 180;

// The program's picture: a checker of its icon over its name.
QPixmap programPicture() {
    // The picture is 340 wide, which leaves 10 on each side of the box; the icon starts at 170 -
    // 48 = 122 and is thus centred.
    QPixmap pixmap(BoxWidth - 20, PictureHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a main window the application's icon is used; if that is null too, only the name is
    // drawn.
    const QIcon icon = MainForm ? MainForm->windowIcon() : QApplication::windowIcon();
    if (!icon.isNull()) p.drawPixmap(QRect(pixmap.width() / 2 - 48, 10, 96, 96), icon.pixmap(96, 96));
    QFont font = p.font();
    font.setPointSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x5E, 0x10, 0x10));
    p.drawText(QRect(0, 115, pixmap.width(), 40), Qt::AlignCenter, QStringLiteral("Brevalune"));
    return pixmap;
}

// A small round picture of one colour.
QPixmap dot(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    return pixmap;
}

} // namespace

TVornAbout::TVornAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VornAbout"));
    setWindowTitle(QStringLiteral("A propos de..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    Image2 = makeChild<QLabel>(this, "Image2");
    Image2->setPixmap(programPicture());
    Image2->setGeometry((BoxWidth - Image2->pixmap().width()) / 2, PictureTop, Image2->pixmap().width(),
                        PictureHeight);
    Image1 = makeChild<QLabel>(this, "Image1");
    Image1->setPixmap(dot(QColor(0xC8, 0x3A, 0x3A)));
    Image1->setGeometry(12, PictureTop + PictureHeight - 24, 16, 16);
    // A QLabel has no clicked signal, so its mouse releases are caught by the filter.
    Image1->installEventFilter(this);

    Panel3 = makeChild<QFrame>(this, "Panel3");
    Panel3->hide();
    Memo3 = makeChild<QTextEdit>(Panel3, "Memo3");
    Memo3->setEnabled(false);
    Memo3->setFrameShape(QFrame::NoFrame);
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette silver = Memo3->palette();
    silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    // The memo is disabled so that it takes no input; black is set for that state because disabled
    // text would otherwise be greyed.
    silver.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    Memo3->setPalette(silver);
    Memo3->setPlainText(QStringLiteral("Brevalune\n\nUn client de backgammon\npour jouer en ligne\n\n"
                                       "Moteur, base de fin de partie\net équités de match intégrés\n\n"
                                       "Merci à tous les joueurs !"));
    Panel4 = makeChild<QFrame>(Panel3, "Panel4");
    Image5 = makeChild<QLabel>(Panel4, "Image5");
    Image5->setPixmap(dot(QColor(0x30, 0x30, 0x90)));
    Image5->setGeometry(0, 0, 16, 16);
    Image6 = makeChild<QLabel>(Panel4, "Image6");
    Image6->setPixmap(dot(QColor(0xD0, 0x30, 0x60)));
    Image6->setGeometry(0, 0, 16, 16);
    Image6->hide();
    for (QLabel* image : {Image5, Image6})
        image->installEventFilter(this);

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("&Fermer"));
    Button1->setDefault(true);
    Button1->setGeometry(BoxWidth - 100, PictureTop + PictureHeight - 30, 88, 27);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    Timer1 = makeChild<QTimer>(this, "Timer1");
    Timer1->setInterval(ScrollInterval);
    // The timer is only prepared here; Image3Click starts it when the panel opens.
    connect(Timer1, &QTimer::timeout, this, &TVornAbout::Timer1Timer);
    FormCreate();
}

void TVornAbout::FormCreate() {
    foundation::translateForm(*Translate1, "About.US");
    ExpandHints(this);
    // Comes after the translation, so it centres the paragraphs the memo holds by then.
    for (QTextEdit* memo : {Memo3})
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setAlignment(Qt::AlignCenter);
            cursor.setBlockFormat(format);
        }
    setFixedSize(BoxWidth, Image2->y() + Image2->height() + 5);
}

// Runs for releases on Image1 and does nothing without Ctrl. Opening puts the text back at its top
// and begins with the pause; closing stops the timer.
void TVornAbout::Image3Click(Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier)) return;
    Panel3->setVisible(!Panel3->isVisible());
    Panel3->setGeometry(Image2->geometry());
    // Button1 was created after Panel3 and would otherwise lie on top of it.
    Panel3->raise();
    Panel4->setGeometry(Panel3->width() - 20, Panel3->height() - 20, 16, 16);
    // The width must be set before the height is read, since the height depends on where lines
    // wrap. The memo ends at 340 - 24 = 316, and Panel4 starts at 320, so the corner dot stays
    // free.
    Memo3->document()->setTextWidth(Panel3->width() - 24);
    const int textHeight = static_cast<int>(Memo3->document()->size().height()) + 8;
    Memo3->setGeometry(0, 0, Panel3->width() - 24, std::max(textHeight, Panel3->height()));
    Timer1->setInterval(PauseInterval);
    if (Panel3->isVisible())
        Timer1->start();
    else
        Timer1->stop();
}

void TVornAbout::Timer1Timer() {
    // The first tick after opening only ends the pause and sets the scrolling speed. The two
    // intervals must differ, or every tick would return here and the text would never move.
    if (Timer1->interval() == PauseInterval) {
        Timer1->setInterval(ScrollInterval);
        return;
    }
    Memo3->move(Memo3->x(), Memo3->y() - 1);
    // Stops once the memo's lower edge has risen above the panel's: at height 210 in a panel of
    // 180 that is at y = -31. A text that fits moves by one pixel only.
    if (Memo3->y() + Memo3->height() < Panel3->height()) Timer1->stop();
}

// Serves both corner dots, which take turns being visible. The new text stays for the life of the
// dialog, since reopening the panel does not restore the first one.
void TVornAbout::Image5Click(Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier) || !m_mHeld) return;
    const bool firstShown = Image5->isVisible();
    Image6->setVisible(firstShown);
    Image5->setVisible(!firstShown);
    Memo3->move(Memo3->x(), 0);
    Timer1->stop();
    Timer1->setInterval(PauseInterval);
    Memo3->clear();
    for (const char* line : {"        __   __ ", "      /    \\/    \\", "      \\           /",
                             "       \\       /", "        \\  /"})
        Memo3->append(QString::fromLatin1(line));
}

bool TVornAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        if (watched == Image1) Image3Click(modifiers);
        if (watched == Image5 || watched == Image6) Image5Click(modifiers);
    }
    // The release is passed on, not consumed, so the labels still get it.
    return QDialog::eventFilter(watched, event);
}

void TVornAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_M) m_mHeld = true;
    QDialog::keyPressEvent(event);
}

void TVornAbout::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends repeated releases marked as auto-repeat; they are ignored, so the flag
    // falls only when M is really let go.
    if (event->key() == Qt::Key_M && !event->isAutoRepeat()) m_mHeld = false;
    QDialog::keyReleaseEvent(event);
}

// exec returns when the box is closed, and the inner block destroys the dialog before the status
// text is set again.
void Apropos1Click() {
    {
        TVornAbout about(MainForm);
        PlaceDialog(&about);
        about.exec();
    }
    SetStatusText(StatusText);
}
