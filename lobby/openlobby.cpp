/*
 * Runs the lobby as a modal window and acts on how it ended. OpenLobby hides the board window,
 * clears the state of the last match, fills the login fields and waits in exec. The result then
 * leads to a match, to the end of the program, or back to the login page through a posted message.
 * Watching, OpponentName and RemoteSide are reset before exec, and startMatch reads the first two
 * after it to seat the players.
 */
#include "lobby/openlobby.h"

#include "board/gameflow.h"
#include "board/gamehost.h"
#include "board/mainform.h"
#include "board/matchsession.h"
#include "controls/gfimage.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/playerprofile.h"
#include "foundation/core/texttable.h"
#include "lobby/lobbymodel.h"
#include "lobby/presence.h"
#include "lobby/pubdlg.h"
#include "lobby/servdlg.h"
#include "net/gameconnection.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/privatemessages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdio>

bool UnfinishedStale = false;

namespace {

constexpr int StopText = 288;
constexpr int StopWatchingText = 290;
constexpr int StopHint = 289;
constexpr int StopWatchingHint = 291;

// The cut comes after the conversion, so max counts bytes of the converted text.
std::string field(const QLineEdit* edit, std::size_t max) {
    return platform::fromUi(edit->text()).substr(0, max);
}

void fillLoginFields(TServDlg& lobby) {
    // A name already in the field is kept over the stored one.
    if (lobby.Edit1->text().isEmpty()) lobby.Edit1->setText(platform::toUi(LoginName));
    // AskPass set means that the stored password is filled in; CheckBox4 shows the opposite of the
    // flag.
    if (AskPass) {
        lobby.Edit2->setText(platform::toUi(LoginPassword));
        lobby.Button1->setFocus();
    } else {
        lobby.Edit2->clear();
        if (!LoginName.empty() && LoginName.front() != '>') lobby.Edit2->setFocus();
    }
    lobby.CheckBox4->setChecked(!AskPass);
    lobby.CheckBox5->setChecked(Settings.Pref.Attente);
    // The stored index may not fit the present list; the first server is taken then.
    const bool valid = DefaultServer >= 0 && DefaultServer < lobby.ComboBox1->count();
    lobby.ComboBox1->setCurrentIndex(valid ? DefaultServer : 0);
}

// The lobby's entries become the stored login.
void storeLoginEntries(const TServDlg& lobby) {
    LoginName = field(lobby.Edit1, LoginNameMax);
    LoginPassword = field(lobby.Edit2, LoginPasswordMax);
    AskPass = !lobby.CheckBox4->isChecked();
    DefaultServer = lobby.ComboBox1->currentIndex();
}

void startMatch(TMainForm& form, TServDlg& lobby) {
    form.LoadBoardGeometry();
    form.LayoutMainForm();
    form.ListBox1->clear();
    form.PlaceForMatch();
    form.Arrt1->setText(platform::toUi(Text(Watching ? StopWatchingText : StopText)));
    platform::setHint(form.Arrt1, platform::toUi(Text(Watching ? StopWatchingHint : StopHint)));
    UnfinishedStale = true;
    storeLoginEntries(lobby);
    IsComputer[1] = IsComputer[2] = false;
    const std::string own = field(lobby.Edit1, LoginNameMax);
    // Slot 1 is white. A watcher sits in neither slot; a player with OneWhite false goes to slot
    // 2, with the opponent in slot 1 and RemoteSide 1.
    if (Watching) {
        PlayerNames[1] = WatchedPlayer;
        PlayerNames[2] = OpponentName;
        RemoteSide = 2;
    } else {
        const bool white = Settings.Players.OneWhite;
        PlayerNames[white ? 1 : 2] = own;
        PlayerNames[white ? 2 : 1] = OpponentName;
        RemoteSide = white ? 2 : 1;
        const bool busy = GameBusy;
        // Set for the length of the request only, then put back to its earlier value, which may
        // already have been true.
        GameBusy = true;
        RequestPeerId();
        GameBusy = busy;
    }
    // Must follow the choice of sides above, as RemoteSide is the slot that is marked.
    if (OpponentName == ComputerOpponentName) {
        IsComputer[RemoteSide] = true;
        SideProfiles[RemoteSide] = DefaultProfile;
    }
    form.LayoutMainForm();
    BeginMatch();
}

// The file name takes at most eight bytes of the login: "Alexandre" gives "Alexandr.Dat". A failed
// removal, as of a file that does not exist, is ignored.
void leaveProgram(TMainForm& form) {
    // The login's own data file, kept inside the data folder whatever the login holds.
    if (const auto path = core::safeDataPath(LocalDir + "DATA/", LoginName.substr(0, 8) + ".Dat"))
        std::remove(core::resolveCase(*path).c_str());
    SetGameState(GameState);
    form.setClientSize(640, form.height());
    Watching = false;
    form.close();
}

// The session is left as well: a connection nobody reads would keep the login busy on the server.
void backToLoginPage(TMainForm& form, TServDlg& lobby) {
    lobby.Sockets1().leaveServer();
    lobby.BackToLoginPage();
    Connected = false;
    Connecting = 0;
    platform::PostMessage(&form, MsgOpenLobby);
}

} // namespace

void OpenLobby() {
    TMainForm* form = MainForm;
    TServDlg* lobby = ServDlg;
    if (!form || !lobby) return;
    // Saved before the form is moved to -10000 below, which would otherwise become its stored
    // position.
    if (IsFormOnScreen(form)) {
        Settings.Display.Xprinc = form->Left();
        Settings.Display.Yprinc = form->Top();
    }
    form->setLeft(-10000);
    form->GFImage1->hide();
    if (TGFimage::SharedPalette) lobby::ShowCurrentBanner(lobby->GFImage1);
    lobby->PrepareShow();
    Watching = false;
    OpponentName.clear();
    RemoteSide = 0;
    fillLoginFields(*lobby);
    ClearGameRing();
    int result = 0;
    try {
        result = lobby->exec();
    } catch (...) {
        // An exception is handled as a dialog that ended with 0, so the form is still restored
        // below.
        result = 0;
    }
    // Taken before the branches, because backToLoginPage changes the lobby's page; the end of the
    // function needs the page on which exec ended.
    const bool onLoginPage = lobby->Notebook1->currentIndex() == 0;
    if (result == TServDlg::ResultMatchStarts)
        startMatch(*form, *lobby);
    else if (result == TServDlg::ResultQuit || result == TServDlg::ResultLeave || onLoginPage)
        leaveProgram(*form);
    else
        backToLoginPage(*form, *lobby);

    lobby->GFImage1->hide();
    form->GFImage1->show();
    if (form->Memo1) form->Memo1->setFocus();
    // The position is stored only when the lobby ended past its login page.
    if (!onLoginPage) {
        Settings.Display.Xserv = lobby->x();
        Settings.Display.Yserv = lobby->y();
    }
}
