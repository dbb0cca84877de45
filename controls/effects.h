#pragma once

// Transition effects: a new picture is revealed over the old one box by box (or line by line) in one
// of 41 patterns, the window messages running between boxes so that the reveal is seen; effect 0
// copies the picture at once. The image control owns both pictures and calls RunEffect from its
// paint; banner pages name their effect with a text that EffectFromName reads.

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class QImage;

inline constexpr int EffectCount = 42;

inline constexpr std::array<std::string_view, EffectCount> EffectNames = {
    "NoEffect",       "LeftToRight",      "RightToLeft",
    "TopToBottom",    "BottomToTop",      "HorzWipeIn",
    "HorzWipeOut",    "VertWipeIn",       "VertWipeOut",
    "HorzInterlace",  "VertInterlace",    "HorzDoublePass",
    "VertDoublePass", "HorzDoublePass2",  "VertDoublePass2",
    "VertBlind",      "HorzBlind",        "DoubleBlind",
    "Diag-TL-BR",     "Diag-BL-TR",       "Diag-TR-BL",
    "Diag-BR-TL",     "DoubleDiag-TL-BR", "DoubleDiag-TR-BL",
    "DiagOut-TL-BR",  "DiagOut-TR-BL",    "DiagQuad",
    "VertStripes",    "HorzStripes",      "VertBigStripes",
    "HorzBigStripes", "Kaleidoscope",     "DoubleWipeOut",
    "DoubleWipeIn",   "RandomLines",      "RandomBlocks",
    "CheckerBoard",   "ScreenDrip",       "Spray",
    "SwirlIn",        "HorzlSnake",       "VertSnake"};

// The effect number a banner page gives for "any effect".
inline constexpr std::uint8_t RandomEffectNumber = 255;
// The random effects draw from a list of at most this many columns, rows or boxes: the box width
// doubles until the grid fits.
inline constexpr int MaxRandomEntries = 16380;
// The most columns or rows of boxes a reveal draws; a wider or taller grid copies the picture at once.
inline constexpr int MaxGridExtent = 255;

// Told, after each copy, which rectangle of the destination has changed, so that the caller can show
// it before the window messages run.
using EffectProgress = std::function<void(const QRect& changed)>;

// Reveals Source on Dest with effect Effect over boxes BoxWidth pixels wide. Copies go from Source to
// the same rectangle of Dest (ScreenDrip lets bands fall from the top first) and stay inside Source's
// rectangle; an indexed Dest, or one of fewer than 8 bits a pixel, is first made 32-bit. A box width of 0
// counts as 1.
void RunEffect(std::uint8_t Effect, const QImage& Source, QImage& Dest, std::uint8_t BoxWidth,
               const EffectProgress& progress = {});

// The effect that a banner page's text names: a number (255 for a random one), or the last effect
// whose name occurs in the text, in any case; 0 when there is none.
std::uint8_t EffectFromName(std::string_view Text);
