/*
 * Gives access to the screen, clock, command line, message box and program exit. The message box,
 * the arguments and the exit each consult a replaceable value held in a function-local static
 * before using the real thing.
 */
#include "platform/screen.h"

#include "platform/application.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <chrono>
#include <optional>
#include <cstdlib>

namespace platform {

namespace {

std::function<void(const QString&, const QString&)>& messageHandler() {
    static std::function<void(const QString&, const QString&)> handler;
    return handler;
}

std::function<void(int)>& haltHandler() {
    static std::function<void(int)> handler;
    return handler;
}

// The optional tells an empty list that was given from none given; the first hides the real
// command line.
std::optional<std::vector<std::string>>& givenArguments() {
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

// Null when there is no screen, so the size and depth functions each have a fallback.
QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

} // namespace

int screenWidth() {
    return screen() ? screen()->geometry().width() : 640;
}

int screenHeight() {
    return screen() ? screen()->geometry().height() : 480;
}

int screenDepth() {
    return screen() ? screen()->depth() : 24;
}

std::uint32_t tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so 4294967301 ms reads as 5. Compare times by unsigned
    // difference, not by size.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void ShowPlatformMessage(const QString& text, const QString& caption) {
    if (messageHandler()) {
        messageHandler()(text, caption);
        return;
    }
    // Marks Qt's own dialog loop, so that checkResult puts off closing a modal form beneath it.
    LoopScope foreign(LoopKind::Foreign);
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
}

void setPlatformMessageHandler(std::function<void(const QString&, const QString&)> handler) {
    messageHandler() = std::move(handler);
}

std::string ParamStr(int index) {
    if (givenArguments()) {
        const auto& arguments = *givenArguments();
        return index >= 0 && static_cast<std::size_t>(index) < arguments.size()
                   ? arguments[static_cast<std::size_t>(index)]
                   : std::string();
    }
    // The arguments are given back as the system passed them: the program file and any folder named
    // there are paths in the file system's own encoding.
    const QStringList arguments = QCoreApplication::arguments();
    return index >= 0 && index < arguments.size() ? QFile::encodeName(arguments.at(index)).toStdString()
                                                  : std::string();
}

void setProgramArguments(std::vector<std::string> arguments) {
    givenArguments() = std::move(arguments);
}

void Halt(int code) {
    // The exit below still ends the program if a handler returns, which keeps the noreturn
    // promise.
    if (haltHandler()) haltHandler()(code);
    std::exit(code);
}

void setHaltHandler(std::function<void(int)> handler) {
    haltHandler() = std::move(handler);
}

} // namespace platform

// Depths 24 and 32 both give 16777216.
int ScreenColorCount() {
    return ColorCountForDepth(platform::screenDepth());
}
