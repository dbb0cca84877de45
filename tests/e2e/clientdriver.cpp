#include "clientdriver.h"

#include "board/boardgeometry.h"
#include "board/boardsurface.h"
#include "board/boardview.h"
#include "board/doubledlg.h"
#include "board/gameresult.h"
#include "board/mainform.h"
#include "board/matchsession.h"
#include "board/resign.h"
#include "controls/glistbox.h"
#include "engine/board.h"
#include "engine/computer.h"
#include "engine/gamerecord.h"
#include "engine/moverules.h"
#include "foundation/core/globals.h"
#include "foundation/core/files.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "platform/cp1252.h"
#include "lobby/invdlg.h"
#include "net/dispatcher.h"
#include "net/gameconnection.h"
#include "net/requests.h"
#include "lobby/lobbylists.h"
#include "lobby/lobbymodel.h"
#include "lobby/rmatchdlg.h"
#include "lobby/servdlg.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace e2e {

namespace {

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Replaces what the field holds by `text`, typed; a letter outside ASCII comes as the key of a
// keyboard that has it.
void type(QWidget* field, const QString& text) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar letter : text) {
        if (letter.unicode() < 0x80)
            QTest::keyClick(field, letter.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, static_cast<Qt::Key>(letter.toUpper().unicode()),
                                QString(letter), Qt::NoModifier);
    }
}

// With E2E_DEBUG set, what the driver saw and did goes to standard error, for a failure to be read.
void debugLine(const std::string& line) {
    if (std::getenv("E2E_DEBUG")) std::cerr << line << std::endl;
}

void clickBoard(TMainForm& form, QPoint at) {
    debugLine("  click " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    QTest::mouseClick(form.MainPaintBox, Qt::LeftButton, Qt::NoModifier, at);
}

// The middle of the lowest checker place of a point of side 1 (25: its bar).
QPoint pointClick(int point) {
    const auto place = static_cast<std::uint8_t>(point);
    return board::checkerCorner(PointToQuadrant(place, 1), PointToSlot(place, 1), 0, 1) + QPoint(14, 15);
}

QPoint dieClick(int die) {
    return QPoint(DieX[1][static_cast<std::size_t>(die)] + 10, DieY[1][static_cast<std::size_t>(die)] + 10);
}

// The invitee's answer when he refuses; its accent must reach the inviter as typed.
const QString RefusalAnswer = QStringLiteral("Pas ce soir, désolé");

// What a box says: the texts of its labels, in order.
std::string labelsText(const QWidget& box) {
    std::string text;
    for (const QLabel* label : box.findChildren<QLabel*>())
        text += label->text().toStdString() + " ";
    return text;
}

bool dialogOn(int page) {
    return InvDlg && InvDlg->isVisible() && InvDlg->page() == page;
}

// The first row of a list that is not its placeholder, -1 when there is none.
int firstRealRow(const TGListBox& list) {
    for (int row = 0; row < list.Count(); ++row)
        if (!lobby::isPlaceholder(list.Item(row))) return row;
    return -1;
}

// The board a turn of the record began on, as the inviter's side sees it.
TBoard turnStartBoard(const TRecordNode& turn, bool inviterSide) {
    TBoard board{};
    for (std::size_t record = 1; record <= 30; ++record) {
        const std::uint8_t point = QuadrantToPoint(turn.Zone[record], turn.Slot[record]);
        if (point > 25) continue;
        board[point] = static_cast<std::int8_t>(board[point] + (record <= 15 ? 1 : -1));
    }
    if (!inviterSide) FlipBoard(board, board);
    return board;
}

// Whether the turn before the current one of the record played a checker.
bool opponentPlayedLast() {
    const TRecordNode* before = nullptr;
    for (const TRecordNode* turn = GameRecord.First(); turn && turn != GameRecord.Current();
         turn = TGameRecord::NextOf(turn))
        before = turn;
    return before && before->StepCount > 0;
}

void clickRow(TGListBox& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.ItemRect(row).center());
}

} // namespace

