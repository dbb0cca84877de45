/*
 * Follows server text from raw bytes to where it ends up. FrameReader cuts it into messages at
 * '|'; ReceiveText then passes control messages ('#') and chat lines ('>') to the registered
 * handlers and puts other text into GameRing. The first two tests drive the reader alone, the
 * others go through ReceiveText, which runs the pump itself. The later tests cover the limits: an
 * overlong message is cut or dropped, a full game queue gives the connection up, and a system
 * queue that cannot be pumped pauses reading.
 */
#include "netfixture.h"

#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/rings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes out the complete messages and leaves an unfinished one in the reader's carry, so it can be
// called again after the next feed.
std::vector<std::string> readAll(net::FrameReader& reader) {
    std::vector<std::string> messages;
    std::string message;
    while (reader.next(message))
        messages.push_back(message);
    return messages;
}

} // namespace

// The double '|' in the stream encloses an empty message, which is skipped: five messages are
// expected, not six. The cuts at 0 and at the full length also feed the reader an empty piece.
TEST(FrameReader, EveryMessageSurvivesAnySplitOfTheStream) {
    const std::string stream = "#Ver:19||#Add:bob:1500/3:M-TFR|>(anna)hi|25-3(|\x80\xff\xa6|";
    const std::vector<std::string> expected = {"#Ver:19", "#Add:bob:1500/3:M-TFR", ">(anna)hi", "25-3(",
                                               "\x80\xff\xa6"};
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        net::FrameReader reader;
        reader.feed(stream.substr(0, cut));
        std::vector<std::string> messages = readAll(reader);
        reader.feed(stream.substr(cut));
        for (const std::string& message : readAll(reader))
            messages.push_back(message);
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(reader.carry(), "");
    }
    net::FrameReader byteByByte;
    std::vector<std::string> messages;
    for (char c : stream) {
        byteByByte.feed(std::string(1, c));
        for (const std::string& message : readAll(byteByByte))
            messages.push_back(message);
    }
    EXPECT_EQ(messages, expected);
}

TEST(FrameReader, AControlMessageKeepsOnlyWhatIsStoredOfIt) {
    net::FrameReader reader;
    const std::string body(10000, 'x');
    // The body arrives in 15 pieces with the command name only before the first, so the limit has
    // to hold while the message is still growing.
    for (std::size_t at = 0; at < body.size(); at += 700) {
        reader.feed((at == 0 ? "#Display:" : "") + body.substr(at, 700));
        EXPECT_LE(reader.carry().size(), net::FrameReader::ControlMessageBytes);
    }
    reader.feed("|");
    std::string message;
    ASSERT_TRUE(reader.next(message));
    // 256 characters are kept in all: 9 for "#Display:" and 247 of the body.
    EXPECT_EQ(message, "#Display:" + std::string(256 - 9, 'x'));
}

TEST_F(NetTest, ReceiveTextQueuesWhatIsCompleteAndCarriesTheRest) {
    std::vector<std::string> added;
    net::registerServerHandler("Add:", [&](const std::string& fields) { added.push_back(fields); });

    LoginSequence = true;
    ReceiveText("#Ver:19|#Add:bob:1500/3:M-T");
    EXPECT_EQ(ServerVersion, 19);
    EXPECT_TRUE(added.empty());
    // The carry keeps the '#', so the rest of the message can simply be appended to it when it
    // comes.
    EXPECT_EQ(net::receiveCarry(), "#Add:bob:1500/3:M-T");

    ReceiveText("FR|");
    EXPECT_EQ(added, std::vector<std::string>{"bob:1500/3:M-TFR"});
    EXPECT_EQ(net::receiveCarry(), "");
}

TEST_F(NetTest, EmptyMessagesAreSkippedAndGameMessagesAreTracedAsReceived) {
    OpponentName = "bob";
    SysopLevel = 1;
    ReceiveText("||");
    EXPECT_TRUE(GameRing.Empty());
    EXPECT_TRUE(SystemRing.Empty());

    ReceiveText("abc|");
    ASSERT_EQ(GameRing.Count(), 1);
    EXPECT_EQ(GameRing.Peek(), "abc");
    EXPECT_EQ(traceLines, std::vector<std::string>{"R:    abc"});
}

TEST_F(NetTest, GameMessagesAreTakenOnlyWhileAMatchWithANetworkOpponentIsOn) {
    // Outside a match, and against the computer opponent (whose messages never come from the network).
    for (const char* opponent : {"", ComputerOpponentName}) {
        SCOPED_TRACE(opponent);
        OpponentName = opponent;
        // Without this the refusals traced in the first pass would satisfy the checks of the
        // second.
        traceErrors.clear();
        ReceiveText("double|25-3(|");
        EXPECT_TRUE(GameRing.Empty());
        EXPECT_TRUE(tracedError("outside a match refused: double"));
        EXPECT_TRUE(tracedError("outside a match refused: 25-3("));
    }

    // The match-start reply read with the first game message opens the way for it.
    OpponentName.clear();
    // The handler has to run before the text after it is judged. If ReceiveText queued the whole
    // input first and pumped later, "you:17:128:N:N" would still be refused for want of an
    // opponent.
    net::registerServerHandler("Play:", [](const std::string&) { OpponentName = "bob"; });
    ReceiveText("#Play:bob:0|you:17:128:N:N|");
    ASSERT_EQ(GameRing.Count(), 1);
    EXPECT_EQ(GameRing.Peek(), "you:17:128:N:N");
}

