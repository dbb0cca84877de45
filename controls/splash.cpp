#include "controls/splash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Without a delay the picture still stays long enough to be painted once.
constexpr int ShortestDelay = 10;

// A borderless window that copies its picture 1:1.
class SplashWindow : public QWidget {
public:
    SplashWindow(const QImage& picture, bool topMost)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint |
                               (topMost ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
          m_picture(picture) {
        setObjectName(QStringLiteral("SPLASH"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::WaitCursor);
        setFixedSize(picture.size());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

QPointer<QWidget> splashWindow; // one splash at a time

} // namespace

TSplash::TSplash(QObject* owner) : QObject(owner) {
    makeTimer();
}

void TSplash::makeTimer() {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TSplash::TimerTick);
}

TSplash::~TSplash() {
    // The window shows this component's picture; it does not outlive it.
    if (m_timer && m_timer->isActive()) delete splashWindow.data();
}

void TSplash::setDelay(std::uint16_t delay) {
    m_delay = delay;
    AutoDestroy = true;
}

QWidget* TSplash::Window() {
    return splashWindow.data();
}

void TSplash::Loaded() {
    if (AutoCreate && !Picture.Empty()) Show();
}

void TSplash::Show() {
    if (splashWindow || Picture.Empty()) return;
    splashWindow = new SplashWindow(Picture.image(), TopMost);
    splashWindow->show();
    QApplication::processEvents(); // painted at once, before the start-up work
    if (!splashWindow) return;     // hidden while it was being painted
    if (AutoDestroy) {
        // A splash shown again after its first one ended needs a timer of its own again.
        if (!m_timer) makeTimer();
        m_timer->start(m_delay == 0 ? ShortestDelay : m_delay);
    } else {
        delete m_timer;
        m_timer = nullptr;
    }
}

void TSplash::Hide() {
    delete splashWindow.data();
    Picture.Free();
}

void TSplash::TimerTick() {
    Hide();
    if (m_timer) m_timer->deleteLater(); // it is running this tick
    m_timer = nullptr;
}
