#pragma once

// Where the board theme puts things: the values of its description file `DATA/<n>.dat`, in board
// coordinates (those of the board paint box), and the reading of that file.
//
// The file is text, one value a line, anything after the value ignored: 4 header lines (the least
// number of screen colours and the least screen width the theme needs, its French and its English
// name), then 55 integers in the order of the variables below. Value 44 is read and replaced by value
// 47 (the button size); value 46 is read and not used. Values per side are indexed by side 1 and 2,
// the cube's by its owner 0 (centred), 1 and 2.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A rectangle kept as its four edges (right = left + width, bottom = top + height).
struct GeometryRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

extern int BoardOffsetX;       // pixels of the board picture hidden at the left of the window
extern int WindowClientWidth;  // client width of the main window in the normal layout
extern int WindowClientHeight; // client height of the main window
extern int CheckerSize;        // checker spacing and point width
extern int CheckerSizeLess1;   // kept beside it: the width of a tray slice
extern int BarX;
extern int RightPointsX;
extern int HalfGap;
extern int BarMidY;
extern int BottomBaseY;
extern int TopBaseY;
extern int PointOffsetX;
extern int MarkerLift;
extern std::array<std::array<std::uint16_t, 3>, 3> DieX; // [side][die]
extern std::array<std::array<std::uint16_t, 3>, 3> DieY;
extern std::array<std::uint16_t, 3> DoubleCountX;
extern std::array<std::uint16_t, 3> DoubleCountY;
extern std::array<std::uint16_t, 3> CupX;
extern std::array<std::uint16_t, 3> CupY;
extern std::array<std::uint16_t, 3> CubeX; // [owner]
extern std::array<std::uint16_t, 3> CubeY;
extern int PipStep;
extern int PipOffsetX;
extern int PipOffsetY;
extern int CubeFaceStep; // distance between the eight cube faces in their bitmap
extern int TrayX;
extern std::array<std::uint16_t, 3> TrayY;
extern int SliceHeight;
extern int SliceSourceY; // y of the two tray slices in the checker bitmap
extern int ButtonLeft;
extern int ButtonSize;
extern int ButtonTop;
extern int ButtonStep;
extern int MirrorWidth;
extern GeometryRect ChatRect;
extern int LabelOffsetY;

inline constexpr int BoardValueCount = 55;

// A description file as read: its header and its 55 values (index 1..55).
struct ThemeDescription {
    int minColours = 0;
    int minScreenWidth = 0;
    std::string nameFrench;
    std::string nameEnglish;
    std::array<int, BoardValueCount + 1> values{};
};

// Reads a description; a reason when it has fewer than 59 lines, a value line that does not begin with
// a number, or a value the board cannot use (a size that is not positive, a 16-bit value out of range,
// a checker too big for the theme's bitmaps).
std::variant<ThemeDescription, std::string> ParseThemeDescription(std::string_view text);
// Reads only the header lines that the theme menu needs; nothing when there are fewer than 4 lines.
std::optional<ThemeDescription> ParseThemeHeader(std::string_view text);

// Puts the values into the variables above.
void ApplyThemeDescription(const ThemeDescription& description);
// The start values, used until a description is read.
void ResetBoardGeometry();
