#include "engine/bearoff.h"

#include "engine/computer.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/bytes.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"

#include <filesystem>
#include <memory>

namespace {

std::unique_ptr<std::uint16_t[]> loadedTable;

// What a checker outside the home board costs per pip, in thousandths of a roll: a seventh of a roll in
// the choice of a play, and 1 / 8.16 rolls (the average pips of a roll) in the cube estimates.
constexpr double SelectPipCost = 1000 * 0.14285714285714285;
constexpr double CubePipCost = 1000 * 0.12254901960784313;

constexpr int MaxCheckers = CheckersPerSide;

constexpr int binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    long long result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return static_cast<int>(result);
}

// IndexOffset[m][r][c]: with r checkers still to place on this point and the m points below it, the
// number of home boards that put fewer than c here, that is the sum over v < c of the ways to place at
// most r - v checkers on m points, C(r - v + m, m).
using OffsetTable = std::array<std::array<std::array<std::uint16_t, MaxCheckers + 1>, MaxCheckers + 1>, 6>;
constexpr OffsetTable IndexOffset = [] {
    OffsetTable table{};
    for (int m = 0; m < 6; ++m)
        for (int r = 0; r <= MaxCheckers; ++r) {
            int sum = 0;
            for (int c = 0; c <= MaxCheckers; ++c) {
                table[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    static_cast<std::uint16_t>(sum);
                if (c <= r) sum += binomial(r - c + m, m);
            }
        }
    return table;
}();
// One checker on the 6-point comes after every board of the five lower points: C(20, 5) of them.
static_assert(IndexOffset[5][15][1] == 15'504 && IndexOffset[1][15][1] == 16);

// Thousandths of a roll for the outside checkers of the mover (positive counts on 7..25).
double outsideCost(const TBoard& board, double perPip) {
    int pips = 0;
    for (int i = 7; i <= MoverBar; ++i)
        if (board[static_cast<std::size_t>(i)] > 0) pips += board[static_cast<std::size_t>(i)] * i;
    return pips * perPip;
}

} // namespace

const std::uint16_t* EndgameTable = nullptr;

namespace engine {

int bearoffIndex(const std::array<int, 7>& counts) {
    int remaining = MaxCheckers;
    int index = 0;
    for (int point = 6; point >= 1; --point) {
        const int count = counts[static_cast<std::size_t>(point)];
        if (count < 0 || count > remaining) return 0;
        index += IndexOffset[static_cast<std::size_t>(point - 1)][static_cast<std::size_t>(remaining)]
                            [static_cast<std::size_t>(count)];
        remaining -= count;
    }
    return index;
}

bool loadEndgameFile(const std::string& path) {
    FreeEndgame();
    // The size is checked before anything is read: a file of any other length is not the table.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size != EndgameFileSize) return false;
    const auto contents = core::readFile(path);
    if (!contents || contents->size() != EndgameFileSize) return false;
    auto table = std::make_unique<std::uint16_t[]>(BearoffPositions);
    core::ByteReader in(*contents);
    for (int k = 0; k < BearoffPositions; ++k)
        in.u16le(table[static_cast<std::size_t>(k)]);
    if (in.failed()) return false;
    loadedTable = std::move(table);
    EndgameTable = loadedTable.get();
    return true;
}

} // namespace engine

void LoadEndgame() {
    // The program's own DATA/ first, so that a start from another folder still finds the table.
    const std::string installed = core::resolveCase(AppDir + "DATA/" + EndgameFileName);
    if (core::fileExists(installed))
        engine::loadEndgameFile(installed);
    else
        engine::loadEndgameFile(core::resolveCase(std::string("DATA/") + EndgameFileName));
}

void FreeEndgame() {
    EndgameTable = nullptr;
    loadedTable.reset();
}

std::uint16_t BearoffValue(const TBoard& Board) {
    if (!EndgameTable) return 0;
    std::array<int, 7> counts{};
    for (int point = 1; point <= 6; ++point)
        counts[static_cast<std::size_t>(point)] = std::max<int>(Board[static_cast<std::size_t>(point)], 0);
    const int index = engine::bearoffIndex(counts);
    return index == 0 ? 0 : EndgameTable[index - 1];
}

bool UseBearoffDb(const TBoard& Board) {
    if (!EndgameTable) return false;
    const engine::Rearmost rearmost = engine::rearmostCheckers(Board);
    if (rearmost.mover >= rearmost.opponent) return false;
    double aux = 1.0;
    Evaluate(Board, aux);
    return GammonFactor(CubeValue, Board, 1, 2 - aux) == 1.0;
}

bool BearoffReady(const TBoard& Board) {
    if (!UseBearoffDb(Board)) return false;
    TBoard flipped;
    FlipBoard(Board, flipped);
    const ScopedValue other(engine::moverSide, engine::otherSide(engine::moverSide));
    return UseBearoffDb(flipped);
}

void BearoffSelect(const TMoveList& List, const TMoveNode*& Best) {
    Best = List.First();
    double bestValue = 1'000'000'000;
    for (const TMoveNode& play : List) {
        if (EngineProgress) EngineProgress(3, &RootBoard, &play, 0);
        const double value = BearoffValue(play.After) + outsideCost(play.After, SelectPipCost);
        if (value < bestValue) {
            Best = &play;
            bestValue = value;
            if (EngineProgress) EngineProgress(2, &RootBoard, &play, value);
        }
    }
}

double BearoffCubeValue(const TBoard& Board, std::uint8_t Mode) {
    TBoard flipped;
    FlipBoard(Board, flipped);
    // Thousandths of a roll still needed; the mover, on roll, is one roll nearer.
    const double a = BearoffValue(Board) - 1000.0 + outsideCost(Board, CubePipCost);
    const double b = BearoffValue(flipped) + outsideCost(flipped, CubePipCost);
    double x;
    if (a > 1000 || b > 2000) {
        x = 2 * (b - a) / (b + 4);
    } else {
        // Both sides within about two rolls: a chance from the two roll counts.
        const double ra = (a + 1000) / 1000, rb = b / 1000;
        const double p = 3 - 2 * ra - rb + ra * rb;
        x = 2 * p - 1;
    }
    x *= Mode == 1 ? 1.1764705882352942 : 0.7;
    const std::uint8_t side = engine::gameSide(SideToPlay);
    const std::uint8_t other = engine::otherSide(side);
    // Beyond 1 the side on roll may win a gammon, unless the other side has saved it already.
    if (x > 1.0) x = OffCount[other] > 0 ? 1.0 : 1.1;
    if (OffCount[side] >= 11 && OffCount[other] == 0) x = 1.1;
    return x;
}

bool BearoffNearlyOff(const TBoard& Board) {
    return BearoffReady(Board) && BearoffValue(Board) + outsideCost(Board, CubePipCost) < 2000;
}
