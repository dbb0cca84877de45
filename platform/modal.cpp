/*
 * Runs forms modally by giving each widget a FormState record in one table and blocking ShowModal
 * in a nested QEventLoop. A result travels from setModalResult as a posted check event, through
 * filterEvent to checkResult, which quits the loop once the close query agrees. The same filter
 * swallows input according to the record's enabled and drop flags. A check that arrives while
 * another loop is innermost is marked pending, and loopEnded posts it again.
 */
#include "platform/modal.h"

#include "platform/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <unordered_map>
#include <vector>

namespace platform {

namespace {

struct FormState {
    int modalResult = ModalResultNone;
    std::function<bool()> closeQuery;
    std::function<void()> closeHandler;
    std::function<void(bool)> enableChanged;
    QEventLoop* loop = nullptr; // while shown modally
    bool enabled = true;
    bool parked = false;
    bool checkPending = false; // a result was set while an inner loop ran
    // Set by discardMouseReleases and cleared by the next press, while dropPresses lasts until
    // queueEmptied.
    bool dropReleases = false;
    bool dropPresses = false;
};

std::unordered_map<const QObject*, FormState>& states() {
    static std::unordered_map<const QObject*, FormState> table;
    return table;
}

bool terminating = false;

// Makes the record on first use. unordered_map references survive growth, so ShowModal can hold
// one while other windows get theirs; only the erase on destruction ends it.
FormState& stateOf(const QWidget* window) {
    auto [entry, added] = states().try_emplace(window);
    // Connected just once per record; connecting on each call would pile up handlers.
    if (added)
        QObject::connect(window, &QObject::destroyed, [window] {
            // The widget part is already gone here, so the pointer serves as a key and nothing
            // else.
            const auto found = states().find(window);
            if (found == states().end()) return;
            // A form destroyed while shown modally ends its loop.
            if (found->second.loop) found->second.loop->quit();
            states().erase(found);
        });
    return entry->second;
}

// Looks without creating, so plain queries leave the table as it is; callers treat nullptr as the
// defaults.
const FormState* findState(const QObject* window) {
    const auto found = states().find(window);
    return found == states().end() ? nullptr : &found->second;
}

QEvent::Type checkEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postCheck(QWidget* form) {
    QCoreApplication::postEvent(form, new QEvent(checkEventType()));
}

// Windows that never count as disabled: tooltips, popups, splash screens and tool windows such as the
// transient note, which must stay clickable while a dialog is open.
bool takesPartInModality(const QWidget* window) {
    switch (window->windowType()) {
    case Qt::Tool:
    case Qt::ToolTip:
    case Qt::Popup:
    case Qt::SplashScreen:
        return false;
    default:
        return true;
    }
}

bool countsAsVisible(const QWidget* window) {
    const FormState* state = findState(window);
    return window->isVisible() || (state && state->parked);
}

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

void bringModalFormForward() {
    if (QWidget* form = innermostModalForm()) {
        form->raise();
        form->activateWindow();
    }
}

// The modal form's loop looks at its result: a refused close puts it back to 0.
void checkResult(QWidget* form) {
    // A check may arrive late: with no loop the form is no longer modal, and with result 0 the
    // close was cancelled after posting.
    FormState& state = stateOf(form);
    if (!state.loop || state.modalResult == ModalResultNone) return;
    if (innermostModalForm() != form || innermostLoop() != LoopKind::Modal) {
        state.checkPending = true;
        return;
    }
    // Cleared before the query runs, so that a mark made by a dialog opened inside the query is
    // kept.
    state.checkPending = false;
    // During termination the query is not asked, so it cannot hold the program open.
    if (!terminating && state.closeQuery && !state.closeQuery()) {
        state.modalResult = ModalResultNone;
        return;
    }
    state.loop->quit();
}

} // namespace

int ShowModal(QWidget* form) {
    if (terminating) return ModalResultCancel;
    FormState& state = stateOf(form);
    // The loop is tested as well as visibility, because a form can be hidden while its loop still
    // runs.
    if (state.loop || form->isVisible()) throw std::logic_error("a visible window cannot be made modal");

    // Disable the other top-level windows; a window may enable itself again when told.
    std::vector<QPointer<QWidget>> disabled;
    // Read before the new form takes the activation, to hand it back at the end.
    QWidget* previouslyActive = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Windows already disabled are left out of the list, so nested dialogs undo only their own
        // work. If dialog A disabled the main window and then opens B, B disables A alone; when B
        // ends A works again, and the main window waits for A to end.
        if (window == form || !takesPartInModality(window) || !countsAsVisible(window) ||
            !isFormEnabled(window))
            continue;
        // Must come before the handler call, or a window that enables itself there would be
        // disabled again.
        setFormEnabled(window, false);
        disabled.emplace_back(window);
        if (const FormState* other = findState(window); other && other->enableChanged)
            other->enableChanged(false);
    }

    // Drops a result left over from an earlier showing or set before this call.
    state.modalResult = ModalResultNone;
    state.checkPending = false;
    form->show();
    form->raise();
    form->activateWindow();

