/*
 * Carries numbered messages as one registered Qt event type, either queued or delivered directly.
 */
#include "platform/privatemessages.h"

#include <QCoreApplication>

namespace platform {

PrivateMessage::PrivateMessage(int message, std::intptr_t wParam, std::intptr_t lParam)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type PrivateMessage::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The cast is sound because the type number is registered for this class alone.
const PrivateMessage* PrivateMessage::is(const QEvent* event) {
    return event->type() == eventType() ? static_cast<const PrivateMessage*>(event) : nullptr;
}

void PostMessage(QObject* target, int message, std::intptr_t wParam, std::intptr_t lParam) {
    // The queue takes ownership and deletes the event, so it must be on the heap.
    QCoreApplication::postEvent(target, new PrivateMessage(message, wParam, lParam));
}

bool SendMessage(QObject* target, int message, std::intptr_t wParam, std::intptr_t lParam) {
    // Can live on the stack, as sendEvent returns after delivery and takes no ownership.
    PrivateMessage event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

} // namespace platform
