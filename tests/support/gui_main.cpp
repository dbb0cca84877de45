#include "platform/application.h"

#include <gtest/gtest.h>

// GUI tests share one application object, the program's own, so that its loops, modal forms and
// exception handling behave as in the program.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
