// The main window's commands that the menu, the "Net" tool buttons and the painted buttons share,
// the window's own key handling (it sees every key first) and its close query.

#include "board/maincommands.h"

#include "board/boardsurface.h"
#include "board/gameflow.h"
#include "board/mainform.h"
#include "board/matchsession.h"
#include "board/matchreplies.h"
#include "board/optionsdlg.h"
#include "board/toolbuttonbox.h"
#include "engine/computer.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "net/requests.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace board {

// One function-local static holds the entries: it is built on the first call and lives to the end
// of the program, so connectMainCommands can keep a reference to it in its lambdas.
MainCommandsSeam& mainCommandsSeam() {
    static MainCommandsSeam seam;
    return seam;
}

} // namespace board

namespace {

// An entry is tested before it is called, since calling an empty std::function throws
// std::bad_function_call.
void runSeam(const std::function<void()>& entry) {
    if (entry) entry();
}

} // namespace

// Needs the menus, the board controls and the toolbar, since it connects to their actions and
// buttons. The entries are looked up at each click, not here, so one filled after this call still
// takes effect.
void TMainForm::connectMainCommands() {
    board::MainCommandsSeam& seam = board::mainCommandsSeam();
    connect(Arrt1, &QAction::triggered, this, &TMainForm::SpeedButton28Click);
    connect(speedButton(28), &QToolButton::clicked, this, &TMainForm::SpeedButton28Click);
    connect(speedButton(25), &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    // Buttons 1 and 25 show the same sound switch, but SpeedButton1Click reads only 25. Without
    // this copy the click on button 1 would be undone when both are set from the unchanged
    // setting.
    connect(speedButton(1), &QToolButton::clicked, this, [this] {
        speedButton(25)->setChecked(speedButton(1)->isChecked());
        SpeedButton1Click();
    });
    connect(speedButton(30), &QToolButton::clicked, this, &TMainForm::SpeedButton30Click);
    connect(speedButton(31), &QToolButton::clicked, this, &TMainForm::SpeedButton31Click);
    connect(Avecunjoueur1, &QAction::triggered, this, &TMainForm::SpeedButton31Click);
    connect(speedButton(26), &QToolButton::clicked, this,
            [] { OpenOptionsDialog(TOptionsDlg::DisplayTab, true); });
    const auto help = [&seam] { runSeam(seam.openHelp); };
    connect(Index2, &QAction::triggered, this, help);
    connect(speedButton(27), &QToolButton::clicked, this, help);
    const auto rating = [&seam] { runSeam(seam.openRatingCalculator); };
    connect(elos1, &QAction::triggered, this, rating);
    connect(speedButton(36), &QToolButton::clicked, this, rating);
    connect(Matchsfinir1, &QAction::triggered, this, [&seam] { runSeam(seam.showUnfinishedMatches); });
    connect(Master1, &QAction::triggered, this, [&seam] { runSeam(seam.openOperatorConsole); });
    const auto card = [] {
        if (!OpponentName.empty()) RequestPlayerCard(OpponentName);
    };
    connect(Cartedevisite1, &QAction::triggered, this, card);
    connect(Carte1, &QAction::triggered, this, card);
    connect(Historiquedeladversaire1, &QAction::triggered, this, [&seam] {
        if (seam.showOpponentHistory) seam.showOpponentHistory(OpponentName);
    });
    connect(Exporter1, &QAction::triggered, this, [this, &seam] {
        if (seam.exportChatList) seam.exportChatList(*ListBox1);
    });
    // Slot 0 is skipped, as createBoardControls numbers the painted buttons from 1.
    for (std::size_t i = 1; i < Gbtn.size(); ++i)
        Gbtn[i]->OnCommand = [this](int number) { PaintedButtonCommand(number); };
    qApp->installEventFilter(this);
}

void TMainForm::SpeedButton28Click() {
    // A watcher leaves without a question; otherwise any answer but 1 keeps the match.
    if (!Watching && showMessage(Text(274), 3) != 1) return;
    LeaveMatch();
    OpponentName.clear();
    ReopenLobby = true;
}

// A pressed button 25 means silence: checked gives Actif false, and buttons 25 and 1 are then set
// from that value. Buttons 30 and 41 are likewise pressed while AutoSend and AutoThrow are off.
void TMainForm::SpeedButton1Click() {
    Settings.Sound.Actif = !speedButton(25)->isChecked();
    speedButton(25)->setChecked(!Settings.Sound.Actif);
    speedButton(1)->setChecked(!Settings.Sound.Actif);
    speedButton(30)->setChecked(!Settings.Help.AutoSend);
    speedButton(41)->setChecked(!Settings.Help.AutoThrow);
    syncDependentCommands();
}

void TMainForm::SpeedButton30Click() {
    Settings.Help.AutoSend = !speedButton(30)->isChecked();
    syncDependentCommands();
}

void TMainForm::SpeedButton31Click() {
    runSeam(board::mainCommandsSeam().showChatWindow);
}

void TMainForm::PaintedButtonCommand(int number) {
    switch (number) {
    case 1:
        Annulerlemouvement1Click();
        break;
    case 2:
        Doubler1Click();
        break;
    case 3:
        Abandonner1Click();
        break;
    case 4:
        SpeedButton28Click();
        break;
    case 5:
        SpeedButton31Click();
        break;
    case 6:
        // setChecked does not emit clicked, so the toggle is made by hand and the handler called
        // directly. With sound on, button 25 goes from released to pressed and Actif becomes
        // false.
        speedButton(25)->setChecked(!speedButton(25)->isChecked());
        SpeedButton1Click();
        break;
    case 7:
        // Button 30 gets the present setting because the handler stores its opposite: AutoSend
        // true checks the button, and the handler then sets AutoSend to false.
        speedButton(30)->setChecked(Settings.Help.AutoSend);
        SpeedButton30Click();
        break;
    case 8:
        OpenOptionsDialog(TOptionsDlg::DisplayTab, true);
        break;
    case 9:
        runSeam(board::mainCommandsSeam().openHelp);
        break;
    default:
        break;
    }
}

bool TMainForm::FormKeyDown(QKeyEvent* Key) {
    // The mask drops flags such as the keypad's, so ctrlOnly can compare for equality: Ctrl+F
    // passes, Ctrl+Shift+F does not.
    const Qt::KeyboardModifiers modifiers =
        Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrlOnly = modifiers == Qt::ControlModifier;
    const bool inChatLine = Memo1->hasFocus();
    bool used = false;
    if (Key->key() == Qt::Key_F && ctrlOnly && m_forceMoveEnabled) {
        // The computer ends its search and plays the best play found so far.
        ForceMove = true;
        used = true;
    } else if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && !inChatLine &&
               MainPaintBox->isVisible()) {
        StepOnEnter();
        used = true;
    } else if (Key->key() == Qt::Key_Space && !inChatLine) {
        // Space leaves the answer 1 and Escape 2, but neither sets used, so the function returns
        // false for both.
        MoveConfirmAnswer = 1;
    } else if (Key->key() == Qt::Key_Escape && !inChatLine) {
        MoveConfirmAnswer = 2;
    } else if (Key->key() == Qt::Key_T && ctrlOnly && QCursor::pos() == QPoint(0, 0) && RemoteSide == 0) {
        // The developer's die of seven: only in a game nobody else sees, since the opponent's client
        // would draw the seed's die instead.
        NextDieSeven = true;
        used = true;
    }
    setBoardCursor(m_boardCursor);
    return used;
}

// With HelpPoint on, the move marker outlasts the release of a key.
void TMainForm::FormKeyUp() {
    if (!Settings.Help.HelpPoint) EraseMoveMarker();
    setBoardCursor(m_boardCursor);
}

// With an opponent on a live connection a close only offers to leave the match, and is refused
// whatever the answer. Once left, the name is empty and the next close reaches ConfirmClose.
bool TMainForm::FormCloseQuery() {
    if (!OpponentName.empty() && Connected) {
        SpeedButton28Click();
        return false;
    }
    return ConfirmClose();
}
