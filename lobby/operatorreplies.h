#pragma once

// The server's replies that configure the client after the login and speak to the user outside of
// play: the account's operator level ("SysopR:"), messages from an operator or the server ("Sysop:",
// "Display:"), notices of a newer client ("Upgrade:", "Upgrade2:"), the banner server and the web site
// ("ServPub:") and the lobby ticker's texts ("Pub:"). Texts are Windows-1252 byte strings.
//
// The operator level and the banner server are taken only during the login sequence: any user can
// have the server relay a control message, and either would hand him the user's operator menus or
// every web link of the program.

#include <optional>
#include <string>

class QTimer;
class TPub;

// Which entry of TickerTexts the lobby's ticker showed last (1-based; 0 before the first).

namespace lobby {

// The banner server and the web site as the last "ServPub:" taken gave them.
struct BannerServer {
    std::string Host;           // banners are fetched from here
    std::optional<int> Minutes; // the minute limit of a banner, when the reply gives one
    std::string WebSite;        // WebSiteUrl, when the reply gives a site
};
const BannerServer& lastBannerServer();
// Forgets it, so that the next login's reply is taken (tests start from here).
void resetBannerServer();

// Registers the handlers with the dispatcher; removeOperatorReplies() puts the defaults back.
void installOperatorReplies();
void removeOperatorReplies();

// The operator level's effects on the windows that exist: the operator menus shown, the operator
// countries in the lobby's country list, the history's larger count, the match view's operator edit
// and the card's address label.
void ShowOperatorControls(int Level);

} // namespace lobby

// A day/month/year date becomes month/day/year in English; other languages keep it.
std::string LocalizeShortDate(const std::string& D);
