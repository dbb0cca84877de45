/*
 * Checks how two clients play a game through text messages. Plays and the game's start line are
 * first tested alone as plain conversions between values and text. The channel tests then put
 * messages into GameRing, directly or through ReceiveText, and let the channel's waiting functions
 * take them out, while outgoing messages are read from the fake link. Whether a wait goes on
 * depends on shared globals: the connection, StopWaiting, the opponent's name and RemoteSide. A
 * start line or play that can't be accepted ends the match, which clears the opponent, so tests
 * with several cases have to set him up again.
 */
#include "board/netchannel.h"

#include "board/fakegamehost.h"
#include "engine/board.h"
#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/gamelink.h"
#include "serverlink.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/rings.h"
#include "net/trace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The opponent bob is side 2 and on turn, with the checkers in the starting position. Tests about
// our own play change SideToPlay themselves.
class ChannelTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        net::resetNetworkUnit();
        net::installGameLink(&link);
        InstallTraceWriters([](const std::string&) {},
                            [this](const std::string& text) { errors.push_back(text); });
        channel.showStatus = [this](const std::string& status) { statuses.push_back(status); };
        InstallRemoteGameChannel(&channel);
        Connected = true;
        OpponentName = "bob";
        RemoteSide = 2;
        SideToPlay = 2;
        Checkers = StartCheckerTable();
    }
    void TearDown() override {
        // The channel is a member of this fixture, so it has to be uninstalled before it is
        // destroyed.
        InstallRemoteGameChannel(nullptr);
        ResetTraceWriters();
        net::installGameLink(nullptr);
        net::resetNetworkUnit();
        GameHostTest::TearDown();
    }
    // Puts messages straight into the ring, past the check that refuses messages out of turn. Use
    // ReceiveText to test that check.
    void queue(std::initializer_list<const char*> messages) {
        for (const char* message : messages)
            GameRing.Push(message);
    }
    // The match was left with text 287 and the lobby is to reopen.
    bool leftUnreadable() const {
        // The emptiness check protects back(), which is undefined on an empty vector. The message
        // alone would not be enough: the opponent, his side and the lobby flag show that the match
        // was really left.
        return !host.messages.empty() && host.messages.back() == std::make_pair(std::string("T287"), 4) &&
               OpponentName.empty() && RemoteSide == 0 && ReopenLobby;
    }

    ServerLink link;
    board::NetGameChannel channel;
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
};

// Steps are stored from index 1, because Count is raised before it is used as the index. A turn
// has at most four steps, and the helper doesn't check this.
RemotePlay playOf(std::initializer_list<std::pair<int, int>> steps) {
    RemotePlay play;
    for (const auto& [die, from] : steps) {
        ++play.Count;
        play.Dice[play.Count] = static_cast<std::uint8_t>(die);
        play.From[play.Count] = static_cast<std::uint8_t>(from);
    }
    return play;
}

void expectPlay(const RemotePlay& actual, const RemotePlay& expected) {
    EXPECT_EQ(actual.Count, expected.Count);
    // Compares all four slots, also those past Count, so values left over in unused slots are
    // noticed.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(actual.Dice[i], expected.Dice[i]) << "step " << i;
        EXPECT_EQ(actual.From[i], expected.From[i]) << "step " << i;
    }
}

} // namespace

