/*
 * Checks the helpers that attach hints, tags and an on/off state to ordinary Qt objects. The tests
 * use local objects and run no event loop, so each effect must be there as soon as the call
 * returns.
 */
#include "platform/components.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ExpandHintText, EveryDoubleAtBecomesALineBreak) {
    struct Case {
        const char* hint;
        const char* expanded;
    };
    // Pairs are replaced and a single @ stays: "a@b@@c@" changes only in the middle, and four in a
    // row give two breaks.
    for (const Case& c : {Case{"", ""}, Case{"plain", "plain"}, Case{"one@@two", "one\r\ntwo"},
                          Case{"@@@@", "\r\n\r\n"}, Case{"a@b@@c@", "a@b\r\nc@"}}) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(ExpandHintText(c.hint), c.expanded);
    }
}

TEST(ExpandHints, ChildrenAtEveryDepthGetTheirHintsExpanded) {
    QWidget form;
    auto* panel = new QWidget(&form);
    auto* label = new QLabel(panel);
    platform::setHint(label, QStringLiteral("Short@@text|Long@@text"));
    ExpandHints(&form);
    EXPECT_EQ(platform::Hint(label), QStringLiteral("Short\r\ntext|Long\r\ntext"));
    // The tool tip holds only the part before the bar, with a bare \n where the stored hint has
    // \r\n.
    EXPECT_EQ(label->toolTip(), QStringLiteral("Short\ntext"));
    EXPECT_EQ(platform::longHint(platform::Hint(label)), QStringLiteral("Long\r\ntext"));
}

TEST(Components, TagsBelongToWidgetsAndMenuItems) {
    QWidget form;
    QAction item(&form);
    // A tag that was never set reads as 0.
    EXPECT_EQ(platform::Tag(&item), 0);
    platform::setTag(&item, 4);
    platform::setTag(&form, -103);
    EXPECT_EQ(platform::Tag(&item), 4);
    EXPECT_EQ(platform::Tag(&form), -103);
}

TEST(Components, EnablingARunningTimerDoesNotRestartIt) {
    QTimer timer;
    timer.setInterval(60000);
    platform::setTimerEnabled(&timer, true);
    const int running = timer.timerId();
    ASSERT_TRUE(timer.isActive());
    platform::setTimerEnabled(&timer, true);
    EXPECT_EQ(timer.timerId(), running); // a restarted timer gets a new id
    platform::setTimerEnabled(&timer, false);
    EXPECT_FALSE(timer.isActive());
}
