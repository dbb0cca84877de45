// The bear-off table with any values in it: the file is the input repeated to the table's size, and a
// race position drawn from the input's first bytes is looked up, played and doubled with it.
#include "fuzzsupport.h"

#include "engine/bearoff.h"
#include "engine/board.h"
#include "engine/computer.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"

#include <cstdlib>
#include <string>

namespace {

// Up to 15 checkers a side, the mover's on its home points 1..6 and the opponent's on 19..24: a race.
TBoard racePosition(const std::uint8_t* data, std::size_t size) {
    TBoard board{};
    int mover = 0;
    int opponent = 0;
    for (int point = 1; point <= 6; ++point) {
        const auto byte = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
        const int m = std::min(byte(static_cast<std::size_t>(point)) % 6, CheckersPerSide - mover);
        const int o = std::min(byte(static_cast<std::size_t>(point + 6)) % 6, CheckersPerSide - opponent);
        board[static_cast<std::size_t>(point)] = static_cast<std::int8_t>(m);
        board[static_cast<std::size_t>(25 - point)] = static_cast<std::int8_t>(-o);
        mover += m;
        opponent += o;
    }
    return board;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsupport::resetState();
    std::string table(EndgameFileSize, '\0');
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<char>(data[i % size]);
    fuzzsupport::writeScratchFile("DATA/ENDGAME.DAT", reinterpret_cast<const std::uint8_t*>(table.data()),
                                  table.size());
    if (!engine::loadEndgameFile(fuzzsupport::scratchDir() + "DATA/ENDGAME.DAT")) std::abort();

    const TBoard board = racePosition(data, size);
    SideToPlay = 1;
    OffCount[1] = static_cast<std::uint8_t>(CheckersPerSide - engine::moverCheckers(board));
    OffCount[2] = static_cast<std::uint8_t>(CheckersPerSide - engine::opponentCheckers(board));
    BearoffValue(board);
    if (BearoffReady(board)) {
        BearoffCubeValue(board, 1);
        BearoffCubeValue(board, 2);
        BearoffNearlyOff(board);
    }
    const std::uint8_t die1 = 1 + data[0] % 6;
    const std::uint8_t die2 = 1 + data[0] / 6 % 6;
    TMoveList list;
    if (GenerateMoves(board, die1, die2, list, false) > 0) {
        const TMoveNode* best = nullptr;
        BearoffSelect(list, best);
        if (!best) std::abort();
        std::uint8_t from[4] = {};
        std::uint8_t stepDie[2] = {};
        ChooseMove(engine::checkerTableOf(board, 1), 1, die1, die2, from[0], from[1], from[2], from[3],
                   stepDie[0], stepDie[1]);
    }
    return 0;
}
