#include "board/mainform.h"

#include "foundation/core/globals.h"
#include "foundation/localdir.h"
#include "platform/cp1252.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    FormCreate();
}

void TMainForm::FormCreate() {
    if (SettingsFileMissing) SelectLocalDataDir();
    setWindowTitle(platform::toUi("Brevalune32 " + ProgramVersion + " "));
    resize(640, 480);
}
