#pragma once

// The main window's commands that open windows of the lobby's side (the chat window, the help page,
// the rating calculator, the unfinished matches, the operator console, the opponent's history and
// the chat export). The board cannot reach those windows itself: the start-up that creates them fills
// these entries, and an entry left empty does nothing.

#include <functional>
#include <string>

class QListWidget;

namespace board {

struct MainCommandsSeam {
    // The chat window on its page with the opponent: made visible, restored or brought to the front.
    std::function<void()> showChatWindow;
    // The web site's home page, after the user's confirmation.
    std::function<void()> openHelp;
    // The rating calculator with the own and the opponent's rating.
    std::function<void()> openRatingCalculator;
    // The unfinished-matches dialog, filled from the lobby's unfinished-match lines.
    std::function<void()> showUnfinishedMatches;
    // The lobby's operator command.
    std::function<void()> openOperatorConsole;
    // The history dialog for the opponent.
    std::function<void(const std::string& opponent)> showOpponentHistory;
    // Saves the in-game chat list as the chat window saves its own.
    std::function<void(QListWidget& list)> exportChatList;
};

MainCommandsSeam& mainCommandsSeam();

} // namespace board
