#pragma once

// The application object of the one GUI thread. Over Qt's event loop it keeps the semantics the
// program's windows were written for:
// - the idle handler runs once per burst of events, and only from the main loop and the modal loops
//   of our forms, never from inside a message pump, a native dialog or an open popup menu, and never
//   from inside the dispatcher itself (it is posted when the loop is about to wait);
// - an exception that escapes an event handler abandons that handler only: it is caught here and
//   handed to the exception handler (by default a message box), and the loop goes on;
// - the hint of the control under the mouse (its long part, after "|") is the application's hint,
//   and the hint handler runs when it changes;
// - the activation handler runs when the application becomes active again.

#include <QApplication>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace platform {

// Kinds of the event loops that can be running, innermost last.
enum class LoopKind {
    Main,    // the program's message loop
    Modal,   // the loop of a form shown modally
    Pump,    // a message pump inside the caller (PumpMessages, Pause, a busy wait)
    Foreign, // a loop of Qt's own: native dialogs, message boxes, menus run with exec()
};

// Marks a nested loop for the duration of its scope. A modal loop names its form, so that a modal
// result set while an inner loop ran is looked at when control comes back to it.
class LoopScope {
public:
    explicit LoopScope(LoopKind kind, QWidget* modalForm = nullptr);
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
};

// The kind of the innermost running loop (Main when no loop is marked).
LoopKind innermostLoop();
// The form of the innermost modal loop, or nullptr.
QWidget* innermostModalForm();

class Application : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::string& message)>;

    Application(int& argc, char** argv);
    ~Application() override;

    // nullptr when the running application object is a plain QApplication.
    static Application* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // The application's handlers; an empty function removes one.
    void setIdleHandler(std::function<void()> handler);
    void setHintHandler(std::function<void()> handler);
    void setActivateHandler(std::function<void()> handler);
    // Receives the message of every exception that escapes an event handler. Without one, the message
    // goes to a message box; a routine that is not built yet is reported once on standard error.
    void setExceptionHandler(ExceptionHandler handler);

    // The long part of the hint of the control under the mouse.
    const QString& hint() const { return m_hint; }
    // Sets the application's hint and runs the hint handler when it changed.
    void setHint(const QString& hint);
    // Takes the hint of the control under the mouse now (also done before every idle call).
    void updateHintFromMouse();

    // Runs the main message loop until the program ends.
    int run();

    // Reports an exception as an escaped handler exception would be reported.
    void reportException(const std::string& message, bool notBuiltYet);

private:
    void aboutToBlock();
    void runIdle();

    std::function<void()> m_idleHandler;
    std::function<void()> m_hintHandler;
    std::function<void()> m_activateHandler;
    ExceptionHandler m_exceptionHandler;
    QString m_hint;
    bool m_eventSinceIdle = true;
    bool m_idlePosted = false;
};

} // namespace platform
