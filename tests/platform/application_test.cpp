/*
 * Drives the shared application object through real Qt event processing: private messages are
 * posted to a QObject, the loop runs, and the tests look at what the handlers recorded. The
 * handlers are lambdas that capture locals of the test body, so they must be gone from the
 * application before those locals die; the fixture does this for the idle and exception handlers.
 * Tests about queued messages need only processEvents, while those about idle time go through
 * run() and leave it with QCoreApplication::exit.
 */
#include "platform/application.h"

#include "foundation/core/notbuilt.h"
#include "platform/privatemessages.h"
#include "platform/pump.h"
#include "platform/screen.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Dereferences the instance unchecked, so the test program's main must have created the
// application before the first test.
platform::Application& app() {
    return *platform::Application::instance();
}

// A window that counts its private messages and throws on message 1.
class Receiver : public QObject {
public:
    std::vector<int> received;

protected:
    bool event(QEvent* event) override {
        if (const auto* message = platform::PrivateMessage::is(event)) {
            // Recorded before the throw below, so a message whose handler fails still shows up in
            // `received`.
            received.push_back(message->message());
            if (message->message() == 1) throw std::runtime_error("handler failed");
            return true;
        }
        return QObject::event(event);
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override {
        app().setIdleHandler({});
        app().setExceptionHandler({});
    }

    // Runs the main loop until `done` holds (or a generous limit passes).
    void runMainLoopUntil(const std::function<bool()>& done) {
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done()) QCoreApplication::exit(0);
        });
        check.start(5);
        // Either exit ends the same run() call. Its return value is not looked at, so after the
        // limit the caller's own expectations decide.
        QTimer::singleShot(3000, [] { QCoreApplication::exit(1); });
        app().run();
    }
};

} // namespace

TEST_F(ApplicationTest, PrivateMessagesArriveInTheOrderTheyWerePosted) {
    Receiver window;
    for (const int message : {253, 254, 256})
        platform::PostMessage(&window, message);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.received, (std::vector<int>{253, 254, 256}));
}

TEST_F(ApplicationTest, AnExceptionEscapingAHandlerIsReportedAndTheLoopGoesOn) {
    std::vector<std::string> reports;
    app().setExceptionHandler([&reports](const std::string& message) { reports.push_back(message); });
    Receiver window;
    platform::PostMessage(&window, 1);
    platform::PostMessage(&window, 2);
    QCoreApplication::processEvents();
    // Message 2 is in the list although handling message 1 threw: the exception cost only its own
    // message.
    EXPECT_EQ(window.received, (std::vector<int>{1, 2}));
    EXPECT_EQ(reports, (std::vector<std::string>{"handler failed"}));
}

TEST_F(ApplicationTest, AnExceptionWithoutAHandlerShowsItsProgramTextWithItsAccents) {
    QStringList shown;
    platform::setPlatformMessageHandler([&shown](const QString& text, const QString&) { shown << text; });
    // The literal is split because a hex escape takes in each hex digit that follows: joined, the
    // "e" of "es" would become part of \xE9.
    app().reportException("Donn\xE9"
                          "es illisibles",
                          false); // program text is Windows-1252
    // TearDown does not touch this handler, and its lambda refers to the local `shown`.
    platform::setPlatformMessageHandler({});
    EXPECT_EQ(shown, QStringList{QString::fromUtf8("Données illisibles")});
}

TEST_F(ApplicationTest, TheIdleHandlerRunsOncePerBurstOfEvents) {
    int idleCalls = 0;
    app().setIdleHandler([&idleCalls] { ++idleCalls; });
    // One burst of three messages, then a quiet loop: the handler runs for the burst, not per message.
    Receiver window;
    for (int message = 10; message < 13; ++message)
        platform::PostMessage(&window, message);
    runMainLoopUntil([&] { return idleCalls > 0 && window.received.size() == 3; });
    EXPECT_GE(idleCalls, 1);
    EXPECT_LE(idleCalls, 3);
    const int afterBurst = idleCalls;
    // A quiet loop with a 5 ms timer gives one idle run per timer tick, never more.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(5);
    runMainLoopUntil([&] { return ticks >= 6; });
    // Two 5 ms timers wake the loop here, `tick` and the check timer in runMainLoopUntil, so two
    // idle runs per counted tick are allowed and two more to spare: 14 at 6 ticks.
    EXPECT_LE(idleCalls - afterBurst, 2 * ticks + 2);
    EXPECT_GE(idleCalls - afterBurst, 1);
}

TEST_F(ApplicationTest, TheIdleHandlerNeverRunsInsideAMessagePump) {
    int idleCalls = 0;
    bool insidePause = false;
    int idleInsidePause = 0;
    app().setIdleHandler([&] {
        ++idleCalls;
        if (insidePause) ++idleInsidePause;
    });
    // A zero timer fires once run() has started its loop, so the pause is nested in the main loop.
    QTimer::singleShot(0, [&] {
        insidePause = true;
        Pause(60); // waits with the loop running: timers fire, idle does not
        insidePause = false;
        QCoreApplication::exit(0);
    });
    app().run();
    EXPECT_EQ(idleInsidePause, 0);
}

TEST_F(ApplicationTest, AnIdleHandlerThatIsNotBuiltIsReportedWithoutStoppingTheLoop) {
    std::vector<std::string> reports;
    app().setExceptionHandler([&reports](const std::string& message) { reports.push_back(message); });
    int calls = 0;
    app().setIdleHandler([&calls] {
        // Counted before the throw; otherwise the wait below would never see its condition hold.
        ++calls;
        throw NotBuiltYet("Pump");
    });
    Receiver window;
    platform::PostMessage(&window, 5);
    runMainLoopUntil([&] { return calls >= 1; });
    // Stops the test here, as front() on an empty vector is undefined. The idle handler may have
    // run more than once by now, so only the first report is compared.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), "Pump is not built yet");
}

TEST_F(ApplicationTest, TheHintHandlerRunsWhenTheHintChanges) {
    int calls = 0;
    app().setHintHandler([&calls] { ++calls; });
    app().setHint(QStringLiteral("first"));
    // The same text again is no change. The count goes 1 for "first", stays 1 here, and reaches 2
    // with "second".
    app().setHint(QStringLiteral("first"));
    app().setHint(QStringLiteral("second"));
    // TearDown leaves the hint handler in place, so it is removed here; the change to an empty
    // hint that follows must not be counted.
    app().setHintHandler({});
    app().setHint(QString());
    EXPECT_EQ(calls, 2);
}
