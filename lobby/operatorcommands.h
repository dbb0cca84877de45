#pragma once

// What an operator's confirmed console command does: most codes go to the server unchanged as
// "@Master:" + the command, a few are lobby requests (rankings, another player's unfinished matches or
// mailbox, a ping) or local actions (the trace window, the match view). The server checks the
// operator's rights again on its side.

#include <functional>
#include <string>

class TServDlg;

namespace lobby {

// What the commands ask of windows built around the lobby. Each entry has a default for a program
// where that window does not exist yet.
struct OperatorCommandSeam {
    // The lobby's ranking list emptied before a ranking is asked for (default: the list named
    // "ListBox5" in the lobby, when there is one).
    std::function<void()> emptyRankingList;
    // The match view set up from a request text and shown modally (default: a line in the error trace).
    std::function<void(const std::string& request)> showMatchView;
};
OperatorCommandSeam& operatorCommandSeam();
void resetOperatorCommandSeam();

// The lobby's operator item (hidden until the server grants the rights), the main window's operator
// item and ticker timer wired to the lobby, and the operator replies registered with the dispatcher.
void installOperatorControls(TServDlg& Lobby);

// Splits the console's command text into its code and arguments and acts.
void RunOperatorCommand(const std::string& Command);

} // namespace lobby

// The operator command of the lobby's and the main window's menus: the console shown modally over the
// lobby and its confirmed command carried out. Does nothing for an ordinary user.
void Master1Click();
