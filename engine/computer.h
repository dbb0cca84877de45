#pragma once

// The computer player. It generates the plays of the roll (each already scored by the static
// evaluation, best first), takes the bear-off database's choice in a bear-off race without gammons at
// stake, and otherwise keeps the few near-best plays and looks two plies ahead of each over the rolls.
// While it thinks it runs the window messages through the program's pump hook, reports its progress to
// the thinking gauge and stops early when the user forces the move. A computer-player profile sets its
// strength through SetComputerParams; one decision runs at a time, on the program's one thread.

#include "engine/board.h"

#include <cstdint>
#include <optional>

class TMoveList;
class TMoveNode;
struct PlayerProfile;

// ---- Progress ----------------------------------------------------------------------------------------

// Reports the search's progress to the thinking gauge: a step code, a position, the play concerned
// (or none) and a value.
using EngineProgressProc = void (*)(int Step, const TBoard* Board, const TMoveNode* Node, double Value);

// None when no gauge is wanted (the profile of the deciding side says which).
extern EngineProgressProc EngineProgress;

// The step codes of EngineProgress, with what Board, Node and Value then are.
enum ProgressStep : int {
    ProgressLookaheadValue = 1, // inside Lookahead, after the static value and after the first level:
                                // the examined position, none, that value
    ProgressNewBest = 2,        // a candidate becomes the best so far: RootBoard, the play, its value
    ProgressCandidate = 3,      // a candidate is about to be examined: RootBoard, the play, 0
    ProgressEnd = 4,            // the search or decision ends: its position, none, 0
    ProgressStart = 5,          // a search or decision starts: its position (not used), none, 0
    ProgressFraction = 6,       // before each first die of a level: the examined position, none,
                                // ProgressCount / ProgressTotal (not reported while the total is 0)
    ProgressCubeEstimate = 7,   // a cube decision has its estimate: its position, none, the estimate
};

// ---- Tunables (defaults until a profile is applied) ---------------------------------------------------

extern std::uint8_t SearchWidth; // best plays searched two plies deep (5)
extern double LookaheadWeight;   // weight of the second lookahead level (0.45)
extern double PruneMargin;       // plays worse than the best static value by more are dropped (0.12)
extern double CubeFactor;        // cube aggressiveness (0.5)
extern bool SkipDoubles;         // the lookahead leaves out the six doubles (true)

// ---- Search state ------------------------------------------------------------------------------------

extern TBoard RootBoard; // the position under analysis, handed to the gauge
extern int ProgressTotal;
extern int ProgressCount;
// The force-move command was seen: the search ends with what it has. Cleared when a move search
// starts and at the end of a cube decision.
extern bool AbortSearch;
// Set by the main window when the user forces the move while the computer thinks; cleared here.
extern bool ForceMove;

// ---- Entry points ------------------------------------------------------------------------------------

// The computer's play for Side with the roll Die1-Die2: the start points of up to four steps in Side's
// own numbering (0 = no step) and the dice of the first two steps (a double plays all four with the
// same die). The roll must have a legal play; when it has none every answer is 0.
void ChooseMove(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Die1, std::uint8_t Die2,
                std::uint8_t& From1, std::uint8_t& From2, std::uint8_t& From3, std::uint8_t& From4,
                std::uint8_t& StepDie1, std::uint8_t& StepDie2);

// Of the plays of the list (best static value first, at least one), the first SearchWidth looked two
// plies ahead; the best of them, the earlier on ties. Stops early when the move is forced.
const TMoveNode* SearchBest(const TMoveList& List);

// The value for the mover of a position reached by his play, the opponent on roll: the static value
// (Depth 0), the average over the opponent's replies (1), and with the mover's own next roll weighed in
// (2 and above).
double Lookahead(const TBoard& Board, std::uint8_t Depth);

// The value of the table's position for Side: static (Depth 0), else with Side on roll and looked ahead.
double PositionEquity(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t Depth);

// Sets the tunables from a profile's level and reals (in the profile's order F, G, A, B, D, C, E, H, I):
// the search width, nothing, the lookahead weight, the weights of points, primes, home board and race,
// the cube factor, the prune margin; level 0 leaves the doubles out of the lookahead.
void SetComputerParams(std::uint8_t Level, double P1, double P2, double P3, double P4, double P5, double P6,
                       double P7, double P8, double P9);

// Runs the pending window messages and answers whether the force-move command came meanwhile.
bool PollEngine();

namespace engine {

// The tunables, the evaluation weights and the search state back at their start values, no callback.
void resetComputerPlayer();

// SetComputerParams with the profile's level and reals.
void setComputerParamsOf(const PlayerProfile& profile);

void reportProgress(int step, const TBoard* board, const TMoveNode* node, double value);

// Where a level of the search polls the window messages for each first die: before counting the
// progress step, or after it.
enum class PollOrder : bool { CountFirst, PollFirst };

// The average, over the rolls, of the value of the mover's best play (or of the position itself when
// the roll cannot be played), doubles weighing half as much as the other rolls and left out when
// SkipDoubles is set. Polls the window messages once per first die and stops early when the move is
// forced (AbortSearch), averaging what it has; nothing when no roll was summed. `shown` is the position
// the progress steps report.
std::optional<double> rollAverage(const TBoard& board, PollOrder order, const TBoard& shown);

} // namespace engine
