/*
 * Turns a game record into one string of fixed-size records, then passes it to an atomic file
 * write whose result goes back to the caller. The fields carry no tags, so the order and width of
 * the writer calls are the format itself.
 */
#include "engine/gamefile.h"

#include "foundation/core/bytes.h"
#include "foundation/core/files.h"

#include <cassert>

namespace {

constexpr std::uint32_t HeaderKind = 1;
constexpr std::uint32_t PositionKind = 0;
// Pads the header to 81 bytes: 4 for the kind, 2 x 21 for the names and 2 flags make 48, leaving
// 33.
constexpr std::size_t HeaderReserved = 33;

} // namespace

namespace engine {

std::string gameFileBytes(const TGameRecord& record, const std::string& name1, const std::string& name2,
                          bool computer1, bool computer2) {
    core::ByteWriter out;
    out.u32le(HeaderKind);
    out.shortString(GameFileNameMax, name1);
    out.shortString(GameFileNameMax, name2);
    out.u8(computer1 ? 1 : 0);
    out.u8(computer2 ? 1 : 0);
    out.zeros(HeaderReserved);
    assert(out.size() == GameFileRecordSize);

    for (const TRecordNode& node : record) {
        // Compared by address with the list's last node, not with the cursor, so showing an
        // earlier turn does not change which one is stored without steps.
        const bool inProgress = &node == record.Last();
        out.u32le(PositionKind);
        out.i16le(node.Cube);
        for (std::size_t i = 1; i <= 30; ++i)
            out.u8(node.Zone[i]);
        for (std::size_t i = 1; i <= 30; ++i)
            out.u8(node.Slot[i]);
        out.u8(node.Die1);
        out.u8(node.Die2);
        out.u8(node.Player);
        out.u8(inProgress ? 0 : node.StepCount);
        out.u8(node.Doubled ? 1 : 0);
        out.u16le(node.CubeAfter);
        for (std::size_t k = 1; k <= 4; ++k)
            out.u8(inProgress ? 0 : node.From[k]);
        for (std::size_t k = 1; k <= 4; ++k)
            out.u8(inProgress ? 0 : node.StepDie[k]);
    }
    assert(out.size() % GameFileRecordSize == 0);
    return out.data();
}

} // namespace engine

bool SaveGame(const TGameRecord& Record, const std::string& FileName, const std::string& Name1,
              const std::string& Name2, bool Computer1, bool Computer2) {
    return core::writeFileAtomic(FileName, engine::gameFileBytes(Record, Name1, Name2, Computer1, Computer2));
}
