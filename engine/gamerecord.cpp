/*
 * Keeps the turns of a game as a list with a cursor, and renders a turn as text. Adding a turn
 * first cuts the list back to the cursor, so playing on from an earlier turn discards what
 * followed it. Each node holds its own copy of the position, from which the text is rebuilt.
 */
#include "engine/gamerecord.h"

#include "engine/notation.h"
#include "foundation/core/texttable.h"

#include <memory>

TGameRecord GameRecord;

void TRecordNode::Init(std::uint16_t CubeArg, std::uint8_t CubeOwner, std::uint8_t PlayerArg,
                       const CheckerTable& CheckersArg) {
    StepCount = 0;
    // A cube at 1 ignores the owner; a 4 owned by side 2 becomes -4.
    if (CubeArg == 1)
        Cube = 1;
    else
        Cube = static_cast<std::int16_t>(CubeOwner == 2 ? -static_cast<int>(CubeArg) : CubeArg);
    for (std::size_t record = 1; record <= 30; ++record) {
        Zone[record] = CheckersArg[record].Zone;
        Slot[record] = CheckersArg[record].Slot;
    }
    Die1 = 0;
    Die2 = 0;
    Player = PlayerArg;
    ClearMove();
}

void TRecordNode::ClearMove() {
    From = {};
    StepDie = {};
}

void TRecordNode::MoveText(std::string& S) const {
    constexpr int NoDiceText = 32;
    if (Die1 + Die2 == 0) {
        S = Text(NoDiceText);
        return;
    }
    TBoard board{};
    for (std::size_t record = 1; record <= 30; ++record) {
        const std::uint8_t point = QuadrantToPoint(Zone[record], Slot[record]);
        // Checkers that map above 25 are left out, which keeps the index within 0..25.
        if (point > 25) continue;
        board[point] = static_cast<std::int8_t>(board[point] + (record <= 15 ? 1 : -1));
    }
    if (Player == 2) FlipBoard(board, board);
    // The node keeps its start points in side 1's numbering; side 2's bar is side 1's point 0.
    std::array<std::uint8_t, 5> from{};
    // For side 2 a start point of 1 becomes 24 and its bar, 0, becomes 25. The die tells an unused
    // step from a bar entry, since both have From 0.
    for (std::size_t k = 1; k <= 4; ++k)
        from[k] = Player == 2 && StepDie[k] != 0 ? static_cast<std::uint8_t>(25 - From[k])
                  : Player == 2                  ? 0
                                                 : From[k];
    std::string play;
    MoveNotation(Player, board, from[1], from[2], from[3], from[4], StepDie[1], StepDie[2], play);
    S = std::to_string(Die1) + ":" + std::to_string(Die2) + " " + play;
}

void TGameRecord::Init() {
    m_current = nullptr;
}

void TGameRecord::Reset() {
    Clear();
    Init();
}

void TGameRecord::CutAfterCurrent() {
    // Without a cursor nothing is cut. Otherwise it must be a node of this list, because the loop
    // stops only on reaching it.
    if (!m_current) return;
    while (Last() != m_current)
        Remove(Last());
}

void TGameRecord::AddPosition(std::uint16_t Cube, std::uint8_t CubeOwner, std::uint8_t Player,
                              const CheckerTable& CheckersArg) {
    CutAfterCurrent();
    auto node = std::make_unique<TRecordNode>();
    node->Init(Cube, CubeOwner, Player, CheckersArg);
    m_current = Append(std::move(node));
}