ClientDriver::ClientDriver(TMainForm& form, ClientPlan plan) : m_form(form), m_plan(std::move(plan)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

bool ClientDriver::run(int limitMs) {
    m_limitMs = limitMs;
    m_clock.start();
    // The program's own main loop, whose empty queue runs the game's idle steps.
    QEventLoop loop;
    m_loop = &loop;
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    m_timer.start(2);
    loop.exec();
    m_timer.stop();
    m_loop = nullptr;
    writePositions();
    if (m_phase != Phase::Left && failure.empty()) failure = "timed out in " + where();
    return m_phase == Phase::Left;
}

void ClientDriver::writePositions() const {
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    core::writeFileAtomic(m_plan.positionsFile, text);
}

std::string ClientDriver::where() const {
    QWidget* modal = QApplication::activeModalWidget();
    return "phase " + std::to_string(static_cast<int>(m_phase)) + ", game state " +
           std::to_string(GameState) + ", side " + std::to_string(SideToPlay) + ", match " +
           std::to_string(MatchMode) + ", modal " +
           (modal ? modal->objectName().toStdString() + " " + modal->metaObject()->className() : "none") +
           ", busy " + std::to_string(GameBusy) + ", games " + std::to_string(gamesSeen) + ", positions " +
           std::to_string(m_lines.size()) + ", remote " + std::to_string(RemoteSide) + ", role zero " +
           std::to_string(RoleZero) + ", seed " + std::to_string(DiceSeed) + ", dice " +
           std::to_string(Dice[1]) + "-" + std::to_string(Dice[2]) + ", opening " +
           std::to_string(OpeningRoll) + ", computer " + std::to_string(IsComputer[1]) +
           std::to_string(IsComputer[2]);
}

// Each action is posted, so that an action that opens a modal loop does not hold up the next ticks,
// which act inside that loop.
void ClientDriver::tick() {
    // Past the limit inside a modal loop the client cannot unwind: it says where it stood and ends.
    if (m_clock.elapsed() > m_limitMs + 2000) {
        writePositions();
        std::cerr << "the client stopped: " << where() << std::endl;
        std::_Exit(2);
    }
    if (m_phase == Phase::Left) {
        m_loop->quit();
        return;
    }
    if (m_posted) return;
    m_posted = true;
    QTimer::singleShot(0, [this] {
        m_posted = false;
        act();
    });
}

void ClientDriver::act() {
    if (const std::string now = where(); now != m_lastWhere) {
        debugLine(m_plan.login + " " + std::to_string(m_clock.elapsed()) + ": " + now);
        m_lastWhere = now;
    }
    if (ServDlg && ServDlg->isVisible() && QApplication::activeModalWidget() == ServDlg) {
        inLobby();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != ServDlg && !InvDlg) {
        answerBox(modal);
        return;
    }
    if (InvDlg) {
        inLobby();
        return;
    }
    inMatch();
}

bool ClientDriver::inLobby() {
    TServDlg& lobby = *ServDlg;
    switch (m_phase) {
    case Phase::LogIn:
        if (lobby.Notebook1->currentIndex() != 0) return false;
        type(lobby.Edit1, QString::fromStdString(m_plan.login));
        type(lobby.Edit2, QString::fromStdString(m_plan.password));
        click(lobby.Button1);
        m_phase = Phase::LoggingIn;
        return true;
    case Phase::LoggingIn:
        if (lobby.Notebook1->currentIndex() != 1 || LoginSequence) return false;
        if (!m_plan.watchedInviter.empty())
            m_phase = Phase::Watch;
        else if (m_resuming)
            m_phase = Phase::Resume;
        else
            m_phase = m_plan.invitee.empty() ? Phase::Invited : Phase::Invite;
        return true;
    case Phase::Invite: {
        // The last invitation's dialog must be gone: the lobby opens one at a time.
        if (InvDlg) return false;
        // The invitee shows in the player list once the lobby has heard of his login.
        lobby.lists().copyLobbyLists();
        const int row = lobby.GListBox1->IndexOf(m_plan.invitee);
        if (row < 0) return false;
        QTest::mouseClick(lobby.GListBox1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          lobby.GListBox1->ItemRect(row).center());
        if (lobby.GListBox1->ItemIndex() != row || !lobby.Button24->isEnabled()) {
            debugLine("  not invitable: row " + std::to_string(row) + " selected " +
                      std::to_string(lobby.GListBox1->ItemIndex()) + " " + lobby.GListBox1->Item(row));
            return false;
        }
        // Before the click: it opens the dialog's modal loop, inside which the next actions run.
        m_phase = Phase::Waiting;
        click(lobby.Button24);
        return true;
    }
    case Phase::Invited:
        return answerInvitation();
    case Phase::Resume:
        // The unfinished matches come after the login; the command opens their list.
        if (InvDlg || firstRealRow(*lobby.GListBox1) < 0 ||
            lobby.model().UnfinishedMatchLines.lines().empty())
            return false;
        click(lobby.Button25);
        return true;
    case Phase::Watch:
        return watchMatch();
    case Phase::Waiting:
        awaitAnswer();
        return true;
    case Phase::Playing:
        // The lobby back after the match: the match is over (a match whose opponent went keeps its
        // mode until the next match begins, without an opponent).
        if (!m_matchSeen || (MatchMode && RemoteSide != 0)) return false;
        if (!m_matchOver) {
            takeUpCutMatch();
            return true;
        }
        m_phase = Phase::Finished;
        return true;
    case Phase::Finished:
        // Leaving from the login page ends the program.
        lobby.Sockets1().leaveServer();
        lobby.BackToLoginPage();
        click(lobby.Button2);
        m_phase = Phase::Left;
        return true;
    case Phase::Left:
        return false;
    }
    return false;
}

// The lobby back before the match's end (the connection lost, the opponent gone): the turns so far
// are written with where the match stood, and the match is taken up again: the client that lost it
// logs in and resumes it, the other answers the resumption.
void ClientDriver::takeUpCutMatch() {
    recordTurns();
    m_lines.push_back(std::to_string(gamesSeen) + " cut" + matchState(true));
    m_cutSeen = true;
    m_matchSeen = false;
    m_paused = false;
    m_resuming = m_plan.pauseInGame >= 0;
    m_phase = m_resuming ? Phase::LogIn : Phase::Invited;
    debugLine(m_plan.login + ": the match was cut");
}

// The match list of the lobby: its first match chosen and the watch command given, again now and then
// until the board begins the match (the server holds a watcher back until a quiet position).
bool ClientDriver::watchMatch() {
    TServDlg& lobby = *ServDlg;
    lobby.lists().copyLobbyLists();
    const int row = firstRealRow(*lobby.GListBox2);
    if (row < 0 || (m_watchAsked.isValid() && m_watchAsked.elapsed() < 1000)) return false;
    clickRow(*lobby.GListBox2, row);
    if (lobby.GListBox2->ItemIndex() != row || !lobby.Button11->isEnabled()) return false;
    click(lobby.Button11);
    m_watchAsked.start();
    return true;
}

// The unfinished matches: the first one resumed once its opponent can take it up, the list closed
// and opened again until then.
void ClientDriver::answerUnfinishedMatches(QWidget* modal) {
    auto& list = *static_cast<TRMatchDlg*>(modal);
    const int row = firstRealRow(*list.ListBox3);
    if (row >= 0) clickRow(*list.ListBox3, row);
    if (row >= 0 && list.Button1->isEnabled()) {
        click(list.Button1);
        m_phase = Phase::Waiting;
    } else {
        click(list.Button2);
    }
}

// The inviter (or the invitee who made a counter-proposal) waits for the answer to his invitation.
void ClientDriver::awaitAnswer() {
    const bool declining = m_round < m_plan.declined.size();
    if (dialogOn(TInvDlg::PageSend)) {
        // The invitee's counter-proposal is sent from the same page, with its own length.
        const int points = m_plan.invitee.empty() ? m_plan.counterPoints : m_plan.points;
        // A resumption goes out with the unfinished match the dialog proposes.
        if (!m_resuming) type(InvDlg->SpinEdit1, QString::number(points));
        click(InvDlg->Button4);
    } else if (dialogOn(TInvDlg::PageWaiting)) {
        // Cancelled only once the invitee shows the invitation, so that his dialog is the one told.
        if (!declining || m_plan.declined[m_round] != Declined::Cancelled || !core::readFile(handshakeFile()))
            return;
        click(InvDlg->Button6);
        m_lines.push_back("invitation " + std::to_string(m_round) + " cancelled");
        ++m_round;
        m_phase = Phase::Invite;
    } else if (dialogOn(TInvDlg::PageRefused)) {
        m_lines.push_back("invitation " + std::to_string(m_round) +
                          " refused: " + InvDlg->Memo4->toPlainText().toStdString());
        click(InvDlg->Button8);
        ++m_round;
        m_phase = Phase::Invite;
    } else if (dialogOn(TInvDlg::PageReceived) && !declining) {
        // The invitee answered with an invitation of his own: the counter-proposal is accepted.
        click(InvDlg->Button3);
        m_phase = Phase::Playing;
    } else if (dialogOn(TInvDlg::PageAccepted)) {
        click(InvDlg->Button2);
        m_phase = Phase::Playing;
        m_resuming = false;
    }
}

// The invitee: the invitations of the plan refused or seen cancelled, then the last one accepted or
// turned into a counter-proposal.
bool ClientDriver::answerInvitation() {
    if (m_round < m_plan.declined.size()) {
        const std::string round = "invitation " + std::to_string(m_round);
        if (m_plan.declined[m_round] == Declined::Cancelled) {
            if (dialogOn(TInvDlg::PageReceived) && !m_handshakeWritten)
                m_handshakeWritten = core::writeFileAtomic(handshakeFile(), "shown\n");
            if (!dialogOn(TInvDlg::PageCancelled)) return false;
            m_lines.push_back(round + " cancelled");
            click(InvDlg->Button7);
        } else {
            if (!dialogOn(TInvDlg::PageReceived)) return false;
            type(InvDlg->Memo3, RefusalAnswer);
            m_lines.push_back(round + " refused: " + RefusalAnswer.toStdString());
            click(InvDlg->Button5);
        }
        ++m_round;
        m_handshakeWritten = false;
        return true;
    }
    if (!dialogOn(TInvDlg::PageReceived)) return false;
    if (m_plan.counterPoints > 0) {
        click(InvDlg->Button9);
        m_phase = Phase::Waiting;
        return true;
    }
    click(InvDlg->Button3);
    m_phase = Phase::Playing;
    return true;
}

std::string playHold(int turn) {
    return "play " + std::to_string(turn);
}

std::string resultHold(int game) {
    return "result " + std::to_string(game);
}

std::string heldFile(const std::string& positionsFile) {
    return positionsFile + ".held";
}

std::string goFile(const std::string& positionsFile) {
    return positionsFile + ".go";
}

bool ClientDriver::heldAt(const std::string& hold) {
    if (m_holdsLeft.contains(hold)) return false;
    if (m_holdSaid != hold && core::writeFileAtomic(heldFile(m_plan.positionsFile), hold)) m_holdSaid = hold;
    if (core::readFile(goFile(m_plan.positionsFile)).value_or("") != hold) return true;
    m_holdsLeft.insert(hold);
    return false;
}

bool ClientDriver::heldAtPlay() {
    if (ForcedPlay || CannotPlay(Checkers, 1, Dice[1], Dice[2])) return false;
    return std::any_of(m_plan.holdAtPlays.begin(), m_plan.holdAtPlays.end(),
                       [this](int from) { return m_ownTurns >= from && heldAt(playHold(from)); });
}

std::string ClientDriver::handshakeFile() const {
    return m_plan.handshakeDir + "/invitation" + std::to_string(m_round) + ".shown";
}

// Says `step` to the other client (once) and tells whether he has said it too. Without a handshake
// folder the clients do not wait for each other.
bool ClientDriver::bothAt(const std::string& step) {
    if (m_plan.handshakeDir.empty()) return true;
    if (!m_said.contains(step) &&
        core::writeFileAtomic(m_plan.handshakeDir + "/" + m_plan.login + step, "\n"))
        m_said.insert(step);
    return core::readFile(m_plan.handshakeDir + "/" + m_opponent + step).has_value();
}

void ClientDriver::answerBox(QWidget* modal) {
    if (qobject_cast<TRMatchDlg*>(modal)) {
        answerUnfinishedMatches(modal);
    } else if (auto* resign = qobject_cast<TResignDlg*>(modal)) {
        chooseResignation(*resign);
    } else if (auto* box = qobject_cast<TMessageDlg*>(modal); box && resignationAsked(*box) != 0) {
        answerResignation(*box);
    } else if (auto* offer = qobject_cast<TDoubleDlg*>(modal)) {
        ++offersTaken;
        click(offer->Button1);
    } else if (auto* result = qobject_cast<TDlgVainqeur*>(modal)) {
        // The next game once the box offers it; the match's end only when the score has reached it.
        const board::MatchInfo& match = result->record();
        const bool matchOver = std::max(match.scores[1], match.scores[2]) >= match.length;
        if (!matchOver && !result->Button1->isEnabled()) return;
        const std::vector<int>& holds = m_plan.holdAtResults;
        if (std::find(holds.begin(), holds.end(), gamesSeen) != holds.end() && heldAt(resultHold(gamesSeen)))
            return;
        // A client may see the game end before the other one: it plays the other's forced last roll
        // itself, without waiting for him. Gone on at once, it would end the match under the other's
        // feet (who then hears that his opponent has left), so each waits until the other is here.
        if (!bothAt(".game" + std::to_string(gamesSeen) + ".over")) return;
        if (!m_resultHeld.isValid()) m_resultHeld.start();
        if (!matchOver && m_resultHeld.elapsed() < m_plan.holdResultMs) return;
        m_resultHeld.invalidate();
        recordGame();
        const int own = match.scores[1];
        const int other = match.scores[2];
        // The score after the game, the inviter's first: both clients must write the same line.
        m_lines.push_back("score " + std::to_string(m_plan.inviterSide ? own : other) + " " +
                          std::to_string(m_plan.inviterSide ? other : own) + " of " +
                          std::to_string(match.length));
        ++gamesSeen;
        m_matchOver = matchOver;
        click(matchOver ? result->Button4 : result->Button1);
    } else if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("Button1"))) {
        ++boxesClosed;
        boxTexts.push_back(labelsText(*modal));
        click(ok);
    }
}

