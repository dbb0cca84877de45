/*
 * Takes each message of the server, finds the command name it starts with and runs that command's
 * handler on the remaining text. The table behind this starts with the dispatcher's own handlers
 * for the connection commands and a tracing default for the others, which registerServerHandler
 * can replace; lines starting with > go to a separate handler. An error code is turned into a rule
 * with a message and an outcome, and applyOutcome carries the outcome out, mostly through the
 * lobby hooks. Replies are left in globals such as ServerVersion and RatedLimits.
 */
#include "net/dispatcher.h"

#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "net/errorcodes.h"
#include "net/fields.h"
#include "net/gamelink.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"

#include <algorithm>

bool PurgeReplied = true;
std::string LastRatingReply;
bool MailWaiting = false;
std::array<int, 4> RatedLimits = DefaultRatedLimits;
bool LoginSequence = false;
unsigned LoginCount = 0;

namespace net {

// Each name ends in its only colon, so none is the beginning of another: Inv: cannot catch an
// Invisible: message. A name without its colon could break this, as the first match wins. The
// default handlers keep views of these names, whose text therefore has to live as long as the
// program.
const std::array<std::string_view, ServerCommandCount> ServerCommandNames = {
    "V:",         "Add:",       "Sysop:",    "SysopR:",  "Display:",  "Conect:",   "SMes:",      "Elo:",
    "ModalM:",    "State:",     "Refuse:",   "Dispo:",   "Summary:",  "SummaryI:", "Leave:",     "ResignOk:",
    "Score:",     "Resign:",    "SetPos:",   "SeePos:",  "AutoOk:",   "Auto:",     "CancelInv:", "Inv:",
    "GetS:",      "GetElo:",    "EndMatch:", "Ask:",     "Purge:",    "GetInfo:",  "GetInfo2:",  "GetInfoI:",
    "GetInfo2I:", "Class:",     "Image:",    "GetMess:", "Ping:",     "PingR:",    "See:",       "History:",
    "X:",         "Invisible:", "Match:",    "Play:",    "Replay:",   "WatchS:",   "Watch:",     "Ver:",
    "ServPub:",   "Rated:",     "Pub:",      "Upgrade:", "Upgrade2:", "Err:",
};

} // namespace net

