#include "support/datafolderguard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

namespace testsupport {

namespace {

// What tells a changed file apart: its size and its time of change.
using FileStamp = std::tuple<std::uintmax_t, std::filesystem::file_time_type>;
using FolderStamp = std::map<std::string, FileStamp>;

FolderStamp stampOf(const std::filesystem::path& folder) {
    FolderStamp stamp;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        const std::uintmax_t size = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
        stamp[it->path().lexically_relative(folder).string()] = {size, it->last_write_time(ignored)};
    }
    return stamp;
}

class DataFolderGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_before = stampOf(folder()); }
    // End events reach the listeners last to first, so this runs before the result printer's and the
    // failure is part of the test's printed result.
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::string left;
        for (const auto& [name, stamp] : stampOf(folder())) {
            const auto before = m_before.find(name);
            if (before == m_before.end())
                left += " " + name + " (new)";
            else if (before->second != stamp)
                left += " " + name + " (changed)";
        }
        // Test programs run side by side: the writer may be another test that ran at the same time.
        if (!left.empty()) ADD_FAILURE() << "the build's DATA folder changed during the test:" << left;
    }

private:
    static std::filesystem::path folder() { return std::filesystem::path(BREVALUNE_BUILD_DIR) / "DATA"; }

    FolderStamp m_before;
};

} // namespace

void guardBuildDataFolder() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DataFolderGuard);
}

} // namespace testsupport
