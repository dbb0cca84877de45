#include "controls/pub.h"

#include "platform/cp1252.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// The dot-matrix face is drawn on a 2-pixel grid for a 16-pixel line, and a ticker is one line high.
constexpr int LineHeight = 16;

QFont dotFont() {
    QFont font(QStringLiteral("fx8000g"));
    font.setPixelSize(LineHeight);
    font.setBold(true);
    // Smoothing would light pixels between the dots that the next frame's unlit row does not cover.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

TPub::TPub(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the buffer covers the control: nothing is erased first
    m_timer->setInterval(StepInterval);
    connect(m_timer, &QTimer::timeout, this, &TPub::TimerTick);
    resize(50, 16);
}

void TPub::startScroll(const std::string& text, bool returning) {
    m_incoming = text;
    m_returning = returning;
    m_scrolling = true;
    m_offset = 0;
    m_timer->start(StepInterval);
}

void TPub::ShowText(const std::string& Text) {
    startScroll(Text, false);
}

void TPub::setStaticText(const std::string& text) {
    if (text == m_staticText) return;
    m_staticText = text;
    // A message scrolling in keeps the stage; the new static text comes back after its hold.
    if (m_scrolling && !m_returning) return;
    startScroll(text, true);
}

void TPub::TimerTick() {
    if (!m_scrolling) {
        // The end of a hold: the static text comes back unless it is what is shown.
        if (m_staticText == m_shownText) {
            m_timer->stop();
            return;
        }
        ShowText(m_staticText);
    }
    m_offset += ScrollStep;
    update();
    if (m_offset >= ScrollHeight) {
        m_timer->setInterval(HoldInterval);
        m_scrolling = false;
        m_shownText = m_incoming;
        if (m_returning) m_staticText = m_incoming;
    }
}

void TPub::setBkColor(TColor color) {
    m_bkColor = color;
    m_buffer = QImage();
    update();
}

void TPub::setTextColor(TColor color) {
    m_textColor = color;
    update();
}

void TPub::setPointColor(TColor color) {
    m_pointColor = color;
    m_buffer = QImage();
    update();
}

void TPub::draw() {
    const int h = std::min(height(), LineHeight);
    const QFont font = dotFont();
    const QFontMetrics metrics(font);
    if (m_buffer.isNull() || m_buffer.size() != QSize(width(), h)) {
        m_buffer = QImage(std::max(1, width()), std::max(1, h), QImage::Format_RGB32);
        m_buffer.fill(platform::toQColor(m_bkColor));
        const QString dot = platform::toUi(std::string(1, UnlitDot));
        const int dotWidth =
            std::max(1, metrics.horizontalAdvance(dot + dot) - metrics.horizontalAdvance(dot));
        m_dotRow.assign(static_cast<std::size_t>(std::min(width() / dotWidth + 1, MaxDots)), UnlitDot);
    }
    QPainter painter(&m_buffer);
    painter.setFont(font);
    const int baseline = metrics.ascent();
    // Every dot position is painted dim first, which covers the lit dots of the previous frame.
    painter.setPen(platform::toQColor(m_pointColor));
    painter.drawText(0, baseline, platform::toUi(m_dotRow));
    painter.setPen(platform::toQColor(m_textColor));
    if (m_scrolling) {
        painter.drawText(0, baseline - m_offset, platform::toUi(m_shownText));
        painter.drawText(0, baseline + ScrollHeight - m_offset, platform::toUi(m_incoming));
    } else {
        // What scrolled in last: a message through its hold, else the static text.
        painter.drawText(0, baseline, platform::toUi(m_shownText));
    }
}

QImage TPub::Picture() {
    draw();
    return m_buffer;
}

void TPub::paintEvent(QPaintEvent*) {
    draw();
    QPainter painter(this);
    painter.drawImage(0, 0, m_buffer);
}
