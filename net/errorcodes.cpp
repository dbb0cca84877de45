/*
 * Turns a server error code into the text and outcome to act on, by a linear search through one
 * constant table. The lookup changes nothing itself; acting on the rule is left to the caller.
 */
#include "net/errorcodes.h"

namespace net {

namespace {

struct CodeRule {
    int code;
    ErrorRule rule;
};

using enum ErrorOutcome;

// Each row gives the code, then text number, literal flag and outcome: code 2 shows text 204 and
// returns to the login page.
constexpr CodeRule codeRules[] = {
    {0, {0, false, LoginAccepted}},
    {1, {0, false, BackToLoginThenWizard}},
    {2, {204, false, BackToLoginPage}},
    {3, {205, false, BackToLoginPage}},
    {4, {206, false, Stay}},
    {5, {207, false, Stay}},
    {6, {208, false, Stay}},
    {7, {279, false, LeaveAndEnd}},
    {8, {280, false, LeaveAndEnd}},
    {9, {0, false, LeaveAndEnd}},
    {10, {0, false, NoteMailWaiting}},
    {11, {282, false, Stay}},
    {12, {305, false, Stay}},
    {13, {307, false, Stay}},
    {150, {322, false, Stay}},
    {999, {284, false, Stay}},
    {1000, {0, false, BackToLoginPage}},
    {1020, {281, false, LeaveAndEnd}},
    {1030, {0, false, AskIdentification}},
    {1040, {282, false, BackToLoginLeaveDisabled}},
    {1050, {283, false, BackToLoginPage}},
    {1060, {0, false, SendLoginAgain}},
    {3000, {0, false, Stay}},
    {5432, {0, true, Stay}},
};

} // namespace

ErrorRule errorRuleFor(int code) {
    for (const CodeRule& entry : codeRules)
        if (entry.code == code) return entry.rule;
    // The member defaults answer here, so code 14 gives no text and LeaveAndEnd.
    return ErrorRule{};
}

} // namespace net
