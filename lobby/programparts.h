#pragma once

// The parts of the program that the board window and the lobby reach through their seams, installed
// once before the main window is made: the factories of the lasting windows, the start-up steps of
// the lobby and the banner client, and the commands of the main window that open the lobby's windows.
// The program's entry and the tests that run the whole program install them the same way.

namespace lobby {

void InstallProgramParts();

} // namespace lobby
