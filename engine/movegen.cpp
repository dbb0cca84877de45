#include "engine/movegen.h"

#include "engine/evaluate.h"
#include "foundation/core/real48.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using Steps = std::array<std::uint8_t, 5>;

int highestChecker(const TBoard& board) {
    int highest = MoverBar;
    while (highest > 0 && board[highest] <= 0)
        --highest;
    return highest;
}

// One step on a board whose highest mover's point is known; keeps that point up to date. The rules are
// MoveChecker's: a bearing-off step needs every checker home (highest <= 6), and one that goes past
// point 1 needs the checker to be the highest.
template <typename Position>
inline bool step(Position& p, int from, int die) {
    TBoard& b = p.board;
    if (b[from] <= 0) return false;
    if (b[MoverBar] > 0 && from != MoverBar) return false;
    const int to = from - die;
    if (to > 0) {
        if (b[to] <= -2) return false;
        if (b[to] == -1) {
            b[to] = 0;
            --b[OpponentBar];
        }
        --b[from];
        ++b[to];
    } else {
        if (p.highest > 6) return false;
        if (to < 0 && p.highest > from) return false;
        --b[from];
    }
    if (from == p.highest && b[from] == 0) {
        int h = from - 1;
        while (h > 0 && b[h] <= 0)
            --h;
        p.highest = h;
    }
    return true;
}

// Cheap test that a step from `from` is not refused for want of a checker that may move; lets the
// loops skip the copy of a position for most start points.
inline bool mayStart(const TBoard& b, int from) {
    return b[from] > 0 && (b[MoverBar] == 0 || from == MoverBar);
}

std::uint64_t hashOf(const TBoard& board) {
    std::uint64_t a, b, c;
    std::uint16_t d;
    std::memcpy(&a, board.data(), 8);
    std::memcpy(&b, board.data() + 8, 8);
    std::memcpy(&c, board.data() + 16, 8);
    std::memcpy(&d, board.data() + 24, 2);
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ b) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ c) * 0x94D049BB133111EBull;
    h = (h ^ (h >> 32) ^ d) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

bool validDie(int die) {
    return die >= 1 && die <= 6;
}

// The spare nodes of this thread. The stock and its count are trivially destructible, so a list
// destroyed after the thread's other objects still finds them; at the end of the thread the spares go
// back to the heap and the stock closes (count -1), after which every node does. Under the address
// sanitizer a spare is poisoned, so that a node used after its removal is still caught.
constexpr int MaxSpareNodes = 1024;
constexpr int ClosedStock = -1;
thread_local std::array<void*, MaxSpareNodes> spareNodes;
thread_local int spareCount = 0;

// A spare's memory is off limits to everything but the stock (only the address sanitizer can tell).
void setSpare(void* node, bool spare) {
#if defined(__SANITIZE_ADDRESS__)
    if (spare)
        __asan_poison_memory_region(node, sizeof(TMoveNode));
    else
        __asan_unpoison_memory_region(node, sizeof(TMoveNode));
#else
    static_cast<void>(node);
    static_cast<void>(spare);
#endif
}

class SpareNodesRelease {
public:
    SpareNodesRelease() = default;
    SpareNodesRelease(const SpareNodesRelease&) = delete;
    SpareNodesRelease& operator=(const SpareNodesRelease&) = delete;
    ~SpareNodesRelease() {
        for (int i = 0; i < spareCount; ++i) {
            setSpare(spareNodes[static_cast<std::size_t>(i)], false);
            ::operator delete(spareNodes[static_cast<std::size_t>(i)]);
        }
        spareCount = ClosedStock;
    }
};
thread_local SpareNodesRelease spareNodesRelease;

} // namespace

void* TMoveNode::operator new(std::size_t size) {
    if (size == sizeof(TMoveNode) && spareCount > 0) {
        void* node = spareNodes[static_cast<std::size_t>(--spareCount)];
        setSpare(node, false);
        return node;
    }
    return ::operator new(size);
}

