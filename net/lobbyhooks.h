#pragma once

// What the network layer asks of the windows above it (the lobby, the chat window, the main window and
// their dialogs), which are built on top of this layer and install their entry points here when they
// are created. Each entry has a default for a program without that window: queries answer as if the
// window were hidden or untouched, list refreshes do nothing (there is no list to refresh), and the
// outcomes of server messages write a line naming the missing entry to the error trace and do nothing
// else. Texts are Windows-1252 byte strings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace net {

struct LobbyHooks {
    // ---- The lobby window and its fields
    std::function<bool()> lobbyVisible;
    std::function<bool()> lobbyPastLoginPage;   // its notebook is past the login page
    std::function<std::string()> loginField;    // the login-name field (default: the stored login)
    std::function<std::string()> passwordField; // the password field (default: the stored password)
    std::function<void(int result)> setLobbyModalResult;
    std::function<bool()> lobbyConnecting; // a login waits for its connect

    // ---- Refreshes run by the pump
    std::function<void()> updateLobbyLayout;
    std::function<void()> showLobbyCounts;
    std::function<void()> sortLobbyPlayers;  // the lobby's player display list re-sorted
    std::function<void()> sortChatPlayers;   // the chat window's player list re-sorted
    std::function<void()> armListCopyTimers; // the one-shot timers that copy the models into the lists

    // ---- The end of the game connection
    // The connect that a login waits for failed (the reason, or empty when the server closed it).
    std::function<void(const std::string& why)> connectFailed;
    // A logged-in session was lost (its socket already closed): first the main window's part (said
    // once, the match left, the lobby reopened), then the lobby's (back on its login page, emptied).
    std::function<void()> connectionLost;
    std::function<void()> lobbyConnectionLost;

    // ---- Outcomes of the connection and error messages
    std::function<void()> loginAccepted; // lay the lobby out and send its after-login requests
    // Back to the login page: the lobby's connecting flag set, its leave button enabled (or disabled),
    // then its cancel command, which closes the connection.
    std::function<void(bool leaveButtonEnabled)> backToLoginPage;
    std::function<void()> leaveLobby;       // the lobby's cancel-or-leave command
    std::function<void()> closeMainWindow;  // which ends the program
    std::function<void()> runAccountWizard; // the welcome screen and the account wizard again
    // The identification dialog: the number typed, or nothing when it was cancelled.
    std::function<std::optional<std::string>()> askIdentification;

    // ---- Parts of the requests that belong to the lobby's model and windows
    std::function<bool()> holdInvitations; // the preference "Mise en attente"
    // Both invitation queues emptied and the lobby's "Ne pas recevoir d'invitation" box checked.
    std::function<void()> refuseInvitations;
    // Every card command disabled and the two card buffers emptied, until the card reply comes.
    std::function<void()> cardRequestStarted;
    // The unfinished-match list reset to its placeholder line and its opponents forgotten.
    std::function<void()> resetUnfinishedMatches;

    // ---- Messages (the message box routine; flags 4 one button, 3 and 67 two, 0 a transient note)
    std::function<int(const std::string& text, std::uint16_t flags)> showMessage;
};

// The installed entry points. Higher layers assign the members they provide.
LobbyHooks& lobbyHooks();
// Every entry back to its default.
void resetLobbyHooks();

} // namespace net
