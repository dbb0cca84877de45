#include "inputdriver.h"

#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/rings.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class RandomInput : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        inputdriver::prepare();
    }
    void TearDown() override {
        inputdriver::finish();
        GlobalStateTest::TearDown();
    }

    std::string run(const std::string& bytes) {
        return inputdriver::run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
};

// Text that looks like the protocol often enough to reach the handlers: known command names with
// fields that are numbers, words, nothing, or bytes the protocol never sends.
std::string randomStream(std::mt19937& random, std::size_t pieces) {
    const std::string fieldBytes[] = {
        "",       "0",    "-1",   "99999999999",        "x",  "1500/3", "1,5", ":", "$",
        "Endall", "\x81", "\xff", std::string(1, '\0'), "  ", "#",      ">"};
    std::string stream;
    for (std::size_t i = 0; i < pieces; ++i) {
        switch (random() % 6) {
        case 0:
        case 1: {
            stream += '#';
            stream += net::ServerCommandNames[random() % net::ServerCommandCount];
            const int fields = static_cast<int>(random() % 9);
            for (int f = 0; f < fields; ++f) {
                stream += fieldBytes[random() % std::size(fieldBytes)];
                if (random() % 2) stream += ':';
            }
            break;
        }
        case 2:
            stream += ">(" + std::to_string(random() % 100) + ")hi";
            break;
        case 3:
            stream += "25-3(";
            break;
        default: {
            const std::size_t length = random() % 64;
            for (std::size_t b = 0; b < length; ++b)
                stream += static_cast<char>(random() % 256);
        }
        }
        if (random() % 8 != 0) stream += '|';
    }
    return stream;
}

} // namespace

TEST_F(RandomInput, AnyReceivedTextLeavesTheQueuesAndTheCarryBounded) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(run(randomStream(random, 1 + random() % 200)), "");
    }
}

TEST_F(RandomInput, TheHostileShapesOfInputAreSurvived) {
    const std::vector<std::string> inputs = {
        std::string(1 << 20, 'a'),                          // a megabyte without a terminator
        "#" + std::string(1 << 20, 'b') + "|#V:|",          // a control message of a megabyte
        "#Display:" + std::string(10000, 'c') + "|",        // a control message of 10,000 characters
        std::string(300000, '|'),                           // terminators only
        std::string("\0\x80\x81\xa6\xb5\xff|#\0|>\0|", 13), // bytes 0 and 128-255
        "#Err:|#Err:x|#Err:99999999999|#Rated:1:2|#Ver:|#Image:|#GetS:|#Xyz:1|",
        "#Err:1060|#Err:1030|#Err:0|#Err:2|#Err:9|#Err:-4|",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 16));
        EXPECT_EQ(run(input), "");
    }
    // Game messages beyond the queue's room give the connection up and are never stored over unread ones.
    std::string moves;
    for (int i = 0; i < 500; ++i)
        moves += "m|";
    EXPECT_EQ(run(moves), "");
    EXPECT_LE(GameRing.Count(), Tbuffer::Capacity);
}
