/*
 * Turns an operator's confirmed console text into a request to the server or an action in the
 * program's own windows. Master1Click checks SysopLevel, runs the console modally and passes its
 * text to RunOperatorCommand, which chooses by the number before the first colon. The ranking list
 * and the match view are reached through one shared set of callbacks, whose entries can be
 * replaced at run time. installOperatorControls ties the menu items to SysopLevel and registers
 * the reply handlers through which that level arrives.
 */
#include "lobby/operatorcommands.h"

#include "board/lastingwindows.h"
#include "board/mainform.h"
#include "controls/glistbox.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/texts.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/masterdlg.h"
#include "lobby/openlobby.h"
#include "lobby/operatorreplies.h"
#include "lobby/servdlg.h"
#include "net/clock.h"
#include "net/connectdlg.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>

#include <charconv>

namespace {

// The lobby page that holds the queues and the full mailbox list, never shown to ordinary users.
constexpr int QueuePage = 2;

// The lambdas look at ServDlg when they are called, not when they are built, so the set may be
// made before the lobby exists. ListBox5 may be either of two widget kinds, and both are tried.
lobby::OperatorCommandSeam defaultSeam() {
    lobby::OperatorCommandSeam seam;
    seam.emptyRankingList = [] {
        if (!ServDlg) return;
        if (auto* list = ServDlg->findChild<TGListBox*>(QStringLiteral("ListBox5")))
            list->Clear();
        else if (auto* plain = ServDlg->findChild<QListWidget*>(QStringLiteral("ListBox5")))
            plain->clear();
    };
    seam.showMatchView = [](const std::string& request) {
        TraceError("No match view to show the position " + request);
    };
    return seam;
}

// Built on first use and handed out by reference, so an entry assigned through
// operatorCommandSeam() is the one the next command calls.
lobby::OperatorCommandSeam& installedSeam() {
    static lobby::OperatorCommandSeam seam = defaultSeam();
    return seam;
}

// Another player's unfinished matches replace the user's own until those are asked for again; the
// name stays for the position previews that follow.
void showMatchesOf(const std::string& player) {
    if (ServDlg) ServDlg->model().UnfinishedOpponents.clear();
    SendCommand("@Match:" + player);
    // Only the kept name is cut to OperatorTargetMax; the request above carries it whole.
    OperatorTarget = core::cutTo(player, OperatorTargetMax);
    if (ServDlg) {
        lobby::ModelList& lines = ServDlg->model().UnfinishedMatchLines;
        lines.Clear();
        lines.Add(EmptyListText);
    }
    // Left set, the flag would have the next activation of the lobby ask for the user's own
    // matches and replace the ones requested here.
    UnfinishedStale = false;
}

void showDebugWindows() {
    if (ConnectDlg) ConnectDlg->show();
    if (QWidget* banners = LastingWindowOf(LastingWindow::PubDlg)) banners->show();
    if (ServDlg) ServDlg->Notebook1->setCurrentIndex(QueuePage);
}

} // namespace

namespace lobby {

OperatorCommandSeam& operatorCommandSeam() {
    return installedSeam();
}

void resetOperatorCommandSeam() {
    installedSeam() = defaultSeam();
}

void installOperatorControls(TServDlg& Lobby) {
    QAction* item = Lobby.PopupMenu1->addAction(QStringLiteral("Master"));
    item->setObjectName(QStringLiteral("Master1"));
    item->setVisible(SysopLevel != 0);
    QObject::connect(item, &QAction::triggered, &Lobby, [] { Master1Click(); });
    // The rights end with the login that brought them: a later user's menus hide the item again.
    QObject::connect(Lobby.PopupMenu1, &QMenu::aboutToShow, item,
                     [item] { item->setVisible(SysopLevel != 0); });
    // The action is the connection's context object, so Qt drops the connection with it and the
    // captured pointer is not used after its deletion.
    if (MainForm) {
        QAction* mainItem = MainForm->Master1;
        QObject::connect(MainForm->Dialogue2, &QMenu::aboutToShow, mainItem,
                         [mainItem] { mainItem->setVisible(SysopLevel != 0); });
    }
    installOperatorReplies();
}

void RunOperatorCommand(const std::string& Command) {
    // Only the first colon splits: "5:Ann" gives code 5 and "Ann", and later colons stay in the
    // arguments. Without a colon, as in "16", the whole text is the code and the arguments are
    // empty.
    const std::size_t colon = Command.find(':');
    const std::string head = Command.substr(0, colon);
    const std::string arguments = colon == std::string::npos ? std::string() : Command.substr(colon + 1);
    int code = -1;
    // A code that is not a number ends the command here, with nothing sent or shown.
    if (!core::parseInt(head, code)) return;

    switch (code) {
    case 0:
        installedSeam().emptyRankingList();
        return SendCommand("@Class:" + arguments);
    case 5:
        return showMatchesOf(arguments);
    case 15:
        return SendCommand("@GetMess:" + arguments);
    case 16:
        return showDebugWindows();
    case 18:
        // "18:Ann" sends "@STo:Ann:#Ping:", then the user's login, a colon and the current tick
        // count.
        return SendCommand("@STo:" + arguments + ":#Ping:" + net::lobbyHooks().loginField() + ":" +
                           std::to_string(net::tickCount()));
    case 22:
        installedSeam().emptyRankingList();
        return SendCommand("@ClassE:" + arguments);
    case 23:
        installedSeam().emptyRankingList();
        return SendCommand("@ClassP:" + arguments);
    case 50:
        return installedSeam().showMatchView("1:" + arguments);
    default:
        // The whole text goes out, code included: "7:Ann" is sent as "@Master:7:Ann".
        return SendCommand("@Master:" + Command);
    }
}

} // namespace lobby

void Master1Click() {
    // Tested here too, because the menus refresh the item's visibility only when they are about to
    // open.
    if (SysopLevel == 0) return;
    // A hidden lobby is not used as parent; the console is then a window of its own.
    TMasterDlg console(ServDlg && ServDlg->isVisible() ? static_cast<QWidget*>(ServDlg) : nullptr);
    PlaceDialog(&console);
    if (console.exec() != TMasterDlg::ResultOk) return;
    lobby::RunOperatorCommand(console.Command);
}