void TMoveNode::operator delete(void* node, std::size_t size) noexcept {
    if (size == sizeof(TMoveNode) && spareCount >= 0 && spareCount < MaxSpareNodes) {
        // The first spare of the thread arranges the release of them all at its end.
        if (spareCount == 0) static_cast<void>(&spareNodesRelease);
        setSpare(node, true);
        spareNodes[static_cast<std::size_t>(spareCount++)] = node;
        return;
    }
    ::operator delete(node);
}

void TMoveList::Init(const TBoard& Board) {
    Clear();
    Start = Board;
    BothDiceUsed = false;
}

bool MoveChecker(TBoard& Board, std::uint8_t From, std::uint8_t Die) {
    if (Die == 0) return true;
    if (From < 1 || From > MoverBar) return false;
    struct {
        TBoard& board;
        int highest;
    } position{Board, highestChecker(Board)};
    return step(position, From, Die);
}

bool CanPlayDie(const TBoard& Board, std::uint8_t Die) {
    if (Die == 0) return true;
    const int highest = highestChecker(Board);
    for (int from = MoverBar; from >= 1; --from) {
        if (!mayStart(Board, from)) continue;
        struct {
            TBoard board;
            int highest;
        } position{Board, highest};
        if (step(position, from, Die)) return true;
    }
    return false;
}

int GenerateMoves(const TBoard& Board, std::uint8_t Die1, std::uint8_t Die2, TMoveList& List,
                  bool NoDuplicateCheck) {
    // One generator per thread: a call finishes before the next one starts, so its arrays are free.
    thread_local engine::MoveGenerator generator;
    const std::span<const engine::Play* const> plays = generator.generateInPlace(
        Board, Die1, Die2, NoDuplicateCheck ? engine::Duplicates::Keep : engine::Duplicates::Drop);
    List.Start = Board;
    List.BothDiceUsed = generator.bothDiceUsed();
    // The nodes a reused list already holds are filled again; new ones are made only past its end, and
    // the ones left over are removed from its end.
    TMoveNode* node = List.First();
    TMoveNode* last = nullptr;
    for (const engine::Play* play : plays) {
        if (!node) node = List.Append(std::make_unique<TMoveNode>());
        node->From = play->From;
        node->StepDie = play->StepDie;
        node->After = play->After;
        node->Value = play->Value;
        last = node;
        node = TMoveList::NextOf(node);
    }
    while (List.Last() != last)
        List.Remove(List.Last());
    return static_cast<int>(plays.size());
}

