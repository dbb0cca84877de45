// The command-line driver as a whole: one process for a file of position lines, bad lines answered
// with a reason and skipped.

#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs enginecli with `input` on its standard input; the output, or nothing when it cannot be run.
std::string runEngineCli(const std::string& command, const std::string& input, int& status) {
    // CTest names the build tree; run by hand, the test finds it from its own place in it.
    std::string buildDir;
    if (const char* dir = std::getenv("BREVALUNE_BUILD_DIR"))
        buildDir = dir;
    else
        buildDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    const std::string dir = testsupport::makeTempDir("enginecli");
    const std::string inputPath = dir + "input.txt";
    std::ofstream(inputPath) << input;
    const std::string line = buildDir + "/tools/enginecli/enginecli " + command + " < " + inputPath;
    std::string output;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        status = ::pclose(pipe);
    }
    testsupport::removeTree(dir);
    return output;
}

const std::string Opening = "0 -2 0 0 0 0 5 0 3 0 0 0 -5 5 0 0 0 -3 0 -5 0 0 0 0 2 0";

} // namespace

TEST(EngineCli, PlaysOfEachLineThenAnEmptyLineAndErrorsInBetween) {
    int status = -1;
    const std::string output =
        runEngineCli("plays",
                     // the lone checker on 12 can only play the 6
                     "0 -2 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 6 5\n"
                     "1 2 3\n"
                     "0 -2 0 0 0 0 5 0 3 0 0 0 -5 5 0 0 0 -3 0 -5 0 0 0 0 2 0 7 1\n"
                     "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2\n"
                     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 1 2\n"
                     "0 16 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2\n"
                     // a closed board: no play at all
                     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -2 -2 -2 -2 -2 -2 1 6 5\n" +
                         Opening + " 6 5\n",
                     status);
    ASSERT_FALSE(output.empty()) << "enginecli did not run";
    EXPECT_EQ(status, 0);
    std::vector<std::string> blocks;
    std::string block;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (line.empty()) {
            blocks.push_back(block);
            block.clear();
        } else {
            block += line + "\n";
        }
    }
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0], "0 -2 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(blocks[1].rfind("error: ", 0), 0u) << blocks[1];
    EXPECT_EQ(blocks[2], "error: a die outside 1..6\n");
    EXPECT_EQ(blocks[3].rfind("error: a mover's checker on index 0", 0), 0u) << blocks[3];
    EXPECT_EQ(blocks[4].rfind("error: an opponent's checker on index 25", 0), 0u) << blocks[4];
    EXPECT_EQ(blocks[5].rfind("error: more than 15 checkers", 0), 0u) << blocks[5];
    EXPECT_EQ(blocks[6], "");
    // The opening 6-5 has seven plays, 24/13 among them.
    EXPECT_EQ(std::count(blocks[7].begin(), blocks[7].end(), '\n'), 7);
    EXPECT_NE(blocks[7].find("0 -2 0 0 0 0 5 0 3 0 0 0 -5 6 0 0 0 -3 0 -5 0 0 0 0 1 0\n"), std::string::npos);
}

TEST(EngineCli, EvalPrintsTheValueAndTheGammonCoefficient) {
    int status = -1;
    const std::string output = runEngineCli("eval",
                                            Opening + "\n" +
                                                // the mover has borne off everything: a single win
                                                "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -3 0 0 0 0 0 0\n"
                                                "x\n",
                                            status);
    ASSERT_FALSE(output.empty()) << "enginecli did not run";
    EXPECT_EQ(output, "0 1\n1 1\nerror: not a list of integers\n");
}