namespace {

using net::ErrorOutcome;
using net::FieldReader;
using net::ServerHandler;

void unhandled(std::string_view name, const std::string& fields) {
    TraceError("Unhandled server message: " + std::string(name) + fields);
}

// ---- The connection commands

// A message that only the login sequence may bring, refused at any other time.
bool refusedOutsideLogin(std::string_view name, const std::string& fields) {
    if (LoginSequence) return false;
    TraceError("Refused outside the login: " + std::string(name) + fields);
    return true;
}

void handleVersion(const std::string& fields) {
    if (refusedOutsideLogin("Ver:", fields)) return;
    ServerVersion = FieldReader(fields).nextInt();
}

void handleSaveAcknowledged(const std::string&) {
    SaveAcknowledged = true;
}

void handlePurgeReply(const std::string&) {
    PurgeReplied = true;
}

// Only the reply to the client's own request is taken: any user can have the server relay a control
// message, and a forged identifier would redirect the match's traffic.
void handlePeerId(const std::string& fields) {
    if (!net::peerIdAwaited()) {
        TraceError("Unrequested relay identifier ignored");
        return;
    }
    PeerId = core::cutTo(fields, PeerIdMax);
}

void handleRatingReply(const std::string& fields) {
    LastRatingReply = core::cutTo(fields, LastRatingReplyMax);
}

void handleImage(const std::string& fields) {
    FieldReader(fields).nextInt();
}

void handleRated(const std::string& fields) {
    if (refusedOutsideLogin("Rated:", fields)) return;
    FieldReader reader(fields);
    for (int& limit : RatedLimits)
        limit = reader.nextInt();
}

// Leaving is announced before the link closes, as nothing can be sent over it afterwards. Only the
// network part sits in the try block, so a failure there still lets Connected be cleared and the
// main window close.
void leaveAndEnd() {
    net::LobbyHooks& hooks = net::lobbyHooks();
    hooks.leaveLobby();
    try {
        SendRaw("@Leave:");
        if (net::GameLink* link = net::gameLink()) link->close();
    } catch (...) {
        // The program ends whatever the connection says.
    }
    Connected = false;
    hooks.closeMainWindow();
}

void applyOutcome(ErrorOutcome outcome) {
    net::LobbyHooks& hooks = net::lobbyHooks();
    switch (outcome) {
    case ErrorOutcome::Stay:
        break;
    case ErrorOutcome::LoginAccepted:
        hooks.loginAccepted();
        break;
    case ErrorOutcome::BackToLoginPage:
        hooks.backToLoginPage(true);
        break;
    case ErrorOutcome::BackToLoginThenWizard:
        hooks.backToLoginPage(true);
        hooks.runAccountWizard();
        break;
    case ErrorOutcome::BackToLoginLeaveDisabled:
        hooks.backToLoginPage(false);
        break;
    case ErrorOutcome::LeaveAndEnd:
        leaveAndEnd();
        break;
    case ErrorOutcome::NoteMailWaiting:
        MailWaiting = true;
        break;
    case ErrorOutcome::AskIdentification:
        // The number 123 for the login bob is sent as @Id:bob:123; no number leads back to the
        // login page.
        if (const std::optional<std::string> number = hooks.askIdentification())
            SendCommand("@Id:" + hooks.loginField() + ":" + *number);
        else
            hooks.backToLoginPage(true);
        break;
    case ErrorOutcome::SendLoginAgain:
        SendLogin(hooks.loginField(), hooks.passwordField());
        break;
    }
}

void handleError(const std::string& fields) {
    // A literal rule comes before a numbered text, and text 0 without it shows nothing. The
    // message is shown ahead of the outcome, which may close the main window.
    const net::ErrorRule rule = net::errorRuleFor(FieldReader(fields).nextInt());
    if (rule.literal)
        net::lobbyHooks().showMessage("Erreur", 4);
    else if (rule.text != 0)
        net::lobbyHooks().showMessage(Text(rule.text), 4);
    applyOutcome(rule.outcome);
}

struct OwnCommand {
    std::string_view name;
    void (*handler)(const std::string&);
};

// The commands that registerServerHandler refuses to hand over. V: and Conect: have empty handlers
// so that they are accepted in silence instead of being traced as unhandled.
constexpr OwnCommand ownCommands[] = {
    {"V:", [](const std::string&) {}}, {"Conect:", [](const std::string&) {}},
    {"GetS:", handlePeerId},           {"GetElo:", handleRatingReply},
    {"Purge:", handlePurgeReply},      {"Image:", handleImage},
    {"X:", handleSaveAcknowledged},    {"Ver:", handleVersion},
    {"Rated:", handleRated},           {"Err:", handleError},
};

const OwnCommand* ownCommand(std::string_view name) {
    for (const OwnCommand& command : ownCommands)
        if (command.name == name) return &command;
    return nullptr;
}

struct Entry {
    std::string_view name;
    ServerHandler handler;
};

ServerHandler defaultHandler(std::string_view name) {
    if (const OwnCommand* own = ownCommand(name)) return own->handler;
    return [name](const std::string& fields) { unhandled(name, fields); };
}

ServerHandler defaultChatLineHandler() {
    return [](const std::string& line) { unhandled("", line); };
}

// The table in matching order: the dispatcher's own handlers and the families' registered ones.
std::array<Entry, net::ServerCommandCount>& table() {
    // Built at the first call, so a registration finds it ready however early it comes.
    static std::array<Entry, net::ServerCommandCount> entries = [] {
        std::array<Entry, net::ServerCommandCount> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = {net::ServerCommandNames[i], defaultHandler(net::ServerCommandNames[i])};
        return made;
    }();
    return entries;
}

ServerHandler& chatLineHandler() {
    static ServerHandler handler = defaultChatLineHandler();
    return handler;
}

void dispatch(const std::string& message) {
    if (!message.empty() && message.front() == '>') {
        // A chat line is passed whole, with its > and without a cut.
        chatLineHandler()(message);
        return;
    }
    for (const Entry& entry : table()) {
        if (message.size() < entry.name.size() || message.compare(0, entry.name.size(), entry.name) != 0)
            continue;
        // Ver:12 reaches its handler as 12. The cut holds the fields to ShortStringMax whatever
        // the server sends.
        entry.handler(core::cutTo(std::string_view(message).substr(entry.name.size()), ShortStringMax));
        return;
    }
    // A command that matches no name is ignored.
}

} // namespace

// The login flag is cleared before the dispatch, so the handler of the closing line already sees
// the login as over and an exception cannot leave it open.
void HandleServerMessage(const std::string& Msg) {
    // The end of the lists that the login brings ends the login sequence, whatever their handler does.
    if (Msg.rfind("Ask:Endall", 0) == 0 || Msg.rfind("See:Endall", 0) == 0) LoginSequence = false;
    // Nothing a handler throws gets past this block, so a bad message costs only its own handling.
    try {
        dispatch(Msg);
    } catch (const net::FieldError&) {
        // A malformed message: its handling simply ends.
    } catch (const std::exception& error) {
        TraceError(std::string("##Except :") + error.what());
    } catch (...) {
        TraceError("##Except :");
    }
}

bool TakePrefix(std::string& S, std::string_view Prefix) {
    // S is changed only on a match: Inv:5 with the prefix Inv: becomes 5. After false it can be
    // tried against another prefix.
    if (Prefix.size() > S.size() || S.compare(0, Prefix.size(), Prefix) != 0) return false;
    S = core::cutTo(std::string_view(S).substr(Prefix.size()), ShortStringMax);
    return true;
}

namespace net {

bool registerServerHandler(std::string_view name, ServerHandler handler) {
    if (name == ChatLineName) {
        chatLineHandler() = handler ? std::move(handler) : defaultChatLineHandler();
        return true;
    }
    // Keeps the connection commands with the dispatcher, whatever handler is offered for them.
    if (ownCommand(name)) return false;
    for (Entry& entry : table()) {
        if (entry.name != name) continue;
        // An empty handler brings the default back. That default is given entry.name, not the name
        // parameter, because it keeps the view and the caller's text may be gone when a message
        // arrives.
        entry.handler = handler ? std::move(handler) : defaultHandler(entry.name);
        return true;
    }
    return false;
}

void resetServerHandlers() {
    for (Entry& entry : table())
        entry.handler = defaultHandler(entry.name);
    chatLineHandler() = defaultChatLineHandler();
}

} // namespace net
