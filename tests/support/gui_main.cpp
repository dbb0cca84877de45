#include "platform/application.h"
#include "support/datafolderguard.h"

#include <QFontDatabase>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// GUI tests share one application object, the program's own, so that its loops, modal forms and
// exception handling behave as in the program. The program installs its fonts at start, before any
// window exists; the windows under test find them installed the same way (the tickers' dot-matrix
// face, the screen font).
//
// Each test process works in a scratch folder of its own with an empty DATA/: a test whose local data
// folder is left empty writes the user's files (mailbox, scores) there, never into the build's DATA/
// that other tests read and copy at the same time; a test that writes there all the same fails.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string scratch = (std::filesystem::temp_directory_path() / "brevalune-test-XXXXXX").string();
    const bool scratchMade = ::mkdtemp(scratch.data()) != nullptr;
    const std::filesystem::path started = std::filesystem::current_path();
    if (scratchMade) {
        std::filesystem::create_directory(std::filesystem::path(scratch) / "DATA");
        std::filesystem::current_path(scratch);
    }
    int result = 0;
    {
        platform::Application application(argc, argv);
        for (const char* file : {"/DATA/FONT.DAT", "/DATA/FONT2.DAT"})
            QFontDatabase::addApplicationFont(QStringLiteral(BREVALUNE_BUILD_DIR) + QLatin1String(file));
        ::testing::InitGoogleTest(&argc, argv);
        testsupport::guardBuildDataFolder();
        result = RUN_ALL_TESTS();
    }
    if (scratchMade) {
        std::error_code error;
        std::filesystem::current_path(started, error);
        std::filesystem::remove_all(scratch, error);
    }
    return result;
}
