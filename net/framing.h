#pragma once

// The received byte stream of the game connection, cut into messages at each "|". The reader owns no
// socket: text is fed in as it arrives and taken out one whole message at a time, so a message split
// across reads waits for its end (the carry), and a reader stopped half-way through a read resumes
// where it stopped.
//
//   stream     = { message "|" } [ unfinished ]
//   message    = any bytes but "|"; an empty one is skipped
//
// Limits keep memory bounded whatever the server sends. A control message ("#...") is kept only up to
// the 255 characters after its "#" anyway, so its carry never holds more. Any other message longer
// than MaxMessageBytes (far beyond the 255 characters the server sends) is dropped with a line in the
// error trace, and so is everything up to its terminator.

#include <cstddef>
#include <string>
#include <string_view>

namespace net {

class FrameReader {
public:
    static constexpr std::size_t MaxMessageBytes = 16384;
    static constexpr std::size_t ControlMessageBytes = 256; // "#" and the 255 characters kept

    void feed(std::string_view text);
    // The next whole message without its terminator; false when none is complete yet.
    bool next(std::string& message);
    // Bytes fed and not yet taken, the carry included.
    std::size_t unread() const { return m_buffer.size() - m_position + m_carry.size(); }
    // The text after the last terminator, as far as it is kept.
    const std::string& carry() const { return m_carry; }
    void reset();

private:
    void keepUnfinished();

    std::string m_buffer; // fed text; [m_position, end) not looked at yet
    std::size_t m_position = 0;
    std::string m_carry;       // start of the unfinished message
    bool m_discarding = false; // inside a message that was dropped for its length
};

} // namespace net
