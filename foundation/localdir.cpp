/*
 * Settles the local data folder at start-up. A remembered folder is read from the profile record
 * and dropped if it can no longer serve; without one the set-up dialog runs, which sets LocalDir
 * itself. Both ways then meet to complete the folder's contents. AppDir must be set beforehand. A
 * separate helper gives forms their font and text colour.
 */
#include "foundation/localdir.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/instdlg.h"
#include "platform/profilerecord.h"
#include "platform/screen.h"
#include "platform/userdirs.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

void forgetLocalDir() {
    platform::WriteProfileString(LocalDirSection, LocalDirKey, "");
}

} // namespace

bool EnsureDirectory(const std::string& Folder) {
    return core::ensureDirectory(Folder);
}

std::string DefaultLocalDataDir() {
    return platform::userDataDir();
}

void SelectLocalDataDir() {
    std::string value = platform::ReadProfileString(LocalDirSection, LocalDirKey, NoLocalDir);
    // The record is written as version, comma, folder. Cutting at the first comma leaves later
    // commas in the folder's name, and NoLocalDir, which has none, passes unchanged.
    if (const std::size_t comma = value.find(','); comma != std::string::npos)
        value = value.substr(comma + 1);

    // Beside a CDROM.CD file the program folder is not accepted as the data folder. Both sides get
    // a slash so that "/opt/x" and "/opt/x/" compare equal.
    if (core::fileExists(AppDir + "CDROM.CD") &&
        core::equalsIgnoringAsciiCase(core::withTrailingSlash(value), core::withTrailingSlash(AppDir))) {
        forgetLocalDir();
        value = NoLocalDir;
    }
    // A remembered folder that has since vanished is forgotten, and the user is asked again.
    if (value != NoLocalDir && !core::directoryExists(value)) {
        forgetLocalDir();
        value = NoLocalDir;
    }

    if (value == NoLocalDir) {
        TInstDlg dialog;
        dialog.presetFolder(TInstDlg::shownFolder(DefaultLocalDataDir()));
        if (dialog.exec() != TInstDlg::ResultOk) platform::Halt(1);
        platform::WriteProfileString(LocalDirSection, LocalDirKey, ProgramVersion + "," + LocalDir);
    } else {
        LocalDir = value;
    }

    // A remembered value may lack the slash that the appended names below rely on.
    LocalDir = core::withTrailingSlash(LocalDir);
    // The folder is promised to hold the profiles file, so a remembered folder gets its DATA/ back.
    core::ensureDirectory(LocalDir + "DATA");
    CopyDataFile(AppDir + "DATA/" + ProfilesFileName, LocalDir + "DATA/" + ProfilesFileName);
    if (!core::fileExists(LocalDir + "DATA/BREVLU.GIF"))
        CopyDataFile(AppDir + "DATA/INIT.GIF", LocalDir + "DATA/INIT.GIF");
}

void ApplyScreenFont(QWidget* Form) {
    QFont font = Form->font();
    font.setFamily(ScreenFontInstalled ? QStringLiteral("Ombrel") : QStringLiteral("MS Sans Serif"));
    Form->setFont(font);
    QPalette palette = Form->palette();
    // Only plain black is replaced, by the application's own text colour; a form with another
    // colour keeps it.
    if (palette.color(QPalette::WindowText) == QColor(Qt::black)) {
        palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        Form->setPalette(palette);
    }
}
