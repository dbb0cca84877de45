// The opponent's game messages as the connection receives them: whatever the bytes, the game channel
// reads every message that is not the server's ("#") or a chat line (">") exactly once, whole and in
// the order sent, until the connection is given up.
#include "fuzzsupport.h"
#include "net/inputdriver.h"

#include "net/framing.h"
#include "net/rings.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

// The game messages of a stream: its "|"-terminated pieces that are neither empty, nor the server's,
// nor a chat line, nor longer than a message may be. The unfinished rest is not one yet.
std::deque<std::string> gameMessagesOf(const std::string& stream) {
    std::deque<std::string> messages;
    std::size_t start = 0;
    for (std::size_t end; (end = stream.find('|', start)) != std::string::npos; start = end + 1) {
        const std::string piece = stream.substr(start, end - start);
        if (piece.empty() || piece[0] == '#' || piece[0] == '>') continue;
        if (piece.size() > net::FrameReader::MaxMessageBytes) continue;
        messages.push_back(piece);
    }
    return messages;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::resetState();
    inputdriver::prepare();
    std::deque<std::string> expected = gameMessagesOf(fuzzsupport::text(data, size));
    const auto readGameQueue = [&] {
        while (!GameRing.Empty()) {
            const std::string message = GameRing.Pop();
            if (inputdriver::drops() > 0) continue; // after a give-up nothing more is promised
            if (expected.empty() || expected.front() != message)
                fail("game message read out of turn: \"" + message.substr(0, 40) + "\"");
            expected.pop_front();
        }
    };
    inputdriver::Feed feed(data, size, readGameQueue);
    while (feed.step()) {}
    if (!feed.problem().empty()) fail(feed.problem());
    readGameQueue();
    if (inputdriver::drops() == 0 && !expected.empty())
        fail("game message lost: \"" + expected.front().substr(0, 40) + "\"");
    inputdriver::finish();
    return 0;
}
