#pragma once

// Forms shown modally, with the rules the program's windows rely on:
// - `ShowModal` disables every other visible top-level window without greying it (input to them is
//   swallowed), runs its own loop and returns the form's modal result, a plain number (0 means "keep
//   going"; the Parts give each dialog's numbers);
// - a modal result may be set from anywhere at any time; it is looked at only when control is back in
//   the form's own loop, so a result set inside a nested loop takes effect after that loop ends, and
//   setting 0 before that cancels the close;
// - before the form closes its close query may refuse, which puts the result back to 0;
// - closing the form with its close box gives result 2;
// - a window told that it was disabled may enable itself again at once (windows that stay usable
//   while dialogs are open do so).
// A parked window (moved off screen, which this platform does by hiding it) counts as visible.

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace platform {

inline constexpr int ModalResultNone = 0;
inline constexpr int ModalResultCancel = 2; // the close box, Esc without a cancel button, the end

// Shows the form, runs its loop until its modal result is set and accepted, hides it and returns the
// result. The form must not be visible already.
int ShowModal(QWidget* form);
bool isShownModally(const QWidget* form);

void setModalResult(QWidget* form, int result);
int modalResult(const QWidget* form);

// The form's close query (true: the form may close); asked before a modal form closes.
void setCloseQuery(QWidget* form, std::function<bool()> query);
// Runs once the form has closed (after its loop ended, before it is hidden).
void setCloseHandler(QWidget* form, std::function<void()> handler);

// Whether input reaches the window. Disabling does not grey anything.
bool isFormEnabled(const QWidget* window);
void setFormEnabled(QWidget* window, bool enabled);
// Told when a modal form disables or re-enables the window; it may call setFormEnabled(window, true).
void setEnableChangedHandler(QWidget* window, std::function<void(bool enabled)> handler);

// A window moved off screen: hidden on this platform, but still counted as visible.
void setParked(QWidget* window, bool parked);
bool isParked(const QWidget* window);

// Every modal loop ends with result 2, and no new one starts; the main loop is asked to end.
void terminateModalLoops();

// Mouse input queued for a window before now is dropped: releases (and double clicks) until the next
// press reaches the window, presses until the event queue has next been emptied. This is what the
// removal of queued mouse messages was for: the click that closed a dialog never reaches the board.
void discardMouseReleases(QWidget* window);
void discardMousePresses(QWidget* window);

namespace detail {

// Called by the application object for every event before it is delivered: true when the event is
// swallowed (input to a disabled window, a discarded mouse event) or handled (a modal form's check).
bool filterEvent(QObject* receiver, QEvent* event);
// The event queue ran empty.
void queueEmptied();
// A marked loop ended; a modal form whose result was set meanwhile is looked at again.
void loopEnded();

} // namespace detail

} // namespace platform
