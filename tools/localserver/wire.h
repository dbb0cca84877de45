#pragma once

// The text layer of the game protocol, server side. The wire is single-byte text (Windows-1252):
//
//   stream   := { message "|" } [ tail ]
//   request  := "@" name [ ":" field { ":" field } ]        (client to server; "@Ask" has no colon)
//   reply    := "#" name ":" [ fields ]                     (server notices and replies)
//   chat     := ">" text                                    (relayed chat lines)
//   game     := any other text                              (relayed opponent traffic)
//
// Empty messages are skipped, and the tail without a terminator at the end of the stream counts as one
// last message (a client leaves with an unterminated "@Leave:"). Free text inside a field has its own
// escapes that the client applies; the server stores and relays those bytes as they are.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

inline constexpr char Terminator = '|';

// A well-behaved client cuts its messages to 254 characters before a relay prefix of at most ~50 is
// added, so anything much longer is garbage; it is dropped whole, and the connection only ever holds
// this much of an unfinished message.
inline constexpr std::size_t MaxInputMessage = 8192;

// The client keeps at most 255 characters of a control message, so no line the server sends is longer.
inline constexpr std::size_t MaxOutputMessage = 255;

// Cuts a byte stream into messages, keeping the unfinished rest between reads. Byte 0 never belongs
// to a message (the client cuts its text at the first one), so it is dropped on the way in.
class MessageSplitter {
public:
    // Appends received bytes; each complete, non-empty message is appended to `out`.
    void feed(std::string_view bytes, std::vector<std::string>& out);
    // At the end of the stream: the unterminated rest as one last message, if there is one.
    std::optional<std::string> finish();
    // Messages dropped because they grew past MaxInputMessage.
    std::size_t dropped() const { return m_dropped; }

private:
    std::string m_carry;
    bool m_skipping = false; // inside an over-long message, discarding up to its terminator
    std::size_t m_dropped = 0;
};

// The text before the first ':' of `rest`; `rest` keeps what follows that ':' (nothing when there is
// none, in which case the whole text is the field).
std::string_view takeField(std::string_view& rest);

// All ':'-separated fields of `text` (one empty field for an empty text).
std::vector<std::string_view> splitFields(std::string_view text);

// Strict decimal integer of the whole text.
std::optional<int> toInt(std::string_view text);

// ASCII lower case: the key under which names are compared.
std::string nameKey(std::string_view name);

// A rating as the replies carry it: fixed, two decimals, '.' whatever the locale.
std::string ratingText(double rating);
// "<rating>/<experience>".
std::string ratingPair(double rating, int experience);

// "<first> à <second> [<length>]", the score part of the match lines ("à" is byte 0xE0).
std::string scoreLine(int first, int second, int length);

// Local-time dates and times in the forms of the replies.
std::string dateDashes(std::time_t when);  // "dd-mm-yy"
std::string dateSlashes(std::time_t when); // "dd/mm/yy"
std::string clockText(std::time_t when);   // "hh:nn"

// A text made safe for a line-based log or control reply: control bytes, bytes above 126 and '\' are
// written as "\xHH"; unescapeText reverses it ("\\" is accepted for a backslash too).
std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view text);

} // namespace localserver
