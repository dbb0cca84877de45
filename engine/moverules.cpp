/*
 * Answers rule questions about a match position without changing it. Most questions turn the
 * checker table into a board seen from the side asked about, then try single steps on it or have
 * the generator list the roll's plays unscored. The race test and pip counts instead read one
 * board, seen from side 1, for both sides.
 */
#include "engine/moverules.h"

#include "engine/movegen.h"

namespace {

TBoard boardOf(const CheckerTable& checkers, std::uint8_t side) {
    TBoard board;
    CheckersToBoard(checkers, side, board);
    return board;
}

// Mirrors side 2's points, so 24 becomes 1 and 0 becomes 25, the bar.
std::uint8_t ownPoint(std::uint8_t point, std::uint8_t side) {
    return side == 2 ? static_cast<std::uint8_t>(25 - point) : point;
}

// The rule questions need the plays but not their values.
engine::MoveGenerator& questionGenerator() {
    thread_local engine::MoveGenerator generator;
    return generator;
}

} // namespace

// Die 0 is skipped because CanPlayDie answers true for it.
bool CannotPlay(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2) {
    const TBoard board = boardOf(Checkers, Side);
    return !(Die1 != 0 && CanPlayDie(board, Die1)) && !(Die2 != 0 && CanPlayDie(board, Die2));
}

bool SideCanPlayDie(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die) {
    return CanPlayDie(boardOf(Checkers, Side), Die);
}

bool CanMoveChecker(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Point, std::uint8_t Die) {
    if (Point > 25) return false;
    TBoard board = boardOf(Checkers, Side);
    return MoveChecker(board, ownPoint(Point, Side), Die);
}

// Dropping duplicates makes two orders that reach one position count as one play; a roll with no
// play is not forced.
bool IsForcedPlay(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2) {
    return questionGenerator()
               .generate(boardOf(Checkers, Side), Die1, Die2, engine::Duplicates::Drop, false)
               .size() == 1;
}

// Keep matters when bearing off: with 4-1 and a last checker on 2, Drop would lose 2/1/off behind
// 2/off and hide the smaller die's use. From is tested because an unplayed die stays in StepDie.
bool MustPlayLargerDie(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1,
                       std::uint8_t Die2) {
    if (Die1 == Die2) return false;
    const std::uint8_t smaller = Die1 < Die2 ? Die1 : Die2;
    for (const engine::Play& play :
         questionGenerator().generate(boardOf(Checkers, Side), Die1, Die2, engine::Duplicates::Keep, false))
        for (int k = 1; k <= 4; ++k)
            if (play.From[static_cast<std::size_t>(k)] != 0 &&
                play.StepDie[static_cast<std::size_t>(k)] == smaller)
                return false;
    return true;
}

bool IsStepAllowed(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Point, std::uint8_t Die,
                   std::uint8_t OtherDie) {
    const TBoard board = boardOf(Checkers, Side);
    TBoard after = board;
    // A refused step leaves the board unchanged, so the step's own legality must be asked of
    // CanMoveChecker.
    if (Point <= 25) MoveChecker(after, ownPoint(Point, Side), Die);
    if (CanPlayDie(after, OtherDie)) return true;
    engine::MoveGenerator& generator = questionGenerator();
    generator.generate(board, Die, OtherDie, engine::Duplicates::Keep, false);
    return !generator.bothDiceUsed();
}

bool IsRace(const CheckerTable& Checkers) {
    const TBoard board = boardOf(Checkers, 1);
    int lowestSide2 = -1;
    for (int i = 0; i <= 25 && lowestSide2 < 0; ++i)
        if (board[static_cast<std::size_t>(i)] < 0) lowestSide2 = i;
    // A side 2 checker on the bar sits at index 0, which rules out a race.
    if (lowestSide2 < 0) return false;
    int highestSide1 = 0;
    for (int i = 25; i >= 1 && highestSide1 == 0; --i)
        if (board[static_cast<std::size_t>(i)] > 0) highestSide1 = i;
    return lowestSide2 > highestSide1;
}

void GetPipCounts(const CheckerTable& Checkers, std::uint16_t& Pips1, std::uint16_t& Pips2) {
    const TBoard board = boardOf(Checkers, 1);
    int pips1 = 0;
    int pips2 = 0;
    for (int i = 0; i <= 25; ++i) {
        const int n = board[static_cast<std::size_t>(i)];
        if (n > 0) pips1 += n * i;
        if (n < 0) pips2 += -n * (25 - i);
    }
    Pips1 = static_cast<std::uint16_t>(pips1);
    Pips2 = static_cast<std::uint16_t>(pips2);
}