TEST_F(NetTest, ChatLinesKeepTheirMarkAndBinaryBytesPassUntouched) {
    OpponentName = "bob";
    std::vector<std::string> chat;
    net::registerServerHandler(net::ChatLineName, [&](const std::string& line) { chat.push_back(line); });
    // The length is given because the text contains zero bytes, at which the string would
    // otherwise end. Of the 15 bytes, 9 are the chat line, 4 the game message and 2 the
    // terminators.
    ReceiveText(std::string(">(bob)h\0i|a\0\x80\xff|", 15));
    EXPECT_EQ(chat, std::vector<std::string>{std::string(">(bob)h\0i", 9)});
    ASSERT_EQ(GameRing.Count(), 1);
    EXPECT_EQ(GameRing.Peek(), std::string("a\0\x80\xff", 4));
}

TEST_F(NetTest, AControlMessageOf10000CharactersIsHandledAsIts255FirstCharacters) {
    std::string shown;
    net::registerServerHandler("Display:", [&](const std::string& fields) { shown = fields; });
    const std::string text = "#Display:" + std::string(10000, 'y') + "|";
    for (std::size_t at = 0; at < text.size(); at += 4096)
        ReceiveText(text.substr(at, 4096));
    // The 255 characters are counted after the '#': 8 for "Display:" and 247 of the text. The
    // handler gets only what follows the name.
    EXPECT_EQ(shown, std::string(255 - 8, 'y'));
}

TEST_F(NetTest, AMegabyteWithoutTerminatorIsDroppedWithATraceAndReadingGoesOn) {
    OpponentName = "bob";
    const std::string chunk(20480, 'z');
    for (int i = 0; i < 50; ++i) {
        ReceiveText(chunk);
        EXPECT_LE(net::receiveCarry().size(), net::FrameReader::MaxMessageBytes);
    }
    // The loss is traced once for the whole message, not again for each chunk that is thrown away
    // after it.
    EXPECT_EQ(traceErrors.size(), 1u);
    // "zzz" is still the tail of the dropped message, so it is discarded up to its terminator and
    // "next" is the first message taken.
    ReceiveText("zzz|next|");
    ASSERT_EQ(GameRing.Count(), 1);
    EXPECT_EQ(GameRing.Peek(), "next");
}

TEST_F(NetTest, TheSystemQueueIsPumpedWhenItsLastSlotWouldBeTaken) {
    int handled = 0;
    // The start value of -1 tells a handler that was never called from one called with an empty
    // queue.
    int queuedAtFirstHandling = -1;
    net::registerServerHandler("Add:", [&](const std::string&) {
        if (handled++ == 0) queuedAtFirstHandling = SystemRing.Count();
    });
    std::string burst;
    for (int i = 0; i < 250; ++i)
        burst += "#Add:p" + std::to_string(i) + "|";
    ReceiveText(burst);
    // The pump ran from inside the receive once 199 messages were queued, and took the first of them.
    EXPECT_EQ(queuedAtFirstHandling, 198);
    EXPECT_EQ(handled, 250);
}

TEST_F(NetTest, AFullGameQueueGivesTheConnectionUpInsteadOfOverwritingAMove) {
    OpponentName = "bob";
    std::string messages;
    for (int i = 0; i < Tbuffer::Capacity; ++i)
        messages += "m" + std::to_string(i) + "|";
    ReceiveText(messages);
    EXPECT_EQ(GameRing.Count(), Tbuffer::Capacity);
    // Filling the queue to exactly its capacity is still allowed; only the message after that
    // costs the connection.
    EXPECT_EQ(link.drops, 0);

    ReceiveText("one-too-many|");
    EXPECT_EQ(link.drops, 1);
    EXPECT_TRUE(tracedError("Game queue full"));
    EXPECT_EQ(GameRing.Count(), Tbuffer::Capacity);
    // The oldest message is still at the front, so the refused one was not stored over it.
    EXPECT_EQ(GameRing.Peek(), "m0");
}

TEST_F(NetTest, WhenNoPumpCanRunReadingPausesAndResumesInOrder) {
    std::vector<std::string> handled;
    bool injected = false;
    net::registerServerHandler("Add:", [&](const std::string& name) {
        handled.push_back(name);
        if (name.front() != 'n') return;
        // Each of these handlers waits in a nested loop, as a modal box does, which runs the pump again.
        PumpSystemQueue();
        // At this depth the call above did nothing, and the n messages have all been taken, one by
        // each nested run. The burst therefore meets an empty queue that nobody can pump: it fills
        // up, and the rest has to wait until the handler returns.
        if (net::pumpDepth() == net::MaxPumpDepth && !injected) {
            injected = true;
            std::string burst;
            for (int i = 0; i < 250; ++i)
                burst += "#Add:r" + std::to_string(i) + "|";
            ReceiveText(burst);
        }
    });
    for (int i = 0; i < net::MaxPumpDepth; ++i)
        SystemRing.Push("Add:n" + std::to_string(i));
    PumpSystemQueue();

    std::vector<std::string> expected;
    for (int i = 0; i < net::MaxPumpDepth; ++i)
        expected.push_back("n" + std::to_string(i));
    for (int i = 0; i < 250; ++i)
        expected.push_back("r" + std::to_string(i));
    // The r messages follow in the order they were sent, across the point where reading paused.
    EXPECT_EQ(handled, expected);
    // One pause and one resume cover the whole burst. Unlike a full game queue, a full system
    // queue does not give the connection up.
    EXPECT_EQ(link.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(link.drops, 0);
}
