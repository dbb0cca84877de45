// The receive side under a burst of lobby traffic, the send side's escaping and routing, and one pump
// run over a full system queue.
#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/gamelink.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/rings.h"
#include "net/trace.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Discards what is sent but counts its bytes, and counts how often the network code gives the
// connection up.
class CountingLink : public net::GameLink {
public:
    void write(const std::string& text) override { bytes += text.size(); }
    void close() override {}
    void pauseReading(bool) override {}
    void drop() override { ++drops; }
    std::size_t bytes = 0;
    int drops = 0;
};

constexpr int BurstSize = 100000;

// What a lobby sends after a login and during play: arrivals, state changes, chat, keep-alives and the
// opponent's game messages, in a fixed pseudo-random mix.
std::vector<std::string> mixedMessages(std::mt19937& random) {
    // Each message takes two draws, the name and then the kind, even when the kind uses no name.
    // The texts must not contain '|', which randomReads puts after each message as its end mark.
    std::vector<std::string> messages;
    messages.reserve(BurstSize);
    for (int i = 0; i < BurstSize; ++i) {
        const std::string name = "player" + std::to_string(random() % 5000);
        switch (random() % 8) {
        case 0:
            messages.push_back("#Add:" + name + ":1612,5/40:F-TFR");
            break;
        case 1:
            messages.push_back("#State:" + name + ":0:1650/41");
            break;
        case 2:
            messages.push_back("#State:" + name + ":2:317");
            break;
        case 3:
            messages.push_back(">(" + name + ")salut, une partie ?");
            break;
        case 4:
            messages.push_back("#V:");
            break;
        case 5:
            // \xE0 is a single byte, so the mix also carries text outside ASCII.
            messages.push_back("#Score:317:5 \xE0 2 [7]");
            break;
        case 6:
            messages.push_back("25-3(");
            break;
        default:
            messages.push_back("Nodouble");
            break;
        }
    }
    return messages;
}

// The burst as the socket delivers it: the framed stream cut into reads of 1 to 1024 bytes.
std::vector<std::string> randomReads(const std::vector<std::string>& messages, std::mt19937& random) {
    std::string stream;
    for (const std::string& message : messages)
        stream += message + "|";
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < stream.size();) {
        // The length is 1 to 1024, and substr shortens the last read: with 300 bytes left and a
        // length of 700 it returns 300, and the loop ends. Cuts ignore message borders, so the
        // receiver has to join a message from several reads.
        const std::size_t length = 1 + random() % 1024;
        reads.push_back(stream.substr(at, length));
        at += length;
    }
    return reads;
}

// Puts the network unit in a known state and gives four message families a handler that does no
// work, so the time measured is that of receiving and dispatching. The link belongs to the caller,
// which must uninstall it before it goes out of scope.
void quietNetworkUnit(CountingLink& link) {
    net::resetNetworkUnit();
    InstallTraceWriters(nullptr, nullptr);
    net::installGameLink(&link);
    for (const char* family : {"Add:", "State:", "Score:", ">"})
        net::registerServerHandler(
            family, [](const std::string& fields) { benchmark::DoNotOptimize(fields.data()); });
}

void ReceiveBurst(benchmark::State& state) {
    std::mt19937 random(7);
    // mixedMessages finishes its draws before randomReads starts its own on the same generator, so
    // seed 7 gives the same reads on every run.
    const std::vector<std::string> reads = randomReads(mixedMessages(random), random);
    CountingLink link;
    quietNetworkUnit(link);
    for (auto _ : state) {
        for (const std::string& read : reads) {
            ReceiveText(read);
            // About a quarter of the mix is game messages; nobody plays here, so they would pile
            // up if they were not dropped after each read.
            GameRing.DropUnread(); // the game channel reads the opponent's messages as they come
        }
    }
    // After a drop the figures would no longer describe a full burst, so the run is reported as an
    // error.
    if (link.drops != 0) state.SkipWithError("the connection was given up");
    state.SetItemsProcessed(state.iterations() * BurstSize);
    net::installGameLink(nullptr);
    ResetTraceWriters();
}
BENCHMARK(ReceiveBurst)->Unit(benchmark::kMillisecond);

void SendBurst(benchmark::State& state) {
    // Four kinds in equal shares, 25,000 each. Two of them have a '|' inside their text, the
    // character that ends a message on the wire, so they exercise the escaping.
    std::vector<std::string> messages;
    for (int i = 0; i < BurstSize; ++i) {
        switch (i % 4) {
        case 0:
            messages.push_back("@STo:anna:>(bob)un | dans le texte");
            break;
        case 1:
            messages.push_back("@Dispo:");
            break;
        case 2:
            messages.push_back("25-3(");
            break;
        default:
            messages.push_back("#ModalM:bien jou\xE9 | encore");
            break;
        }
    }
    CountingLink link;
    quietNetworkUnit(link);
    // These are globals of the program: set before the timed loop and cleared after it, so that no
    // later benchmark inherits an opponent.
    OpponentName = "anna";
    PeerId = "a41f";
    for (auto _ : state) {
        for (const std::string& message : messages)
            SendCommand(message);
    }
    benchmark::DoNotOptimize(link.bytes);
    state.SetItemsProcessed(state.iterations() * BurstSize);
    OpponentName.clear();
    PeerId.clear();
    net::installGameLink(nullptr);
    ResetTraceWriters();
}
BENCHMARK(SendBurst)->Unit(benchmark::kMillisecond);

void PumpFullSystemQueue(benchmark::State& state) {
    std::mt19937 random(11);
    std::vector<std::string> queued;
    for (const std::string& message : mixedMessages(random)) {
        // The queue takes lobby messages without their '#', but chat keeps its '>': "#V:" is
        // queued as "V:". Game messages are skipped. Six of the eight kinds qualify, about 75,000
        // of the burst, from which the queue is filled up to its capacity.
        if (message[0] == '#')
            queued.push_back(message.substr(1));
        else if (message[0] == '>')
            queued.push_back(message);
        if (queued.size() == Tbuffersys::Capacity) break;
    }
    CountingLink link;
    quietNetworkUnit(link);
    for (auto _ : state) {
        // Refilling the ring is kept out of the time; only the pump run counts.
        state.PauseTiming();
        for (const std::string& message : queued)
            SystemRing.Push(message);
        state.ResumeTiming();
        PumpSystemQueue();
    }
    // Counts a full ring for each iteration, which holds only if the selection above reached
    // Capacity.
    state.SetItemsProcessed(state.iterations() * Tbuffersys::Capacity);
    net::installGameLink(nullptr);
    ResetTraceWriters();
}
BENCHMARK(PumpFullSystemQueue)->Unit(benchmark::kMicrosecond);

} // namespace
