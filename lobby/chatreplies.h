#pragma once

// The server's chat messages: a chat line (">") from another player or from the opponent, and a
// general message ("SMes:"). The chat window registers the handlers while it lives; they add the
// lines to its lists.
//
// A line names its sender itself, ">(" + name + ")" + text, and is shown under that name: only the
// server can vouch for it (it refuses a line whose name is not its sender's). A line without a name
// is the opponent's, and is taken only while a match is on; any other is dropped.

#include <optional>
#include <string>

class TChatDlg;

namespace lobby {

// The private-list row of a chat line, or nothing for an unnamed line outside a match.
std::optional<std::string> ChatLineRow(const std::string& line, const std::string& opponent);

void RegisterChatReplies(TChatDlg& chat);
// Back to the dispatcher's defaults, unless another window registered since.
void UnregisterChatReplies(const TChatDlg& chat);

} // namespace lobby