TEST(PlayText, StepsAreWrittenAsTheMoverSeesThemAndReadBackMirrored) {
    struct Case {
        RemotePlay play; // the client's own numbering
        std::uint8_t side;
        const char* text;
    };
    // The text is the number of steps, then for each step the die and the point plus 32 as a
    // character. "25-3(" is two steps: 5 from 13 ('-' is 45) and 3 from 8 ('(' is 40). For side 2
    // the point is first mirrored as 25 minus itself, so 0, 5 and 9 travel as 25, 20 and 16,
    // written '9', '4' and '0'. A digit can thus be a die or a point, and only its place tells
    // which.
    const Case cases[] = {
        {playOf({{5, 13}, {3, 8}}), 1, "25-3("},
        {playOf({{6, 1}}), 2, "168"}, // side 2's point 1 is its 24: 24 + 32 is '8'

        {playOf({{4, 0}, {4, 5}, {4, 5}, {4, 9}}), 2, "449444440"}, // side 2's bar (0) travels as 25
        {playOf({}), 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(board::encodePlayText(c.play, c.side), c.text);
        const std::optional<RemotePlay> read = board::decodePlayText(c.text, c.side);
        ASSERT_TRUE(read);
        expectPlay(*read, c.play);
    }
}

TEST(PlayText, ATextThatCannotBeReadOrNamesNoPointIsRefused) {
    // The texts with 9 and 5 steps have exactly the length their count asks for, so only the limit
    // of four steps can refuse them.
    const std::string hostile[] = {
        "",
        "9" + std::string(18, '1'), // more steps than a turn has (would write past the arrays)
        "5" + std::string(10, '1'),
        "x",
        "2"
        "5-", // shorter than its count
        "1"
        "0(", // die 0
        "1"
        "7(", // die 7
        "1"
        "x(",                          // not a digit
        std::string("16") + char(200), // point 168
        "16 ",                         // point 0
        "16:",                         // point 26
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(board::decodePlayText(text, 1));
        // Side 2 mirrors the point, which would turn a sent 0 into 25 and a 26 into -1. Both sides
        // are tried so that a bad point is refused with and without mirroring.
        EXPECT_FALSE(board::decodePlayText(text, 2));
    }
}

TEST(GameStartLine, FieldsRoundTripAndNumbersOutOfRangeAreRefused) {
    // "you" tells the receiver that he begins. Then follow the seed, the highest cube, and Y or N
    // for no beavers and for Jacoby. The seed is the largest allowed; one more is refused below.
    const board::GameStartLine line{true, 1'000'000'000, 128, true, false};
    EXPECT_EQ(board::formatGameStartLine(line), "you:1000000000:128:Y:N");
    const std::optional<board::GameStartLine> read = board::parseGameStartLine("me:42:64:N:Y");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->receiverBegins);
    EXPECT_EQ(read->seed, 42);
    EXPECT_EQ(read->maxCube, 64);
    EXPECT_FALSE(read->noBeaver);
    EXPECT_TRUE(read->jacoby);

    // Besides the ranges, the shape has to fit exactly: five fields, none of them empty, and no
    // space before a number, which many number readers would skip.
    for (const char* bad :
         {"you:0:128:N:N", "you:1000000001:128:N:N", "you:x:128:N:N", "you:12:100:N:N", "you:12:0:N:N",
          "you:12::N:N", "you:12:128:N", "you:12:128:N:N:N", "you: 12:128:N:N", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(board::parseGameStartLine(bad));
    }
}

TEST_F(ChannelTest, AWaitTakesOneMessageSkipsAFollowingOkAndShowsItsStatus) {
    queue({"double", "ok", "ok"});
    EXPECT_TRUE(ReceiveDoubleOffer());
    EXPECT_EQ(OpponentMessage, "double");
    // Only the "ok" directly after the message goes with it.
    ASSERT_EQ(GameRing.Count(), 1);
    EXPECT_EQ(statuses, (std::vector<std::string>{StatusWaiting, StatusReady}));

    // Removes the "ok" left over from above, which the next wait would otherwise take as its
    // message.
    GameRing.Clear();
    queue({"Nodouble"});
    EXPECT_FALSE(ReceiveDoubleOffer());
    EXPECT_TRUE(GameRing.Empty());
}

// While the opponent waits for this client's play he has nothing to send; whenever he may send, his
// message is stored for the game channel to read.
TEST_F(ChannelTest, AGameMessageArrivingWhileTheOpponentWaitsForOurPlayIsRefused) {
    struct Case {
        const char* what;
        std::uint8_t side;
        std::uint8_t state;
        std::uint8_t die1, die2;
        bool forced, autoFinish, watching, gameOver;
        bool taken;
    };
    // The first row is the refused situation: our turn, in StateMoving, with dice still to play.
    // Each other row changes part of it, by the side, the state, dice that are used up, or one of
    // the four flags, and that is enough for the message to be taken.
    const Case cases[] = {
        {"our play being made", 1, StateMoving, 3, 1, false, false, false, false, false},
        {"our forced play, which he makes himself", 1, StateMoving, 3, 1, true, false, false, false, true},
        {"our play made, being confirmed", 1, StateMoving, 0, 0, false, false, false, false, true},
        {"our turn's start, his answer to our offer", 1, StateTurnStart, 0, 0, false, false, false, false,
         true},
        {"his play", 2, StateMoving, 3, 1, false, false, false, false, true},
        {"the engine finishing the game for both", 1, StateMoving, 3, 1, false, true, false, false, true},
        {"a watched match", 1, StateMoving, 3, 1, false, false, true, false, true},
        {"his resignation taken during our play: he begins the next game", 1, StateMoving, 3, 1, false, false,
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRing.Clear();
        errors.clear();
        SideToPlay = c.side;
        GameState = c.state;
        Dice[1] = c.die1;
        Dice[2] = c.die2;
        ForcedPlay = c.forced;
        AutoFinish = c.autoFinish;
        Watching = c.watching;
        GameOver = c.gameOver;
        // Goes through the dispatcher like text from the server. The bar ends the message and is
        // not part of it, as the error text "21!" shows.
        ReceiveText("21!|");
        EXPECT_EQ(GameRing.Count(), c.taken ? 1 : 0);
        EXPECT_EQ(errors, c.taken ? std::vector<std::string>{}
                                  : std::vector<std::string>{"Game message out of turn refused: 21!"});
    }
}

TEST_F(ChannelTest, TheAnswerToAnOfferIsReadAndAGoneOpponentLeavesTheCubeTaken) {
    // An unknown word counts as 0, the same as a drop, so a garbled answer never raises the cube.
    const std::pair<const char*, int> answers[] = {{"accept", 1}, {"beaver", 2}, {"drop", 0}, {"what", 0}};
    for (const auto& [message, answer] : answers) {
        SCOPED_TRACE(message);
        queue({message});
        EXPECT_EQ(ReceiveDoubleAnswer(), answer);
    }
    OpponentName.clear();
    // Nothing is queued here: with the opponent's name gone the function returns 1 on its own
    // instead of waiting.
    EXPECT_EQ(ReceiveDoubleAnswer(), 1);
}

TEST_F(ChannelTest, AWaitEndsWithoutAMessageWhenTheConnectionOrTheMatchIsGone) {
    // A marker that shows how the wait ended: a lost connection leaves the old message standing,
    // while the two other endings empty it.
    OpponentMessage = "before";
    Connected = false;
    WaitOpponentMessage();
    EXPECT_EQ(OpponentMessage, "before");
    EXPECT_EQ(statuses.back(), StatusDisconnected);

    Connected = true;
    StopWaiting = true;
    WaitOpponentMessage();
    EXPECT_EQ(OpponentMessage, "");
    // Cleared so that the next wait ends because of RemoteSide and not because of this flag.
    StopWaiting = false;

    // The match was left meanwhile: what it left unread is dropped and the lobby comes back.
    OpponentMessage = "before";
    queue({"double"});
    // Side 0 means that there is no match any more, so the queued "double" must not be handed out,
    // although it is there to be read.
    RemoteSide = 0;
    WaitOpponentMessage();
    EXPECT_EQ(OpponentMessage, "");
    EXPECT_TRUE(GameRing.Empty());
    EXPECT_TRUE(ReopenLobby);
}

TEST_F(ChannelTest, DecisionsAndPlaysGoToTheOpponentButAWatcherSendsNothing) {
    SendDoubleOffer();
    SendNoDouble();
    // Sending uses 1 for accept, 2 for drop and 4 for beaver, while ReceiveDoubleAnswer returns 1,
    // 0 and 2 for them. A received value can't be passed on as an answer to send.
    for (const int answer : {1, 2, 4})
        SendDoubleAnswer(answer);
    // Side 1 sends its points as they are. With side 2, still set from SetUp, the same play would
    // be mirrored into another text.
    SideToPlay = 1;
    SendMove(playOf({{5, 13}, {3, 8}}));
    // Two decisions, three answers, the play and the stored position. The count is asserted
    // because the lines below index into the list.
    ASSERT_EQ(link.writes.size(), 7u);
    EXPECT_EQ(link.writes[0], "@STo:bob:double|");
    EXPECT_EQ(link.writes[1], "@STo:bob:Nodouble|");
    EXPECT_EQ(link.writes[2], "@STo:bob:accept|");
    EXPECT_EQ(link.writes[3], "@STo:bob:drop|");
    EXPECT_EQ(link.writes[4], "@STo:bob:beaver|");
    EXPECT_EQ(link.writes[5], "@STo:bob:25-3(|");
    EXPECT_EQ(link.writes[6].rfind("@Save:", 0), 0u); // the position is stored after the play

    link.writes.clear();
    Watching = true;
    SendDoubleOffer();
    SendNoDouble();
    SendDoubleAnswer(1);
    SendMove(playOf({{5, 13}}));
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(ChannelTest, TheSenderOfTheStartLineDrawsTheFirstSideAndTheSeed) {
    RoleZero = false;
    JacobyRule = true;
    // A used cube from the game before; the start has to bring it back to 1 and to the middle.
    CubeValue = 4;
    CubeOwner = 1;
    ExchangeGameStart();
    ASSERT_GE(link.writes.size(), 2u);
    const std::string sent = link.writes[0];
    // Side and seed are drawn at random, so the expected line is built from the globals after the
    // call. It says "you" when the first side is the opponent's, because he is the one who reads
    // it.
    const std::string expected =
        std::string(SideToPlay == RemoteSide ? "you" : "me") + ":" + std::to_string(DiceSeed) + ":128:N:Y";
    EXPECT_EQ(sent, "@STo:bob:" + expected + "|");
    EXPECT_GE(DiceSeed, 1);
    EXPECT_LE(DiceSeed, 1'000'000'000);
    EXPECT_EQ(MaxCube, 128);
    EXPECT_EQ(CubeValue, 1);
    EXPECT_EQ(CubeOwner, 0);
    EXPECT_EQ(link.writes[1].rfind("@Save:", 0), 0u);

    // Against the computer opponent the client always sends, and the line stays in its own queue.
    link.writes.clear();
    // RoleZero would make this client the receiver, but the computer opponent sends no line, so
    // the client has to write it itself.
    RoleZero = true;
    OpponentName = ComputerOpponentName;
    ExchangeGameStart();
    ASSERT_EQ(GameRing.Count(), 1);
    // Compares three characters for "you" and two for "me".
    EXPECT_EQ(GameRing.Peek().substr(0, 2 + (SideToPlay == RemoteSide ? 1 : 0)),
              SideToPlay == RemoteSide ? "you" : "me");
}

TEST_F(ChannelTest, TheReceiverTakesTheFirstSideTheSeedAndTheRulesFromTheLine) {
    RoleZero = true;
    struct Case {
        const char* line;
        bool watching;
        std::uint8_t side;
    };
    // For a watcher the meaning is turned round: "you" makes side 2 begin, where the player who
    // receives it would have side 1.
    const Case cases[] = {
        {"you:777:64:Y:N", false, 1}, // the receiver (side 1, the opponent plays 2) begins
        {"me:777:64:Y:N", false, 2},
        {"you:777:64:Y:N", true, 2},
        {"me:777:64:Y:N", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Watching = c.watching;
        queue({c.line});
        ExchangeGameStart();
        EXPECT_EQ(SideToPlay, c.side);
        EXPECT_EQ(DiceSeed, 777);
        EXPECT_EQ(MaxCube, 64);
        EXPECT_TRUE(NoBeaverRule);
        EXPECT_FALSE(JacobyRule);
    }
    // The receiving client only reads: unlike the sender it does not store the position either.
    EXPECT_TRUE(link.writes.empty());

    Watching = false;
    queue({"you:seed:64:Y:N"});
    ExchangeGameStart();
    EXPECT_TRUE(leftUnreadable());
    // The seed still has its old value, so nothing of a refused line was applied.
    EXPECT_EQ(DiceSeed, 777);
}

TEST_F(ChannelTest, AReceivedPlayIsTakenOnlyWhenItIsLegalForTheRollOnThisBoard) {
    // Side 2 (the opponent) rolled 3-1 in the opening position; its 8 and 6 points are side 1's 17
    // and 19.
    struct Case {
        const char* text;
        bool legal;
    };
    // The points are side 2's own: '(' is 40 - 32 = 8, '&' is 6 and '#' is 3. They reach this
    // board as 25 - 8 = 17, 19 and 22.
    const Case cases[] = {
        {"23(1&", true},  // 8/5 6/5
        {"21&3(", true},  // the same play in the other order, which the play list holds only once
        {"13(", false},   // one die left unplayed
        {"0", false},     // nothing played with a roll that plays
        {"25(1&", false}, // a die the roll does not have
        {"23(3(", false}, // the 3 twice
        {"23#1&", false}, // no checker on the 3 point
        {"23&1&", true},  // 6/3 6/5
        {"9123456789", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A refused play leaves the match and clears the opponent and his side, so each row has to
        // build them again.
        Connected = true;
        OpponentName = "bob";
        RemoteSide = 2;
        SideToPlay = 2;
        ReopenLobby = false;
        host.messages.clear();
        Dice = {0, 3, 1, 0};
        queue({c.text});
        const RemotePlay play = ReceiveMove();
        if (c.legal) {
            EXPECT_EQ(play.Count, 2);
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(RemoteSide, 2);
        } else {
            // A count of 0 alone could also be a turn in which nothing can be played, so the test
            // also checks that the match was left.
            EXPECT_EQ(play.Count, 0);
            EXPECT_TRUE(leftUnreadable());
            EXPECT_FALSE(errors.empty());
        }
    }
}

TEST_F(ChannelTest, OnlyTheLargerDieMayBePlayedAloneWhenItCan) {
    // Side 1's last checker on its 24 point, the 13 point blocked: 6-5 plays either die, never both.
    TBoard position{};
    // Positive counts are the checkers of the side on turn, negative ones the other side's. From
    // 24 the 6 reaches 18 and the 5 reaches 19, but the second die would land on 13 either way, 18
    // - 5 or 19 - 6, and two checkers block it.
    position[24] = 1;
    position[13] = -2;
    // '8' is 56 - 32 = 24, so the texts play the 5 or the 6 from the 24 point. When only one die
    // can be played and either would do, it has to be the larger.
    for (const auto& [text, legal] : {std::pair{"158", false}, std::pair{"168", true}}) {
        SCOPED_TRACE(text);
        Checkers = engine::checkerTableOf(position, 1);
        Connected = true;
        OpponentName = "bob";
        SideToPlay = 1;
        // Here the opponent is side 1, so the points in the text are not mirrored.
        RemoteSide = 1;
        ReopenLobby = false;
        Dice = {0, 6, 5, 0};
        queue({text});
        const RemotePlay play = ReceiveMove();
        EXPECT_EQ(play.Count, legal ? 1 : 0);
        // The message from the refused first pass is still in the host's list. The legal pass is
        // told apart by the opponent and the lobby flag staying as they were set.
        EXPECT_EQ(leftUnreadable(), !legal);
    }
}
