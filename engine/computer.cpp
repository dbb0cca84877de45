/*
 * Picks the computer's play and values positions by averaging over dice rolls. A decision turns
 * the checker table into a board, has the plays generated and scored, drops the weak ones and
 * looks ahead from the rest; each lookahead level goes through the same roll average. Between
 * first dice that average runs the pump hook, and a forced move sets AbortSearch, which ends the
 * loops above it with what they have so far. The side being evaluated travels in the shared
 * moverSide, so it has to change together with each flip of the board.
 */
#include "engine/computer.h"

#include "foundation/core/rounding.h"

#include "engine/bearoff.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/playerprofile.h"
#include "foundation/core/pumphook.h"
#include "foundation/core/scopedvalue.h"

#include <algorithm>
#include <cmath>

EngineProgressProc EngineProgress = nullptr;

std::uint8_t SearchWidth = 5;
double LookaheadWeight = 0.45;
double PruneMargin = 0.12;
double CubeFactor = 0.5;
bool SkipDoubles = true;

TBoard RootBoard{};
int ProgressTotal = 0;
int ProgressCount = 0;
bool AbortSearch = false;
bool ForceMove = false;

namespace {

// The lookahead asks only for the best value of each roll; its generator's arrays are reused from one
// roll to the next. A level finishes with the generator before it polls the window messages, so a
// decision started from inside that poll cannot disturb it.
engine::MoveGenerator& lookaheadGenerator() {
    thread_local engine::MoveGenerator generator;
    return generator;
}

} // namespace

namespace engine {

// The values repeat the initialisers above and those in evaluate.cpp, so a changed default has to
// be changed in both places.
void resetComputerPlayer() {
    EngineProgress = nullptr;
    SearchWidth = 5;
    LookaheadWeight = 0.45;
    PruneMargin = 0.12;
    CubeFactor = 0.5;
    SkipDoubles = true;
    WeightPoints = 20;
    WeightHome = 20;
    WeightPrime = 20;
    WeightRace = 40;
    LinearShape = false;
    moverSide = 2;
    RootBoard = {};
    ProgressTotal = 0;
    ProgressCount = 0;
    AbortSearch = false;
    ForceMove = false;
}

void setComputerParamsOf(const PlayerProfile& p) {
    // D goes before C because the fifth real is the prime weight and the sixth the home-board
    // weight.
    SetComputerParams(p.Level, p.F, p.G, p.A, p.B, p.D, p.C, p.E, p.H, p.I);
}

void reportProgress(int step, const TBoard* board, const TMoveNode* node, double value) {
    if (EngineProgress) EngineProgress(step, board, node, value);
}

std::optional<double> rollAverage(const TBoard& board, PollOrder order, const TBoard& shown) {
    MoveGenerator& generator = lookaheadGenerator();
    // Filled at the first unplayable roll and reused, since the position does not change from roll
    // to roll.
    std::optional<double> unplayable; // the position's own value, for the rolls without a play
    double sum = 0;
    int weight = 0;
    for (int d1 = 1; d1 <= 6; ++d1) {
        // The order matters only when the poll aborts: CountFirst has then already counted the die
        // that is given up, PollFirst has not.
        if (order == PollOrder::CountFirst) ++ProgressCount;
        AbortSearch = PollEngine();
        if (AbortSearch) break;
        if (order == PollOrder::PollFirst) ++ProgressCount;
        if (ProgressTotal != 0)
            reportProgress(ProgressFraction, &shown, nullptr,
                           static_cast<double>(ProgressCount) / static_cast<double>(ProgressTotal));
        // Without doubles a first die of 6 has no rolls left, yet it still polls and counts, so a
        // full level is always six progress steps.
        for (int d2 = SkipDoubles ? d1 + 1 : d1; d2 <= 6; ++d2) {
            std::optional<double> best = generator.bestValue(board, d1, d2);
            if (!best) {
                if (!unplayable) {
                    double aux = 1.0;
                    unplayable = Evaluate(board, aux);
                }
                best = unplayable;
            }
            // A mixed roll can fall two ways, a double only one. The weights add up to 15 * 2 + 6
            // = 36, or 30 without doubles.
            const int times = d1 == d2 ? 1 : 2;
            sum += times * *best;
            weight += times;
        }
    }
    // Reached with no weight when the first poll aborts; returning nothing avoids a division by
    // zero.
    if (weight == 0) return std::nullopt;
    return sum / weight;
}

} // namespace engine

void ChooseMove(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2,
                std::uint8_t& From1, std::uint8_t& From2, std::uint8_t& From3, std::uint8_t& From4,
                std::uint8_t& StepDie1, std::uint8_t& StepDie2) {
    TBoard board;
    CheckersToBoard(Checkers, Side, board);
    // Set before the plays are generated, because the evaluation looks up the match score through
    // moverSide.
    const ScopedValue mover(engine::moverSide, engine::gameSide(Side));
    engine::reportProgress(ProgressStart, &board, nullptr, 0);
    // A true value left from an earlier search would end SearchBest before its first play.
    AbortSearch = false;
    RootBoard = board;

    TMoveList list;
    list.Init(board);
    const int count = GenerateMoves(board, Die1, Die2, list, false);
    const TMoveNode* answer = nullptr;
    if (UseBearoffDb(board)) {
        BearoffSelect(list, answer);
    } else if (count > 0) {
        // The weak plays go; the best one stays whatever the margin.
        const double threshold = list.First()->Value - PruneMargin;
        int removed = 0;
        // Cutting from the tail is enough because the list is sorted best first. The test against
        // First keeps one play even if the margin is negative.
        while (list.Last() != list.First() && list.Last()->Value < threshold) {
            list.Remove(list.Last());
            ++removed;
        }
        const int candidates = std::min(count - removed, static_cast<int>(SearchWidth));
        // Two lookahead levels of six first dice for each candidate.
        ProgressTotal = 12 * candidates;
        ProgressCount = 0;
        // A lone candidate needs no search, as nothing could replace it.
        answer = candidates == 1 || SearchWidth == 1 ? list.First() : SearchBest(list);
    }

    From1 = answer ? answer->From[1] : 0;
    From2 = answer ? answer->From[2] : 0;
    From3 = answer ? answer->From[3] : 0;
    From4 = answer ? answer->From[4] : 0;
    StepDie1 = answer ? answer->StepDie[1] : 0;
    StepDie2 = answer ? answer->StepDie[2] : 0;
    engine::reportProgress(ProgressEnd, &RootBoard, nullptr, 0);
}

