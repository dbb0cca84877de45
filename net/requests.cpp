/*
 * Builds the client's requests to the server as "@Name:" texts with ":"-separated fields. The
 * leading "@" makes `SendCommand` route them to the server even during a match, instead of
 * relaying them to the opponent. Most requests return at once; the purges and `RequestPeerId` loop
 * on `net::waitStep` until shared state such as `PurgeReplied`, `PeerId` or `Connected` changes.
 * Other code can therefore run inside those calls, and globals read before them may differ
 * afterwards.
 */
#include "net/requests.h"

#include "engine/board.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/strings.h"
#include "net/clock.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/trace.h"
#include "platform/screen.h"

#include <QTimer>

#include <sys/utsname.h>

#include <algorithm>

std::string LocalAddress;
std::string AbsentOpponent;
int CardRequestTime = 0;
bool RoleZero = false;
int ResumeLength = 0;

namespace {

constexpr char FieldStandIn = '\x81';

// The client code is sent as two 16-bit halves, the low one kept scrambled in the build.
constexpr unsigned ClientCodeHigh = 3;
constexpr unsigned ClientCodeMask = 0x5A3C;
// XOR with the same mask in `clientCode` gives the low half back, so a new mask alone leaves the
// code sent unchanged.
constexpr unsigned ClientCodeLowScrambled = 34u ^ ClientCodeMask;

// True only while `RequestPeerId` is in its wait.
bool awaitingPeerId = false;

std::string number(int value) {
    return std::to_string(value);
}

const char* letter(bool value) {
    return value ? "T" : "F";
}

// The platform's version as "major.minor": the kernel release of this system.
std::string platformVersion() {
    utsname system{};
    int major = 0, minor = 0;
    if (uname(&system) == 0) {
        const std::string release = system.release;
        const std::size_t dot = release.find('.');
        // For a release "6.8.0-45" the dot is at 1 and the end at 3, which gives "6.8". Without a
        // dot the minor number stays 0, and a failed `uname` gives "0.0".
        const std::size_t end = release.find_first_not_of("0123456789", dot + 1);
        core::parseInt(release.substr(0, dot), major);
        if (dot != std::string::npos) core::parseInt(release.substr(dot + 1, end - dot - 1), minor);
    }
    return number(major) + "." + number(minor);
}

// With `forgetOpponent` the name is cleared before the wait, so the receiver refuses game messages
// arriving meanwhile. Without it they may be stored, and the final `ClearGameRing` drops them.
void purge(bool forgetOpponent) {
    ScopedValue busy(GameBusy, true);
    // Besides arming the loop below, this ends a `RequestPeerId` wait further down the stack.
    PurgeReplied = false;
    if (forgetOpponent) {
        RemoteSide = 0;
        OpponentName.clear();
    }
    SendCommand("@Purge:");
    // A server that keeps the connection but never answers must not hold the match flow for ever.
    bool timedOut = false;
    // The timeout is itself an event, so it wakes a wait step on a silent connection. The timer is
    // declared after `timedOut` because its callback writes to that variable, and so it is
    // destroyed first.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut] { timedOut = true; });
    deadline.start(net::PurgeReplyTimeoutMs);
    while (!PurgeReplied && Connected && !timedOut)
        net::waitStep();
    if (!PurgeReplied && Connected) TraceError("@Purge: no reply");
    // A purge that lost its connection, or its answer, is over all the same; left unanswered, it would
    // end every wait of the next session at once.
    PurgeReplied = true;
    ClearGameRing();
}

} // namespace

std::string EscapeField(const std::string& Text) {
    std::string escaped = Text;
    std::replace_if(
        escaped.begin(), escaped.end(), [](char c) { return c == ':' || c == '|'; }, FieldStandIn);
    return escaped;
}

std::string UnescapeField(const std::string& Text) {
    std::string unescaped = Text;
    std::replace_if(
        unescaped.begin(), unescaped.end(), [](char c) { return c == '\x80' || c == FieldStandIn; }, ':');
    return unescaped;
}