    QEventLoop loop;
    // Points at a local object, so it has to be reset before this function returns; while it is
    // set, the form counts as modal.
    state.loop = &loop;
    {
        LoopScope scope(LoopKind::Modal, form);
        loop.exec();
    }
    // The form may have been destroyed by a handler; the loop then ended through its destruction.
    const bool formAlive = findState(form) != nullptr;
    // Stays 2 when the form was destroyed during its loop, as its record and result went with it.
    int result = ModalResultCancel;
    if (formAlive) {
        FormState& after = stateOf(form);
        // Reset before the close handler, which therefore sees the form as no longer modal.
        after.loop = nullptr;
        result = after.modalResult;
        if (after.closeHandler) after.closeHandler();
        form->hide();
    }

    for (const QPointer<QWidget>& window : disabled) {
        if (!window) continue;
        // A window that enabled itself meanwhile is not told a second time.
        const bool wasDisabled = !isFormEnabled(window);
        setFormEnabled(window, true);
        if (const FormState* other = findState(window); wasDisabled && other && other->enableChanged)
            other->enableChanged(true);
    }
    if (previouslyActive && previouslyActive->isVisible()) previouslyActive->activateWindow();
    return result;
}

bool isShownModally(const QWidget* form) {
    const FormState* state = findState(form);
    return state && state->loop;
}

// Posts the check instead of closing here, so the calling handler finishes first. Setting 5 and
// then 0 before delivery leaves a check that finds 0 and does nothing.
void setModalResult(QWidget* form, int result) {
    FormState& state = stateOf(form);
    state.modalResult = result;
    if (result != ModalResultNone && state.loop) postCheck(form);
}

int modalResult(const QWidget* form) {
    const FormState* state = findState(form);
    return state ? state->modalResult : ModalResultNone;
}

void setCloseQuery(QWidget* form, std::function<bool()> query) {
    stateOf(form).closeQuery = std::move(query);
}

void setCloseHandler(QWidget* form, std::function<void()> handler) {
    stateOf(form).closeHandler = std::move(handler);
}

bool isFormEnabled(const QWidget* window) {
    const FormState* state = findState(window);
    return !state || state->enabled;
}

// Changes the flag alone; the enable handler is called by ShowModal, not from here.
void setFormEnabled(QWidget* window, bool enabled) {
    stateOf(window).enabled = enabled;
}

void setEnableChangedHandler(QWidget* window, std::function<void(bool)> handler) {
    stateOf(window).enableChanged = std::move(handler);
}

void setParked(QWidget* window, bool parked) {
    stateOf(window).parked = parked;
}

bool isParked(const QWidget* window) {
    const FormState* state = findState(window);
    return state && state->parked;
}

// The flag goes up first, so ShowModal refuses new forms from then on. Nested loops all get their
// quit now, but an outer one returns only after those inside it have unwound.
void terminateModalLoops() {
    terminating = true;
    for (auto& [object, state] : states())
        if (state.loop) {
            state.modalResult = ModalResultCancel;
            state.loop->quit();
        }
    QCoreApplication::quit();
}

void discardMouseReleases(QWidget* window) {
    stateOf(window).dropReleases = true;
}

// Also drops releases and double clicks while it lasts, so no half of a click gets through.
void discardMousePresses(QWidget* window) {
    stateOf(window).dropPresses = true;
}

namespace detail {

// Input is judged by the receiver's top-level window, so child widgets share its record. A window
// without a record lets everything through.
bool filterEvent(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == checkEventType()) {
        if (receiver->isWidgetType()) checkResult(static_cast<QWidget*>(receiver));
        return true;
    }
    if (!receiver->isWidgetType() || !isInput(type)) return false;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    const auto found = states().find(window);
    if (found == states().end()) return false;
    FormState& state = found->second;

    if (!state.enabled) {
        // Only the user is kept out: the program may still close a disabled window.
        if (type == QEvent::Close && !event->spontaneous()) return false;
        // Moves, wheel turns and releases are swallowed silently; just these three bring the
        // dialog to the front.
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Close)
            bringModalFormForward();
        // Close events start out accepted, so without this Qt would go on to hide the window.
        if (type == QEvent::Close) event->ignore();
        return true;
    }
    // Catches a close() made by the program too, not just the user's.
    if (type == QEvent::Close && state.loop) {
        // The close box of a modal form asks for result 2; the loop decides when to close.
        event->ignore();
        setModalResult(window, ModalResultCancel);
        return true;
    }
    // Ends the dropping of releases even if this press is itself dropped; its release is then
    // still held back by dropPresses.
    if (type == QEvent::MouseButtonPress) {
        state.dropReleases = false;
        return state.dropPresses;
    }
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        return state.dropReleases || state.dropPresses;
    return false;
}

// Leaves dropReleases alone, since a button may still be held down when the queue runs empty.
void queueEmptied() {
    for (auto& [object, state] : states())
        state.dropPresses = false;
}

// Posts rather than checks at once, so the result is looked at from the form's own loop.
void loopEnded() {
    QWidget* form = innermostModalForm();
    if (!form) return;
    if (const FormState* state = findState(form); state && state->checkPending) postCheck(form);
}

} // namespace detail

} // namespace platform
