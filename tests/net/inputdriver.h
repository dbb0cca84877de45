#pragma once

// Drives the receive side and the dispatcher with arbitrary bytes, as a hostile or broken server could
// send them, and checks what must hold whatever arrives. The random-input test and the fuzz targets
// share it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace inputdriver {

// Puts the network unit in a state where nothing waits for a person: message boxes answer at once,
// the trace goes nowhere, writes go to a sink.
void prepare();
void finish();

// Times the sink link was told to give the connection up since prepare().
int drops();

// The bytes fed to ReceiveText in chunks whose sizes the bytes themselves choose, one chunk a step, with
// the game queue read now and then as the game channel does (by default its messages are dropped).
class Feed {
public:
    Feed(const std::uint8_t* data, std::size_t size, std::function<void()> readGameQueue = {})
        : m_data(data), m_size(size), m_readGameQueue(std::move(readGameQueue)) {}

    // Feeds the next chunk; false when everything was fed or a bound was broken (see problem()).
    bool step();
    bool done() const { return m_at >= m_size; }
    // Empty, or what went wrong.
    const std::string& problem() const { return m_problem; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::function<void()> m_readGameQueue;
    std::size_t m_at = 0;
    int m_chunks = 0;
    std::string m_problem;
};

// What must hold whatever was received: both queues within their capacity, the carry within its limit.
// Empty, or what went wrong.
std::string checkBounds();

// Feeds the whole input (Feed), then hands it to the dispatcher as one message too. Returns an empty
// text, or what went wrong.
std::string run(const std::uint8_t* data, std::size_t size);

} // namespace inputdriver
