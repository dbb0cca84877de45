/*
 * Builds and takes apart the row strings that painting, player commands and export share. The
 * first ")" ends the name, so later ones stay in the text.
 */
#include "lobby/chatrows.h"

#include "foundation/core/texttable.h"

namespace lobby {

// "($Ann)Hi" is an own row: from is 2, close is 5, so the name is "Ann" and the text "Hi". Without
// a ")" the name stays empty and the rest is text.
ChatRowParts SplitChatRow(const std::string& row) {
    ChatRowParts parts;
    parts.own = IsOwnChatRow(row);
    const std::size_t close = row.find(')');
    const std::size_t from = parts.own ? 2 : 1;
    if (close == std::string::npos) {
        parts.text = row.size() > from ? row.substr(from) : std::string();
        return parts;
    }
    // For a row like ")x" close is below from, and the unsigned subtraction would wrap.
    if (close > from) parts.name = row.substr(from, close - from);
    parts.text = row.substr(close + 1);
    return parts;
}

// Unlike SplitChatRow, a row without ")" counts wholly as a name here.
std::string ChatRowName(const std::string& row) {
    if (row.size() < 2) return {};
    const std::size_t close = row.find(')');
    std::string name = close == std::string::npos ? row.substr(1) : close > 1 ? row.substr(1, close - 1) : "";
    if (!name.empty() && name.front() == '$') name.erase(0, 1);
    return name;
}

std::string ChatRowLabel(const std::string& row) {
    const ChatRowParts parts = SplitChatRow(row);
    return Text(parts.own ? 80 : 79) + parts.name;
}

std::string PrivateChatCommand(const std::string& name, const std::string& login, const std::string& text) {
    return "@STo:" + name + ":>(" + login + ")" + text;
}

std::int32_t ChatExportChecksum(const std::string& rowLines) {
    std::uint32_t hash = 2166136261u;
    for (const char c : rowLines) {
        // Without the cast, bytes from 0x80 up would be sign-extended and change the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

std::string ChatExportText(const std::vector<std::string>& rows) {
    std::string lines;
    for (const std::string& row : rows)
        lines += ChatRowLabel(row) + " : " + SplitChatRow(row).text + "\r\n";
    // The number covers the CR LF of the rows but not its own line.
    return lines + std::to_string(ChatExportChecksum(lines)) + "\r\n";
}

} // namespace lobby
