// Checks of the text sources in data/texts/ that the generator turns into the three text files: the
// line format, the character set, the same texts in every language, the format arguments, and the
// blanks and line breaks that the places showing a text rely on.

#include "foundation/core/files.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int LastNumber = 350;
constexpr char Blank = '@';
constexpr char LineBreak = '\xB5';

// The decoded texts of one source, number -> Windows-1252 bytes, and what was wrong with its lines.
struct Source {
    std::map<int, std::string> texts;
    std::vector<std::string> faults;
};

// Windows-1252 bytes 0x80..0x9F and the characters they stand for; the five holes are left out.
constexpr std::array<std::pair<char32_t, unsigned char>, 27> Cp1252Specials{{
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
}};

std::optional<unsigned char> cp1252Byte(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (const auto& [unicode, byte] : Cp1252Specials)
        if (unicode == c) return byte;
    return std::nullopt;
}

// UTF-8 to Windows-1252; nothing when a sequence is malformed or a character (a control character
// included) has no printable Windows-1252 byte.
std::optional<std::string> toCp1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) return std::nullopt;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : (lead & 0x0F);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800)) return std::nullopt;
        const auto byte = cp1252Byte(c);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

Source readSource(const std::string& language) {
    Source source;
    const std::string path = std::string(BREVALUNE_TEXT_SOURCES) + "/" + language + ".txt";
    const auto contents = core::readFile(path);
    if (!contents) {
        source.faults.push_back("cannot read " + path);
        return source;
    }
    int previous = 0;
    int lineNumber = 0;
    std::string_view rest = *contents;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = language + ".txt line " + std::to_string(lineNumber) + ": ";
        const std::size_t tab = line.find('\t');
        int number = 0;
        bool digits = tab != std::string_view::npos && tab > 0 && tab <= 3;
        for (std::size_t k = 0; digits && k < tab; ++k) {
            digits = line[k] >= '0' && line[k] <= '9';
            number = number * 10 + (line[k] - '0');
        }
        if (!digits || number < 1 || number > LastNumber) {
            source.faults.push_back(where + "not <number 1..350><TAB><text>");
            continue;
        }
        if (number <= previous)
            source.faults.push_back(where + "number " + std::to_string(number) + " out of order");
        previous = number;
        const auto text = toCp1252(line.substr(tab + 1));
        if (!text)
            source.faults.push_back(where + "bad UTF-8, a control character or one outside Windows-1252");
        else
            source.texts[number] = *text;
    }
    return source;
}

const std::array<std::string, 3> Languages{"fr", "en", "es"};

