#pragma once

// The settings file of the local data folder: read once at start-up into the settings variables of the
// state block, written back when the main window may close.

void LoadSettings();
void SaveSettings();