// Where the match stands, the inviter's side first: the board, the cube, the score, the side to play
// and (with `withSeed`) the dice's seed.
std::string ClientDriver::matchState(bool withSeed) const {
    TBoard board{};
    CheckersToBoard(Checkers, m_plan.inviterSide ? 1 : 2, board);
    std::string text = ":";
    for (const std::int8_t count : board)
        text += " " + std::to_string(count);
    const bool inviterOwns = (CubeOwner == 1) == m_plan.inviterSide;
    const int own = MatchScores[1];
    const int other = MatchScores[2];
    text += " cube " + std::to_string(CubeValue) +
            (CubeOwner == 0 ? " centred"
             : inviterOwns  ? " inviter's"
                            : " invitee's") +
            " score " + std::to_string(m_plan.inviterSide ? own : other) + " " +
            std::to_string(m_plan.inviterSide ? other : own) + " to play " +
            ((SideToPlay == 1) == m_plan.inviterSide ? "inviter" : "invitee");
    return withSeed ? text + " seed " + std::to_string(DiceSeed) : text;
}

// The game's record, turn by turn, as the mover sees it (so that both clients write the same line),
// and the board it ended on as the inviter sees it.
void ClientDriver::recordGame() {
    recordTurns();
    TBoard board{};
    // Side 1 is this client; the inviter's side is side 2 in the invitee's client.
    CheckersToBoard(Checkers, m_plan.inviterSide ? 1 : 2, board);
    std::string line = std::to_string(gamesSeen) + " end";
    for (const std::int8_t count : board)
        line += " " + std::to_string(count);
    m_lines.push_back(line);
}

