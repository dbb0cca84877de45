/*
 * Measures the pauses with real timers and the tick counter: a timer that fired shows that
 * messages ran during the wait. The fixture resets the global state around each test.
 */
#include "platform/pump.h"

#include "foundation/core/globals.h"
#include "platform/screen.h"
#include "support/globalsfixture.h"

#include <QTimer>

#include <gtest/gtest.h>

class PumpTest : public GlobalStateTest {};

TEST_F(PumpTest, PauseOfZeroRunsNoMessage) {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    Pause(0);
    EXPECT_FALSE(ran);
    PumpMessages();
    EXPECT_TRUE(ran);
}

TEST_F(PumpTest, PauseRunsMessagesUntilItsTimeHasPassed) {
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(1);
    const std::uint32_t start = platform::tickCount();
    Pause(40);
    // Unsigned subtraction gives the right span even when the counter wraps.
    EXPECT_GE(platform::tickCount() - start, 40u);
    EXPECT_GT(ticks, 0);
}

TEST_F(PumpTest, AnInterruptiblePauseEndsWhenTheTurnIsSteppedBack) {
    // Raised from inside the pause, whose own loop must deliver this timer.
    QTimer::singleShot(5, [] { ReplayStepped = true; });
    const std::uint32_t start = platform::tickCount();
    PauseUnlessInterrupted(30000);
    EXPECT_TRUE(ReplayStepped);
    EXPECT_LT(platform::tickCount() - start, 30000u);
}