const TMoveNode* SearchBest(const TMoveList& List) {
    // Starting from the best static play guarantees an answer even if no candidate gets compared.
    const TMoveNode* best = List.First();
    double bestValue = -1'000'000'000;
    int examined = 0;
    for (const TMoveNode* play = List.First(); play && examined < SearchWidth && !AbortSearch;
         play = TMoveList::NextOf(play)) {
        ++examined;
        engine::reportProgress(ProgressCandidate, &RootBoard, play, 0);
        const double value = Lookahead(play->After, 2);
        // Strictly better only: of equal values the better static play, met first, stays.
        if (value > bestValue) {
            best = play;
            bestValue = value;
            engine::reportProgress(ProgressNewBest, &RootBoard, play, value);
        }
    }
    return best;
}

double Lookahead(const TBoard& Board, std::uint8_t Depth) {
    double aux = 1.0;
    const double e0 = Evaluate(Board, aux);
    if (Depth == 0) return e0;
    engine::reportProgress(ProgressLookaheadValue, &Board, nullptr, e0);

    // The opponent's replies, each valued from his side.
    TBoard opponent;
    FlipBoard(Board, opponent);
    std::optional<double> replies;
    {
        // The flipped board has the opponent as mover, so moverSide changes for this block only;
        // the own-roll average below needs the original side again.
        const ScopedValue other(engine::moverSide, engine::otherSide(engine::moverSide));
        replies = engine::rollAverage(opponent, engine::PollOrder::CountFirst, Board);
    }
    // The average is the opponent's gain, so its sign turns: 0.2 for him is -0.2 for the mover.
    const double e1 = replies ? -*replies : 0.0;
    engine::reportProgress(ProgressLookaheadValue, &Board, nullptr, e1);
    if (Depth == 1 || AbortSearch) return e1;

    // The mover's own next roll from the same position, weighed in without the reply played out.
    const std::optional<double> own = engine::rollAverage(Board, engine::PollOrder::PollFirst, Board);
    // The search was forced to end before any own roll was summed, so the first level stands
    // alone.
    if (!own) return e1;
    // Dividing by the total weight keeps the result on the scale of its parts: e1 = 0.1 and own =
    // 0.4 at weight 0.45 give 0.28 / 1.45, about 0.19.
    return (e1 + *own * LookaheadWeight) / (LookaheadWeight + 1);
}

double PositionEquity(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Depth) {
    TBoard board;
    CheckersToBoard(Checkers, Side, board);
    const ScopedValue mover(engine::moverSide, engine::gameSide(Side));
    if (Depth == 0) {
        double aux = 1.0;
        return Evaluate(board, aux);
    }
    ProgressTotal = 6;
    ProgressCount = 0;
    engine::reportProgress(ProgressStart, &board, nullptr, 0);
    // Side on roll: the position as the other side has just left it.
    TBoard flipped;
    // Lookahead expects the opponent on roll, so the board is flipped to make Side that opponent
    // and the result is negated. At Depth 1 the two negations cancel, leaving the plain average
    // over Side's rolls.
    FlipBoard(board, flipped);
    double value;
    {
        const ScopedValue other(engine::moverSide, engine::otherSide(engine::moverSide));
        value = -Lookahead(flipped, Depth);
    }
    engine::reportProgress(ProgressEnd, &board, nullptr, 0);
    return value;
}

void SetComputerParams(std::uint8_t Level, double P1, double, double P3, double P4, double P5, double P6,
                       double P7, double P8, double P9) {
    // Round(P1 x 20) + 1, held to 1..255 so that no profile value can overflow the byte.
    const double scaled = std::isfinite(P1) ? std::clamp(P1 * 20, 0.0, 254.0) : 0.0;
    SearchWidth = static_cast<std::uint8_t>(core::roundHalfEven(scaled) + 1);
    LookaheadWeight = P3;
    // The four weights are rescaled to add up to 100, as the evaluation multiplies them by 0.01:
    // 1, 1, 1 and 2 become 20, 20, 20 and 40. If all are zero, the divisor 1 leaves them at zero.
    double sum = P4 + P5 + P6 + P7;
    if (sum == 0) sum = 1;
    WeightPoints = P4 / sum * 100;
    WeightPrime = P5 / sum * 100;
    WeightHome = P6 / sum * 100;
    WeightRace = P7 / sum * 100;
    CubeFactor = P8;
    PruneMargin = P9;
    SkipDoubles = Level == 0;
}

bool PollEngine() {
    // Cleared before the messages run, so the answer covers only a request that arrives during
    // this call.
    ForceMove = false;
    RunPumpHook();
    return ForceMove;
}