void SendLogin(const std::string& Login, const std::string& Password) {
    LoginSequence = true;
    ++LoginCount;
    // The password must stay the second field: `maskedForTrace` finds it by position when it hides
    // it in the trace.
    SendCommand("@New:" + Login + ":" + Password + ":" + net::clientInfo() + ":" + LocalAddress);
    // The new login's rights come from its own login sequence only.
    SysopLevel = 0;
}

void SendClientVersion() {
    LoginSequence = true;
    SendCommand("@Ver:" + std::to_string(net::clientCode()));
}

void RequestUnfinishedMatches(const std::function<void()>& EmptyList) {
    std::string login = net::lobbyHooks().loginField();
    // Only the part before the suffix is sent: "Anna-N\xB02" asks for the matches of "Anna".
    const std::size_t suffix = login.find("-N\xB0");
    if (suffix != std::string::npos) login.resize(suffix);
    SendCommand("@Match:" + login);
    if (EmptyList) EmptyList();
    net::lobbyHooks().resetUnfinishedMatches();
}

void RequestPeerId() {
    if (OpponentName == ComputerOpponentName || ResumeLength < 0) {
        if (ResumeLength < 0) SendCommand("@GetElo:" + AbsentOpponent);
        PeerId = "-1"; // not connected: opponent messages are addressed to nobody
        return;
    }
    ScopedValue awaiting(awaitingPeerId, true);
    SendCommand("@GetS:" + OpponentName);
    // Emptied because the loop takes any non-empty value as the answer. The wait also ends when
    // the match is left, a purge starts or the connection drops; `PeerId` may then still be empty,
    // and `SendCommand` addresses the opponent by name.
    PeerId.clear();
    while (PeerId.empty() && RemoteSide != 0 && PurgeReplied && Connected)
        net::waitStep();
}

void SendInvitation(const std::string& Name, int Points, const std::string& Text) {
    // The computer has no invitation to accept, so its match starts with the command that
    // otherwise accepts one. For "Bob", 5 points and "hi" the message is "@Inv:Bob:5$hi".
    const char* command = Name == ComputerOpponentName ? "@Play:" : "@Inv:";
    SendCommand(command + Name + ":" + number(Points) + "$" + Text);
}

void SendResumeInvitation(int MatchNo, const std::string& Description, const std::string& Text) {
    // The "[-" in the description marks an absent opponent. From "12: Bob [-3]" the name kept is
    // "Bob"; without a colon it is empty. `Text` is not sent on this path.
    const bool absent = Description.find("[-") != std::string::npos;
    if (absent) {
        const std::size_t colon = Description.find(':');
        // The name is the first word after the colon, whatever blanks come before it.
        std::string after =
            colon == std::string::npos ? std::string() : TrimLeading(Description.substr(colon + 1));
        after = after.substr(0, after.find(' '));
        AbsentOpponent = core::cutTo(TrimBlanks(after), AbsentOpponentMax);
    }
    const std::string firstWord = Description.substr(0, Description.find(' '));
    if (firstWord == ComputerOpponentName || absent)
        SendCommand("@Replay:" + number(MatchNo) + "$");
    else
        SendCommand("@Inv:" + Description + ":#" + number(MatchNo) + "$" + Text);
}

void SendInvitationAccept(const std::string& Name, int Points, const std::string& Text) {
    SendCommand("@Play:" + Name + ":" + number(Points) + "$" + Text);
}

void SendInvitationRefusal(const std::string& Name, int Points, const std::string& Text) {
    SendCommand("@Refuse:" + Name + ":" + number(Points) + "$" + Text);
}

void SendGameResult(int Score1, int Score2, bool Flag, int Length) {
    // A negative `Length` caps the better score: 7 to 3 with -5 sends "@EndG2:5" before
    // "@EndG:7:3:". Zero or more sends only the second message.
    if (Length < 0) SendCommand("@EndG2:" + number(std::min(std::max(Score1, Score2), -Length)));
    SendCommand("@EndG:" + number(Score1) + ":" + number(Score2) + ":" + (Flag ? "Y" : "N"));
}

