/*
 * Turns a stored position text into a board in two stages. The reader checks the text field by
 * field and returns either the fields or a reason, touching no game state. The decoder throws on a
 * reason, turns the fields round to this client's view, deals the checker records out to the
 * points, and then sets the turn, cube, seed and counts that the game flow shares.
 */
#include "board/positiontext.h"

#include "board/gameflow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "net/requests.h"

#include <cstdlib>
#include <limits>

namespace board {

namespace {

// These offsets are one less than the 1-based positions of the layout in the header.
constexpr std::size_t BoardStart = 1;  // the first board character, 0-based
constexpr std::size_t LastSideAt = 27; // 0-based
constexpr std::size_t OwnerAt = 28;
constexpr std::size_t FixedPart = 29; // writer, 26 board characters, side, owner

} // namespace

std::variant<PositionFields, std::string> readPositionText(std::string_view text) {
    PositionFields fields{};
    fields.interrupted = !text.empty() && text.back() == 'D';
    if (fields.interrupted) text.remove_suffix(1);
    // The shortest tail is four characters, such as ":1:0", so every fixed index below is inside
    // the text.
    if (text.size() < FixedPart + 4) return std::string("position text too short");
    if (text[0] != '0' && text[0] != '1') return std::string("writer index is not 0 or 1");
    fields.writer = text[0] - '0';

    int side1 = 0;
    int side2 = 0;
    for (std::size_t index = 0; index < fields.counts.size(); ++index) {
        // 'P' is 80, so 'U' (85) gives 5 and 'K' (75) gives -5. The unsigned cast makes bytes
        // above 127 large positive counts, which the range check rejects.
        const int count = static_cast<unsigned char>(text[BoardStart + index]) - 80;
        if (count < -CheckersPerSide || count > CheckersPerSide)
            return "board character " + std::to_string(index) + " out of range";
        fields.counts[index] = static_cast<std::int8_t>(count);
        (count > 0 ? side1 : side2) += std::abs(count);
    }
    // DecodePosition relies on this limit: it deals one record per checker and would otherwise run
    // past a side's fifteen records.
    if (side1 > CheckersPerSide || side2 > CheckersPerSide)
        return std::string("more than 15 checkers a side");
    if (fields.counts[OpponentBar] > 0 || fields.counts[MoverBar] < 0)
        return std::string("a checker on the other side's bar");

    const int lastSide = static_cast<unsigned char>(text[LastSideAt]) - 32;
    if (lastSide != 1 && lastSide != 2) return std::string("side is not 1 or 2");
    fields.lastSide = static_cast<std::uint8_t>(lastSide);
    const int owner = static_cast<unsigned char>(text[OwnerAt]) - 33;
    if (owner < 0 || owner > 2) return std::string("cube owner is not 0, 1 or 2");
    fields.owner = static_cast<std::uint8_t>(owner);

    const std::string_view numbers = text.substr(FixedPart);
    if (numbers.front() != ':') return std::string("cube field missing");
    const std::size_t split = numbers.find(':', 1);
    if (split == std::string_view::npos) return std::string("seed field missing");
    int cube = 0;
    const std::string_view cubeText = numbers.substr(1, split - 1);
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, while 96 & 95 is 64 and is
    // refused.
    if (cubeText.empty() || cubeText.front() == '-' || !core::parseInt(cubeText, cube) || cube < 1 ||
        cube > 128 || (cube & (cube - 1)) != 0)
        return std::string("cube value is not a power of two from 1 to 128");
    fields.cube = static_cast<std::uint16_t>(cube);
    int seed = 0;
    if (!core::parseInt(numbers.substr(split + 1), seed)) return std::string("seed is not a 32-bit number");
    fields.seed = seed;
    return fields;
}

} // namespace board

void DecodePosition(const std::string& Text) {
    auto read = board::readPositionText(Text);
    if (const std::string* why = std::get_if<std::string>(&read)) throw PositionTextError(*why);
    board::PositionFields fields = std::get<board::PositionFields>(read);

    TBoard counts = fields.counts;
    std::uint8_t lastSide = fields.lastSide;
    std::uint8_t owner = fields.owner;
    // Sides swap as 3 - s, so 1 becomes 2 and 2 becomes 1. A centred cube, owner 0, belongs to
    // nobody and stays as it is.
    const auto turnRound = [&] {
        FlipBoard(counts, counts);
        lastSide = static_cast<std::uint8_t>(3 - lastSide);
        if (owner != 0) owner = static_cast<std::uint8_t>(3 - owner);
    };
    // Written by the opponent's client: its side 1 is our side 2.
    if (fields.writer != (RoleZero ? 0 : 1)) turnRound();
    // This is tested apart from the writer, so both turns can happen; the side and the cube owner
    // are then back where they began.
    if (!OpponentName.empty() && core::equalsIgnoringAsciiCase(OpponentName, PlayerNames[1])) turnRound();

    // Every checker starts as borne off; those the counts don't place simply stay there.
    for (int record = 1; record <= 30; ++record) {
        CheckerRec& rec = Checkers[static_cast<std::size_t>(record)];
        rec.Zone = ZoneOff;
        rec.Slot = 0;
        rec.Stack = 0;
    }
    // The next unused record of each side, indexed by side; entry 0 is only padding.
    int next[3] = {0, FirstCheckerOf(1), FirstCheckerOf(2)};
    for (int index = 0; index <= 25; ++index) {
        const int count = counts[static_cast<std::size_t>(index)];
        const int side = count > 0 ? 1 : 2;
        for (int height = 0; height < std::abs(count); ++height) {
            CheckerRec& rec = Checkers[static_cast<std::size_t>(next[side]++)];
            rec.Zone = PointToQuadrant(static_cast<std::uint8_t>(index), 1);
            rec.Slot = PointToSlot(static_cast<std::uint8_t>(index), 1);
            rec.Stack = static_cast<std::uint8_t>(height);
        }
    }
    SideToPlay = lastSide;
    CubeOwner = owner;
    CubeValue = fields.cube;
    DiceSeed = fields.seed;
    // The state is set while SideToPlay still names the side that played last; the turn passes to
    // the other side afterwards.
    SetGameState(StateTurnStart);
    SideToPlay = static_cast<std::uint8_t>(3 - SideToPlay);

    BarCount[1] = static_cast<std::uint8_t>(std::abs(counts[MoverBar]));
    BarCount[2] = static_cast<std::uint8_t>(std::abs(counts[OpponentBar]));
    // The records not dealt out are the borne-off checkers: with 13 of 15 placed, 2 remain.
    OffCount[1] = static_cast<std::uint8_t>(LastCheckerOf(1) + 1 - next[1]);
    OffCount[2] = static_cast<std::uint8_t>(LastCheckerOf(2) + 1 - next[2]);
    if (OffCount[1] == CheckersPerSide || OffCount[2] == CheckersPerSide) NewGame();
    board::gameHost().repaintBoard();
}
