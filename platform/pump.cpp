/*
 * Keeps events flowing while a caller waits, under a LoopScope marked Pump; a modal result that
 * comes up for checking meanwhile is deferred.
 */
#include "platform/pump.h"

#include "foundation/core/globals.h"
#include "platform/application.h"
#include "platform/screen.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Waits for events rather than spinning; a timer wakes the wait when the time is up.
void pauseWhile(std::uint16_t ms, bool stopOnReplay) {
    const std::uint32_t start = platform::tickCount();
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
    auto elapsed = [start] { return platform::tickCount() - start; };
    if (elapsed() >= ms) return;
    platform::LoopScope pump(platform::LoopKind::Pump);
    QTimer wake;
    wake.setSingleShot(true);
    while (elapsed() < ms && !(stopOnReplay && ReplayStepped)) {
        // Restarted with the time left, because any event can end the wait early.
        wake.start(static_cast<int>(ms - elapsed()));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

void PumpMessages() {
    platform::LoopScope pump(platform::LoopKind::Pump);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Pause(std::uint16_t Ms) {
    pauseWhile(Ms, false);
}

void PauseUnlessInterrupted(std::uint16_t Ms) {
    pauseWhile(Ms, true);
}
