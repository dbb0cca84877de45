// Speed of the engine's inner loop: the plays of all 21 rolls generated and scored, as the computer
// player's lookahead asks for them, and the static evaluation alone.

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "positions.h"

#include <benchmark/benchmark.h>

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

} // namespace
