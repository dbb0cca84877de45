// The board theme of the main window: opening its archive with the fallback, loading its geometry and
// its sprites, freeing them.

#include "board/mainform.h"

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/themechoice.h"
#include "board/toolbuttonbox.h"
#include "engine/board.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "platform/cp1252.h"
#include "platform/pump.h"
#include "platform/screen.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>

#include <cstdio>

bool TMainForm::OpenThemeArchive() {
    std::string reasons;
    for (const char candidate : {ThemeChar, FallbackThemeChar(ThemeChar)}) {
        std::optional<std::string> reason = CheckTheme(candidate);
        if (!reason && !Archive.open(ThemeArchivePath(candidate))) reason = "its archive cannot be read";
        if (!reason) {
            ThemeChar = candidate;
            if (candidate >= '1' && candidate <= '9')
                b[static_cast<std::size_t>(candidate - '0')]->setChecked(true);
            if (!Archive.readBitmap(TitlePicture))
                TitleImage->setPixmap(QPixmap::fromImage(TitlePicture.image()));
            return true;
        }
        reasons += "\ntheme " + std::string(1, candidate) + ": " + *reason;
    }
    // The program cannot show a board; the user is told why before it ends.
    const std::string message =
        "Aucun plateau ne peut être ouvert. / No board theme can be opened." + reasons;
    std::fprintf(stderr, "brevalune: %s\n", message.c_str());
    platform::ShowPlatformMessage(platform::toUi(message), QStringLiteral("Brevalune"));
    return false;
}

bool TMainForm::LoadBoardGeometry() {
    const std::optional<std::string> text = core::readFile(ThemeDescriptionPath(ThemeChar));
    if (!text) return false;
    const auto description = ParseThemeDescription(*text);
    if (!std::holds_alternative<ThemeDescription>(description)) return false;
    ApplyThemeDescription(std::get<ThemeDescription>(description));

    LayoutMainForm();

    const SpriteGeometry geometry = CurrentSpriteGeometry();
    for (int number = 1; number < ThemeBitmapCount; ++number) {
        TMyBitmap bitmap;
        if (Archive.readBitmap(bitmap)) {
            Archive.close();
            return false;
        }
        if (number == 1) {
            // The empty board lies under the pieces.
            ImageBoard->Picture.setImage(bitmap.image());
        } else if (CutThemeSprites(number, bitmap, geometry, Sprites, FrameSkin)) {
            Archive.close();
            return false;
        }
        StepLoadGauge(number == 1 ? 10 : 5);
        PumpMessages();
    }
    Archive.close();

    // Each checker record draws its own sprite; the two slice records have their fixed place.
    for (int record = 1; record <= 32; ++record)
        Checkers[static_cast<std::size_t>(record)].Sprite = static_cast<std::uint8_t>(record);
    Checkers[31] = {0, ZoneExtra, 0, 1, 31};
    Checkers[32] = {0, ZoneExtra, 0, 2, 32};

    MainPaintBox->invalidateAll();
    for (std::size_t i = 1; i <= 9; ++i)
        Gbtn[i]->update();
    return true;
}

void TMainForm::FreeBoardBitmaps() {
    FreeBoardSprites(Sprites);
}