void SendPlayerInfo(const std::string& Login, const std::string& Password, const std::string& Name,
                    const std::string& FreeText1, bool Male, bool Female, bool White, bool GeneralMessages,
                    bool Option4, const std::string& FreeText2) {
    // Female wins if both are set, and a blank is sent if neither is.
    std::string sex = Female ? "F:" : Male ? "M:" : " :";
    sex += EscapeField(FreeText2);
    const std::string text = "@SetInfo:" + Login + ":" + Password + ":" + EscapeField(Name) + ":" +
                             EscapeField(FreeText1) + ":" + sex;
    const std::string options = std::string(letter(White)) + letter(GeneralMessages) + "F" + letter(Option4) +
                                letter(NextLanguage == 1);
    // 248 characters, the colon and five option letters make exactly 254, the limit at which
    // `SendCommand` cuts, so long free texts cannot push the options off the end.
    SendCommand(core::cutTo(text, 248) + ":" + options);
}

void RequestPlayerCard(const std::string& Name) {
    CardRequestTime = static_cast<int>(net::tickCount());
    net::lobbyHooks().cardRequestStarted();
    SendCommand("@GetInfo:" + Name);
}

void SendAvailability() {
    net::LobbyHooks& hooks = net::lobbyHooks();
    if (Connected) {
        if (hooks.holdInvitations()) {
            if (ServerVersion < 18) SendCommand("@Dispo:");
            SendCommand("@NoInv:");
            hooks.refuseInvitations();
        } else {
            SendCommand("@Dispo:");
        }
    }
    // Done even when not connected. From here on game messages are refused on receipt.
    OpponentName.clear();
    if (hooks.lobbyVisible()) {
        hooks.setLobbyModalResult(0);
        ReopenLobby = false;
    }
}

void SendSavePosition(bool Final) {
    const std::string text = net::savePositionText(Final);
    // Sent raw because the text carries its own two terminators, which `SendCommand` would
    // replace. A watcher sends nothing, yet the flags below still change.
    if (!Watching) SendRaw("@Save:" + text + "|@X:|");
    FirstPositionStored = true; // the undo command may now be offered
    SaveAcknowledged = false;
}

void PurgeAndWait() {
    purge(false);
}

void LeaveMatch() {
    purge(true);
}

namespace net {

// Describes the position from the side to play, so an ordinary save always has side 1 when
// `SideToPlay` is 1 or 2.
std::string savePositionText(bool Final) {
    TBoard board{};
    CheckersToBoard(Checkers, 1, board);
    int owner = CubeOwner;
    int side = SideToPlay;
    auto turnBoard = [&] {
        // The flip works in place. The cube owner changes with it, 1 to 2 and back, while 0 stays
        // 0.
        FlipBoard(board, board);
        if (owner != 0) owner = 3 - owner;
    };
    if (SideToPlay == 2) {
        turnBoard();
        side = 3 - side;
    }
    // The final save of an interrupted match (servers from version 18 on) is written from the side
    // whose turn was interrupted, with the seed of that turn.
    const bool finalForm = Final && ServerVersion >= 18;
    // If the remote side is to play, the board is turned to the other player and the side stays 1;
    // otherwise the board stays and the side becomes 2.
    if (finalForm) {
        if (SideToPlay == RemoteSide)
            turnBoard();
        else
            side = 3 - side;
    }
    std::string text = RoleZero ? "0" : "1";
    // Each count becomes one printable character: 0 is "P", 2 is "R", -2 is "N". Counts from -15
    // to 15 give "A" to "_", which can never be a ":" or "|".
    for (const std::int8_t count : board)
        text += static_cast<char>(80 + count);
    text += static_cast<char>(side + 32);
    text += static_cast<char>(owner + 33);
    text += ':';
    text += number(CubeValue);
    text += ':';
    text += number(finalForm ? TurnSeed : DiceSeed);
    if (finalForm) text += 'D';
    return text;
}

unsigned clientCode() {
    return (ClientCodeHigh << 16) | (ClientCodeLowScrambled ^ ClientCodeMask);
}

std::string clientInfo() {
    // The parts are joined with "-" because the whole string is a single ":"-separated field of
    // the login.
    return "34_32-" + number(platform::screenWidth()) + "-" + std::string(1, ThemeChar) + "-" +
           platformVersion() + "-" + Settings.Net.IdPub;
}

bool peerIdAwaited() {
    return awaitingPeerId;
}

} // namespace net
