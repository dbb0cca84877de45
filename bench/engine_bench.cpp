// Speed of the engine: the plays of all 21 rolls generated and scored, as the computer player's
// lookahead asks for them, the static evaluation alone, the computer's decisions with the default
// profile and the bear-off table's lookup.

#include "engine/bearoff.h"
#include "engine/computer.h"
#include "engine/cube.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "foundation/core/playerprofile.h"
#include "positions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

namespace {

const TBoard& positionOf(std::int64_t index) {
    return enginetest::namedPositions()[static_cast<std::size_t>(index)].board;
}

void setLabel(benchmark::State& state) {
    state.SetLabel(enginetest::namedPositions()[static_cast<std::size_t>(state.range(0))].name);
}

void gameState() {
    ResetGlobalState();
    CubeValue = 1;
}

// The linked list of the game flow and the computer player's root: one node per play.
void BM_GenerateMovesAllRolls(benchmark::State& state) {
    gameState();
    const TBoard& board = positionOf(state.range(0));
    TMoveList list;
    std::int64_t plays = 0;
    for (auto _ : state) {
        for (std::uint8_t d1 = 1; d1 <= 6; ++d1)
            for (std::uint8_t d2 = d1; d2 <= 6; ++d2) {
                plays += GenerateMoves(board, d1, d2, list, false);
                benchmark::DoNotOptimize(list.First());
            }
    }
    state.counters["plays/iteration"] = static_cast<double>(plays) / static_cast<double>(state.iterations());
    setLabel(state);
}
BENCHMARK(BM_GenerateMovesAllRolls)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The lookahead's question: the best value of each roll, from reused arrays.
void BM_BestValueAllRolls(benchmark::State& state) {
    gameState();
    const TBoard& board = positionOf(state.range(0));
    engine::MoveGenerator generator;
    for (auto _ : state) {
        double sum = 0;
        for (int d1 = 1; d1 <= 6; ++d1)
            for (int d2 = d1; d2 <= 6; ++d2)
                sum += generator.bestValue(board, d1, d2).value_or(0.0);
        benchmark::DoNotOptimize(sum);
    }
    setLabel(state);
}
BENCHMARK(BM_BestValueAllRolls)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// Evaluate over the positions that the plays of all rolls reach, one board per call.
void BM_Evaluate(benchmark::State& state) {
    gameState();
    std::vector<TBoard> boards;
    engine::MoveGenerator generator;
    for (std::int64_t p = 0; p < 6; ++p)
        for (int d1 = 1; d1 <= 6; ++d1)
            for (int d2 = d1; d2 <= 6; ++d2)
                for (const engine::Play& play :
                     generator.generate(positionOf(p), d1, d2, engine::Duplicates::Drop))
                    boards.push_back(play.After);
    std::size_t next = 0;
    for (auto _ : state) {
        double aux = 1.0;
        benchmark::DoNotOptimize(Evaluate(boards[next], aux));
        benchmark::DoNotOptimize(aux);
        if (++next == boards.size()) next = 0;
    }
    state.SetLabel(std::to_string(boards.size()) + " boards");
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kNanosecond);

// The computer player as the game flow runs it: the default profile, no gauge, no pump hook, and the
// bear-off table of the build tree (two folders above this program) loaded.
void computerState() {
    gameState();
    SideToPlay = 1;
    engine::resetComputerPlayer();
    engine::setComputerParamsOf(core::builtInDefaultProfile());
    if (!EndgameTable) {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) AppDir = self.parent_path().parent_path().string() + "/";
        LoadEndgame();
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One decision per position of 50 from real games in contact; an iteration makes all 50. The counters
// give, in milliseconds, the median and the largest over the positions of each one's typical time (its
// median over the iterations).
void BM_ChooseMove(benchmark::State& state) {
    computerState();
    const std::vector<enginetest::PositionWithRoll> positions = enginetest::contactPositions(50);
    std::vector<CheckerTable> tables;
    for (const auto& p : positions)
        tables.push_back(engine::checkerTableOf(p.board, 1));
    std::vector<std::vector<double>> times(positions.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            std::uint8_t from[5], die1, die2;
            const auto start = std::chrono::steady_clock::now();
            ChooseMove(tables[i], 1, static_cast<std::uint8_t>(positions[i].die1),
                       static_cast<std::uint8_t>(positions[i].die2), from[1], from[2], from[3], from[4], die1,
                       die2);
            const auto stop = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(from);
            times[i].push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
    }
    std::vector<double> typical;
    for (const auto& t : times)
        typical.push_back(median(t));
    state.counters["median_ms"] = median(typical);
    state.counters["max_ms"] = *std::max_element(typical.begin(), typical.end());
    state.counters["min_ms"] = *std::min_element(typical.begin(), typical.end());
    state.SetLabel(std::to_string(positions.size()) + " decisions per iteration");
}
BENCHMARK(BM_ChooseMove)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The table value of home boards of every kind, one board per call.
void BM_BearoffValue(benchmark::State& state) {
    computerState();
    if (!EndgameTable) {
        state.SkipWithError("the bear-off table is missing");
        return;
    }
    std::mt19937 rng(5);
    std::vector<TBoard> boards(4096);
    for (TBoard& board : boards) {
        board = {};
        for (int k = std::uniform_int_distribution<int>(1, 15)(rng); k > 0; --k)
            ++board[static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 6)(rng))];
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BearoffValue(boards[next]));
        next = (next + 1) & 4095;
    }
}
BENCHMARK(BM_BearoffValue)->Unit(benchmark::kNanosecond);

// The doubling and the take decision of the middle-game position: each averages the best play of the
// rolls.
void BM_CubeDecision(benchmark::State& state) {
    computerState();
    const CheckerTable table = engine::checkerTableOf(positionOf(1), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputerDoubles(table, 1, 0));
        benchmark::DoNotOptimize(ComputerTakes(table, 1, 0));
    }
    state.SetLabel("a double and a take");
}
BENCHMARK(BM_CubeDecision)->Unit(benchmark::kMicrosecond);

} // namespace
