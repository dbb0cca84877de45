/*
 * Carries a client's plan from the test to the client's process as environment variables.
 * `planEnvironment` writes the plan as name and text pairs, and `readPlanEnvironment` parses the
 * same texts back into a plan. Both sides share the variable names and the small text formats, so
 * a change to how a field is written needs the same change where it is read. An unset variable and
 * an empty one read alike.
 */
#include "planenvironment.h"

#include <cstdlib>
#include <sstream>

namespace e2e {

namespace {

constexpr const char* PointsVariable = "BREVALUNE_E2E_POINTS";        // the length the inviter proposes
// One letter for each declined invitation, in order: refused then cancelled is "RC".
constexpr const char* DeclinedVariable = "BREVALUNE_E2E_DECLINED";    // "R" refused, "C" cancelled
constexpr const char* CounterVariable = "BREVALUNE_E2E_COUNTER";      // points, 0 for none
constexpr const char* HandshakeVariable = "BREVALUNE_E2E_HANDSHAKE";  // a folder
constexpr const char* OffersVariable = "BREVALUNE_E2E_RESIGN";        // "game:kind[:u]" separated by blanks
constexpr const char* AnswersVariable = "BREVALUNE_E2E_ANSWERS";      // "1" accepts, "0" refuses
constexpr const char* HoldVariable = "BREVALUNE_E2E_HOLD";            // milliseconds
constexpr const char* HoldPlaysVariable = "BREVALUNE_E2E_HOLD_PLAYS"; // turns separated by blanks
constexpr const char* HoldResultsVariable = "BREVALUNE_E2E_HOLD_RESULTS"; // games separated by blanks
constexpr const char* PauseVariable = "BREVALUNE_E2E_PAUSE";              // the game to stop in, for a drop
constexpr const char* WatchVariable = "BREVALUNE_E2E_WATCH";              // the inviter of the watched match
constexpr const char* LimitVariable = "BREVALUNE_E2E_LIMIT";              // milliseconds

// {3, 7} becomes "3 7 "; the blank at the end does no harm, as `numbersIn` skips blanks.
std::string numbersText(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers)
        text += std::to_string(n) + " ";
    return text;
}

// Stops at the first thing that isn't a number; an empty text gives an empty list.
std::vector<int> numbersIn(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream in(text);
    for (int n = 0; in >> n;)
        numbers.push_back(n);
    return numbers;
}

// The null of an unset variable is turned into an empty text, because a `std::string` must not be
// built from null.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::vector<std::pair<std::string, std::string>> planEnvironment(const ClientPlan& plan) {
    std::string declined, offers, answers;
    for (const Declined end : plan.declined)
        declined += end == Declined::Refused ? 'R' : 'C';
    // An unawaited offer of kind 2 in game 1 is written "1:2:u ", an awaited one "1:2 ".
    for (const ResignOffer& offer : plan.resignOffers)
        offers +=
            std::to_string(offer.game) + ":" + std::to_string(offer.kind) + (offer.unawaited ? ":u " : " ");
    for (const bool accept : plan.resignAnswers)
        answers += accept ? '1' : '0';
    return {{PointsVariable, std::to_string(plan.points)},
            {DeclinedVariable, declined},
            {CounterVariable, std::to_string(plan.counterPoints)},
            {HandshakeVariable, plan.handshakeDir},
            {OffersVariable, offers},
            {AnswersVariable, answers},
            {HoldVariable, std::to_string(plan.holdResultMs)},
            {HoldPlaysVariable, numbersText(plan.holdAtPlays)},
            {HoldResultsVariable, numbersText(plan.holdAtResults)},
            {PauseVariable, std::to_string(plan.pauseInGame)},
            {WatchVariable, plan.watchedInviter},
            {LimitVariable, std::to_string(plan.limitMs)}};
}

// `plan.positionsFile` must be set before the call, since the pause file's name is built from it.
// Declined invitations, offers and answers are appended to what the plan holds, while the hold
// lists are replaced. Points, result hold, pause and limit keep their values when their variable
// is empty. A number that can't be read makes `std::stoi` throw.
void readPlanEnvironment(ClientPlan& plan) {
    if (const std::string points = variable(PointsVariable); !points.empty()) plan.points = std::stoi(points);
    for (const char letter : variable(DeclinedVariable))
        plan.declined.push_back(letter == 'R' ? Declined::Refused : Declined::Cancelled);
    const std::string counter = variable(CounterVariable);
    plan.counterPoints = counter.empty() ? 0 : std::stoi(counter);
    plan.handshakeDir = variable(HandshakeVariable);
    std::istringstream offers(variable(OffersVariable));
    // For "1:2:u" the game is the text before the first colon; the rest, "2:u", gives 2 because
    // `std::stoi` stops at the second colon.
    for (std::string offer; offers >> offer;)
        plan.resignOffers.push_back({std::stoi(offer.substr(0, offer.find(':'))),
                                     std::stoi(offer.substr(offer.find(':') + 1)), offer.ends_with(":u")});
    for (const char answer : variable(AnswersVariable))
        plan.resignAnswers.push_back(answer == '1');
    if (const std::string hold = variable(HoldVariable); !hold.empty()) plan.holdResultMs = std::stoi(hold);
    plan.holdAtPlays = numbersIn(variable(HoldPlaysVariable));
    plan.holdAtResults = numbersIn(variable(HoldResultsVariable));
    if (const std::string pause = variable(PauseVariable); !pause.empty())
        plan.pauseInGame = std::stoi(pause);
    // Not sent as a variable: the test builds the same name from the client's positions file and
    // waits for that file to appear.
    plan.pausedFile = plan.positionsFile + ".paused";
    plan.watchedInviter = variable(WatchVariable);
    if (const std::string limit = variable(LimitVariable); !limit.empty()) plan.limitMs = std::stoi(limit);
}

} // namespace e2e
