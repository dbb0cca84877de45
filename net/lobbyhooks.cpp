/*
 * Holds the one table of callbacks through which network code reaches the windows, filled at first
 * with defaults that work without any window. `lobbyHooks` builds it on the first call and returns
 * the same object each time, so a member assigned through that reference is what later callers
 * run. `resetLobbyHooks` puts the defaults back into that same table.
 */
#include "net/lobbyhooks.h"

#include "foundation/core/globals.h"
#include "foundation/messagedlg.h"
#include "net/trace.h"

namespace {

void missing(const char* entry) {
    TraceError(std::string("No window handles ") + entry);
}

net::LobbyHooks defaults() {
    net::LobbyHooks hooks;
    hooks.lobbyVisible = [] { return false; };
    hooks.lobbyPastLoginPage = [] { return false; };
    // The global is read at each call, so a login stored after the table was built is still the
    // one returned.
    hooks.loginField = [] { return LoginName; };
    hooks.passwordField = [] { return LoginPassword; };
    hooks.setLobbyModalResult = [](int) { missing("the lobby's modal result"); };
    hooks.lobbyConnecting = [] { return false; };

    hooks.updateLobbyLayout = [] {};
    hooks.showLobbyCounts = [] {};
    hooks.sortLobbyPlayers = [] {};
    hooks.sortChatPlayers = [] {};
    hooks.armListCopyTimers = [] {};

    // Without a main window or a lobby nobody shows the loss; the connection is closed all the same.
    hooks.connectFailed = [](const std::string&) {};
    hooks.connectionLost = [] {};
    hooks.lobbyConnectionLost = [] {};

    hooks.loginAccepted = [] { missing("the accepted login"); };
    hooks.backToLoginPage = [](bool) { missing("the return to the login page"); };
    hooks.leaveLobby = [] { missing("leaving the lobby"); };
    hooks.closeMainWindow = [] { missing("closing the main window"); };
    hooks.runAccountWizard = [] { missing("the account wizard"); };
    // The caller gets the same empty answer as from a cancelled dialog; only the trace tells the
    // two apart.
    hooks.askIdentification = []() -> std::optional<std::string> {
        missing("the identification dialog");
        return std::nullopt;
    };

    hooks.holdInvitations = [] { return Settings.Pref.Attente; };
    hooks.refuseInvitations = [] { missing("the invitation queues"); };
    hooks.cardRequestStarted = [] { missing("the card commands"); };
    hooks.resetUnfinishedMatches = [] { missing("the unfinished-match list"); };

    hooks.showMessage = [](const std::string& text, std::uint16_t flags) {
        return ShowMessageDlg(text, flags);
    };
    return hooks;
}

net::LobbyHooks& installed() {
    static net::LobbyHooks hooks = defaults();
    return hooks;
}

} // namespace

namespace net {

LobbyHooks& lobbyHooks() {
    return installed();
}

void resetLobbyHooks() {
    // Assignment keeps the object itself, so references taken earlier stay valid and see the
    // defaults.
    installed() = defaults();
}

} // namespace net
