#include "board/mainform.h"
#include "foundation/core/globals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Window placement is part of the program's behaviour, and only X11 lets a program place its windows.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BREVALUNE32"));
    InitGlobalState(QCoreApplication::applicationFilePath().toStdString());

    TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
