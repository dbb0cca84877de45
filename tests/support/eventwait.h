#pragma once

// Waiting in a test for what the event loop delivers: sockets, timers, posted events.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Runs the event loop until done() holds; false after a generous safety limit.
inline bool runUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs step once the window is on screen: a modal window is shown from inside its own loop, so the
// test acts on it from there. The owner ends the wait when the test ends first.
inline void whenShown(QObject& owner, const std::function<QWidget*()>& window,
                      const std::function<void()>& step) {
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, [poll, window, step] {
        QWidget* shown = window();
        if (!shown || !shown->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        step();
    });
    poll->start(10);
}

} // namespace testsupport
