#pragma once

// The LED ticker: a row of dim unlit dots with a text lit over them, in the program's dot-matrix font.
// It rests on its static text; a transient message scrolls up into it in 10 steps of 2 pixels 50 ms
// apart, holds for a second, and the static text scrolls back the same way. Everything is drawn into
// a buffer, rebuilt only when the size or the background or dot colours change. Texts are Windows-1252.

#include "platform/tcolor.h"

#include <QImage>
#include <QWidget>

#include <string>

class QTimer;

class TPub : public QWidget {
    Q_OBJECT
public:
    // The timer's periods: one scroll step, and the hold of a text that has scrolled in.
    static constexpr int StepInterval = 50;
    static constexpr int HoldInterval = 1000;
    // How far a text scrolls, in pixels, and how far it moves at each step.
    static constexpr int ScrollHeight = 20;
    static constexpr int ScrollStep = 2;
    static constexpr int MaxDots = 200;
    // The unlit dot of the font, in the program's character set.
    static constexpr char UnlitDot = static_cast<char>(190);

    explicit TPub(QWidget* parent = nullptr);

    // Scrolls a transient message in at once; the static text comes back after its hold.
    void ShowText(const std::string& Text);

    const std::string& StaticText() const { return m_staticText; }
    // A new static text scrolls in at once, unless a message is scrolling in: then it follows it.
    void setStaticText(const std::string& text);

    TColor BkColor() const { return m_bkColor; }
    void setBkColor(TColor color);
    TColor TextColor() const { return m_textColor; }
    void setTextColor(TColor color);
    TColor PointColor() const { return m_pointColor; }
    void setPointColor(TColor color);

    // One tick of the timer: a scroll step, or the end of a hold.
    void TimerTick();

    // ---- State, for what watches the ticker --------------------------------------------------------
    bool Scrolling() const { return m_scrolling; }
    int Offset() const { return m_offset; }
    const std::string& ShownText() const { return m_shownText; }
    const std::string& IncomingText() const { return m_incoming; }
    QTimer* Timer() const { return m_timer; }
    // The unlit dots of the last buffer built.
    int DotCount() const { return static_cast<int>(m_dotRow.size()); }
    // The picture as it is shown (built on demand).
    QImage Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startScroll(const std::string& text, bool returning);
    void draw();

    std::string m_staticText;
    std::string m_incoming;
    int m_offset = 0;
    QTimer* m_timer = nullptr;
    QImage m_buffer;
    bool m_returning = false;
    std::string m_shownText;
    TColor m_bkColor = clBlack;
    TColor m_textColor = clLime;
    TColor m_pointColor = clGreen;
    bool m_scrolling = false;
    std::string m_dotRow;
};
