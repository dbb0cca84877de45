#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "foundation/core/globals.h"
#include "foundation/core/pumphook.h"
#include "lobby/programparts.h"
#include "net/winsock.h"
#include "platform/application.h"
#include "platform/commandline.h"
#include "platform/pump.h"

int main(int argc, char* argv[]) {
    // Before anything copies the arguments: a password given on the command line leaves the process list.
    platform::takeCommandLinePassword(argc, argv);
    // Window placement is part of the program's behaviour, and only X11 lets a program place its windows.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    platform::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BREVALUNE32"));
    InitGlobalState(QCoreApplication::applicationFilePath().toStdString());
    InstallPumpHook(PumpMessages);
    // The sockets library is bound before any window exists; the main window stops without it.
    LoadWinsock("");

    lobby::InstallProgramParts();

    int exitCode = 1;
    {
        TMainForm mainForm;
        // A main window that closed while it was being created leaves nothing to run.
        if (!mainForm.closedDuringCreation()) {
            // Nothing connects here: the lobby logs in on the main window's one connection when the
            // user asks it to, and an idle connection would only be closed by the server's time-out.
            exitCode = application.run();
        }
    }
    DestroyLastingWindows();
    return exitCode;
}
