#include "tools/themegen/themes.h"

#include <sstream>

namespace themegen {

namespace {

// Theme 1, for screens wider than 640: the board on the left, the in-game chat and the painted
// buttons on the right, room for a banner below the board.
//
// The vertical values follow from the bar: bar checkers stack CheckerSize + 10 apart from the middle,
// so five of them reach BarMidY - 185 upward and BarMidY + 200 downward (CheckerSize 30). The board's
// inner height is chosen so that they fit with a small margin, and BarMidY so that the click areas of
// the top and the bottom points (each BarMidY - CheckerSize high) meet exactly. Point numbers sit in
// the frame, inside the two bands that are repainted when the numbering follows the side to play.
ThemeSpec makeTheme1() {
    ThemeSpec t;
    t.number = 1;
    t.minColours = 256;
    t.minScreenWidth = 800;
    t.nameFrench = "Noyer et feutre vert";
    t.nameEnglish = "Walnut and green baize";

    t.BoardOffsetX = 44;
    t.WindowClientWidth = 790;
    t.WindowClientHeight = 524;
    t.CheckerSize = 30;
    t.BarX = 318;
    t.RightPointsX = 516;
    t.HalfGap = 230;
    t.BarMidY = 233;
    t.BottomBaseY = 444;
    t.TopBaseY = 38;
    t.PointOffsetX = 0;
    t.MarkerLift = 15;
    t.DieX[1] = {0, 376, 454};
    t.DieX[2] = {0, 146, 224};
    t.DieY[1] = {0, 204, 204};
    t.DieY[2] = {0, 204, 204};
    t.DoubleCountX = {0, 444, 214};
    t.DoubleCountY = {0, 233, 233};
    t.CupX = {0, 391, 161};
    t.CupY = {0, 182, 182};
    t.CubeX = {71, 71, 71};
    t.CubeY = {220, 408, 48};
    t.PipStep = 16;
    t.PipOffsetX = 7;
    t.PipOffsetY = 7;
    t.CubeFaceStep = 30;
    t.TrayX = 539;
    t.TrayY = {0, 292, 191};
    t.SliceHeight = 10;
    t.SliceSourceY = 460;
    t.ButtonLeft = 750;
    t.ButtonSize = 32;
    t.ButtonTop = 30;
    t.ButtonStep = 41;
    t.MirrorWidth = 636;
    t.ChatLeft = 594;
    t.ChatTop = 22;
    t.ChatWidth = 192;
    t.ChatHeight = 436;
    t.LabelOffsetY = 8;

    t.frameLeft = 50;
    t.frameTop = 18;
    t.frameRight = 588;
    t.frameBottom = 466;
    t.cubeWellLeft = 64;
    t.cubeWellRight = 104;
    t.trayLeft = 534;
    t.trayRight = 574;
    t.pointLength = 162;
    return t;
}

// Theme 2, for a 640 x 480 screen: the window is 640 wide and, with its caption and menu, 480 high.
// Smaller checkers (28) make the board 366 pixels high inside; the same rules as theme 1 place the
// bar and the halves. The bottom point numbers lie in the frame just below the points: the band that
// theme 1 uses for them is below this window's client area.
ThemeSpec makeTheme2() {
    ThemeSpec t;
    t.number = 2;
    t.minColours = 256;
    t.minScreenWidth = 640;
    t.nameFrench = "Noyer, petit écran";
    t.nameEnglish = "Walnut, small screen";

    t.BoardOffsetX = 36;
    t.WindowClientWidth = 634;
    t.WindowClientHeight = 434;
    t.CheckerSize = 28;
    t.BarX = 286;
    t.RightPointsX = 470;
    t.HalfGap = 212;
    t.BarMidY = 211;
    t.BottomBaseY = 401;
    t.TopBaseY = 35;
    t.PointOffsetX = 0;
    t.MarkerLift = 14;
    t.DieX[1] = {0, 334, 412};
    t.DieX[2] = {0, 122, 200};
    t.DieY[1] = {0, 182, 182};
    t.DieY[2] = {0, 182, 182};
    t.DoubleCountX = {0, 402, 190};
    t.DoubleCountY = {0, 211, 211};
    t.CupX = {0, 349, 137};
    t.CupY = {0, 158, 158};
    t.CubeX = {57, 57, 57};
    t.CubeY = {198, 365, 45};
    t.PipStep = 16;
    t.PipOffsetX = 7;
    t.PipOffsetY = 7;
    t.CubeFaceStep = 30;
    t.TrayX = 488;
    t.TrayY = {0, 251, 186};
    t.SliceHeight = 10;
    t.SliceSourceY = 430;
    t.ButtonLeft = 598;
    t.ButtonSize = 32;
    t.ButtonTop = 18;
    t.ButtonStep = 41;
    t.MirrorWidth = 572;
    t.ChatLeft = 536;
    t.ChatTop = 20;
    t.ChatWidth = 92;
    t.ChatHeight = 415;
    t.LabelOffsetY = 6;

    t.frameLeft = 40;
    t.frameTop = 18;
    t.frameRight = 532;
    t.frameBottom = 423;
    t.cubeWellLeft = 52;
    t.cubeWellRight = 88;
    t.trayLeft = 484;
    t.trayRight = 520;
    t.pointLength = 144;
    return t;
}

// UTF-8 to the single-byte character set of the program's files (the names use Latin-1 letters only).
std::string toSingleByte(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
        } else {
            out += '?';
        }
    }
    return out;
}

} // namespace

