#pragma once

// Colours as the program stores and passes them: a 32-bit value with red in the low byte, green in the
// second and blue in the third (so the settings file keeps them as written). A negative value names a
// system colour; a value with 02 in its high byte is the palette-relative form of the colour in its
// low three bytes. The system colours come from one fixed classic palette, so the rows and labels the
// windows paint in fixed colours stay readable whatever the desktop's theme.

#include <QColor>

#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: the high bit set, the platform's colour index in the low byte.
constexpr TColor systemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
inline constexpr TColor clWindow = systemColor(5);
inline constexpr TColor clWindowText = systemColor(8);
inline constexpr TColor clHighlight = systemColor(13);
inline constexpr TColor clHighlightText = systemColor(14);
inline constexpr TColor clBtnFace = systemColor(15);
inline constexpr TColor clBtnShadow = systemColor(16);
inline constexpr TColor clGrayText = systemColor(17);
inline constexpr TColor clBtnText = systemColor(18);
inline constexpr TColor clBtnHighlight = systemColor(20);

// The value with 02 in the high byte: a palette-relative colour.
inline constexpr TColor PaletteRelativeFlag = 0x02000000;

// A system colour as its plain value; other colours as they are.
TColor ColorToRGB(TColor color);

namespace platform {

// The colour to draw; a palette-relative colour draws as its plain value.
QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);

// The fixed classic palette of the system colours, for the application's widgets.
void applyClassicPalette();

} // namespace platform
