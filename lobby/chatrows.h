#pragma once

// The rows of the chat window's message lists and what is read from them. A received row is
// "(" + sender + ")" + text; a row the user sent is "($" + recipient + ")" + text, the "$" marking
// the user's own lines. Texts are Windows-1252 byte strings.

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

// Each message list keeps this many rows; the oldest goes first.
inline constexpr int ChatListMax = 150;
// The kind of AddChatMessage that goes to the private list; every other kind is general.
inline constexpr int ChatKindPrivate = 2;

// A row split as it is painted: the name between the opening parenthesis (and a "$") and the first
// ")", and the text after it.
struct ChatRowParts {
    bool own = false;
    std::string name;
    std::string text;
};
ChatRowParts SplitChatRow(const std::string& row);

inline bool IsOwnChatRow(const std::string& row) {
    return row.size() > 1 && row[1] == '$';
}
inline std::string ReceivedChatRow(const std::string& sender, const std::string& text) {
    return "(" + sender + ")" + text;
}
inline std::string OwnChatRow(const std::string& recipient, const std::string& text) {
    return "($" + recipient + ")" + text;
}

// The name a row was from or to: the row from its second character up to the first ")", without a
// leading "$" (the player commands of the message lists act on it).
std::string ChatRowName(const std::string& row);
// The label a row is painted and exported with: text 79 + sender, or text 80 + recipient.
std::string ChatRowLabel(const std::string& row);

// The chat line a message to a player travels as: the server relays ">(" + own login + ")" + text.
std::string PrivateChatCommand(const std::string& name, const std::string& login, const std::string& text);

// The export of a message list: one line per row, its label, " : " and its text, then the integrity
// number of those lines as a signed decimal. Lines end with CR LF.
std::string ChatExportText(const std::vector<std::string>& rows);
// The integrity number: a 32-bit FNV-1a hash of the bytes written for the rows, read as signed, so
// that a later look can tell whether the exported conversation was edited.
std::int32_t ChatExportChecksum(const std::string& rowLines);

} // namespace lobby
