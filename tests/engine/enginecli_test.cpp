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
    // Without the variable, the path of the running test (Linux's /proc/self/exe) loses its file
    // name and two directories: /b/x/y/test gives /b.
    if (const char* dir = std::getenv("BREVALUNE_BUILD_DIR"))
        buildDir = dir;
    else
        buildDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    const std::string dir = testsupport::makeTempDir("enginecli");
    const std::string inputPath = dir + "input.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(inputPath) << input;
    // The command goes into the shell line as it stands, so it may carry options, as the bearoff
    // test does. Input comes from a file because popen gives a pipe in one direction only.
    const std::string line = buildDir + "/tools/enginecli/enginecli " + command + " < " + inputPath;
    std::string output;
    // If no pipe can be opened, the output stays empty and status keeps the caller's -1. A missing
    // program also gives empty output, since the shell's message goes to standard error; the tests
    // therefore check for empty output first.
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        // fread adds no terminating zero, so the number of bytes read is passed on to append.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        // This is the raw wait status: 0 means a normal exit with code 0, but other values are not
        // exit codes as such.
        status = ::pclose(pipe);
    }
    // Must follow pclose, which waits for the program to finish with its input file.
    testsupport::removeTree(dir);
    return output;
}

// The 26 counts for indexes 0 to 25, the mover's positive. The dice that some commands need are
// appended to this string, with a leading space.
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
    // Bad lines are answered in the output and do not change the exit status.
    EXPECT_EQ(status, 0);
    std::vector<std::string> blocks;
    std::string block;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        // An empty line closes the answer to one input line, so a position without a play still
        // yields a block, an empty one, and the blocks stay in step with the input.
        if (line.empty()) {
            blocks.push_back(block);
            block.clear();
        } else {
            block += line + "\n";
        }
    }
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0], "0 -2 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the rest of the message free.
    EXPECT_EQ(blocks[1].rfind("error: ", 0), 0u) << blocks[1];
    EXPECT_EQ(blocks[2], "error: a die outside 1..6\n");
    EXPECT_EQ(blocks[3].rfind("error: a mover's checker on index 0", 0), 0u) << blocks[3];
    EXPECT_EQ(blocks[4].rfind("error: an opponent's checker on index 25", 0), 0u) << blocks[4];
    EXPECT_EQ(blocks[5].rfind("error: more than 15 checkers", 0), 0u) << blocks[5];
    // The checker on the bar enters at 25 minus the die, here 19 or 20, and the opponent holds
    // both with two checkers.
    EXPECT_EQ(blocks[6], "");
    // The opening 6-5 has seven plays, 24/13 among them.
    EXPECT_EQ(std::count(blocks[7].begin(), blocks[7].end(), '\n'), 7);
    // 24/18/13 takes one checker from 24, leaving 1, and makes the 5 on point 13 a 6.
    EXPECT_NE(blocks[7].find("0 -2 0 0 0 0 5 0 3 0 0 0 -5 6 0 0 0 -3 0 -5 0 0 0 0 1 0\n"), std::string::npos);
}

TEST(EngineCli, EvalPrintsTheValueAndTheGammonCoefficient) {
    int status = -1;
    const std::string output = runEngineCli("eval",
                                            Opening + "\n" +
                                                // a side that has borne off everything has won
                                                "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -3 0 0 0 0 0 0\n"
                                                "0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                                "x\n",
                                            status);
    ASSERT_FALSE(output.empty()) << "enginecli did not run";
    // The opening position is the same from either side, so its value is 0.
    EXPECT_EQ(output, "0 1\n"
                      "error: the mover has no checker left (the game is over)\n"
                      "error: the opponent has no checker left (the game is over)\n"
                      "error: not a list of integers\n");
}

