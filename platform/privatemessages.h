#pragma once

// A window's private messages: numbered messages (counted from the platform's first private message
// number) with two parameters, posted to a window's queue or sent straight to it. Posted messages
// arrive in the order they were posted, after the events already queued. The receiving object
// handles them in its `event` override (`PrivateMessage::is`).

#include <QEvent>

#include <cstdint>

class QObject;

namespace platform {

class PrivateMessage : public QEvent {
public:
    PrivateMessage(int message, std::intptr_t wParam, std::intptr_t lParam);

    static QEvent::Type eventType();
    // The event as a private message, or nullptr.
    static const PrivateMessage* is(const QEvent* event);

    int message() const { return m_message; }
    std::intptr_t wParam() const { return m_wParam; }
    std::intptr_t lParam() const { return m_lParam; }

private:
    int m_message;
    std::intptr_t m_wParam;
    std::intptr_t m_lParam;
};

void PostMessage(QObject* target, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
// Delivered at once; true when the target handled it.
bool SendMessage(QObject* target, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

// The lParam of a point message: x in the low word, y in the high word.
constexpr std::intptr_t pointParam(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

} // namespace platform
