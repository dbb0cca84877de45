// A theme's description file: the header the theme menu reads, then the whole description as the
// board takes it, its values applied and the sprite geometry derived from them.
#include "fuzzsupport.h"

#include "board/boardgeometry.h"
#include "board/boardsprites.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzsupport::text(data, size);
    ParseThemeHeader(text);
    const auto parsed = ParseThemeDescription(text);
    if (const auto* description = std::get_if<ThemeDescription>(&parsed)) {
        SpriteGeometryOf(*description);
        ApplyThemeDescription(*description);
        CurrentSpriteGeometry();
        ResetBoardGeometry();
    }
    return 0;
}
