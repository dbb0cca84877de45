/*
 * Picks a theme letter from the screen's properties and proves that the theme behind it can be
 * used. The check is a full rehearsal: it parses the description, derives the sprite geometry from
 * it, then reads the archive's records in order and cuts sprites from them into local objects.
 * Nothing the board is drawing with is touched, so a failed check leaves the current theme in
 * place.
 */
#include "board/themechoice.h"

#include "board/boardgeometry.h"
#include "board/boardsprites.h"
#include "board/themearchive.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"

char AutomaticThemeChar(int colourCount, int screenWidth) {
    if (colourCount <= 16) return '4';
    return screenWidth > 640 ? '1' : '2';
}

char FallbackThemeChar(char themeChar) {
    return themeChar == '2' ? '1' : '2';
}

bool ThemeFitsScreenWidth(char themeChar, int width) {
    const std::optional<std::string> text = core::readFile(ThemeDescriptionPath(themeChar));
    const std::optional<ThemeDescription> header = text ? ParseThemeHeader(*text) : std::nullopt;
    // An unreadable or malformed description counts as fitting, so true does not prove that the
    // theme exists.
    return !header || header->minScreenWidth <= width;
}

std::string ThemeDescriptionPath(char themeChar) {
    return core::resolveCase(AppDir + "DATA/" + std::string(1, themeChar) + ".dat");
}

std::string ThemeArchivePath(char themeChar) {
    return core::resolveCase(AppDir + "DATA/B" + std::string(1, themeChar) + ".dat");
}

std::optional<std::string> CheckTheme(char themeChar) {
    const std::optional<std::string> text = core::readFile(ThemeDescriptionPath(themeChar));
    if (!text) return "its description " + ThemeDescriptionPath(themeChar) + " cannot be read";
    const auto parsed = ParseThemeDescription(*text);
    if (const auto* reason = std::get_if<std::string>(&parsed)) return "its description: " + *reason;
    const SpriteGeometry geometry = SpriteGeometryOf(std::get<ThemeDescription>(parsed));

    ThemeArchive archive;
    if (!archive.open(ThemeArchivePath(themeChar)))
        return "its archive " + ThemeArchivePath(themeChar) + " cannot be read";
    // Receives the cut sprites only to see whether cutting succeeds; it is discarded on return.
    BoardSprites scratch;
    TMyBitmap skin;
    for (int number = 0; number < ThemeBitmapCount; ++number) {
        TMyBitmap bitmap;
        if (std::optional<std::string> reason = archive.readBitmap(bitmap)) return "its archive: " + *reason;
        // Records 0 and 1 only have to load as pictures; the later ones are also cut with the
        // description's geometry. Records cannot be skipped, so the loop reads those two as well.
        if (number >= 2)
            if (std::optional<std::string> reason = CutThemeSprites(number, bitmap, geometry, scratch, skin))
                return "its archive: " + *reason;
    }
    return std::nullopt;
}
