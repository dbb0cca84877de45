#include "board/netchannel.h"

#include "board/gameflow.h"
#include "engine/movegen.h"
#include "engine/moverules.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "foundation/core/texttable.h"
#include "net/dispatcher.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/requests.h"
#include "net/rings.h"
#include "net/trace.h"

#include <algorithm>
#include <charconv>
#include <vector>

std::string OpponentMessage;

namespace {

board::NetGameChannel* statusOwner = nullptr;

constexpr int MaxSeed = 1'000'000'000;
constexpr int DefaultMaxCube = 128;

bool matchOn() {
    return Connected && !OpponentName.empty() && RemoteSide != 0;
}

bool stillWaiting() {
    return GameRing.Empty() && matchOn() && !StopWaiting && PurgeReplied;
}

std::uint8_t mirrored(std::uint8_t point, std::uint8_t sideToPlay) {
    return sideToPlay == 2 ? static_cast<std::uint8_t>(25 - point) : point;
}

bool readNumber(const std::string& field, int& value) {
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return ec == std::errc() && ptr == end && !field.empty();
}

std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (const char c : text) {
        if (c == ':')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The steps of a received play are those the rules give this roll on this board: every step a checker
// of the mover can make, the dice of the roll each used once (four times for doubles), as many steps as
// the roll allows and, when only one die can be played, the larger one if it can. The plays of the roll
// are generated without dropping repeated positions, so that a play the list leaves out is still
// accepted when its steps are legal. Points are the mover's (as the text carries them).
bool playFitsRoll(const RemotePlay& play, const std::array<std::uint8_t, 5>& moverFrom) {
    const std::uint8_t die1 = Dice[1];
    const std::uint8_t die2 = Dice[2];
    if (die1 < 1 || die1 > 6 || die2 < 1 || die2 > 6) return false;
    TBoard board{};
    CheckersToBoard(Checkers, SideToPlay, board);
    TMoveList plays;
    plays.Init(board);
    GenerateMoves(board, die1, die2, plays, true);

    int mostSteps = 0;
    std::vector<std::uint8_t> firstDice; // the dice a one-step play may use
    for (const TMoveNode* node = plays.First(); node; node = TMoveList::NextOf(node)) {
        int steps = 0;
        while (steps < 4 && node->From[static_cast<std::size_t>(steps + 1)] != 0)
            ++steps;
        mostSteps = std::max(mostSteps, steps);
        if (steps == 1) firstDice.push_back(node->StepDie[1]);
    }
    if (play.Count != mostSteps) return false;

    bool firstUsed = false;
    bool secondUsed = false;
    for (int i = 1; i <= play.Count; ++i) {
        const std::uint8_t die = play.Dice[i];
        if (die1 == die2) {
            if (die != die1) return false;
        } else if (die == die1 && !firstUsed) {
            firstUsed = true;
        } else if (die == die2 && !secondUsed) {
            secondUsed = true;
        } else {
            return false;
        }
        if (!MoveChecker(board, moverFrom[static_cast<std::size_t>(i)], die)) return false;
    }
    if (play.Count == 1 && die1 != die2)
        return std::find(firstDice.begin(), firstDice.end(), play.Dice[1]) != firstDice.end();
    return true;
}

// The opponent waits for the play this client's own side is making: one the rules leave open (a forced
// play is never sent, the opponent makes it himself and goes on at once, as he does when the roll
// cannot be played), not handed to the engine for the rest of the game, and in a game that a
// resignation has not ended meanwhile (the opponent then begins the next one).
bool ownPlayAwaited() {
    return !Watching && RemoteSide != 0 && !AutoFinish && !GameOver && GameState == StateMoving &&
           SideToPlay == 3 - RemoteSide && !ForcedPlay && !CannotPlay(Checkers, SideToPlay, Dice[1], Dice[2]);
}

} // namespace

void WaitOpponentMessage() {
    SetBoardCursor(CursorNetwork);
    board::showChannelStatus(StatusWaiting);
    while (stillWaiting())
        net::waitStep();
    if (!Connected) {
        board::showChannelStatus(StatusDisconnected);
        SetBoardCursor(CursorNormal);
        return;
    }
    OpponentMessage.clear();
    if (!PurgeReplied || StopWaiting) return;
    if (RemoteSide == 0) {
        GameRing.DropUnread();
        if (!board::gameHost().lobbyVisible()) ReopenLobby = true;
        return;
    }
    if (!GameRing.Empty()) {
        OpponentMessage = GameRing.Pop();
        if (!GameRing.Empty() && GameRing.Peek() == "ok") GameRing.Pop();
    }
    board::showChannelStatus(StatusReady);
    SetBoardCursor(CursorNormal);
}

void ExchangeGameStart() {
    const bool receives = (RoleZero || Watching) && OpponentName != ComputerOpponentName;
    if (receives) {
        WaitOpponentMessage();
        if (RemoteSide == 0 || !Connected || OpponentMessage.empty()) return;
        const std::optional<board::GameStartLine> line = board::parseGameStartLine(OpponentMessage);
        if (!line) {
            board::refuseOpponentMessage("Start-of-game line refused: " + OpponentMessage);
            return;
        }
        if (Watching)
            SideToPlay = line->receiverBegins ? 2 : 1;
        else
            SideToPlay = static_cast<std::uint8_t>(line->receiverBegins ? 3 - RemoteSide : RemoteSide);
        DiceSeed = line->seed;
        MaxCube = line->maxCube;
        NoBeaverRule = line->noBeaver;
        JacobyRule = line->jacoby;
        return;
    }
    SideToPlay = static_cast<std::uint8_t>(1 + Random(2));
    board::GameStartLine line;
    line.receiverBegins = SideToPlay == RemoteSide;
    line.seed = 1 + static_cast<int>(RandomReal() * MaxSeed);
    line.maxCube = DefaultMaxCube;
    line.noBeaver = NoBeaverRule;
    line.jacoby = JacobyRule;
    DiceSeed = line.seed;
    MaxCube = line.maxCube;
    SendCommand(board::formatGameStartLine(line));
    CubeValue = 1;
    CubeOwner = 0;
    SendSavePosition(false);
}

namespace board {

std::string encodePlayText(const RemotePlay& play, std::uint8_t sideToPlay) {
    const int count = std::min<int>(play.Count, 4);
    std::string text(1, static_cast<char>('0' + count));
    for (int i = 1; i <= count; ++i) {
        text += static_cast<char>('0' + play.Dice[i]);
        text += static_cast<char>(mirrored(play.From[i], sideToPlay) + 32);
    }
    return text;
}

std::optional<RemotePlay> decodePlayText(const std::string& text, std::uint8_t sideToPlay) {
    if (text.empty() || text[0] < '0' || text[0] > '4') return std::nullopt;
    RemotePlay play;
    play.Count = static_cast<std::uint8_t>(text[0] - '0');
    if (text.size() < 1 + 2u * play.Count) return std::nullopt;
    for (int i = 1; i <= play.Count; ++i) {
        const char die = text[static_cast<std::size_t>(2 * i - 1)];
        const int point = static_cast<unsigned char>(text[static_cast<std::size_t>(2 * i)]) - 32;
        if (die < '1' || die > '6' || point < 1 || point > 25) return std::nullopt;
        play.Dice[i] = static_cast<std::uint8_t>(die - '0');
        play.From[i] = mirrored(static_cast<std::uint8_t>(point), sideToPlay);
    }
    return play;
}

std::string formatGameStartLine(const GameStartLine& line) {
    return std::string(line.receiverBegins ? "you" : "me") + ":" + std::to_string(line.seed) + ":" +
           std::to_string(line.maxCube) + (line.noBeaver ? ":Y" : ":N") + (line.jacoby ? ":Y" : ":N");
}

std::optional<GameStartLine> parseGameStartLine(const std::string& text) {
    const std::vector<std::string> fields = splitFields(text);
    if (fields.size() != 5) return std::nullopt;
    GameStartLine line;
    line.receiverBegins = fields[0] == "you";
    if (!readNumber(fields[1], line.seed) || line.seed < 1 || line.seed > MaxSeed) return std::nullopt;
    // The cube limit is a power of two that the cube can show.
    if (!readNumber(fields[2], line.maxCube) || line.maxCube < 1 || line.maxCube > 4096 ||
        (line.maxCube & (line.maxCube - 1)) != 0)
        return std::nullopt;
    line.noBeaver = fields[3] == "Y";
    line.jacoby = fields[4] == "Y";
    return line;
}

void refuseOpponentMessage(const std::string& why) {
    TraceError(why);
    GameHost& window = gameHost();
    window.showMessage(Text(287), 4);
    LeaveMatch();
    if (!window.lobbyVisible()) ReopenLobby = true;
}

void showChannelStatus(const std::string& status) {
    if (statusOwner && statusOwner->showStatus) statusOwner->showStatus(status);
}

NetGameChannel::NetGameChannel() {
    statusOwner = this;
    net::setOwnPlayAwaited(ownPlayAwaited);
}

NetGameChannel::~NetGameChannel() {
    if (statusOwner != this) return;
    statusOwner = nullptr;
    net::setOwnPlayAwaited(nullptr);
}

bool NetGameChannel::messagePending() {
    SetBoardCursor(CursorNetwork);
    return !GameRing.Empty();
}

bool NetGameChannel::receiveDoubleOffer() {
    WaitOpponentMessage();
    return OpponentMessage == "double";
}

void NetGameChannel::sendDoubleOffer() {
    if (!Watching) SendCommand("double");
}

void NetGameChannel::sendNoDouble() {
    if (!Watching) SendCommand("Nodouble");
}

int NetGameChannel::receiveDoubleAnswer() {
    WaitOpponentMessage();
    // An opponent who is gone leaves the cube taken.
    if (OpponentName.empty()) return 1;
    if (OpponentMessage == "accept") return 1;
    if (OpponentMessage == "beaver") return 2;
    return 0;
}

void NetGameChannel::sendDoubleAnswer(int answer) {
    if (Watching) return;
    if (answer == 1)
        SendCommand("accept");
    else if (answer == 2)
        SendCommand("drop");
    else if (answer == 4)
        SendCommand("beaver");
}

RemotePlay NetGameChannel::receiveMove() {
    WaitOpponentMessage();
    if (!matchOn() || GameOver || StopWaiting || OpponentMessage.empty()) return {};
    const std::optional<RemotePlay> play = decodePlayText(OpponentMessage, SideToPlay);
    if (!play) {
        refuseOpponentMessage("Play text refused: " + OpponentMessage);
        return {};
    }
    std::array<std::uint8_t, 5> moverFrom{};
    for (int i = 1; i <= play->Count; ++i)
        moverFrom[static_cast<std::size_t>(i)] = mirrored(play->From[i], SideToPlay);
    if (!playFitsRoll(*play, moverFrom)) {
        refuseOpponentMessage("Play refused, not legal for the roll: " + OpponentMessage);
        return {};
    }
    return *play;
}

void NetGameChannel::sendMove(const RemotePlay& play) {
    if (Watching) return;
    SendCommand(encodePlayText(play, SideToPlay));
    SendSavePosition(false);
}

} // namespace board