TEST(EngineCli, BearoffPrintsTheTableValues) {
    int status = -1;
    const std::string output = runEngineCli(
        "bearoff", "0 0 0 0 0 1\n1 0 0 0 0 0\n15 0 0 0 0 0\n0 0 0 0 0 0\n8 8 0 0 0 0\n1 2\n", status);
    ASSERT_FALSE(output.empty()) << "enginecli did not run";
    EXPECT_EQ(status, 0);
    // The counts run from the 6-point down to the 1-point, and the values are thousandths of a
    // roll. A checker on the 1-point always needs one roll: 1000. From the 6-point 9 of the 36
    // rolls miss and the second roll then always finishes: 1 + 9/36 = 1.25, printed as 1250.
    EXPECT_EQ(output,
              "1000\n1250\n12266\n0\nerror: more than 15 checkers\nerror: expected 6 integers, got 2\n");
    // With a table path that does not exist the program must fail, not answer from the usual
    // table; this call also overwrites status for the check below.
    EXPECT_NE(runEngineCli("bearoff --endgame /nonexistent", "0 0 0 0 0 1\n", status), "1000\n");
    EXPECT_NE(status, 0);
}

TEST(EngineCli, ChoosePrintsThePlayAndTheResultingPosition) {
    int status = -1;
    const std::string output = runEngineCli("choose",
                                            // only the 6 can be played from 12
                                            "0 -2 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 6 5\n"
                                            // the last checker off with the 6 alone: 6/1/off ends
                                            // where 6/off ended, and the list drops it
                                            "0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 0 0 6 5\n"
                                            // a double plays four steps
                                            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 0 4 1 1\n" +
                                                Opening + "\n",
                                            status);
    ASSERT_FALSE(output.empty()) << "enginecli did not run";
    EXPECT_EQ(status, 0);
    // Unused steps are printed as 0. In the third answer each of the four checkers on 25 enters
    // with a 1, so all four stand on 24.
    EXPECT_EQ(output, "from 12 0 0 0 dice 6 5 after 0 -2 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                      "from 6 0 0 0 dice 6 5 after 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 0 0\n"
                      "from 25 25 25 25 dice 1 1 after 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 4 0\n"
                      "error: expected 28 integers, got 26\n");
}

TEST(EngineCli, CubePrintsBothDecisionsWithTheirEstimates) {
    int status = -1;
    // One checker each on its owner's 6-point: index 19 is the opponent's 25 - 19 = 6. The five
    // numbers added to it are the cube value, its owner, the match length and the two scores.
    const std::string race = "0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 -1 0 0 0 0 0 0";
    const std::string output = runEngineCli("cube",
                                            race + " 1 0 0 0 0\n" +
                                                // the opponent owns the cube
                                                race + " 2 2 0 0 0\n" + race + " 3 0 0 0 0\n" + race +
                                                " 1 0 5 5 0\n" + race + " 1 0 0 1 0\n",
                                            status);
    ASSERT_FALSE(output.empty()) << "enginecli did not run";
    EXPECT_EQ(status, 0);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u);
    // A = 250, B = 1250: x = 0.625, doubled by 1 / 0.85, taken at 0.7 of it.
    double doubling = 0, taking = 0;
    // sscanf returns 2 only if the fixed words match as far as the second number, so this also
    // checks the decisions, yes to doubling and no to taking.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "double yes %lf take no %lf", &doubling, &taking), 2) << lines[0];
    EXPECT_NEAR(doubling, 0.625 / 0.85, 1e-12);
    // The taker sees the same race with the opposite sign: -0.625 x 0.7 = -0.4375.
    EXPECT_NEAR(taking, -0.4375, 1e-12);
    // The dash stands for an estimate that is not made, because the mover may not double while the
    // opponent owns the cube.
    EXPECT_EQ(lines[1].rfind("double no - take no ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "error: a cube value that is not a power of two up to 4096");
    // A score of 5 in a match to 5 would mean that the match is already over.
    EXPECT_EQ(lines[3], "error: a score outside the match");
    EXPECT_EQ(lines[4], "error: scores in a money game (match length 0)");
}
