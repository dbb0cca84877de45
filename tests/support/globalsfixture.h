#pragma once

#include <gtest/gtest.h>

#include <string>

// Every test that reads or writes the process-wide state starts from its start values and leaves
// them behind, so the order of the tests never matters.
class GlobalStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

namespace testsupport {

// A fresh empty folder below the system's temporary folder, ending in '/'; removed by the caller.
std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& path);

} // namespace testsupport