const std::map<std::string, Source>& sources() {
    static const std::map<std::string, Source> all = [] {
        std::map<std::string, Source> read;
        for (const std::string& language : Languages)
            read[language] = readSource(language);
        return read;
    }();
    return all;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(LineBreak, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The argument kinds of a format text, in order ("d", "s", "f" for %d, %s, %.Nf; %% takes none), or
// nothing when a "%" starts something else.
std::optional<std::string> argumentKinds(std::string_view text) {
    std::string kinds;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        const std::string_view spec = text.substr(i + 1, 3);
        if (spec.starts_with('%')) {
            i += 1;
        } else if (spec.starts_with('d') || spec.starts_with('s')) {
            kinds += spec.front();
            i += 1;
        } else if (spec.size() == 3 && spec[0] == '.' && spec[1] >= '0' && spec[1] <= '3' && spec[2] == 'f') {
            kinds += 'f';
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return kinds;
}

TEST(TextSources, EveryLineIsANumberATabAndAWindows1252TextThatFitsOneRecord) {
    for (const auto& [language, source] : sources()) {
        SCOPED_TRACE(language);
        for (const std::string& fault : source.faults)
            ADD_FAILURE() << fault;
        EXPECT_FALSE(source.texts.empty());
        for (const auto& [number, text] : source.texts) {
            SCOPED_TRACE(number);
            // An editor strips real blanks at the ends of a line; a blank that matters is written "@".
            if (!text.empty()) {
                EXPECT_NE(text.front(), ' ');
                EXPECT_NE(text.back(), ' ');
            }
            // Scrambling may double every byte of "<number> <text>"; 127 bytes always fit a record.
            EXPECT_LE(std::to_string(number).size() + 1 + text.size(), 127u);
            // A message box is as wide as its widest line.
            for (std::string_view line : lines(text))
                EXPECT_LE(line.size(), 75u) << line;
        }
    }
}

TEST(TextSources, TheThreeLanguagesHoldEveryTextTheProgramShows) {
    // 84 and 225 are deliberately empty: the match length reads on its own after "match to".
    constexpr std::pair<int, int> used[] = {
        {1, 6},     {8, 14},    {17, 22},   {24, 28},   {32, 44},   {46, 48},   {50, 52},   {58, 58},
        {61, 61},   {66, 66},   {71, 71},   {74, 80},   {83, 83},   {85, 88},   {93, 93},   {100, 118},
        {121, 123}, {126, 129}, {131, 131}, {133, 133}, {135, 135}, {185, 190}, {192, 194}, {196, 198},
        {200, 215}, {224, 224}, {226, 226}, {228, 228}, {243, 251}, {253, 254}, {257, 259}, {264, 264},
        {266, 275}, {278, 284}, {286, 308}, {310, 325},
    };
    std::set<int> expected;
    for (const auto& [first, last] : used)
        for (int n = first; n <= last; ++n)
            expected.insert(n);
    for (const auto& [language, source] : sources()) {
        SCOPED_TRACE(language);
        for (const auto& [number, text] : source.texts) {
            EXPECT_TRUE(expected.contains(number)) << "text " << number << " is not shown anywhere";
            EXPECT_FALSE(text.empty()) << "text " << number << " is empty";
        }
        for (int number : expected)
            EXPECT_TRUE(source.texts.contains(number)) << "text " << number << " is missing";
    }
}

TEST(TextSources, FormatTextsTakeTheirArgumentsInTheCallersOrder) {
    const std::map<int, std::string> formats{
        {187, "dd"},  {188, "d"},   {200, "ds"}, {201, "ds"}, {203, "ss"}, {210, "s"},  {249, "ddd"},
        {250, "ddd"}, {251, "ddd"}, {298, "s"},  {299, "s"},  {300, "dd"}, {301, "dd"}, {302, "dd"},
        {304, "ddd"}, {306, "d"},   {311, "f"},  {312, "sf"}, {321, "dd"},
    };
    for (const auto& [language, source] : sources()) {
        SCOPED_TRACE(language);
        for (const auto& [number, text] : source.texts) {
            SCOPED_TRACE(number);
            const auto found = formats.find(number);
            EXPECT_EQ(argumentKinds(text), found == formats.end() ? "" : found->second) << text;
        }
    }
}

TEST(TextSources, GluedTextsKeepTheirBlanksAndOnlyMessageBoxesBreakLines) {
    const std::set<int> leadingBlank{18, 87, 88, 127, 128, 192, 228, 247, 248};
    const std::set<int> trailingBlank{58, 61, 79, 80, 103, 109, 198, 224, 246, 275};
    const std::set<int> messageBoxes{6,   22,  48,  71,  116, 117, 122, 126, 129, 133, 185, 193, 194, 196,
                                     203, 204, 205, 206, 207, 208, 209, 210, 211, 264, 274, 279, 280, 281,
                                     282, 283, 284, 287, 305, 307, 308, 310, 317, 318, 319, 320, 322};
    const std::string notationMarks = "0123456789 -xX/*()@";
    for (const auto& [language, source] : sources()) {
        SCOPED_TRACE(language);
        const auto& texts = source.texts;
        for (const auto& [number, text] : texts) {
            SCOPED_TRACE(number);
            if (text.empty()) continue;
            EXPECT_EQ(text.front() == Blank, leadingBlank.contains(number)) << text;
            EXPECT_EQ(text.back() == Blank, trailingBlank.contains(number)) << text;
            if (!messageBoxes.contains(number)) {
                EXPECT_EQ(text.find(LineBreak), std::string::npos) << text;
            }
        }
        // The point names of the move notation: one letter per half, told apart when a record is read.
        ASSERT_TRUE(texts.contains(3) && texts.contains(4) && texts.contains(5));
        for (int half : {3, 4}) {
            ASSERT_EQ(texts.at(half).size(), 1u);
            EXPECT_EQ(notationMarks.find(texts.at(half)[0]), std::string::npos);
        }
        EXPECT_NE(texts.at(3), texts.at(4));
        // An unplayed step is one short word among the steps of a move.
        EXPECT_LE(texts.at(5).size(), 6u);
        EXPECT_EQ(texts.at(5).find_first_of(" @-xX/*"), std::string::npos) << texts.at(5);
    }
}

} // namespace
