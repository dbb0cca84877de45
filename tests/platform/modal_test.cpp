/*
 * Exercises modal forms by queuing the user's part as timer steps before the blocking ShowModal
 * call, which then runs them from its own loop. A step sets a modal result or closes the form, and
 * ShowModal returns that result once its loop has acted on it. Later steps are queued from earlier
 * ones with a 20 ms delay, so the loop has had time to act on the first result before the test
 * looks again.
 */
#include "platform/modal.h"

#include "platform/application.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs `step` once the next modal loop is running.
void whenShown(std::function<void()> step) {
    // The timer waits for a running event loop, and the next one to run is the one inside
    // ShowModal. Called from a step, it lands in the nested ShowModal which that step opens.
    QTimer::singleShot(0, std::move(step));
}

} // namespace

TEST(ShowModal, ReturnsTheResultThatWasSet) {
    QWidget form;
    whenShown([&form] {
        EXPECT_TRUE(platform::isShownModally(&form));
        platform::setModalResult(&form, 4);
    });
    EXPECT_EQ(platform::ShowModal(&form), 4);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(platform::isShownModally(&form));
}

TEST(ShowModal, AResultSetInsideANestedLoopTakesEffectWhenThatLoopEnds) {
    QWidget outer;
    QWidget inner;
    bool outerClosedEarly = false;
    // The outer loop runs this step, which queues the innermost one and blocks in the inner
    // ShowModal. There the outer result becomes 1 while the inner form is still open; 20 ms later
    // the inner one gets 2. So the inner call returns 2 first, and then the outer returns 1.
    whenShown([&] {
        whenShown([&] {
            // A handler running inside the inner box decides the outer form's result.
            platform::setModalResult(&outer, 1);
            QTimer::singleShot(20, [&] {
                outerClosedEarly = !outer.isVisible();
                platform::setModalResult(&inner, 2);
            });
        });
        EXPECT_EQ(platform::ShowModal(&inner), 2);
    });
    EXPECT_EQ(platform::ShowModal(&outer), 1);
    EXPECT_FALSE(outerClosedEarly);
}

TEST(ShowModal, SettingZeroBeforeTheCheckKeepsTheFormOpen) {
    QWidget form;
    whenShown([&form] {
        platform::setModalResult(&form, 1);
        // Both results are set within one event, so the loop sees only the last value, 0, which
        // means stay open.
        platform::setModalResult(&form, 0);
        QTimer::singleShot(20, [&form] {
            EXPECT_TRUE(form.isVisible());
            platform::setModalResult(&form, 3);
        });
    });
    EXPECT_EQ(platform::ShowModal(&form), 3);
}

TEST(ShowModal, ARefusingCloseQueryPutsTheResultBackToZero) {
    QWidget form;
    int queries = 0;
    // Refuses the first time and agrees from the second on: result 2 is refused and reset to 0,
    // then result 1 is accepted and returned, which makes two queries.
    platform::setCloseQuery(&form, [&queries] { return ++queries >= 2; });
    whenShown([&form] {
        platform::setModalResult(&form, 2);
        QTimer::singleShot(20, [&form] {
            EXPECT_EQ(platform::modalResult(&form), 0);
            platform::setModalResult(&form, 1);
        });
    });
    EXPECT_EQ(platform::ShowModal(&form), 1);
    EXPECT_EQ(queries, 2);
}

TEST(ShowModal, TheCloseBoxGivesTwo) {
    QWidget form;
    whenShown([&form] { form.close(); });
    EXPECT_EQ(platform::ShowModal(&form), platform::ModalResultCancel);
}

TEST(ShowModal, OtherWindowsAreDisabledWithoutGreyingAndEnabledAgain) {
    QWidget mainWindow;
    auto* button = new QPushButton(&mainWindow);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    mainWindow.show();
    QWidget parked; // off screen, hidden, still counted as shown
    platform::setParked(&parked, true);
    QWidget chat; // stays usable: it enables itself again
    chat.show();
    // Reacts only to being disabled, so enabling the form from here does not set off a further
    // round.
    platform::setEnableChangedHandler(&chat, [&chat](bool enabled) {
        if (!enabled) platform::setFormEnabled(&chat, true);
    });

    QWidget dialog;
    whenShown([&] {
        EXPECT_FALSE(platform::isFormEnabled(&mainWindow));
        EXPECT_FALSE(platform::isFormEnabled(&parked));
        EXPECT_TRUE(platform::isFormEnabled(&chat));
        // The form is blocked by the platform's own flag. Disabling the QWidget itself would
        // disable its children too and draw them grey.
        EXPECT_TRUE(button->isEnabled()); // nothing greyed
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // A press and release inside an enabled button normally make a click. They are sent
        // straight to the button, so the count of 0 below shows that the block holds for its child
        // widgets.
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
        platform::setModalResult(&dialog, 1);
    });
    platform::ShowModal(&dialog);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(platform::isFormEnabled(&mainWindow));
    EXPECT_TRUE(platform::isFormEnabled(&parked));
}

TEST(DiscardMouse, AQueuedReleaseIsDroppedUntilTheNextPress) {
    QWidget window;
    int releases = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease) ++*count;
            // False lets the event go on to the window; the filter only counts.
            return false;
        }
    } counter(&releases);
    window.installEventFilter(&counter);
    const auto send = [&window](QEvent::Type type) {
        QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    platform::discardMouseReleases(&window);
    // This release has no press after the discard call and is dropped. The press then ends the
    // discarding, so the last release brings the count to 1.
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(releases, 0);
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(releases, 1);
}
