#include "platform/tcolor.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <array>

namespace {

// The classic desktop's system colours by index (0 .. 24), as plain values.
constexpr std::array<TColor, 25> ClassicSystemColors = {
    0xC8C8C8, // 0 scroll bar
    0x808000, // 1 background (desktop)
    0x800000, // 2 active caption
    0x808080, // 3 inactive caption
    0xC0C0C0, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC0C0C0, // 10 active border
    0xC0C0C0, // 11 inactive border
    0x808080, // 12 application work space
    0x800000, // 13 highlight (navy)
    0xFFFFFF, // 14 highlight text
    0xC0C0C0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC0C0C0, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x000000, // 21 3D dark shadow
    0xDFDFDF, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
};

} // namespace

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(color) & 0xFF);
    return index < ClassicSystemColors.size() ? ClassicSystemColors[index] : clBlack;
}

namespace platform {

QColor toQColor(TColor color) {
    // The low three bytes; a palette-relative colour draws as its plain value.
    const auto value = static_cast<std::uint32_t>(ColorToRGB(color)) & 0xFFFFFFu;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

TColor fromQColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

void applyClassicPalette() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QPalette palette;
    palette.setColor(QPalette::Window, toQColor(clBtnFace));
    palette.setColor(QPalette::WindowText, toQColor(clWindowText));
    palette.setColor(QPalette::Base, toQColor(clWindow));
    palette.setColor(QPalette::AlternateBase, toQColor(clBtnFace));
    palette.setColor(QPalette::Text, toQColor(clWindowText));
    palette.setColor(QPalette::Button, toQColor(clBtnFace));
    palette.setColor(QPalette::ButtonText, toQColor(clBtnText));
    palette.setColor(QPalette::Highlight, toQColor(clHighlight));
    palette.setColor(QPalette::HighlightedText, toQColor(clHighlightText));
    palette.setColor(QPalette::Light, toQColor(clBtnHighlight));
    palette.setColor(QPalette::Mid, toQColor(clBtnShadow));
    palette.setColor(QPalette::Dark, toQColor(clBtnShadow));
    palette.setColor(QPalette::Shadow, toQColor(systemColor(21)));
    palette.setColor(QPalette::ToolTipBase, toQColor(systemColor(24)));
    palette.setColor(QPalette::ToolTipText, toQColor(systemColor(23)));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, toQColor(clGrayText));
    palette.setColor(QPalette::Disabled, QPalette::Text, toQColor(clGrayText));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, toQColor(clGrayText));
    QApplication::setPalette(palette);
}

} // namespace platform
