/*
 * Builds a checker table from two lists of fifteen points, both numbered from side 1's end, list
 * order deciding which record gets which point.
 */
#include "positions.h"

#include <cassert>

namespace testsupport {

CheckerTable tableOf(const Position& position) {
    CheckerTable table = StartCheckerTable();
    for (std::size_t record = 1; record <= 32; ++record)
        table[record].Sprite = static_cast<std::uint8_t>(record);
    for (int side = 1; side <= 2; ++side) {
        const std::vector<int>& points = side == 1 ? position.side1 : position.side2;
        assert(points.size() == 15);
        for (std::size_t i = 0; i < points.size(); ++i) {
            CheckerRec& rec = table[static_cast<std::size_t>(FirstCheckerOf(side)) + i];
            const int point = points[i];
            rec.Side = static_cast<std::uint8_t>(side);
            rec.Stack = 0;
            // A negative point means borne off and must skip the conversion below, where the cast
            // would turn -1 into 255.
            if (point < 0) {
                rec.Zone = ZoneOff;
                rec.Slot = 0;
                continue;
            }
            rec.Zone = PointToQuadrant(static_cast<std::uint8_t>(point), 1);
            rec.Slot = PointToSlot(static_cast<std::uint8_t>(point), 1);
            // The height is the number of earlier entries on the same point, so 8, 8, 8 stack as
            // 0, 1, 2.
            for (std::size_t before = 0; before < i; ++before)
                if (points[before] == point) ++rec.Stack;
        }
    }
    return table;
}

} // namespace testsupport
