// Checks of the generated country lists and flags in the build's DATA/: the "CODE name" lines in
// Windows-1252, one code set in the three languages, the names of each language, and a flag icon and a
// small flag for every code, readable by Qt.

#include "foundation/core/codepage.h"
#include "foundation/core/files.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string DataDir = std::string(BREVALUNE_BUILD_DIR) + "/DATA/";
constexpr std::array<const char*, 3> Extensions = {"FR", "US", "SP"};

// One country list: code -> name, in file order, and what was wrong with its lines.
struct CountryList {
    std::vector<std::string> codes;
    std::map<std::string, std::string> names;
    std::vector<std::string> faults;
};

bool isCode(const std::string& code) {
    if (code.empty() || code.size() > 7) return false;
    for (const char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

CountryList readList(const char* extension) {
    CountryList list;
    const auto text = core::readFile(DataDir + "PAYS." + extension);
    if (!text) {
        list.faults.push_back("missing");
        return list;
    }
    std::size_t start = 0;
    while (start < text->size()) {
        const std::size_t end = text->find("\r\n", start);
        if (end == std::string::npos) {
            list.faults.push_back("last line without CR LF");
            break;
        }
        const std::string line = text->substr(start, end - start);
        start = end + 2;
        const std::size_t blank = line.find(' ');
        const std::string code = line.substr(0, blank);
        const std::string name = blank == std::string::npos ? "" : line.substr(blank + 1);
        // A "(" would be taken for another country's flag code and drop the line from the ranking box;
        // "|" separates name and code in the boxes; '?' marks a character the code page lacked.
        const bool nameValid = !name.empty() && name.front() != ' ' && name.back() != ' ' &&
                               name.find_first_of("()|?\r\n\t") == std::string::npos;
        bool bytesValid = true;
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            bytesValid &=
                byte >= 0x20 && byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
        }
        if (!isCode(code) || !nameValid || !bytesValid) list.faults.push_back(line);
        if (list.names.count(code)) list.faults.push_back("twice: " + code);
        list.codes.push_back(code);
        list.names[code] = name;
    }
    return list;
}

TEST(CountryLists, AreCodeNameLinesWithOneCodeSetInTheThreeLanguages) {
    std::vector<CountryList> lists;
    for (const char* extension : Extensions) {
        lists.push_back(readList(extension));
        EXPECT_TRUE(lists.back().faults.empty())
            << "PAYS." << extension << ": " << lists.back().faults.front();
    }
    ASSERT_GE(lists[0].codes.size(), 200u);
    for (const CountryList& list : lists)
        EXPECT_EQ(list.codes, lists[0].codes);
}

TEST(CountryLists, NameEachCountryInItsLanguage) {
    struct Case {
        const char* code;
        std::array<const char*, 3> names; // French, English, Spanish, as UTF-8
    };
    const Case cases[] = {
        {"FR", {"France", "France", "Francia"}},
        {"DE", {"Allemagne", "Germany", "Alemania"}},
        {"ES", {"Espagne", "Spain", "España"}},
        {"US", {"États-Unis", "United States", "Estados Unidos"}},
        {"CI", {"Côte d'Ivoire", "Côte d'Ivoire", "Costa de Marfíl"}},
        {"BO", {"Bolivie", "Bolivia", "Bolivia"}},         // the short common name, not the official one
        {"VA", {"Saint-Siège", "Holy See", "Santa Sede"}}, // the parenthesised addition left out
    };
    std::array<CountryList, 3> lists = {readList("FR"), readList("US"), readList("SP")};
    for (const Case& c : cases)
        for (std::size_t language = 0; language < lists.size(); ++language)
            EXPECT_EQ(lists[language].names[c.code], core::cp1252FromUtf8(c.names[language]).value_or("?"))
                << c.code << " in PAYS." << Extensions[language];
}

TEST(Flags, EveryCodeHasAnIconAndASmallFlagThatQtReads) {
    const CountryList list = readList("US");
    ASSERT_FALSE(list.codes.empty());
    for (const std::string& code : list.codes) {
        QImageReader icon(QString::fromStdString(DataDir + code + ".ICO"), "ico");
        EXPECT_EQ(icon.size(), QSize(32, 32)) << code << ".ICO: " << icon.errorString().toStdString();
        const QImage small(QString::fromStdString(DataDir + "FLAGS/" + code + ".PNG"));
        // One size for every flag, whatever the picture's own, so rows and boxes line up.
        EXPECT_EQ(small.size(), QSize(16, 11)) << "FLAGS/" << code << ".PNG";
    }
}

TEST(Flags, IconShowsTheFlagCentredOnATransparentSquare) {
    const QImage icon =
        QImage(QString::fromStdString(DataDir + "FR.ICO")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    // The tricolour doubled to 32 x 22 lies on rows 5 to 26: blue, white and red from left to right.
    EXPECT_EQ(qAlpha(icon.pixel(16, 2)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(16, 29)), 0);
    const QRgb blue = icon.pixel(6, 16), white = icon.pixel(16, 16), red = icon.pixel(26, 16);
    EXPECT_EQ(qAlpha(white), 255);
    EXPECT_GT(qBlue(blue), qRed(blue) + 40);
    EXPECT_GT(qRed(red), qBlue(red) + 40);
    EXPECT_GT(qGray(white), 200);
}

TEST(Flags, ACountryWithoutAPictureOfItsOwnShowsTheFlagItFlies) {
    // Saint-Barthélemy's official flag is the French one.
    const QImage own(QString::fromStdString(DataDir + "FLAGS/BL.PNG"));
    const QImage lent(QString::fromStdString(DataDir + "FLAGS/FR.PNG"));
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.convertToFormat(QImage::Format_RGB32), lent.convertToFormat(QImage::Format_RGB32));
}

} // namespace
