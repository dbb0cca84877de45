#pragma once

// The two standard board themes: every value of their description files, and what the artwork needs
// to know about where things sit. All coordinates are board coordinates (those of the board paint
// box) unless a name says otherwise.

#include <array>
#include <string>

namespace themegen {

struct ThemeSpec {
    int number = 0;
    int minColours = 256;
    int minScreenWidth = 640;
    std::string nameFrench; // UTF-8; written in the single-byte character set
    std::string nameEnglish;

    // The 55 values, named as the board reads them.
    int BoardOffsetX = 0;
    int WindowClientWidth = 0;
    int WindowClientHeight = 0;
    int CheckerSize = 0;
    int BarX = 0;
    int RightPointsX = 0;
    int HalfGap = 0;
    int BarMidY = 0;
    int BottomBaseY = 0;
    int TopBaseY = 0;
    int PointOffsetX = 0;
    int MarkerLift = 0;
    std::array<std::array<int, 3>, 3> DieX{}; // [side][die]
    std::array<std::array<int, 3>, 3> DieY{};
    std::array<int, 3> DoubleCountX{};
    std::array<int, 3> DoubleCountY{};
    std::array<int, 3> CupX{};
    std::array<int, 3> CupY{};
    std::array<int, 3> CubeX{}; // [owner 0, 1, 2]
    std::array<int, 3> CubeY{};
    int PipStep = 0;
    int PipOffsetX = 0;
    int PipOffsetY = 0;
    int CubeFaceStep = 0;
    int TrayX = 0;
    std::array<int, 3> TrayY{};
    int SliceHeight = 0;
    int SliceSourceY = 0;
    int ButtonLeft = 0;
    int ButtonSize = 0;
    int ButtonTop = 0;
    int ButtonStep = 0;
    int MirrorWidth = 0;
    int ChatLeft = 0, ChatTop = 0, ChatWidth = 0, ChatHeight = 0;
    int LabelOffsetY = 0;

    // Where the artwork goes (board coordinates).
    int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0; // outer edge of the wooden frame
    int cubeWellLeft = 0, cubeWellRight = 0;                          // the column where the cube waits
    int trayLeft = 0, trayRight = 0;                                  // the column of the borne-off trays
    int pointLength = 0;                                              // from the base to the tip

    // The left edge of the six point columns of the right half, of the left half, and the bar.
    int rightHalfLeft() const { return RightPointsX - 5 * CheckerSize - 22; }
    int rightHalfRight() const { return rightHalfLeft() + 6 * CheckerSize; }
    int leftHalfLeft() const { return rightHalfLeft() - HalfGap; }
    int leftHalfRight() const { return rightHalfRight() - HalfGap; }
    int pictureWidth() const { return BoardOffsetX + 800; }
};

const ThemeSpec& theme(int number);

// The description file's text: 4 header lines, then the 55 values, one a line with its name after it.
std::string descriptionText(const ThemeSpec& spec);

} // namespace themegen
