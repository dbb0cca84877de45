#include "board/initcheckers.h"

#include "engine/board.h"
#include "foundation/core/files.h"
#include "foundation/core/playerprofile.h"
#include "foundation/core/random.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "foundation/profiles.h"
#include "platform/screen.h"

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

    // The default computer profile; without it the computer player cannot play, and the program ends.
    const std::optional<std::string> profiles = core::readFile(foundation::profilesFilePath());
    if (!profiles || !core::findProfile(*profiles, DefaultProfileName)) {
        ShowMessageDlg(Text(6), 4);
        platform::Halt(1);
    }
    LoadPlayerProfile(DefaultProfileName, DefaultProfile);

    Randomize();
}