void ClientDriver::recordTurns() {
    // A resignation is offered after its turn's roll, before the first step. The other client may take
    // it before his own game has come to that roll (he rolls the opponent's dice as well, at the turn's
    // start), so the roll the resignation stopped is known on one side only and is not written.
    const TRecordNode* stoppedRoll = nullptr;
    for (const TRecordNode* turn = GameRecord.First(); turn; turn = TGameRecord::NextOf(turn))
        if (m_resignedBy != 0 && turn->Player == m_resignedBy)
            stoppedRoll = turn->StepCount == 0 ? turn : nullptr;
    m_resignedBy = 0;
    for (const TRecordNode* turn = GameRecord.First(); turn; turn = TGameRecord::NextOf(turn)) {
        const bool rolled = turn->Die1 != 0 && turn != stoppedRoll;
        if (!rolled && !turn->Doubled) continue; // the turn after the last, never rolled
        const bool ownTurn = turn->Player == 1;
        std::string line =
            std::to_string(gamesSeen) + (ownTurn == m_plan.inviterSide ? " inviter " : " invitee ") +
            std::to_string(rolled ? turn->Die1 : 0) + "-" + std::to_string(rolled ? turn->Die2 : 0) +
            " cube " + std::to_string(std::abs(turn->Cube)) + (turn->Doubled ? " doubled" : "") + ":";
        for (int step = 1; step <= turn->StepCount; ++step) {
            const int from = turn->From[static_cast<std::size_t>(step)];
            line += " " + std::to_string(ownTurn ? from : 25 - from) + "/" +
                    std::to_string(turn->StepDie[static_cast<std::size_t>(step)]);
        }
        line += " from";
        for (const std::int8_t count : turnStartBoard(*turn, m_plan.inviterSide))
            line += " " + std::to_string(count);
        m_lines.push_back(line);
    }
}

