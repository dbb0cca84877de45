#include "platform/application.h"

#include <QFontDatabase>
#include <QString>

#include <gtest/gtest.h>

// GUI tests share one application object, the program's own, so that its loops, modal forms and
// exception handling behave as in the program. The program installs its fonts at start, before any
// window exists; the windows under test find them installed the same way (the tickers' dot-matrix
// face, the screen font).
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    for (const char* file : {"/DATA/FONT.DAT", "/DATA/FONT2.DAT"})
        QFontDatabase::addApplicationFont(QStringLiteral(BREVALUNE_BUILD_DIR) + QLatin1String(file));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
