/*
 * Cuts received text into messages, working through a buffer of fed text and a carry that holds
 * the start of a message whose bar has not arrived. Callers feed a read, then call next() until it
 * returns false, which is when an unfinished tail moves from the buffer to the carry.
 */
#include "net/framing.h"

#include "net/trace.h"

#include <cstring>

namespace net {

namespace {

void traceDropped(std::size_t length) {
    TraceError("Message of more than " + std::to_string(length) + " bytes dropped");
}

} // namespace

void FrameReader::feed(std::string_view text) {
    // Text still unread must stay ahead of the new text, so the buffer is replaced only once it is
    // used up.
    if (m_position == m_buffer.size()) {
        m_buffer.assign(text);
        m_position = 0;
    } else {
        m_buffer.append(text);
    }
}

bool FrameReader::next(std::string& message) {
    while (m_position < m_buffer.size()) {
        const char* start = m_buffer.data() + m_position;
        const std::size_t available = m_buffer.size() - m_position;
        const void* bar = std::memchr(start, '|', available);
        if (!bar) {
            keepUnfinished();
            return false;
        }
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(bar) - start);
        const std::string_view segment(start, length);
        // Stepping past the bar comes before the checks below, so a skipped message is not scanned
        // again.
        m_position += length + 1;
        // This segment is the tail of a message already dropped, and its bar ends the discarding.
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        if (m_carry.empty()) {
            message.assign(segment);
        } else {
            message = std::move(m_carry);
            m_carry.clear();
            message.append(segment);
        }
        if (message.empty()) continue;
        // An overlong control message is shortened, not dropped: 300 bytes come out as 256, while
        // another kind of message is dropped from 16385 bytes on.
        if (message.front() == '#') {
            if (message.size() > ControlMessageBytes) message.resize(ControlMessageBytes);
        } else if (message.size() > MaxMessageBytes) {
            traceDropped(MaxMessageBytes);
            continue;
        }
        return true;
    }
    if (m_position == m_buffer.size()) {
        m_buffer.clear();
        m_position = 0;
    }
    return false;
}

// Clearing the buffer after the move keeps unread() from counting the tail twice.
void FrameReader::keepUnfinished() {
    const std::string_view tail(m_buffer.data() + m_position, m_buffer.size() - m_position);
    if (!m_discarding) {
        m_carry.append(tail);
        if (!m_carry.empty() && m_carry.front() == '#') {
            if (m_carry.size() > ControlMessageBytes) m_carry.resize(ControlMessageBytes);
        } else if (m_carry.size() > MaxMessageBytes) {
            traceDropped(MaxMessageBytes);
            m_carry.clear();
            m_discarding = true;
        }
    }
    m_buffer.clear();
    m_position = 0;
}

void FrameReader::reset() {
    m_buffer.clear();
    m_position = 0;
    m_carry.clear();
    m_discarding = false;
}

} // namespace net