namespace engine {

MoveGenerator::MoveGenerator() {
    m_candidates.reserve(256);
    m_plays.reserve(256);
    m_order.reserve(256);
    m_keys.reserve(256);
    m_seen.reserve(256);
    m_slots.assign(512, -1);
    m_stamps.assign(512, 0);
}

std::span<const Play> MoveGenerator::generate(const TBoard& board, int die1, int die2, Duplicates duplicates,
                                              bool score) {
    run(board, die1, die2, duplicates, score, Mode::List);
    if (!score) return m_candidates;
    order();
    m_plays.clear();
    for (const Play* play : m_order)
        m_plays.push_back(*play);
    return m_plays;
}

std::span<const Play* const> MoveGenerator::generateInPlace(const TBoard& board, int die1, int die2,
                                                            Duplicates duplicates, bool score) {
    run(board, die1, die2, duplicates, score, Mode::List);
    order();
    return m_order;
}

// Best first when scored, and on equal values the later play first, as insertion in front of the first
// play that is not better would put it; generation order otherwise.
void MoveGenerator::order() {
    m_order.clear();
    if (!m_score) {
        for (const Play& play : m_candidates)
            m_order.push_back(&play);
        return;
    }
    if (m_packedKeys) {
        std::sort(m_keys.begin(), m_keys.end(), std::greater<>());
        for (const std::uint64_t key : m_keys)
            m_order.push_back(&m_candidates[key & KeyIndexBits]);
        return;
    }
    // Values beyond the 6-byte real, or more candidates than the low bits can count.
    m_keys.resize(m_candidates.size());
    std::iota(m_keys.begin(), m_keys.end(), std::uint64_t{0});
    std::sort(m_keys.begin(), m_keys.end(), [this](std::uint64_t a, std::uint64_t b) {
        const double va = m_candidates[a].Value, vb = m_candidates[b].Value;
        return va != vb ? va > vb : a > b;
    });
    for (const std::uint64_t key : m_keys)
        m_order.push_back(&m_candidates[key]);
}

std::optional<double> MoveGenerator::bestValue(const TBoard& board, int die1, int die2) {
    run(board, die1, die2, Duplicates::Drop, true, Mode::Best);
    if (!m_found) return std::nullopt;
    return m_best;
}

void MoveGenerator::run(const TBoard& board, int die1, int die2, Duplicates duplicates, bool score,
                        Mode mode) {
    m_candidates.clear();
    m_keys.clear();
    m_packedKeys = true;
    m_seen.clear();
    m_bestRank = 0;
    m_duplicates = duplicates;
    m_mode = mode;
    m_score = score;
    m_double = die1 == die2;
    m_bothDiceUsed = false;
    m_found = false;
    if (++m_stamp == 0) {
        std::fill(m_stamps.begin(), m_stamps.end(), 0);
        m_stamp = 1;
    }
    if (!validDie(die1) || !validDie(die2)) return;

    Position start{board, highestChecker(board), {}};
    if (score) {
        start.sums = evalSums(board);
        m_startOpponentRearmost = board[OpponentBar] > 0 ? -1 : rearmostCheckers(board).opponent;
    }
    if (m_double)
        generateDouble(start, die1);
    else
        generateNonDouble(start, die1, die2);
    m_bothDiceUsed = m_double ? m_bestRank >= 2 : m_bestRank == 2;
}

// One step of a play, with the evaluation sums of the indexes it changes: the start, the landing
// point and, on a hit, the opponent's bar.
bool MoveGenerator::advance(Position& p, int from, int die) const {
    if (!m_score) return step(p, from, die);
    const int to = from - die;
    const int fromBefore = p.board[from];
    const int toBefore = to > 0 ? p.board[to] : 0;
    const int barBefore = p.board[OpponentBar];
    if (!step(p, from, die)) return false;
    adjustSums(p.sums, static_cast<std::size_t>(from), fromBefore, p.board[from]);
    if (to > 0) {
        adjustSums(p.sums, static_cast<std::size_t>(to), toBefore, p.board[to]);
        if (toBefore < 0) adjustSums(p.sums, OpponentBar, barBefore, p.board[OpponentBar]);
    }
    return true;
}

double MoveGenerator::valueOf(const Position& after) const {
    // The opponent's checkers move only when hit, and then to his bar, index 0 (unless a board beyond
    // the rules has mover's checkers there, which the hit then cancels out).
    const int opponent = m_startOpponentRearmost < 0    ? rearmostCheckers(after.board).opponent
                         : after.board[OpponentBar] < 0 ? 0
                                                        : m_startOpponentRearmost;
    const Rearmost rearmost{after.highest, opponent};
    double aux = 1.0;
    return core::roundToReal48(evaluateWithSums(after.board, after.sums, rearmost, aux));
}

// The order is the one every caller's tie-breaks rely on: first start points from the bar down, then
// second start points from the first one down, and for each pair the dice in the order rolled first.
// A play whose second step cannot be made is a one-step play; every failing second start records it
// again, which only the Keep mode sees.
void MoveGenerator::generateNonDouble(const Position& start, int die1, int die2) {
    const int larger = std::max(die1, die2);
    const bool keepAll = m_duplicates == Duplicates::Keep;
    auto second = [&](const Position& first, int from1, int d1, int from2, int d2, bool& singleDone) {
        if (mayStart(first.board, from2)) {
            Position both = first;
            if (advance(both, from2, d2)) {
                record(both, Steps{0, std::uint8_t(from1), std::uint8_t(from2), 0, 0},
                       Steps{0, std::uint8_t(d1), std::uint8_t(d2), 0, 0}, 2, 1);
                return;
            }
        }
        if (keepAll || !singleDone) {
            singleDone = true;
            record(first, Steps{0, std::uint8_t(from1), 0, 0, 0},
                   Steps{0, std::uint8_t(d1), std::uint8_t(d2), 0, 0}, d1 == larger ? 1 : 0, 1);
        }
    };
    for (int i = MoverBar; i >= 1; --i) {
        if (!mayStart(start.board, i)) continue;
        Position a = start;
        Position b = start;
        const bool okA = advance(a, i, die1);
        const bool okB = advance(b, i, die2);
        bool singleA = false;
        bool singleB = false;
        for (int j = i; j >= 1; --j) {
            if (okA) second(a, i, die1, j, die2, singleA);
            if (okB) second(b, i, die2, j, die1, singleB);
        }
    }
}

// Four start points I >= J >= K >= L, each from the points that can ever start a step of this die.
// A play that stops early is recorded once for every combination of the later start points, which
// again only the Keep mode sees.
void MoveGenerator::generateDouble(const Position& start, int die) {
    std::array<int, 25> points{};
    int count = 0;
    for (int p = MoverBar; p >= 1; --p) {
        if (p - die > 0 && start.board[p - die] <= -2) continue;
        bool reachable = false;
        for (int q = p; q <= MoverBar && q <= p + 3 * die; q += die)
            reachable = reachable || start.board[q] > 0;
        if (reachable) points[static_cast<std::size_t>(count++)] = p;
    }
    const bool keepAll = m_duplicates == Duplicates::Keep;
    const auto d = static_cast<std::uint8_t>(die);
    auto pt = [&points](int index) { return points[static_cast<std::size_t>(index)]; };
    auto u8 = [](int value) { return static_cast<std::uint8_t>(value); };

    for (int a = 0; a < count; ++a) {
        Position p1 = start;
        if (!advance(p1, pt(a), die)) continue;
        bool oneDone = false;
        for (int b = a; b < count; ++b) {
            Position p2 = p1;
            if (!mayStart(p1.board, pt(b)) || !advance(p2, pt(b), die)) {
                if (keepAll || !oneDone) {
                    oneDone = true;
                    const int rest = count - b;
                    record(p1, Steps{0, u8(pt(a)), 0, 0, 0}, Steps{0, d, d, 0, 0}, 1,
                           keepAll ? static_cast<std::uint32_t>(rest * (rest + 1) / 2) : 1);
                }
                continue;
            }
            bool twoDone = false;
            for (int c = b; c < count; ++c) {
                Position p3 = p2;
                if (!mayStart(p2.board, pt(c)) || !advance(p3, pt(c), die)) {
                    if (keepAll || !twoDone) {
                        twoDone = true;
                        record(p2, Steps{0, u8(pt(a)), u8(pt(b)), 0, 0}, Steps{0, d, d, d, 0}, 2,
                               keepAll ? static_cast<std::uint32_t>(count - c) : 1);
                    }
                    continue;
                }
                bool threeDone = false;
                for (int e = c; e < count; ++e) {
                    Position p4 = p3;
                    if (mayStart(p3.board, pt(e)) && advance(p4, pt(e), die)) {
                        record(p4, Steps{0, u8(pt(a)), u8(pt(b)), u8(pt(c)), u8(pt(e))}, Steps{0, d, d, d, d},
                               4, 1);
                    } else if (keepAll || !threeDone) {
                        threeDone = true;
                        record(p3, Steps{0, u8(pt(a)), u8(pt(b)), u8(pt(c)), 0}, Steps{0, d, d, d, d}, 3, 1);
                    }
                }
            }
        }
    }
}

void MoveGenerator::record(const Position& after, Steps from, Steps dice, std::uint8_t rank,
                           std::uint32_t copies) {
    // The other clients of a match count forced rolls on the list built this way, so this one must too:
    // a play is dropped when its position is that of any play met before, whatever the number of dice of
    // either, before the plays with fewer dice are thrown out; a double played in all four steps is never
    // compared. So a play with both dice that ends where an earlier one-die play ended is lost, and the
    // one-die play is then thrown out as well.
    //
    // A play below the best rank so far needs no place among the positions seen: the only play that can
    // end where a play of more dice ends is a one-die play bearing off the mover's rearmost checker, alone
    // on its point (the other play moves it down with the smaller die and off with the larger), and that
    // one comes at the rearmost point, the first start point with a checker, so it ranks best when met.
    // (A double's plays of different lengths never end on one position.)
    if (rank < m_bestRank) return;
    const bool compared = m_duplicates == Duplicates::Drop && !(m_double && rank == 4);
    if (compared && seenBefore(after.board)) return;
    if (rank > m_bestRank) {
        // Every play met so far uses fewer dice, or the smaller die alone: none of them is legal.
        m_bestRank = rank;
        m_found = false;
        m_candidates.clear();
        m_keys.clear();
        m_packedKeys = true;
    }
    // Scored at once, while the position's sums are at hand: only the few plays met before the first
    // play of a higher rank are scored in vain.
    const double value = m_score ? valueOf(after) : 0.0;
    if (m_mode == Mode::Best) {
        if (!m_found || value > m_best) m_best = value;
        m_found = true;
        return;
    }
    const std::size_t index = m_candidates.size();
    Play& play = m_candidates.emplace_back();
    play.After = after.board;
    play.From = from;
    play.StepDie = dice;
    play.Value = value;
    for (std::uint32_t copy = 1; copy < copies; ++copy)
        m_candidates.push_back(m_candidates[index]);
    if (!m_score) return;
    // A value rounded to the 6-byte real leaves the low 13 bits of its double clear, so one integer can
    // hold both the value, in bits that compare as the value does, and the generation index.
    const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value); // +0 for -0, its equal
    m_packedKeys = m_packedKeys && (bits & KeyIndexBits) == 0 && m_candidates.size() <= KeyIndexBits + 1;
    if (!m_packedKeys) return;
    // Negative values count down as their bits count up.
    const std::uint64_t ordered = (bits >> 63 ? ~bits : bits | std::uint64_t{1} << 63) & ~KeyIndexBits;
    for (std::size_t i = index; i < m_candidates.size(); ++i)
        m_keys.push_back(ordered | i);
}

