#pragma once

// What the program's components carry beyond Qt's widgets, where the original semantics differ:
// - a `Tag`, an integer every component and menu item holds (command groups, button states);
// - the hint "short|long": the tooltip shows the short part, the status line the long part, and
//   "@@" inside a hint stands for a line break once the window expands its hints;
// - a timer whose enabling does not restart it when it already runs.

#include <QObject>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

class QTimer;

namespace platform {

int Tag(const QObject* component);
void setTag(QObject* component, int tag);

// The component's hint as the Parts write it ("short|long"); the tooltip becomes the short part.
QString Hint(const QObject* component);
void setHint(QObject* component, const QString& hint);
// The part before the first "|" (the whole hint without one), and the part after it.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);

// Enables a timer: a running timer goes on unchanged; a stopped one starts with its interval.
void setTimerEnabled(QTimer* timer, bool enabled);

} // namespace platform

// Every "@@" of a hint replaced by a line break (CR LF).
std::string ExpandHintText(std::string_view Hint);
// For every child control, recursively: its hint expanded and hints switched on.
void ExpandHints(QWidget* Control);
