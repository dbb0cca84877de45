#pragma once

// The two receive queues: rings of message strings with a write and a read position, used modulo
// their size. The ring is empty when both positions are equal, so one slot always stays free and a
// ring of N slots holds at most N - 1 unread messages. They live as long as the program.
//
//   GameRing   (80)  the opponent's game messages, read synchronously by the game channel;
//   SystemRing (200) server replies and notices (the leading '#' removed) and chat lines (the '>'
//                    kept), handed to the dispatcher by the pump.

#include <array>
#include <string>
#include <utility>

template <int Size>
class MessageRing {
public:
    static constexpr int Capacity = Size - 1; // unread messages that fit

    int ReadPos = 0;
    int WritePos = 0;
    // Entry Size exists as in the original layout and is never used.
    std::array<std::string, Size + 1> Slots;

    bool Empty() const { return ReadPos == WritePos; }
    // Another message would make the ring look empty.
    bool Full() const { return (WritePos + 1) % Size == ReadPos; }
    int Count() const { return (WritePos - ReadPos + Size) % Size; }

    // Stores a message at the write position; the caller checks Full first.
    void Push(std::string message) {
        Slots[static_cast<std::size_t>(WritePos)] = std::move(message);
        WritePos = (WritePos + 1) % Size;
    }
    const std::string& Peek() const { return Slots[static_cast<std::size_t>(ReadPos)]; }
    // Takes the message at the read position out of its slot and advances past it.
    std::string Pop() {
        std::string message = std::move(Slots[static_cast<std::size_t>(ReadPos)]);
        Slots[static_cast<std::size_t>(ReadPos)].clear();
        ReadPos = (ReadPos + 1) % Size;
        return message;
    }
    // Drops every unread message (the game channel's "read position := write position").
    void DropUnread() {
        while (!Empty())
            Pop();
    }
    // Both positions back to 0, every slot released.
    void Clear() {
        for (std::string& slot : Slots)
            std::string().swap(slot);
        ReadPos = WritePos = 0;
    }
};

using Tbuffer = MessageRing<80>;
using Tbuffersys = MessageRing<200>;

extern Tbuffer GameRing;
extern Tbuffersys SystemRing;
