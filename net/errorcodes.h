#pragma once

// What the client does with the server's "Err:" + code message: first the code's message (a numbered
// text, or none), shown in a box with one button, then one of the outcomes below. Codes without a
// meaning of their own, negative ones included, leave the server and end the program.

namespace net {

enum class ErrorOutcome {
    Stay,
    LoginAccepted,            // lay the lobby out and send the after-login requests
    BackToLoginPage,          // send "@Leave:", close, and stay on the login page
    BackToLoginThenWizard,    // the same, then the welcome screen and the account wizard again
    BackToLoginLeaveDisabled, // the same as BackToLoginPage with the leave button disabled
    LeaveAndEnd,              // send "@Leave:", close, and end the program
    NoteMailWaiting,          // remember that mail is waiting; stay
    AskIdentification,        // ask for the identification number and send it; stay
    SendLoginAgain,           // send the login line again; stay
};

struct ErrorRule {
    int text = 0;         // number of the text shown first, 0 = none
    bool literal = false; // the fixed word "Erreur" is shown instead of a numbered text
    ErrorOutcome outcome = ErrorOutcome::LeaveAndEnd;
};

ErrorRule errorRuleFor(int code);

} // namespace net