void ClientDriver::inMatch() {
    if (!MatchMode || RemoteSide == 0) return;
    if (m_phase < Phase::Playing) m_phase = Phase::Playing;
    if (!m_matchSeen) {
        m_matchSeen = true;
        if (m_round < m_plan.declined.size())
            failure = "a match started from invitation " + std::to_string(m_round);
        m_lines.push_back("match of " + std::to_string(MatchLength) + " points");
        // Kept: the program forgets the opponent's name as soon as he has left the match, which he
        // may do the moment he has seen this client at the last game's end.
        m_opponent = OpponentName;
        Settings.Display.Drag = false;
        Settings.Sound.Actif = false;
        Settings.Help.MesSpeed = 0;
        Settings.Help.AutoPass = true;
        // A watcher's side 1 is one of the players: the positions are written from the inviter's.
        if (!m_plan.watchedInviter.empty()) m_plan.inviterSide = PlayerNames[1] == m_plan.watchedInviter;
    }
    // A resumed match must go on from where it was cut: its state once the start has settled (the
    // start waits for the server's replies in loops of its own, with the old match's state). The
    // dice's seed only from the client on roll, who has not rolled yet; the other's may have moved on.
    if (m_cutSeen && !GameBusy) {
        const bool onRoll = SideToPlay == 1 && GameState == StateTurnStart;
        m_lines.push_back(std::to_string(gamesSeen) + " resumed" + matchState(onRoll));
        m_cutSeen = false;
    }
    // A watcher only looks; a paused client stands still until its connection is gone.
    if (Watching || m_paused) return;
    // The end of the turn is confirmed while the step waits for it.
    if (m_form.Image6->isVisible()) {
        click(m_form.Image6);
        debugLine("  end of turn confirmed, answer " + std::to_string(MoveConfirmAnswer));
        return;
    }
    if (GameState == StateTurnStart || GameState == StateMoving)
        bothAt(".game" + std::to_string(gamesSeen) + ".begun");
    if (GameState != StateTurnStart || SideToPlay != 1) m_turnCounted = false;
    if (GameBusy || EngineThinking || SideToPlay != 1) return;
    switch (GameState) {
    case StateGameReady:
        clickBoard(m_form, pointClick(3));
        break;
    case StateTurnStart:
        m_planned = nullptr; // a new turn's record node may reuse the last one's memory
        m_resignedThisTurn = false;
        if (!m_turnCounted) {
            m_turnCounted = true;
            ++m_ownTurns;
        }
        // A few turns into the game, at a turn of its own, nothing is in flight: the client stops. The
        // opponent's last play must have gone through the server (a forced play is not sent, nor saved),
        // so that the server's position is the one on the board.
        if (gamesSeen == m_plan.pauseInGame && !m_pausedOnce && !OpeningRoll && GameRecord.size() >= 5 &&
            !ForcedPlay && opponentPlayedLast()) {
            m_paused = m_pausedOnce = true;
            core::writeFileAtomic(m_plan.pausedFile, "paused\n");
            debugLine(m_plan.login + ": paused for the drop");
            break;
        }
        if (gamesSeen == m_plan.offerInGame && !m_offered && !OpeningRoll && MayDouble()) {
            m_offered = true;
            ++offersMade;
            m_form.Doubler1->trigger();
        } else {
            clickBoard(m_form, pointClick(3)); // a click on the board rolls
        }
        break;
    case StateMoving:
        if (!heldAtPlay() && !offerResignation()) playStep();
        break;
    default:
        break;
    }
}

