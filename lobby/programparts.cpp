/*
 * Joins the board, the lobby and the network windows by filling function slots when the program
 * starts, so those parts can call each other without including each other. InstallProgramParts
 * registers window factories and start-up hooks, then the main window's commands and the link
 * between invitations and player cards. The lambdas installed here run later and read the global
 * window pointers and names at that moment, so a window may be missing then and is tested for
 * first.
 */
#include "lobby/programparts.h"

#include "board/doubledlg.h"
#include "board/lastingwindows.h"
#include "board/maincommands.h"
#include "board/matchlog.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/settings.h"
#include "lobby/cardreplies.h"
#include "lobby/cartedlg.h"
#include "lobby/chatdlg.h"
#include "lobby/elodlg.h"
#include "lobby/histdlg.h"
#include "lobby/invdlg.h"
#include "lobby/invitations.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/openlobby.h"
#include "lobby/operatorcommands.h"
#include "lobby/playercommands.h"
#include "lobby/prefdlg.h"
#include "lobby/rmatchdlg.h"
#include "lobby/pubdlg.h"
#include "lobby/servdlg.h"
#include "lobby/tclient.h"
#include "lobby/viewdlg.h"
#include "lobby/welcome.h"
#include "net/browser.h"
#include "net/connectdlg.h"
#include "net/fields.h"

#include <QLabel>
#include <QListWidget>

namespace lobby {

namespace {

// A player's rating as the lists show it, 1500 for one the lobby does not know.
std::string ratingOf(const std::string& name) {
    // Without a lobby window or a name there is nobody to look up, so the starting rating is
    // formatted.
    if (!ServDlg || name.empty()) return FormatRating(1500);
    const ModelList& players = ServDlg->model().AllPlayers;
    // AllPlayers is keyed in upper case, so the name is converted before the search; a missing
    // name gives -1 and the default.
    const int index = players.IndexOf(core::asciiUppered(name));
    return FormatRating(index >= 0 ? players.Objects(index)->Elo : 1500);
}

// Same look-up as ratingOf, with 0 where the player or the lobby is missing.
int experienceOf(const std::string& name) {
    if (!ServDlg || name.empty()) return 0;
    const ModelList& players = ServDlg->model().AllPlayers;
    const int index = players.IndexOf(core::asciiUppered(name));
    return index >= 0 ? players.Objects(index)->Experience : 0;
}

void installMainCommands() {
    board::MainCommandsSeam& seam = board::mainCommandsSeam();
    seam.showChatWindow = [] { ShowChatDlg(1); };
    seam.openHelp = [] {
        // With no web site configured the help command does nothing.
        if (!WebSiteUrl.empty()) OpenUrlConfirmed(WebSiteUrl);
    };
    seam.openRatingCalculator = [] {
        // The names are read when the command runs. Without an opponent OpponentName is empty, and
        // his side starts at 1500.
        ShowEloDlg(ratingOf(LoginName), experienceOf(LoginName), ratingOf(OpponentName));
    };
    seam.openOperatorConsole = Master1Click;
    seam.showOpponentHistory = ShowHistory;
    seam.showUnfinishedMatches = [] {
        // The list of unfinished matches lives in the lobby's model, so there is nothing to show
        // before the lobby exists.
        if (ServDlg) ShowUnfinishedMatches(ServDlg->model());
    };
    seam.exportChatList = [](QListWidget& list) {
        if (ChatDlg) ChatDlg->ExportChatList(&list);
    };
}

// The invitation dialog's player panel and the card replies meet here: the summary that came before
// the dialog fills it when it opens, one that comes while it is open fills it at once.
void joinInvitationsAndCards() {
    LobbyInvitationSeam& invitations = invitationSeam();
    invitations.chooseUnfinishedMatch = ChooseUnfinishedMatch;
    invitations.cardRequestStarting = [] {
        // Question marks stand in the card window while the answer is on its way, so an older
        // value is not taken for the new one.
        if (CarteDlg) CarteDlg->Label7->setText(QStringLiteral("????"));
    };
    invitations.clearInvitationSummary = [] { InvSummary.clear(); };
    invitations.showInvitationSummary = [](TInvDlg&) {
        // No summary has arrived yet; the panel is then filled by the card slot below when one
        // comes.
        if (InvSummary.empty()) return;
        try {
            CardReplies::ShowInvitationSummary();
        } catch (const net::FieldError&) {
            // An unreadable card leaves the panel empty; a click on it asks the server again.
        }
    };
    CardSeam& cards = cardSeam();
    // Returns false without an invitation dialog, so the caller learns that nothing was displayed
    // and the summary has to wait for the dialog.
    cards.showInvitationSummary = [](const CardFields& card, const std::string& summary) {
        if (!InvDlg) return false;
        InvDlg->fillPlayerPanel(card, summary);
        return true;
    };
    // Text in this label is the sign that the panel has been filled; a missing dialog counts as
    // not filled.
    cards.invitationPanelFilled = [] { return InvDlg && !InvDlg->Label17->text().isEmpty(); };
}

} // namespace

void InstallProgramParts() {
    // Registration makes no window: each slot stores a function that creates its window on demand.
    SetLastingWindowFactory(LastingWindow::DoubleDlg, CreateDoubleDlg);
    SetLastingWindowFactory(LastingWindow::PrefDlg, CreatePrefDlg);
    SetLastingWindowFactory(LastingWindow::ServDlg, CreateServDlg);
    SetLastingWindowFactory(LastingWindow::ViewDlg, CreateViewDlg);
    SetLastingWindowFactory(LastingWindow::ChatDlg, CreateChatDlg);
    SetLastingWindowFactory(LastingWindow::ConnectDlg, CreateConnectDlg);
    SetLastingWindowFactory(LastingWindow::HistDlg, CreateHistDlg);
    SetLastingWindowFactory(LastingWindow::CarteDlg, CreateCarteDlg);
    SetLastingWindowFactory(LastingWindow::EloDlg, CreateEloDlg);
    SetLastingWindowFactory(LastingWindow::PubDlg, CreatePubDlg);
    // These steps are stored for the start-up code to run; none of them happens here.
    StartupHooks().PrepareBannerClient = PrepareBannerClient;
    StartupHooks().OpenLobby = OpenLobby;
    StartupHooks().LoadNetSettings = LoadNetSettingsAtStart;
    installMainCommands();
    joinInvitationsAndCards();
    playerCommandSeam().unfinishedMatchLine = [] {
        // A closed or hidden dialog gives no value at all, which the caller can tell apart from an
        // open dialog whose selected line is empty.
        return RMatchDlg && RMatchDlg->isVisible() ? std::optional<std::string>(RMatchDlg->selectedLine())
                                                   : std::nullopt;
    };
    // The browser search runs while the settings load, before their [Browser] Path is read.
    foundation::SettingsHooks settingsHooks;
    settingsHooks.findDefaultBrowser = FindDefaultBrowser;
    foundation::installSettingsHooks(std::move(settingsHooks));
}

} // namespace lobby
