/*
 * Handles the control messages that two clients exchange during an online match.
 * installMatchReplies enters the Replies table in the dispatcher, through which the handlers are
 * reached. The functions that send a ping or an automatic-finish request set a pending flag first,
 * and the handler of the answer clears it, so an unexpected or repeated answer ends in refuse.
 * Questions from the opponent open a box that runs the pump, so the match can change before the
 * user answers. Outcomes reach the game through globals such as AutoFinish, GameOver and
 * StopWaiting.
 */
#include "board/matchreplies.h"

#include "board/gameflow.h"
#include "board/gamehost.h"
#include "board/resign.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/textformat.h"
#include "foundation/core/texttable.h"
#include "net/clock.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <charconv>
#include <optional>
#include <string_view>

// Holds the sender's tick count, not a duration; secondsSince turns it into one.
std::uint32_t PingTicks = 0;

namespace board {

namespace {

// Its functions may be empty, before installation or after removal, so each is tested before it is
// called.
MatchRepliesWindow installedWindow;

// What this client waits for. A relayed message carries no sender the server vouches for, so an
// answer is taken only while its question is out, and only once.
bool serverPingPending = false;
bool opponentPingPending = false;
bool autoFinishAsked = false;
// The opponent's questions are modal boxes opened from the pump; while one is open another of the
// same kind is refused rather than stacked on it.
bool resignQuestionOpen = false;
bool autoQuestionOpen = false;

constexpr const char* AutoFinishQuestion = "L'adversaire veut terminer";
constexpr const char* ActionRefused = "Action refus\xE9"
                                      "e";
constexpr const char* ActionAccepted = "Action accept\xE9"
                                       "e";

// Returns nothing, which lets a handler write "return refuse(...)" to trace the message and leave
// in one statement.
void refuse(std::string_view name, const std::string& fields, const char* why) {
    TraceError("Refused " + std::string(name) + fields + " (" + why + ")");
}

// The hook, when set, takes precedence over LoginName. The ping functions and the ping handler all
// ask here, because a ping is recognised as our own by comparing this name.
std::string ownLogin() {
    const net::LobbyHooks& hooks = net::lobbyHooks();
    return hooks.loginField ? hooks.loginField() : LoginName;
}

// A match against a player at the other end of the connection is on.
bool remoteMatchOn() {
    return !OpponentName.empty() && OpponentName != ComputerOpponentName && !Watching && RemoteSide != 0;
}

bool gameInPlay() {
    return remoteMatchOn() && gameUnderWay();
}

// Turns a FieldError into an empty result, so that a malformed message is refused by the handler
// instead of throwing out of it.
std::optional<int> kindField(const std::string& fields) {
    try {
        return net::fieldToInt(fields);
    } catch (const net::FieldError&) {
        return std::nullopt;
    }
}

// The whole text must be an unsigned 32-bit number: a sign, a blank, trailing characters or an
// overflow give an empty result.
std::optional<std::uint32_t> ticksField(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The factor turns milliseconds into seconds: a difference of 250 is shown as 0.25.
std::string secondsSince(std::uint32_t ticks) {
    return core::fixedDecimals(static_cast<double>(net::tickCount() - ticks) * 0.001, 2);
}

void enableServerPing(bool enabled) {
    if (installedWindow.enableServerPing) installedWindow.enableServerPing(enabled);
}

// ---- The handlers

void resignOffer(const std::string& fields) {
    const std::optional<int> kind = kindField(fields);
    if (!kind) return refuse("Resign:", fields, "not a kind");
    if (!RemoteResignAllowed(*kind)) return refuse("Resign:", fields, "no game against a remote opponent");
    if (resignQuestionOpen) return refuse("Resign:", fields, "a resignation is being asked about");
    // Kept by value, since OpponentName may change while the box is open. The comparison
    // afterwards stops an answer meant for this opponent from going to another one.
    const std::string opponent = OpponentName;
    int answer = 0;
    {
        // The flag is set just while the box is open; the inner scope ends before the answer is
        // handled, so a later offer can be asked about again.
        ScopedValue open(resignQuestionOpen, true);
        answer = gameHost().showMessage(resignQuestion(*kind), 67);
    }
    // The box ran the pump: the match may have ended or changed while it was open.
    if (!gameInPlay() || OpponentName != opponent)
        return refuse("Resign:", fields, "the game ended meanwhile");
    if (answer == 1) {
        // Acceptance sends the kind back exactly as it was received, refusal sends 0. After
        // acceptance the game is over here as well, and StopWaiting is raised with it.
        SendCommand("#ResignOk:" + fields);
        ResignState = *kind;
        GameOver = true;
        StopWaiting = true;
    } else {
        SendCommand("#ResignOk:0");
        ResignState = 0;
    }
}

void resignAnswer(const std::string& fields) {
    const std::optional<int> kind = kindField(fields);
    // The order of the tests counts: TakeResignAnswer is reached only with a readable kind and a
    // remote match on.
    if (!kind || !remoteMatchOn() || !TakeResignAnswer(*kind))
        refuse("ResignOk:", fields, "no offer of that kind waits");
}

void autoFinishRequest(const std::string& fields) {
    if (!gameInPlay()) return refuse("Auto:", fields, "no game against a remote opponent");
    if (autoQuestionOpen) return refuse("Auto:", fields, "already being asked");
    int answer = 0;
    {
        ScopedValue open(autoQuestionOpen, true);
        answer = gameHost().showMessage(AutoFinishQuestion, 3);
    }
    // Tested a second time because the game may have ended while the box was open; then no answer
    // is sent at all.
    if (!gameInPlay()) return refuse("Auto:", fields, "the game ended meanwhile");
    if (answer == 1) {
        SendCommand("#AutoOk:1");
        AutoFinish = true;
        StopWaiting = true;
    } else {
        SendCommand("#AutoOk:0");
    }
}

void autoFinishAnswer(const std::string& fields) {
    const std::optional<int> answer = kindField(fields);
    if (!answer || !autoFinishAsked || !gameInPlay()) return refuse("AutoOk:", fields, "not asked");
    // Cleared before the message is shown, so a second "AutoOk:" arriving while that box is open
    // is refused.
    autoFinishAsked = false;
    if (*answer == 0) {
        gameHost().showMessage(ActionRefused, 4);
        return;
    }
    gameHost().showMessage(ActionAccepted, 0);
    AutoFinish = true;
    StopWaiting = true;
}

// Serves two cases, told apart by the sender's name. A ping from another player is answered with
// his own tick count unchanged, since only his clock can measure the delay; a ping bearing our own
// name is the one SendServerPing addressed to ourselves, back from the server.
void ping(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string sender = reader.next();
    const std::string ticksText = reader.next();
    const std::optional<std::uint32_t> ticks = ticksField(ticksText);
    if (sender.empty() || !ticks) return refuse("Ping:", fields, "unreadable");
    const std::string own = ownLogin();
    if (sender != own) {
        // Another player measures his response time to this client: answered through the server.
        SendCommand("@STo:" + sender + ":#PingR:" + own + ":" + ticksText);
        return;
    }
    if (!serverPingPending) return refuse("Ping:", fields, "no ping of ours waits");
    serverPingPending = false;
    PingTicks = *ticks;
    // SendServerPing switched the command off; it comes back with the answer.
    enableServerPing(true);
    gameHost().showMessage(core::formatText(Text(311), {secondsSince(PingTicks)}), 4);
}

void pingAnswer(const std::string& fields) {
    net::FieldReader reader(fields);
    const std::string sender = reader.next();
    const std::optional<std::uint32_t> ticks = ticksField(reader.next());
    if (!ticks) return refuse("PingR:", fields, "unreadable");
    // The pending flag alone decides whether the answer is taken; the sender's name is used just
    // for the text shown.
    if (!opponentPingPending) return refuse("PingR:", fields, "no ping of ours waits");
    opponentPingPending = false;
    PingTicks = *ticks;
    enableServerPing(true);
    gameHost().showMessage(core::formatText(Text(312), {sender, secondsSince(PingTicks)}), 4);
}

void gameChatLine(const std::string& fields) {
    // Looser than remoteMatchOn: neither Watching nor RemoteSide is tested, so chat lines also
    // arrive while watching a match.
    if (OpponentName.empty() || OpponentName == ComputerOpponentName)
        return refuse("ModalM:", fields, "no online match");
    if (installedWindow.addGameChatLine) installedWindow.addGameChatLine("- " + fields);
}

struct Reply {
    const char* name;
    void (*handler)(const std::string&);
};

constexpr Reply Replies[] = {
    {"Resign:", resignOffer},
    {"ResignOk:", resignAnswer},
    {"Auto:", autoFinishRequest},
    {"AutoOk:", autoFinishAnswer},
    {"Ping:", ping},
    {"PingR:", pingAnswer},
    {"ModalM:", gameChatLine},
};

} // namespace

void installMatchReplies(MatchRepliesWindow window) {
    installedWindow = std::move(window);
    // Answers to pings or requests sent before the installation are no longer taken.
    serverPingPending = opponentPingPending = autoFinishAsked = false;
    for (const Reply& reply : Replies)
        net::registerServerHandler(reply.name, reply.handler);
}

void removeMatchReplies() {
    for (const Reply& reply : Replies)
        net::registerServerHandler(reply.name, nullptr);
    installedWindow = {};
}

void SendOpponentPing() {
    if (OpponentName.empty()) return;
    // Set before sending, so that the answer finds it. The other client gets "#Ping:" with our
    // name and tick count, and its ping handler sends the same count back in "#PingR:".
    opponentPingPending = true;
    SendCommand("@STo:" + OpponentName + ":#Ping:" + ownLogin() + ":" + std::to_string(net::tickCount()));
}

// Addressed to our own login, so the message travels to the server and back. The command stays
// disabled meanwhile, until a ping answer enables it again.
void SendServerPing() {
    const std::string own = ownLogin();
    enableServerPing(false);
    serverPingPending = true;
    SendCommand("@STo:" + own + ":#Ping:" + own + ":" + std::to_string(net::tickCount()));
}

void RequestAutoFinish() {
    if (!gameInPlay()) return;
    autoFinishAsked = true;
    SendCommand("#Auto:");
}

std::string resignQuestion(int Kind) {
    // Kinds 1 to 3 select texts 270 to 272 and are also the multiplier of the cube; resigning the
    // match selects text 273 and carries no points line.
    const int k = Kind == ResignMatch ? 4 : Kind;
    std::string question = Text(198) + Text(269 + k);
    if (k < 4) {
        // A cube at 2 and kind 3 make 6 points. With 3 points already scored in a match to 7, the
        // local side would reach 9, so text 315 is added. A zero character separates the parts of
        // the question.
        const int points = CubeValue * k;
        question += '\0' + core::formatText(Text(306), {std::to_string(points)});
        // The points decide the match only in a match with a length; the one who resigns is the
        // remote side, so the points go to the local one.
        const int local = RemoteSide == 1 ? 2 : 1;
        if (MatchMode && MatchLength > 0 && MatchLength != UnlimitedMatch &&
            MatchScores[static_cast<std::size_t>(local)] + points >= MatchLength)
            question += '\0' + Text(315);
    }
    return question;
}

} // namespace board
