/*
 * Carries a resignation from the dialog to its result: a computer opponent judges the chosen kind
 * at once, a remote one is sent an offer. ResignState holds the outcome: minus the kind once
 * accepted, ResignPending during the wait, and 0 after a remote refusal or when the opponent is
 * gone. For a remote offer ResignGame stays in an event loop, and TakeResignAnswer has to be
 * called while that loop runs events; changing ResignState there is what ends the wait. An
 * accepted resignation also sets GameOver.
 */
#include "board/resign.h"

#include "board/doubleanswer.h"
#include "board/gameflow.h"
#include "board/gamehost.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "net/protocol.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <string>

using foundation::makeChild;

namespace {

std::function<void(TResignDlg&)> resignObserver;
// Kind of the offer now waiting, 0 when there is none. ResignGame sets it before the wait and
// clears it afterwards; TakeResignAnswer compares the answer with it.
int offeredKind = 0;

// WinKind with the other side as the winner, the game's own result kind left as it was.
std::uint16_t winKindOf(std::uint8_t winner) {
    const std::uint8_t side = SideToPlay;
    const std::uint16_t kept = LastWinKind;
    // WinKind takes the winner from SideToPlay, so the global is swapped just for this call. An
    // early return added before the restoring lines would leave the wrong side to play.
    SideToPlay = winner;
    const std::uint16_t kind = WinKind();
    SideToPlay = side;
    LastWinKind = kept;
    return kind;
}

} // namespace

TResignDlg::TResignDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ResignDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Abandon"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Quel type de partie voulez vous abandonner ?"));
    Label1->setGeometry(12, 8, 296, 20);
    const auto radio = [&](const char* name, const QString& caption, int top) {
        auto* r = makeChild<QRadioButton>(this, name);
        r->setText(caption);
        r->setGeometry(24, top, 284, 20);
        return r;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("&Partie simple"), 34);
    RadioButton2 = radio("RadioButton2", QStringLiteral("&Gammon"), 56);
    RadioButton3 = radio("RadioButton3", QStringLiteral("&Backgammon"), 78);
    RadioButton4 = radio("RadioButton4", QStringLiteral("Le &match"), 100);
    RadioButton1->setChecked(true);
    RadioButton4->setEnabled(MatchMode);
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("&Confirmer"));
    Button1->setGeometry(60, 132, 100, 27);
    Button4 = makeChild<QPushButton>(this, "Button4");
    Button4->setText(QStringLiteral("Annuler"));
    Button4->setGeometry(170, 132, 100, 27);
    Button4->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Kind is stored only here, so it stays 0 after a cancel. The radio buttons share one
        // parent and exclude each other, which leaves the single game as the last case.
        Kind = RadioButton4->isChecked()   ? ResignMatch
               : RadioButton3->isChecked() ? ResignBackgammon
               : RadioButton2->isChecked() ? ResignGammon
                                           : ResignSingle;
        done(1);
    });
    // Cancel ends with 2 and Escape with 0; ResignGame takes only 1 as a confirmation.
    connect(Button4, &QPushButton::clicked, this, [this] { done(2); });
    setFixedSize(320, 170);
    // Has to follow the creation of Translate1, which FormCreate dereferences.
    FormCreate();
}

void TResignDlg::FormCreate() {
    foundation::translateForm(*Translate1, "resign.US");
    ExpandHints(this);
}

void TResignDlg::prepareChoices() {
    const auto opponent = static_cast<std::uint8_t>(3 - SideToPlay);
    // Both gammon choices together: only when the opponent would now win at least a gammon.
    const bool gammonOn = winKindOf(opponent) >= 2;
    RadioButton2->setEnabled(gammonOn);
    RadioButton3->setEnabled(gammonOn);
    if (MatchMode) {
        if (MatchLength == UnlimitedMatch) {
            RadioButton4->setEnabled(true);
            RadioButton4->setText(platform::toUi(Text(316)));
        } else {
            // In a match of 11 points or more, the opponent must already have over half the
            // length, rounded down: at 15 points 15 / 2 is 7, so the choice opens from a score of
            // 8.
            RadioButton4->setEnabled(MatchLength < 11 || MatchScores[opponent] > MatchLength / 2);
        }
    }
    setWindowTitle(platform::toUi(PlayerNames[SideToPlay == 2 ? 2 : 1]));
}

void SetResignObserver(std::function<void(TResignDlg&)> observer) {
    resignObserver = std::move(observer);
}

bool ResignCoversGame(int N) {
    if (N == 4) return true;
    // A remote opponent resigns to the local side; otherwise the side to play resigns.
    const int winner =
        RemoteSide != 0 && OpponentName != ComputerOpponentName ? 3 - RemoteSide : 3 - SideToPlay;
    const int w = winner == 2 ? 2 : 1;
    // The resigned points may already finish the match: at length 7, score 5 and cube 2, a single
    // game gives 5 + 2 = 7 and is enough. At score 4 it gives 6, and the kind must then reach what
    // the winner would get on the board.
    if (std::abs(MatchLength) <= MatchScores[static_cast<std::size_t>(w)] + CubeValue * N) return true;
    return N >= winKindOf(static_cast<std::uint8_t>(w));
}

void ResignGame() {
    GameHost& window = board::gameHost();
    TResignDlg dialog;
    PlaceDialog(&dialog);
    dialog.prepareChoices();
    dialog.Button4->setFocus();
    if (resignObserver) resignObserver(dialog);
    const int n = dialog.exec() == 1 ? dialog.Kind : 0;
    if (n == 0) {
        SetGameState(GameState);
        return;
    }
    const auto opponent = static_cast<std::uint8_t>(3 - SideToPlay);
    if (IsComputerSide(opponent)) {
        if (ResignCoversGame(n)) {
            // The negative kind marks an accepted resignation. ResignPending is -10, which no kind
            // produces, so the two cannot be confused.
            ResignState = -n;
            GameOver = true;
        } else {
            window.showMessage(Text(51), 0);
        }
        return;
    }
    if (RemoteSide != opponent) return;
    SendCommand("#Resign:" + std::to_string(n));
    window.showMessage(Text(52), 0);
    offeredKind = n;
    ResignState = ResignPending;
    {
        ScopedValue busy(GameBusy, true);
        // Also ends when OpponentName becomes empty, since no answer can be expected then; the
        // offer still pending is withdrawn below.
        while (ResignState == ResignPending && !OpponentName.empty())
            window.waitForEvents();
        if (ResignState == ResignPending) ResignState = 0;
    }
    offeredKind = 0;
    SetGameState(GameState);
}

bool TakeResignAnswer(int Kind) {
    if (ResignState != ResignPending) return false;
    GameHost& window = board::gameHost();
    if (Kind == 0) {
        ResignState = 0;
        window.showMessage(Text(51), 0);
        return true;
    }
    // A different kind leaves the offer waiting: after an offer of 2, an answer of 3 changes
    // nothing.
    if (Kind != offeredKind) return false;
    ResignState = -Kind;
    GameOver = true;
    StopWaiting = true;
    window.showMessage(Text(197), 0);
    return true;
}

bool ForcedPlayOutrunsResign() {
    return ForcedPlay && RemoteSide != 0 && SideToPlay != RemoteSide;
}

bool RemoteResignAllowed(int Kind) {
    // Only the four named kinds pass, so 0 and 4 are turned down here, although ResignCoversGame
    // accepts 4.
    const bool knownKind =
        Kind == ResignSingle || Kind == ResignGammon || Kind == ResignBackgammon || Kind == ResignMatch;
    return knownKind && !Watching && !OpponentName.empty() && board::gameUnderWay();
}
