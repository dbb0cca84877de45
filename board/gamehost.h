#pragma once

// What the game flow needs of the window it runs in. The game flow is plain C++ and drives the board,
// the commands, the notes and the sounds through this interface only; the main window implements it,
// and tests put a recording fake in its place. Texts are Windows-1252 byte strings.

#include <string>

// The main window's private messages, as offsets from the platform's first private message number.
enum MainWindowMessage : int {
    MsgStartupPhase1 = 253,
    MsgStartupPhase2 = 254,
    MsgDrawMarker = 255,
    MsgOpenLobby = 256,
    MsgEraseMarker = 257,
    MsgRelayout = 258,
};

// Command groups: the `Tag` shared by the main window's menu items and speed buttons.
enum CommandGroup : int {
    GroupGameCommands = 1, // undo, double, resign, stop, options on the "Net" toolbar page
    GroupForceMove = 2,    // make the computer play at once (also decides whether Ctrl+F is honoured)
    GroupSetup = 3,        // position set-up
    GroupOnlineMenu = 4,
};

// Commands whose toolbar button, online-menu item and painted button are enabled together.
enum class GameCommand {
    Double,
    Resign,
    Undo,
    StopMatch,
    Evaluation,
    TalkWithOpponent,
    ExportGame,
};

class GameHost {
public:
    virtual ~GameHost() = default;

    // Windows around the board.
    virtual bool lobbyExists() const = 0;
    virtual bool lobbyVisible() const = 0;
    virtual bool noteVisible() const = 0; // the transient note window is on screen
    virtual void postMainMessage(MainWindowMessage message) = 0;
    virtual void closeMainWindow() = 0;
    // Ends the program at once with the exit code; does not return in the program.
    virtual void exitProgram(int code) = 0;

    // Messages and sounds (the message box routine's flags; 0 is a transient note).
    virtual int showMessage(const std::string& text, int flags) = 0;
    virtual void playSound(int sound, int category, bool wait) = 0;

    // The board.
    virtual void eraseDice() = 0;
    virtual void eraseSideMarker() = 0;
    virtual void redrawSideMarker() = 0;
    virtual void redrawDice() = 0; // the dice of the side to play, marking the selected one
    virtual void repaintBoard() = 0;
    virtual void setNormalCursor() = 0;

    // Commands and the status line.
    virtual void showNetToolbarPage() = 0;
    virtual void enableCommandGroup(CommandGroup group, bool enable) = 0;
    virtual void setCommandEnabled(GameCommand command, bool enable) = 0;
    virtual bool commandEnabled(GameCommand command) const = 0;
    virtual void setConnectionLabelVisible(bool visible) = 0;
    // Menu items and painted buttons that follow the state of a toolbar button.
    virtual void syncDependentCommands() = 0;
    virtual void eraseDestinationMarker() = 0;
    virtual void setStatusText(const std::string& text) = 0;

    // The turn's dialogs and waits.
    virtual void hideNote() = 0;
    // The local user answers a double in the double dialog: 1 take, 2 drop, 4 beaver.
    virtual int askDoubleAnswer() = 0;
    // The game just won in the result dialog: 1 next game, 2 back to the game, 3 stop the match, 5 quit.
    virtual int showGameResult() = 0;
    // The end-of-turn confirmation's pictures and captions beside the dice of the side to play.
    virtual void showConfirmControls(bool show) = 0;
    // Runs window messages, waiting for the next one when none is there.
    virtual void waitForEvents() = 0;
    virtual bool ctrlHeld() const = 0;

    // The match: the caption back to the program's, and the match panel with its line and scores.
    virtual void resetMainCaption() = 0;
    virtual void showMatchInfo(const std::string& matchLine, int score1, int score2) = 0;
    virtual void showPlayerNames(const std::string& name1, const std::string& name2) = 0;
};
