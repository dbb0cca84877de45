#include "board/initcheckers.h"

#include "board/missingpieces.h"
#include "engine/board.h"
#include "foundation/core/random.h"

void InitCheckers() {
    // The start position for records 1 .. 30 and the header; each record keeps its own sprite, and the
    // two tray-slice records stay as the theme set them.
    const CheckerTable start = StartCheckerTable();
    for (int record = 1; record <= 30; ++record) {
        CheckerRec& checker = Checkers[static_cast<std::size_t>(record)];
        const std::uint8_t sprite = checker.Sprite;
        checker = start[static_cast<std::size_t>(record)];
        checker.Sprite = sprite;
    }
    Checkers[0].Stack = 0;
    Checkers[0].Side = 3;

    ReportMissing("loading the \"Expert\" computer profile is not built yet");

    Randomize();
}
