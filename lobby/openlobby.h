#pragma once

// The online session from the main window: the lobby shown modally at start and after every match,
// and its result acted on. A match (or the watching of one) starts on the board; leaving ends the
// program; any other result opens the lobby again on its login page.

// Runs on the GUI thread and returns once the lobby is closed and its result acted on.
void OpenLobby();

// The flag that asks for the user's unfinished matches again when the lobby is next activated.
extern bool UnfinishedStale;
