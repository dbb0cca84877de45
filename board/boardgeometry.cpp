/*
 * Turns the text of a board theme into the layout variables that the board drawing reads. The text
 * is split into lines, the header comes from the first four, and the numbers after it are checked
 * one by one against their ranges; the result is a ThemeDescription or the reason for refusing it.
 * Parsing changes none of the variables, so a refused theme leaves the present layout standing.
 * ApplyThemeDescription then copies a description into the variables without checks of its own.
 */
#include "board/boardgeometry.h"

#include <charconv>
#include <vector>

int BoardOffsetX;
int WindowClientWidth;
int WindowClientHeight = 480;
int CheckerSize;
int CheckerSizeLess1;
int BarX;
int RightPointsX;
int HalfGap;
int BarMidY;
int BottomBaseY;
int TopBaseY;
int PointOffsetX;
int MarkerLift;
std::array<std::array<std::uint16_t, 3>, 3> DieX;
std::array<std::array<std::uint16_t, 3>, 3> DieY;
std::array<std::uint16_t, 3> DoubleCountX;
std::array<std::uint16_t, 3> DoubleCountY;
std::array<std::uint16_t, 3> CupX;
std::array<std::uint16_t, 3> CupY;
std::array<std::uint16_t, 3> CubeX;
std::array<std::uint16_t, 3> CubeY;
int PipStep;
int PipOffsetX;
int PipOffsetY;
int CubeFaceStep;
int TrayX;
std::array<std::uint16_t, 3> TrayY;
int SliceHeight;
int SliceSourceY;
int ButtonLeft;
int ButtonSize;
int ButtonTop = 65;
int ButtonStep = 41;
int MirrorWidth = 641;
GeometryRect ChatRect;
int LabelOffsetY;

namespace {

constexpr int HeaderLines = 4;

// Values outside these bounds make no board: the coordinates are kept far from any overflow in the
// arithmetic of the board view, and the sizes positive.
constexpr int CoordinateLimit = 100000;

struct Bounds {
    int low, high;
};

// The allowed range of each value (index 1..55).
constexpr Bounds boundsOf(int value) {
    constexpr int Word = 0xFFFF;
    // These end in 16-bit variables; the bound keeps the casts in ApplyThemeDescription from
    // wrapping, where 65536 would become 0.
    if (value >= 13 && value <= 34) return {0, Word}; // dice, double counts, cups and cubes: 16-bit
    if (value == 40 || value == 41) return {0, Word}; // TrayY
    switch (value) {
    case 1:
        return {0, 4000};
    case 2:
    case 3:
        return {1, 4000};
    case 4:
        return {3, 37}; // the two checker columns of the checker bitmap are 37 pixels apart
    case 35:
    case 38:
        return {1, 1000};
    case 42:
        return {3, 1000}; // a slice is SliceHeight - 2 high
    case 47:
        return {1, 200};
    default:
        return {-CoordinateLimit, CoordinateLimit};
    }
}

// The views point into the text passed in, so that text must outlive them. A line break at the
// very end adds no empty last line: "a", CR LF, "b", LF gives two lines.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The number at the start of a line (blanks before it allowed); anything after it is ignored.
std::optional<int> leadingNumber(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    // std::from_chars takes a minus sign but no plus sign, so the plus is dropped first.
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // Fails for a line without leading digits and for a number too large for int; "12 px" gives
    // 12.
    if (error != std::errc() || end == line.data()) return std::nullopt;
    return value;
}

// Needs at least four lines, which both callers check first. A header number that cannot be read
// counts as 0 and does not refuse the theme. The names are copied, as the views last no longer
// than the text.
void readHeader(const std::vector<std::string_view>& lines, ThemeDescription& description) {
    description.minColours = leadingNumber(lines[0]).value_or(0);
    description.minScreenWidth = leadingNumber(lines[1]).value_or(0);
    description.nameFrench = std::string(lines[2]);
    description.nameEnglish = std::string(lines[3]);
}

} // namespace

std::optional<ThemeDescription> ParseThemeHeader(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.size() < HeaderLines) return std::nullopt;
    ThemeDescription description;
    readHeader(lines, description);
    return description;
}

std::variant<ThemeDescription, std::string> ParseThemeDescription(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.size() < HeaderLines + BoardValueCount)
        return "the description has " + std::to_string(lines.size()) + " lines, not " +
               std::to_string(HeaderLines + BoardValueCount);
    ThemeDescription description;
    readHeader(lines, description);
    for (int value = 1; value <= BoardValueCount; ++value) {
        // Value 1 is at index 4, the fifth line, and value 55 at index 58; the messages add 1
        // because they count lines from 1.
        const std::size_t line = HeaderLines + static_cast<std::size_t>(value) - 1;
        const std::optional<int> number = leadingNumber(lines[line]);
        if (!number) return "line " + std::to_string(line + 1) + " does not hold a number";
        const Bounds bounds = boundsOf(value);
        if (*number < bounds.low || *number > bounds.high)
            return "value " + std::to_string(value) + " (line " + std::to_string(line + 1) +
                   ") is out of range";
        description.values[static_cast<std::size_t>(value)] = *number;
    }
    return description;
}

void ApplyThemeDescription(const ThemeDescription& description) {
    const auto v = [&description](int index) { return description.values[static_cast<std::size_t>(index)]; };
    const auto word = [&v](int index) { return static_cast<std::uint16_t>(v(index)); };
    BoardOffsetX = v(1);
    WindowClientWidth = v(2);
    WindowClientHeight = v(3);
    CheckerSize = v(4);
    CheckerSizeLess1 = CheckerSize - 1;
    BarX = v(5);
    RightPointsX = v(6);
    HalfGap = v(7);
    BarMidY = v(8);
    BottomBaseY = v(9);
    TopBaseY = v(10);
    PointOffsetX = v(11);
    MarkerLift = v(12);
    // Index 0 of the arrays per side is a filler, since sides count from 1; CubeX and CubeY use it
    // for the centred cube.
    DieX[1] = {0, word(13), word(14)};
    DieX[2] = {0, word(15), word(16)};
    DieY[1] = {0, word(17), word(18)};
    DieY[2] = {0, word(19), word(20)};
    DoubleCountX = {0, word(21), word(22)};
    DoubleCountY = {0, word(23), word(24)};
    CupX = {0, word(25), word(26)};
    CupY = {0, word(27), word(28)};
    CubeX = {word(29), word(30), word(31)};
    CubeY = {word(32), word(33), word(34)};
    PipStep = v(35);
    PipOffsetX = v(36);
    PipOffsetY = v(37);
    CubeFaceStep = v(38);
    TrayX = v(39);
    TrayY = {0, word(40), word(41)};
    SliceHeight = v(42);
    SliceSourceY = v(43);
    // Value 44 once gave the button size; value 47 always replaced it, and value 46 is not used.
    ButtonLeft = v(45);
    ButtonSize = v(47);
    ButtonTop = v(48);
    ButtonStep = v(49);
    MirrorWidth = v(50);
    // Values 53 and 54 are a width and a height: 10, 20, 100, 50 gives the edges 10, 20, 110, 70.
    ChatRect = {v(51), v(52), v(51) + v(53), v(52) + v(54)};
    LabelOffsetY = v(55);
}

void ResetBoardGeometry() {
    // An empty description sets the values to 0, so the four start values that are not 0 must
    // follow it. CheckerSizeLess1 ends at -1, being derived from a CheckerSize of 0.
    ApplyThemeDescription(ThemeDescription{});
    ButtonTop = 65;
    ButtonStep = 41;
    WindowClientHeight = 480;
    MirrorWidth = 641;
}
