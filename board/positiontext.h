#pragma once

// The position text: the compact form in which a running match is stored on the game server and
// handed back to resume or watch it. Layout, 1-based:
//   1       the writer's match index, "0" or "1"
//   2..27   board indexes 0..25 seen by side 1 of the text, each the character 'P' + n for a signed
//           count n (-15 'A' .. 15 '_'); positive counts are side 1's checkers, 25 is side 1's bar
//   28      the side that played last, ' ' + s (s 1 or 2)
//   29      the cube owner, '!' + o (o 0 centred, 1 or 2)
//   then    ":" cube value ":" dice seed (signed 32-bit decimal), and "D" in the interrupted-turn form
// Side 1 of the text is the writer's own side. The writer is net::savePositionText.

#include "engine/board.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

// A received position text that cannot be a position; nothing was changed when it is thrown.
class PositionTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace board {

// The 26 board characters of the starting position.
inline constexpr std::string_view StartPositionCharacters = "PNPPPPUPSPPPKUPPPMPKPPPPRP";

struct PositionFields {
    int writer = 0;        // the writer's match index, 0 or 1
    TBoard counts{};       // seen by side 1 of the text
    std::uint8_t lastSide; // 1 or 2
    std::uint8_t owner;    // 0..2
    std::uint16_t cube;    // 1, 2, 4 .. 128
    std::int32_t seed;
    bool interrupted; // the "D" form
};

// The fields of a position text, or the reason it is not one. Every field is checked: its presence,
// the counts (-15..15, at most 15 checkers a side, no checker on the other side's bar), the sides, the
// cube (a power of two up to 128) and the seed (a decimal 32-bit number).
std::variant<PositionFields, std::string> readPositionText(std::string_view text);

} // namespace board

// Puts a received position on the board: the checkers, the side to play, the cube, the dice seed and
// the bar and borne-off counts, seen from this client. A text written by the opponent's client is
// turned round. Throws PositionTextError, before anything changes, when the text is unreadable.
void DecodePosition(const std::string& Text);
