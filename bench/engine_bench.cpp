// Speed of the engine's inner loop: the plays of all 21 rolls generated and scored, as the computer
// player's lookahead asks for them, and the static evaluation alone.

#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

TBoard boardOf(std::initializer_list<std::pair<int, int>> counts) {
    TBoard board{};
    for (const auto& [index, count] : counts)
        board[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(count);
    return board;
}

const TBoard Opening = boardOf({{1, -2}, {6, 5}, {8, 3}, {12, -5}, {13, 5}, {17, -3}, {19, -5}, {24, 2}});
const TBoard MiddleGame = boardOf({{24, 1},
                                   {20, 1},
                                   {13, 4},
                                   {10, 1},
                                   {8, 2},
                                   {6, 4},
                                   {5, 2},
                                   {1, -2},
                                   {3, -1},
                                   {12, -4},
                                   {15, -1},
                                   {17, -3},
                                   {19, -3},
                                   {22, -1}});
const TBoard BackGame = boardOf({{24, 2},
                                 {22, 2},
                                 {20, 1},
                                 {6, 3},
                                 {5, 3},
                                 {4, 2},
                                 {3, 2},
                                 {2, -2},
                                 {7, -3},
                                 {8, -2},
                                 {9, -3},
                                 {10, -2},
                                 {11, -2},
                                 {19, -1}});
const TBoard BarAgainstFivePoints =
    boardOf({{25, 1}, {13, 5}, {8, 4}, {6, 5}, {19, -3}, {20, -2}, {21, -2}, {22, -2}, {23, -2}, {12, -4}});
const TBoard BearOff = boardOf({{6, 3},
                                {5, 3},
                                {4, 2},
                                {3, 3},
                                {2, 2},
                                {1, 2},
                                {19, -3},
                                {20, -4},
                                {21, -2},
                                {22, -2},
                                {23, -2},
                                {24, -2}});

const TBoard& positionOf(std::int64_t index) {
    static const TBoard* const positions[] = {&Opening, &MiddleGame, &BackGame, &BarAgainstFivePoints,
                                              &BearOff};
    return *positions[index];
}

void setLabel(benchmark::State& state) {
    static const char* const names[] = {"opening", "middle game", "back game", "bar vs 5 points", "bear-off"};
    state.SetLabel(names[state.range(0)]);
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
BENCHMARK(BM_GenerateMovesAllRolls)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_BestValueAllRolls)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Evaluate over the positions that the plays of all rolls reach, one board per call.
void BM_Evaluate(benchmark::State& state) {
    gameState();
    std::vector<TBoard> boards;
    engine::MoveGenerator generator;
    for (std::int64_t p = 0; p < 5; ++p)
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
