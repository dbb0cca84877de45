#include "platform/application.h"

#include "foundation/core/codepage.h"
#include "foundation/core/notbuilt.h"
#include "platform/modal.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/screen.h"
#include "platform/tcolor.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <set>

namespace platform {

namespace {

struct RunningLoop {
    LoopKind kind;
    QPointer<QWidget> modalForm;
    bool idleRunning = false; // the idle handler runs in this loop
};

// Innermost last; loops nest strictly, each one ending before the one it runs in. A deque, because the
// idle handler keeps a reference to its loop's entry while nested loops come and go.
std::deque<RunningLoop>& runningLoops() {
    static std::deque<RunningLoop> loops;
    return loops;
}

QEvent::Type idleEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The idle flag of the innermost loop; the program's main loop before it is marked.
bool& idleRunningHere() {
    static bool outsideMarkedLoops = false;
    return runningLoops().empty() ? outsideMarkedLoops : runningLoops().back().idleRunning;
}

bool idleMayRunHere() {
    const LoopKind kind = innermostLoop();
    return (kind == LoopKind::Main || kind == LoopKind::Modal) &&
           QApplication::activePopupWidget() == nullptr;
}

} // namespace

LoopScope::LoopScope(LoopKind kind, QWidget* modalForm) {
    runningLoops().push_back({kind, modalForm});
}

LoopScope::~LoopScope() {
    runningLoops().pop_back();
    detail::loopEnded();
}

LoopKind innermostLoop() {
    return runningLoops().empty() ? LoopKind::Main : runningLoops().back().kind;
}

QWidget* innermostModalForm() {
    return runningLoops().empty() || runningLoops().back().kind != LoopKind::Modal
               ? nullptr
               : runningLoops().back().modalForm.data();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    applyClassicPalette();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::aboutToBlock);
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_activateHandler) m_activateHandler();
    });
}

Application::~Application() = default;

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == idleEventType() && receiver == this) {
        m_idlePosted = false;
        if (idleMayRunHere()) runIdle();
        return true;
    }
    // Any other event makes the next empty queue a new burst's end, as a window message did; what the
    // idle handler sends synchronously is part of its own work and does not count.
    if (!idleRunningHere()) m_eventSinceIdle = true;
    try {
        if (event->type() == QEvent::Enter && receiver->isWidgetType()) updateHintFromMouse();
        if (detail::filterEvent(receiver, event)) return true;
        return QApplication::notify(receiver, event);
    } catch (const NotBuiltYet& error) {
        reportException(error.what(), true);
    } catch (const std::exception& error) {
        reportException(error.what(), false);
    } catch (...) {
        reportException("unknown exception", false);
    }
    return true;
}

void Application::runIdle() {
    m_eventSinceIdle = false;
    bool& running = idleRunningHere();
    running = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running};
    try {
        updateHintFromMouse();
        if (m_idleHandler) m_idleHandler();
    } catch (const NotBuiltYet& error) {
        reportException(error.what(), true);
    } catch (const std::exception& error) {
        reportException(error.what(), false);
    }
}

void Application::aboutToBlock() {
    detail::queueEmptied();
    // Posted, not run here: the dispatcher is in the middle of its own work.
    if (m_eventSinceIdle && !m_idlePosted && m_idleHandler && idleMayRunHere()) {
        m_idlePosted = true;
        QCoreApplication::postEvent(this, new QEvent(idleEventType()));
    }
}

void Application::setIdleHandler(std::function<void()> handler) {
    m_idleHandler = std::move(handler);
    m_eventSinceIdle = true;
}

void Application::setHintHandler(std::function<void()> handler) {
    m_hintHandler = std::move(handler);
}

void Application::setActivateHandler(std::function<void()> handler) {
    m_activateHandler = std::move(handler);
}

void Application::setExceptionHandler(ExceptionHandler handler) {
    m_exceptionHandler = std::move(handler);
}

void Application::setHint(const QString& hint) {
    if (hint == m_hint) return;
    m_hint = hint;
    if (m_hintHandler) m_hintHandler();
}

void Application::updateHintFromMouse() {
    // The hint of the control under the mouse, or of the nearest parent that has one.
    for (QWidget* widget = QApplication::widgetAt(QCursor::pos()); widget; widget = widget->parentWidget()) {
        const QString text = Hint(widget);
        if (!text.isEmpty()) {
            setHint(longHint(text));
            return;
        }
        if (widget->isWindow()) break;
    }
    setHint(QString());
}

void Application::reportException(const std::string& message, bool notBuiltYet) {
    if (m_exceptionHandler) {
        m_exceptionHandler(message);
        return;
    }
    if (notBuiltYet) {
        // A missing piece is named once; it would otherwise be reported on every idle call.
        static std::set<std::string> reported;
        if (reported.insert(message).second)
            std::fprintf(stderr, "brevalune: %s\n", core::utf8Text(message).c_str());
        return;
    }
    std::fprintf(stderr, "brevalune: %s\n", core::utf8Text(message).c_str());
    ShowPlatformMessage(toUi(message), QString());
}

int Application::run() {
    LoopScope loop(LoopKind::Main);
    return exec();
}

} // namespace platform
