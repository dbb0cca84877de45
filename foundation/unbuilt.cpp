/*
 * Stands in for the settings, message, text and sound functions with definitions that link but
 * throw NotBuiltYet, carrying the function's name, as soon as they are called.
 */
#include "foundation/core/notbuilt.h"
#include "foundation/messagedlg.h"
#include "foundation/settings.h"
#include "foundation/sounds.h"
#include "foundation/texts.h"

// Cannot be linked together with foundation/texts.cpp, which defines this variable and both text
// functions too.
std::string EmptyListText;

void LoadSettings() {
    throw NotBuiltYet("LoadSettings");
}
void SaveSettings() {
    throw NotBuiltYet("SaveSettings");
}
int ShowMessageDlg(const std::string&, std::uint16_t) {
    throw NotBuiltYet("ShowMessageDlg");
}
void LoadLanguage() {
    throw NotBuiltYet("LoadLanguage");
}
void LoadTexts(std::uint8_t) {
    throw NotBuiltYet("LoadTexts");
}
void PlaySoundEffect(int, int, bool) {
    throw NotBuiltYet("PlaySoundEffect");
}