// The user's play: the one the engine would choose, clicked step by step.
void ClientDriver::playStep() {
    if (Dice[1] + Dice[2] == 0) return;
    if (m_planned != GameRecord.Current()) {
        m_planned = GameRecord.Current();
        std::uint8_t die1 = 0, die2 = 0;
        ChooseMove(Checkers, 1, Dice[1], Dice[2], m_from[1], m_from[2], m_from[3], m_from[4], die1, die2);
        m_stepDie[1] = die1;
        m_stepDie[2] = die2;
        m_stepDie[3] = m_stepDie[4] = die1 == die2 ? die1 : 0;
        m_nextStep = 1;
    }
    if (m_nextStep > 4 || m_stepDie[m_nextStep] == 0) return;
    const std::uint8_t die = m_stepDie[m_nextStep];
    if (!DoublesRolled && Dice[SelectedDie] != die) {
        clickBoard(m_form, dieClick(Dice[1] == die ? 1 : 2));
        return;
    }
    const std::uint8_t movesBefore = MovesThisTurn;
    clickBoard(m_form, pointClick(m_from[m_nextStep]));
    if (MovesThisTurn == movesBefore && GameRecord.Current() == m_planned && GameState == StateMoving)
        failure = "the step from " + std::to_string(m_from[m_nextStep]) + " by " + std::to_string(die) +
                  " was refused";
    ++m_nextStep;
}

