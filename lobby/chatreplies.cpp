/*
 * Turns the server's chat lines into rows of the chat window. Registering binds two handlers to
 * one window by reference; the dispatcher then calls them with the line, and they pass a row and
 * its kind to AddChatMessage. The window must therefore unregister before it is destroyed.
 */
#include "lobby/chatreplies.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "lobby/chatdlg.h"
#include "lobby/chatrows.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"

namespace lobby {

namespace {

constexpr int OpenChatQuestion = 211;
// General messages: the kind letter "A" is a message to everybody.
constexpr int KindToAll = 3;
constexpr int KindOther = 4;

// A watcher has no opponent of his own, so an empty name is passed and unnamed lines are dropped.
// The row is added before the question is asked, so it is in the list whether or not the user
// opens the window.
void chatLine(TChatDlg& chat, const std::string& line) {
    const std::optional<std::string> row = ChatLineRow(line, Watching ? std::string() : OpponentName);
    if (!row) {
        TraceError("Unnamed chat line outside a match ignored: " + line);
        return;
    }
    chat.AddChatMessage(ChatKindPrivate, *row);
    if (chat.isVisible() || !Settings.Net.GetMess) return;
    if (net::lobbyHooks().showMessage(Text(OpenChatQuestion), 3) == 1) ShowChatDlg();
}

void generalMessage(TChatDlg& chat, const std::string& fields) {
    // An empty message has no kind letter, and front() on it would be undefined. "AHello" gives
    // the row "Hello" with KindToAll.
    if (fields.empty()) return;
    chat.AddChatMessage(fields.front() == 'A' ? KindToAll : KindOther, fields.substr(1));
}

// The window whose lists the handlers fill; a window that goes takes only its own handlers along.
TChatDlg* registered = nullptr;

} // namespace

// The first character is cut off unseen. With the opponent Bob, ">(Ann)hi" gives "(Ann)hi" and
// ">hi" gives "(Bob)hi".
std::optional<std::string> ChatLineRow(const std::string& line, const std::string& opponent) {
    const std::string text = line.empty() ? std::string() : line.substr(1);
    if (!text.empty() && text.front() == '(') return text;
    if (opponent.empty()) return std::nullopt;
    return ReceivedChatRow(opponent, text);
}

void RegisterChatReplies(TChatDlg& chat) {
    registered = &chat;
    net::registerServerHandler(net::ChatLineName, [&chat](const std::string& line) { chatLine(chat, line); });
    net::registerServerHandler("SMes:", [&chat](const std::string& fields) { generalMessage(chat, fields); });
}

void UnregisterChatReplies(const TChatDlg& chat) {
    if (registered != &chat) return;
    registered = nullptr;
    net::registerServerHandler(net::ChatLineName, nullptr);
    net::registerServerHandler("SMes:", nullptr);
}

} // namespace lobby
