/*
 * Stores tags and full hints as named Qt properties on the object itself, so plain widgets and
 * actions can carry them. Setting a hint keeps the whole text and gives the tooltip its short
 * part. ExpandHints rewrites a window's hints through the same setter.
 */
#include "platform/components.h"

#include "platform/cp1252.h"

#include <QAction>
#include <QTimer>
#include <QVariant>

namespace platform {

namespace {

constexpr const char* TagProperty = "Tag";
constexpr const char* HintProperty = "Hint";

// The tooltip shows the short part; line breaks of an expanded hint show as such.
void showHintAsTooltip(QObject* component, const QString& hint) {
    QString tip = shortHint(hint);
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (auto* widget = qobject_cast<QWidget*>(component))
        widget->setToolTip(tip);
    else if (auto* action = qobject_cast<QAction*>(component))
        action->setToolTip(tip);
}

} // namespace

int Tag(const QObject* component) {
    return component ? component->property(TagProperty).toInt() : 0;
}

void setTag(QObject* component, int tag) {
    component->setProperty(TagProperty, tag);
}

QString Hint(const QObject* component) {
    if (!component) return {};
    const QVariant hint = component->property(HintProperty);
    // A stored hint wins even when empty; only a widget that never had one falls back to its
    // tooltip.
    if (hint.isValid()) return hint.toString();
    if (auto* widget = qobject_cast<const QWidget*>(component)) return widget->toolTip();
    return {};
}

void setHint(QObject* component, const QString& hint) {
    component->setProperty(HintProperty, hint);
    showHintAsTooltip(component, hint);
}

QString shortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint) {
    // "Open|Opens a file" gives "Opens a file"; without a bar the short and the long part are both
    // the whole hint.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void setTimerEnabled(QTimer* timer, bool enabled) {
    if (!enabled)
        timer->stop();
    else if (!timer->isActive())
        timer->start();
}

} // namespace platform

std::string ExpandHintText(std::string_view Hint) {
    std::string expanded;
    expanded.reserve(Hint.size());
    for (std::size_t i = 0; i < Hint.size(); ++i) {
        // Pairs are taken from the left: "@@@" becomes a line break and one "@", so expanding
        // again changes nothing.
        if (Hint[i] == '@' && i + 1 < Hint.size() && Hint[i + 1] == '@') {
            expanded += "\r\n";
            ++i;
        } else {
            expanded += Hint[i];
        }
    }
    return expanded;
}

void ExpandHints(QWidget* Control) {
    // Direct children only, since the recursion reaches the deeper ones; Control's own hint is
    // left alone.
    for (QWidget* child : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString hint = platform::Hint(child);
        if (!hint.isEmpty()) platform::setHint(child, platform::toUi(ExpandHintText(platform::fromUi(hint))));
        child->setToolTipDuration(-1);
        ExpandHints(child);
    }
}
