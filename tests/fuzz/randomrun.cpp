// The fuzz targets without libFuzzer: a bounded run of random inputs, made by mutating the seed files
// named on the command line (and, as libFuzzer does, the entries of a dictionary) or from nothing.
// It runs in the ordinary sanitizer build of the tests, so every target is exercised in CI.
//
//   <target> [-runs=N] [-max_total_time=SECONDS] [-seed=N] [-dict=FILE] [SEED_FILE ...]
//
// The run is reproducible from its seed; an input that fails can be written out with -keep=FILE
// before each call and run alone by naming it with -only=FILE.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so a target may leave it out: its address is then null, which main tests before the call.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(2);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The entries of a dictionary in libFuzzer's format: one quoted string a line, optionally after a name
// and "="; "\\", "\"" and "\xNN" escapes; "#" starts a comment line.
std::vector<std::string> readDictionary(const std::string& path) {
    std::vector<std::string> entries;
    std::istringstream lines(readWhole(path));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('"');
        // Searching from the end finds the closing quote even when the entry holds escaped quotes.
        const std::size_t close = line.rfind('"');
        // A line with a single quote gives open == close and is skipped like one with none.
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        std::string entry;
        for (std::size_t i = open + 1; i < close; ++i) {
            // A backslash directly before the closing quote has nothing to escape and is kept as
            // it is.
            if (line[i] != '\\' || i + 1 >= close) {
                entry += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < close && hexDigit(line[i + 2]) >= 0 &&
                       hexDigit(line[i + 3]) >= 0) {
                // \x4A becomes 4 * 16 + 10 = 74, the letter J. Adding 3 here and 1 in the loop
                // steps over all four characters.
                entry += static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
                i += 3;
            } else {
                // Drops the backslash and keeps the next character; a malformed \xZZ thus comes
                // out as xZZ.
                entry += line[++i];
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

// One generator serves every choice, including main's pick of a seed file. An added, dropped or
// reordered draw therefore changes all later inputs of a given seed.
class Mutator {
public:
    Mutator(std::uint32_t seed, std::vector<std::string> dictionary)
        : m_random(seed), m_dictionary(std::move(dictionary)) {}

    std::string mutate(std::string input) {
        const int steps = 1 + static_cast<int>(below(8));
        for (int i = 0; i < steps; ++i)
            mutateOnce(input);
        return input;
    }

    // A number from 0 to n - 1; an empty range gives 0 instead of a division by zero.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }

private:
    void mutateOnce(std::string& input) {
        // The + 1 lets the position equal the size, so inserts can also append and an empty input
        // still has a valid position.
        const std::size_t at = below(input.size() + 1);
        switch (below(8)) {
        case 0:
            if (!input.empty()) input[below(input.size())] ^= static_cast<char>(1u << below(8));
            break;
        case 1:
            if (!input.empty()) input[below(input.size())] = static_cast<char>(m_random());
            break;
        case 2:
            input.insert(at, randomBytes(1 + below(16)));
            break;
        case 3:
            // Removes at most an eighth of the input plus one byte: 1 to 11 bytes of 80. erase
            // stops at the end by itself.
            input.erase(at, 1 + below(input.size() / 8 + 1));
            break;
        case 4:
            if (!input.empty()) {
                const std::size_t from = below(input.size());
                // substr makes a copy first, so the input can be inserted into itself, and it
                // shortens a piece that would run past the end.
                input.insert(at, input.substr(from, 1 + below(64)));
            }
            break;
        case 5:
            input.resize(below(input.size() + 1));
            break;
        // Takes the draws 6 and 7, so a dictionary entry comes up twice as often as any other
        // single change.
        default:
            if (!m_dictionary.empty())
                input.insert(at, m_dictionary[below(m_dictionary.size())]);
            else
                input.insert(at, randomBytes(1 + below(4)));
        }
    }

    std::string randomBytes(std::size_t n) {
        std::string bytes(n, '\0');
        for (char& b : bytes)
            b = static_cast<char>(m_random());
        return bytes;
    }

    std::mt19937 m_random;
    std::vector<std::string> m_dictionary;
};

bool option(std::string_view argument, std::string_view name, std::string& value) {
    if (argument.substr(0, name.size()) != name) return false;
    value = std::string(argument.substr(name.size()));
    return true;
}

int runOne(const std::string& input, const std::string& keep) {
    // The temporary stream closes at the end of this statement, so the input has been handed to
    // the file before the target gets a chance to crash on it.
    if (!keep.empty()) std::ofstream(keep, std::ios::binary | std::ios::trunc) << input;
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long runs = 1000;
    double seconds = 10;
    std::uint32_t seed = 20261219;
    std::vector<std::string> dictionary;
    std::vector<std::string> seeds;
    std::string keep;
    // Arguments take effect in order. -only= returns at once, so whatever follows it is not read.
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (option(argv[i], "-runs=", value))
            runs = std::stol(value);
        else if (option(argv[i], "-max_total_time=", value))
            seconds = std::stod(value);
        else if (option(argv[i], "-seed=", value))
            seed = static_cast<std::uint32_t>(std::stoul(value));
        else if (option(argv[i], "-dict=", value))
            dictionary = readDictionary(value);
        else if (option(argv[i], "-keep=", value))
            keep = value;
        else if (option(argv[i], "-only=", value))
            return runOne(readWhole(value), {});
        else
            seeds.push_back(readWhole(argv[i]));
    }

    // Seed files run unchanged first and count neither toward the runs nor toward the time limit.
    for (const std::string& input : seeds)
        runOne(input, keep);
    Mutator mutator(seed, std::move(dictionary));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    // The clock is read only between inputs, so a slow one can overrun the limit. With the same
    // seed and files, the time limit changes how many inputs run, not which ones come first.
    for (; done < runs && std::chrono::steady_clock::now() < end; ++done) {
        const std::string base = seeds.empty() ? std::string() : seeds[mutator.below(seeds.size())];
        runOne(mutator.mutate(base), keep);
    }
    // Reached only when no input ended the process; the targets' return values are not looked at.
    std::printf("%ld random inputs (seed %u), %zu seed files: no fault\n", done, seed, seeds.size());
    return 0;
}