// The resignation is offered before the turn's first step; the command waits for the answer.
bool ClientDriver::offerResignation() {
    if (m_nextResignOffer >= m_plan.resignOffers.size() || m_resignedThisTurn || OpeningRoll ||
        MovesThisTurn != 0)
        return false;
    const ResignOffer offer = m_plan.resignOffers[m_nextResignOffer];
    if (offer.game != gamesSeen) return false;
    // The other client takes an offer only once his game has begun (he may still be on the last
    // game's result box); an offer he drops would wait for its answer for ever.
    if (!offer.unawaited && !bothAt(".game" + std::to_string(gamesSeen) + ".begun")) return false;
    // Not offered on a forced play (the other client has played it already): at a later turn.
    if (!m_form.Abandonner1->isEnabled()) return false;
    m_resignedThisTurn = true;
    m_resignDialogSeen = false;
    const std::string line = std::to_string(gamesSeen) + (m_plan.inviterSide ? " inviter" : " invitee") +
                             " resigns " + std::to_string(offer.kind) + ": ";
    m_form.Abandonner1->trigger();
    if (!m_resignDialogSeen) {
        failure = "the resign command showed no dialog";
        return true;
    }
    // Accepted, the game is over; refused, the turn goes on.
    m_lines.push_back(line + (GameOver ? "accepted" : "refused"));
    if (GameOver) m_resignedBy = 1;
    ++m_nextResignOffer;
    return true;
}

void ClientDriver::chooseResignation(TResignDlg& resign) {
    m_resignDialogSeen = true;
    const int kind = m_plan.resignOffers[m_nextResignOffer].kind;
    QRadioButton* choice = kind == ResignMatch        ? resign.RadioButton4
                           : kind == ResignBackgammon ? resign.RadioButton3
                           : kind == ResignGammon     ? resign.RadioButton2
                                                      : resign.RadioButton1;
    if (!choice->isEnabled()) {
        failure = "the resignation of kind " + std::to_string(kind) + " was not offered";
        click(resign.Button4);
        return;
    }
    // On its round mark: the button's width runs past its caption, and a click there misses it.
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(8, choice->height() / 2));
    if (!choice->isChecked()) failure = "the resignation of kind " + std::to_string(kind) + " was not chosen";
    click(resign.Button1);
}

// The kind of resignation a box asks about, read from its question; 0 when it asks none.
int ClientDriver::resignationAsked(const TMessageDlg& box) {
    if (box.Button2->isHidden()) return 0;
    const std::string question = labelsText(box);
    for (const auto& [kind, textNo] :
         {std::pair{ResignSingle, 270}, {ResignGammon, 271}, {ResignBackgammon, 272}, {ResignMatch, 273}})
        if (question.find(platform::toUi(Text(textNo)).toStdString()) != std::string::npos) return kind;
    return 0;
}

// The opponent's offer, answered with the plan's next answer.
void ClientDriver::answerResignation(TMessageDlg& box) {
    const std::size_t index = static_cast<std::size_t>(resignationsAnswered++);
    const bool accept = index < m_plan.resignAnswers.size() && m_plan.resignAnswers[index];
    m_lines.push_back(std::to_string(gamesSeen) + (m_plan.inviterSide ? " invitee" : " inviter") +
                      " resigns " + std::to_string(resignationAsked(box)) + ": " +
                      (accept ? "accepted" : "refused"));
    boxTexts.push_back(labelsText(box));
    if (accept) m_resignedBy = 2;
    click(accept ? box.Button1 : box.Button2);
}

} // namespace e2e
