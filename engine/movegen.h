#pragma once

// The single-checker move rules and the generation of every legal play of a roll.
//
// The list is the one every other client of the network builds, quirks included, because both clients
// of a match play a forced roll by themselves and must agree on which rolls are forced. Plays are
// generated in a fixed order; a play whose position is that of any play met before it (of any number of
// dice) is dropped, except a double played in all four steps, which is never compared; then only the
// plays of the maximal-play rule are kept: both dice when any kept play uses both, else the larger die
// when a kept play starts with it; for doubles, as many steps as possible. So, bearing off, a play with
// both dice that ends where an earlier one-die play ended is lost: 2/1 1/off after 2/off with 4-1, and
// with the last checker 2/1/off, which leaves the roll with no play of both dice. (The start points of a
// double's steps never increase, and two such sequences never reach one position, so leaving its
// four-step plays uncompared changes no list.) Each play is scored by `Evaluate` for the mover and the
// plays come out best first; on equal values the one generated later goes first.
//
// Two interfaces share one generator: `GenerateMoves` fills the linked `TMoveList` that the computer
// player and the game flow walk, and `engine::MoveGenerator` hands out the same plays from reusable
// arrays (no allocation once warm), for the lookahead, which wants only the best value of each roll.

#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/objlist.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One legal play of a roll.
class TMoveNode : public TElementObj {
public:
    // [1..4]: start point of each step in the mover's numbering (25 = bar), 0 = not played. The first
    // unplayed step of a play that stops early keeps in StepDie the die that could not be played.
    std::array<std::uint8_t, 5> From{};
    std::array<std::uint8_t, 5> StepDie{};
    TBoard After{}; // the position after the play, still seen from the mover
    // Evaluate(After), rounded to the 6-byte real the plays are stored and compared in.
    double Value = 0;

    // Nodes come from a per-thread stock of spare nodes: a list refilled for every roll frees and makes
    // dozens of them, each of which would otherwise cost a trip to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;
};

// The plays of one roll, best first, and the position they start from.
class TMoveList : public ObjList<TMoveNode> {
public:
    TBoard Start{};
    // Set by GenerateMoves: some play of the roll has a second step.
    bool BothDiceUsed = false;

    // An empty list of the plays from Board.
    void Init(const TBoard& Board);
};

// Moves one checker of the mover from From (1..25, 25 the bar) by Die, hitting a blot it lands on and
// bearing off when the step goes past point 1; changes Board only when it answers true. Die 0 is no
// step and answers true.
bool MoveChecker(TBoard& Board, std::uint8_t From, std::uint8_t Die);

// Some checker of the mover can move by Die.
bool CanPlayDie(const TBoard& Board, std::uint8_t Die);

// Empties List and fills it with the legal plays of the roll Die1-Die2 (each 1..6; any other die gives
// no play), best first; answers their number, 0 when the roll cannot be played. NoDuplicateCheck keeps
// every generated sequence, repeated positions included (the rule predicates use it).
int GenerateMoves(const TBoard& Board, std::uint8_t Die1, std::uint8_t Die2, TMoveList& List,
                  bool NoDuplicateCheck);

namespace engine {

// A play as the generator hands it out; the fields mean what they mean in TMoveNode.
struct Play {
    TBoard After{};
    std::array<std::uint8_t, 5> From{};
    std::array<std::uint8_t, 5> StepDie{};
    double Value = 0;
};

enum class Duplicates : std::uint8_t {
    Keep, // every generated sequence, a play repeated once for every later start point that fails
    Drop, // a position met before is dropped (but a double in four steps is never compared)
};

// The generator with its working arrays. One instance serves one call at a time; keep one per level
// of a search so that the spans of an outer level stay valid while an inner level generates.
class MoveGenerator {
public:
    MoveGenerator();

    // The legal plays of the roll (dice 1..6, else none), best first when scored, in generation order
    // otherwise. The span stays valid until the next call on this generator.
    std::span<const Play> generate(const TBoard& board, int die1, int die2, Duplicates duplicates,
                                   bool score = true);
    // The same plays in the same order, as pointers into the generator's arrays (nothing is copied);
    // valid until the next call on this generator.
    std::span<const Play* const> generateInPlace(const TBoard& board, int die1, int die2,
                                                 Duplicates duplicates, bool score = true);

    // The Value of the best legal play of the roll, or nothing when the roll cannot be played.
    std::optional<double> bestValue(const TBoard& board, int die1, int die2);

    // Of the last generation: some play has a second step.
    bool bothDiceUsed() const { return m_bothDiceUsed; }

private:
    // A position on the way through a play, with what its evaluation needs kept up to date.
    struct Position {
        TBoard board;
        int highest;   // highest index 1..25 holding a mover's checker, 0 when none
        EvalSums sums; // kept only while scoring
    };

    // A position already recorded, for the duplicate check.
    struct Seen {
        std::uint64_t hash;
        TBoard board;
    };

    enum class Mode : std::uint8_t { List, Best };

    void run(const TBoard& board, int die1, int die2, Duplicates duplicates, bool score, Mode mode);
    bool advance(Position& position, int from, int die) const;
    void generateNonDouble(const Position& start, int die1, int die2);
    void generateDouble(const Position& start, int die);
    void record(const Position& after, std::array<std::uint8_t, 5> from, std::array<std::uint8_t, 5> dice,
                std::uint8_t rank, std::uint32_t copies);
    double valueOf(const Position& after) const;
    bool seenBefore(const TBoard& board);
    void growTable();

    void order();

    // The plays of the highest rank met so far (steps played, the larger die), in generation order;
    // those left at the end are the legal plays.
    std::vector<Play> m_candidates;
    std::vector<Play> m_plays;
    std::vector<const Play*> m_order;
    // Sort keys of the scored candidates: the value's bits in an order that compares as the value, and
    // the candidate's index in the low bits, which the value of a 6-byte real leaves clear. Packed while
    // every value and index fits; else the sort compares the candidates themselves.
    static constexpr std::uint64_t KeyIndexBits = 0x1FFF;
    std::vector<std::uint64_t> m_keys;
    bool m_packedKeys = true;
    // Open-addressed set of the positions seen (indexes into m_seen); a slot is live when its stamp is
    // the current one, so no clearing is needed between calls.
    std::vector<Seen> m_seen;
    std::vector<std::int32_t> m_slots;
    std::vector<std::uint32_t> m_stamps;
    std::uint32_t m_stamp = 0;
    std::uint8_t m_bestRank = 0;
    Duplicates m_duplicates = Duplicates::Drop;
    Mode m_mode = Mode::List;
    bool m_score = true;
    bool m_bothDiceUsed = false;
    bool m_double = false;
    // Best mode: the best value of the highest rank so far.
    bool m_found = false;
    double m_best = 0;
    // The opponent's rearmost checker before the play (only a hit changes it, to his bar); -1 when the
    // board has mover's checkers on the opponent's bar and it must be looked up after every play.
    int m_startOpponentRearmost = 25;
};

} // namespace engine
