#pragma once

// Which board theme opens: the automatic choice, the fallback to the other standard theme, and the
// check that a theme's two files can be used before anything is freed or drawn with them.

#include <optional>
#include <string>

// '4' on a screen of 16 colours or fewer, else '1' on a screen wider than 640 pixels, else '2'.
char AutomaticThemeChar(int colourCount, int screenWidth);
// The other standard theme: '1' for '2', '2' for any other.
char FallbackThemeChar(char themeChar);

// The width of the compact layout's screen: its window is 640 pixels wide whatever the screen.
inline constexpr int CompactScreenWidth = 640;

// False when the theme's description asks for a wider screen than `width`; a description that does
// not read is left to CheckTheme and its fallback.
bool ThemeFitsScreenWidth(char themeChar, int width);

// AppDir + "DATA/<c>.dat" and AppDir + "DATA/B<c>.dat" (found ignoring the case of their names).
std::string ThemeDescriptionPath(char themeChar);
std::string ThemeArchivePath(char themeChar);

// Nothing when the theme can be used: its description reads with all its values and its archive
// holds seven pictures large enough for every sprite. Otherwise what is wrong with it.
std::optional<std::string> CheckTheme(char themeChar);