// Whether the position was recorded before; records it when not.
bool MoveGenerator::seenBefore(const TBoard& board) {
    const std::uint64_t hash = hashOf(board);
    std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_stamps[slot] == m_stamp; slot = (slot + 1) & mask) {
        const Seen& other = m_seen[static_cast<std::size_t>(m_slots[slot])];
        if (other.hash == hash && other.board == board) return true;
    }
    if (2 * (m_seen.size() + 1) > m_slots.size()) {
        growTable();
        mask = m_slots.size() - 1;
        for (slot = hash & mask; m_stamps[slot] == m_stamp; slot = (slot + 1) & mask) {}
    }
    m_stamps[slot] = m_stamp;
    m_slots[slot] = static_cast<std::int32_t>(m_seen.size());
    m_seen.push_back({hash, board});
    return false;
}

// Doubles the table and places every position seen again.
void MoveGenerator::growTable() {
    const std::size_t size = m_slots.size() * 2;
    m_slots.assign(size, -1);
    m_stamps.assign(size, 0);
    m_stamp = 1;
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < m_seen.size(); ++i) {
        std::size_t slot = m_seen[i].hash & mask;
        while (m_stamps[slot] == m_stamp)
            slot = (slot + 1) & mask;
        m_stamps[slot] = m_stamp;
        m_slots[slot] = static_cast<std::int32_t>(i);
    }
}

} // namespace engine
