#pragma once

// The screen, the clock, the platform's own message box and the immediate end of the program.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Window frames are counted with fixed metrics, not with the window manager's: the program's layouts
// and its on-screen tests were made for them.
inline constexpr int CaptionHeight = 19;

int screenWidth();
int screenHeight();
// Bits per pixel of the screen.
int screenDepth();

// Milliseconds of a monotonic clock, wrapping at 2^32 as a 32-bit tick counter does.
std::uint32_t tickCount();

// The platform's plain message box (used before the text table exists and for the few fixed texts).
// Tests replace it so that nothing waits for a user.
void ShowPlatformMessage(const QString& text, const QString& caption);
void setPlatformMessageHandler(std::function<void(const QString& text, const QString& caption)> handler);

// Argument `index` of the command line (0 is the program file), empty when there is none. Tests may
// give the program arguments of their own.
std::string ParamStr(int index);
void setProgramArguments(std::vector<std::string> arguments);

// Ends the program at once with the exit code. Tests replace the ending (for instance with a throw);
// the replacement must not return either.
[[noreturn]] void Halt(int code);
void setHaltHandler(std::function<void(int code)> handler);

} // namespace platform

// 2 to the power of the bits per pixel of a screen, with 32 bits counted as 24.
constexpr int ColorCountForDepth(int bitsPerPixel) {
    const int bits = bitsPerPixel >= 32 ? 24 : bitsPerPixel;
    return bits <= 0 ? 1 : (bits >= 31 ? 0x7FFFFFFF : 1 << bits);
}
static_assert(ColorCountForDepth(8) == 256 && ColorCountForDepth(32) == 16777216);

int ScreenColorCount();
