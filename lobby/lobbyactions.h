#pragma once

// The lobby's commands that open windows of their own: the lobby's button, menu item or key decides
// when a command runs and with what, and the window's own code (or the start-up) fills the entry that
// does it. An empty entry leaves its command without effect.

#include "lobby/lobbytext.h"

#include <functional>
#include <string>

namespace lobby {

struct LobbyActions {
    // "A&ide" of the login page and the card tab's help button: the welcome screen.
    std::function<void()> showWelcomeScreen;
    // "&Inviter à jouer" and the player menu's "&Inviter": an invitation to the selected player.
    std::function<void(const std::string& name)> invitePlayer;
    // "&Reprendre un match": the invitation to resume an unfinished match.
    std::function<void()> resumeMatch;
    // "Calcul du Elo": the rating calculator filled for the opponent (rating, experience) and length.
    std::function<void(int experience, int matchLength, double rating)> fillEloDialog;
    // "&Aperçu" and the match menu's "Aperçu": the match view shows the preview while the position comes.
    std::function<void(const MatchPreview& preview)> showMatchPreview;
    // After the login with "Demander le classement": the ranking by rating requested.
    std::function<void()> requestRanking;
};

} // namespace lobby