const ThemeSpec& theme(int number) {
    static const ThemeSpec first = makeTheme1();
    static const ThemeSpec second = makeTheme2();
    return number == 2 ? second : first;
}

std::string descriptionText(const ThemeSpec& t) {
    std::ostringstream out;
    const auto line = [&out](int value, const char* name) { out << value << "  " << name << "\r\n"; };
    out << t.minColours << "\r\n" << t.minScreenWidth << "\r\n";
    out << toSingleByte(t.nameFrench) << "\r\n" << toSingleByte(t.nameEnglish) << "\r\n";
    line(t.BoardOffsetX, "BoardOffsetX");
    line(t.WindowClientWidth, "WindowClientWidth");
    line(t.WindowClientHeight, "WindowClientHeight");
    line(t.CheckerSize, "CheckerSize");
    line(t.BarX, "BarX");
    line(t.RightPointsX, "RightPointsX");
    line(t.HalfGap, "HalfGap");
    line(t.BarMidY, "BarMidY");
    line(t.BottomBaseY, "BottomBaseY");
    line(t.TopBaseY, "TopBaseY");
    line(t.PointOffsetX, "PointOffsetX");
    line(t.MarkerLift, "MarkerLift");
    line(t.DieX[1][1], "DieX side 1 die 1");
    line(t.DieX[1][2], "DieX side 1 die 2");
    line(t.DieX[2][1], "DieX side 2 die 1");
    line(t.DieX[2][2], "DieX side 2 die 2");
    line(t.DieY[1][1], "DieY side 1 die 1");
    line(t.DieY[1][2], "DieY side 1 die 2");
    line(t.DieY[2][1], "DieY side 2 die 1");
    line(t.DieY[2][2], "DieY side 2 die 2");
    line(t.DoubleCountX[1], "DoubleCountX side 1");
    line(t.DoubleCountX[2], "DoubleCountX side 2");
    line(t.DoubleCountY[1], "DoubleCountY side 1");
    line(t.DoubleCountY[2], "DoubleCountY side 2");
    line(t.CupX[1], "CupX side 1");
    line(t.CupX[2], "CupX side 2");
    line(t.CupY[1], "CupY side 1");
    line(t.CupY[2], "CupY side 2");
    line(t.CubeX[0], "CubeX centred");
    line(t.CubeX[1], "CubeX owner 1");
    line(t.CubeX[2], "CubeX owner 2");
    line(t.CubeY[0], "CubeY centred");
    line(t.CubeY[1], "CubeY owner 1");
    line(t.CubeY[2], "CubeY owner 2");
    line(t.PipStep, "PipStep");
    line(t.PipOffsetX, "PipOffsetX");
    line(t.PipOffsetY, "PipOffsetY");
    line(t.CubeFaceStep, "CubeFaceStep");
    line(t.TrayX, "TrayX");
    line(t.TrayY[1], "TrayY side 1");
    line(t.TrayY[2], "TrayY side 2");
    line(t.SliceHeight, "SliceHeight");
    line(t.SliceSourceY, "SliceSourceY");
    line(t.ButtonSize, "(button size, replaced by the one below)");
    line(t.ButtonLeft, "ButtonLeft");
    line(0, "(not used)");
    line(t.ButtonSize, "ButtonSize");
    line(t.ButtonTop, "ButtonTop");
    line(t.ButtonStep, "ButtonStep");
    line(t.MirrorWidth, "MirrorWidth");
    line(t.ChatLeft, "ChatRect left");
    line(t.ChatTop, "ChatRect top");
    line(t.ChatWidth, "ChatRect width");
    line(t.ChatHeight, "ChatRect height");
    line(t.LabelOffsetY, "LabelOffsetY");
    return out.str();
}

} // namespace themegen
