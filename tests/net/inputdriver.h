#pragma once

// Drives the receive side and the dispatcher with arbitrary bytes, as a hostile or broken server could
// send them, and checks what must hold whatever arrives. The random-input test and the fuzz target
// share it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace inputdriver {

// Puts the network unit in a state where nothing waits for a person: message boxes answer at once,
// the trace goes nowhere, writes go to a sink.
void prepare();
void finish();

// Feeds the bytes to ReceiveText in chunks whose sizes the bytes themselves choose, drains the game
// queue now and then as the game channel does, and hands the whole input to the dispatcher too.
// Returns an empty text, or what went wrong.
std::string run(const std::uint8_t* data, std::size_t size);

} // namespace inputdriver
