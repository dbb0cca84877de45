#pragma once

// The parts of a client's plan that the test process hands to a client process in its environment:
// the length proposed, the invitations declined before the match, the counter-proposal, the resignations
// offered and the answers to the opponent's, the points where the client is held, the game to stop
// in for a dropped connection, the match to watch and the time the client may take.

#include "clientdriver.h"

#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The variables (name, value) that carry those parts of `plan`.
std::vector<std::pair<std::string, std::string>> planEnvironment(const ClientPlan& plan);
// Those parts read back from this process's environment into `plan`.
void readPlanEnvironment(ClientPlan& plan);

} // namespace e2e
