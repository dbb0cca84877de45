// The board theme of the main window: opening its archive with the fallback, loading its geometry and
// its sprites, freeing them.

#include "board/mainform.h"

#include "board/animatechecker.h"
#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/themechoice.h"
#include "board/gameflow.h"
#include "board/toolbuttonbox.h"
#include "controls/frame.h"
#include "engine/board.h"
#include "foundation/core/codepage.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/pump.h"
#include "platform/screen.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>

#include <cstdio>

namespace {

// Texts of the program's own, shown in both languages as the other data-file messages are: the theme
// menu's items come from the data files themselves, not from the text table.
constexpr const char* DamagedThemeNote = "endommag\u00E9 / damaged";
constexpr const char* DamagedThemeMessage = "Ce plateau est endommag\u00E9. / This board theme is damaged.\n";

} // namespace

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
        core::sourceText("Aucun plateau ne peut être ouvert. / No board theme can be opened.") + reasons;
    std::fprintf(stderr, "brevalune: %s\n", core::utf8Text(message).c_str());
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
        } else if (CutThemeSprites(number, bitmap, geometry, Sprites, Frame1->Bitmap)) {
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

void TMainForm::ScanBoardThemes() {
    for (int n = 1; n <= 10; ++n) {
        const std::optional<std::string> text =
            core::readFile(core::resolveCase(AppDir + "DATA/" + std::to_string(n) + ".dat"));
        if (!text) continue;
        // A description that does not read as a whole is no theme: its header may be anything.
        const auto parsed = ParseThemeDescription(*text);
        const auto* header = std::get_if<ThemeDescription>(&parsed);
        if (!header) {
            std::fprintf(stderr, "brevalune: theme %d: its description: %s\n", n,
                         std::get<std::string>(parsed).c_str());
            continue;
        }
        QAction* item = b[static_cast<std::size_t>(n)];
        item->setText(
            platform::toUi(Language == 2 || Language == 3 ? header->nameEnglish : header->nameFrench));
        item->setVisible(true);
        const int width = IsCompactLayout() ? CompactScreenWidth : platform::screenWidth();
        bool usable = ScreenColorCount() >= header->minColours && width >= header->minScreenWidth;
        // A theme whose pictures are damaged stays in the menu, disabled, saying why.
        const std::optional<std::string> damage =
            n <= 9 ? CheckTheme(static_cast<char>('0' + n)) : std::nullopt;
        if (damage) {
            usable = false;
            item->setText(item->text() + QStringLiteral(" (") + QString::fromUtf8(DamagedThemeNote) +
                          QStringLiteral(")"));
            item->setStatusTip(QString::fromStdString(*damage));
            item->setToolTip(QString::fromStdString(*damage));
        }
        item->setEnabled(usable);
    }
}

bool TMainForm::b10Click(QAction* Item) {
    // Tags 101 .. 109 give the digits 1 .. 9. Tag 110 would give ':', which names no files: the tenth
    // item stays without effect rather than storing a theme that cannot be opened.
    const int tag = platform::Tag(Item);
    if (tag < 101 || tag > 109) return false;
    // The sliding checker is drawn with the current theme's pictures and places.
    if (board::animating()) {
        Item->setChecked(false);
        return false;
    }
    const char chosen = static_cast<char>(tag - 52);
    // The new theme is checked before anything of the current one is let go, so a damaged theme
    // leaves the board as it was.
    if (std::optional<std::string> reason = CheckTheme(chosen)) {
        std::fprintf(stderr, "brevalune: theme %c: %s\n", chosen, reason->c_str());
        platform::ShowPlatformMessage(QString::fromUtf8(DamagedThemeMessage) +
                                          QString::fromStdString(*reason),
                                      QStringLiteral("Brevalune"));
        Item->setChecked(false);
        Item->setEnabled(false);
        if (ThemeChar >= '1' && ThemeChar <= '9')
            b[static_cast<std::size_t>(ThemeChar - '0')]->setChecked(true);
        return false;
    }
    if (ThemeChar >= '1' && ThemeChar <= '9') b[static_cast<std::size_t>(ThemeChar - '0')]->setChecked(false);
    ThemeChar = chosen;
    KeptChoices.themeChar.reset(); // the user's new choice
    FreeBoardBitmaps();
    TMyBitmap title;
    if (!Archive.open(ThemeArchivePath(ThemeChar)) || Archive.readBitmap(title) || !LoadBoardGeometry())
        return false;
    repaintBoard();
    SetGameState(GameState);
    b[static_cast<std::size_t>(ThemeChar - '0')]->setChecked(true);
    return true;
}
