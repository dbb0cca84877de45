/*
 * Gives each test a fresh temporary tree and puts the global profiles and texts back to known
 * values both before and after it, so that nothing passes from one test to the next. The file
 * helpers build their paths from AppDir and LocalDir at the time of the call, so they follow a
 * test that changes either one.
 */
#include "foundationfixture.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/playerprofile.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "tools/datagen/textfiles.h"

#include <cstdlib>

void FoundationTest::SetUp() {
    GlobalStateTest::SetUp();
    // The names below are appended without a separator, so this path has to end in a slash.
    m_root = testsupport::makeTempDir("brevalune-foundation");
    AppDir = m_root + "app/";
    LocalDir = m_root + "local/";
    TranslationArchive = AppDir + "DATA/US.DAT";
    core::ensureDirectory(AppDir + "DATA");
    core::ensureDirectory(LocalDir + "DATA");
    ::setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_root + "share").c_str(), 1);
    DefaultProfile = core::builtInDefaultProfile();
    SideProfiles = {};
    EmptyListText.clear();
    ResultKindNames = {};
}

void FoundationTest::TearDown() {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    testsupport::removeTree(m_root);
    DefaultProfile = core::builtInDefaultProfile();
    SideProfiles = {};
    EmptyListText.clear();
    ResultKindNames = {};
    GlobalStateTest::TearDown();
}

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs on.
void FoundationTest::writeAppData(const std::string& name, const std::string& contents) {
    ASSERT_TRUE(core::writeFileAtomic(AppDir + "DATA/" + name, contents));
}

void FoundationTest::writeLocalData(const std::string& name, const std::string& contents) {
    ASSERT_TRUE(core::writeFileAtomic(LocalDir + "DATA/" + name, contents));
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. After a failure
// the result is an empty string.
std::string FoundationTest::sampleTextFile(const std::string& language) {
    const std::string path = std::string(BREVALUNE_TEST_SAMPLES) + "/" + language + ".txt";
    const auto source = core::readFile(path);
    EXPECT_TRUE(source) << path;
    const auto file = datagen::buildTextFile(source.value_or(""), path);
    EXPECT_TRUE(std::holds_alternative<std::string>(file));
    return std::holds_alternative<std::string>(file) ? std::get<std::string>(file) : std::string();
}

// Empty when no settings file has been written yet.
std::string FoundationTest::settingsText() const {
    return core::readFile(LocalDir + SettingsFileName).value_or("");
}
