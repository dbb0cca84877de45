#pragma once

// A program folder and a local data folder of their own for each test, with the per-user folders in
// the same temporary tree, and the state block at its start values.

#include "support/globalsfixture.h"

#include <string>

class FoundationTest : public GlobalStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below AppDir's DATA/ (or LocalDir's).
    void writeAppData(const std::string& name, const std::string& contents);
    void writeLocalData(const std::string& name, const std::string& contents);
    // The sample text table of a language ("fr", "en", "es") made into its text file.
    static std::string sampleTextFile(const std::string& language);
    // The settings file as it is on disk now.
    std::string settingsText() const;

    std::string m_root;
};
