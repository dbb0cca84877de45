/*
 * Times the two board conversions, flipping a board in place, so that each pass works on the last
 * one's result, and turning the start checker table into side 2's board.
 */
#include "engine/board.h"

#include <benchmark/benchmark.h>

static void BM_FlipBoard(benchmark::State& state) {
    TBoard board{};
    CheckersToBoard(StartCheckerTable(), 1, board);
    for (auto _ : state) {
        FlipBoard(board, board);
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_FlipBoard);

static void BM_CheckersToBoard(benchmark::State& state) {
    const CheckerTable table = StartCheckerTable();
    TBoard board{};
    for (auto _ : state) {
        CheckersToBoard(table, 2, board);
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_CheckersToBoard);
