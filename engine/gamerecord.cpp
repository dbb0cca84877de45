#include "engine/gamerecord.h"

#include <memory>

TGameRecord GameRecord;

void TRecordNode::Init(std::uint8_t CubeArg, std::uint8_t CubeOwner, std::uint8_t PlayerArg,
                       const CheckerTable& CheckersArg) {
    StepCount = 0;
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

void TGameRecord::Init() {
    m_current = nullptr;
}

void TGameRecord::Reset() {
    Clear();
    Init();
}

void TGameRecord::CutAfterCurrent() {
    if (!m_current) return;
    while (Last() != m_current)
        Remove(Last());
}

void TGameRecord::AddPosition(std::uint8_t Cube, std::uint8_t CubeOwner, std::uint8_t Player,
                              const CheckerTable& CheckersArg) {
    CutAfterCurrent();
    auto node = std::make_unique<TRecordNode>();
    node->Init(Cube, CubeOwner, Player, CheckersArg);
    m_current = Append(std::move(node));
}
