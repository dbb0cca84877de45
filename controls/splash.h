#pragma once

// The start-up picture: shown in a borderless window centred on the screen as soon as its owner has
// built its children (Loaded), kept for Delay milliseconds, then the window is destroyed and the
// picture freed. One splash window exists at a time, whichever component showed it.

#include "foundation/sprites.h"

#include <QObject>

#include <cstdint>

class QTimer;
class QWidget;

class TSplash : public QObject {
    Q_OBJECT
public:
    explicit TSplash(QObject* owner = nullptr);
    ~TSplash() override;

    TMyBitmap Picture;
    bool TopMost = true;     // the window stays above the others
    bool AutoCreate = true;  // shown by Loaded
    bool AutoDestroy = true; // hidden after Delay

    std::uint16_t Delay() const { return m_delay; }
    // Also turns AutoDestroy on.
    void setDelay(std::uint16_t delay);

    // The owner has built its children: shows the picture when AutoCreate is set and there is one.
    void Loaded();
    // Shows the picture, unless a splash window is already on screen.
    void Show();
    // Destroys the splash window and frees the picture.
    void Hide();
    // The hiding timer's tick.
    void TimerTick();

    // The splash window on screen, or none.
    static QWidget* Window();
    // The hiding timer while it exists.
    QTimer* Timer() const { return m_timer; }

private:
    void makeTimer();

    std::uint16_t m_delay = 1000;
    QTimer* m_timer = nullptr;
};
