/*
 * Turns a finished game into a new match standing, a dialog, a log entry and a report to the
 * server. ShowGameResult fills the dialog's own match record, adds the game with takeGameIntoMatch
 * and asks MatchWinner whether the match is over; the button states, the log and the report depend
 * on that record. The summary box paints the same record, so it must be complete before the dialog
 * runs. Log, report and match panel are dealt with before the user answers; the answer can still
 * stop the match, and it sets ContinueAfterGame.
 */
#include "board/gameresult.h"

#include "board/doubleanswer.h"
#include "board/gameflow.h"
#include "board/matchlog.h"
#include "board/recordfiles.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/texts.h"
#include "foundation/translate.h"
#include "net/requests.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>

using foundation::makeChild;

namespace board {

namespace {

std::function<void(TDlgVainqeur&)> resultObserver;

QString ui(const std::string& text) {
    return platform::toUi(text);
}

} // namespace

bool isGameKind(int kind) {
    return kind >= 1 && kind <= 3;
}

// The record must hold the standing before this game; a second call counts the game twice. A
// winner that does not equal names[1], ignoring case, counts as side 2, so the two names must
// differ in more than case.
void takeGameIntoMatch(MatchInfo& record, const std::string& winner, int kind, int cube) {
    const int w = core::equalsIgnoringAsciiCase(winner, record.names[1]) ? 1 : 2;
    const auto at = static_cast<std::size_t>(w);
    // Taken before the score changes: it asks whether the game just finished began with a side one
    // point short of the length.
    const bool wasAtMatchPoint =
        record.length - 1 == record.scores[1] || record.length - 1 == record.scores[2];
    ++record.games[at];
    // Kind 2 with the cube at 4 adds 8 points, and the sum may pass the match length. A kind
    // outside 1..3 sets the score to the full length instead of adding, with abs because the
    // length can be negative.
    if (isGameKind(kind))
        record.scores[at] = static_cast<std::int16_t>(record.scores[at] + kind * cube);
    else
        record.scores[at] = std::abs(record.length);
    if (kind == 2) ++record.gammons[at];
    if (kind == 3) ++record.backgammons[at];
    // In a 5-point match with the rule on, a score going from 3 to 4 gives state 1. The next game
    // begins with that 4, so it gives state 2 whoever wins. Testing the old standing first keeps
    // state 1 to a single game.
    if (wasAtMatchPoint)
        record.crawfordState = 2;
    else if (record.crawfordRule &&
             (record.scores[1] == record.length - 1 || record.scores[2] == record.length - 1))
        record.crawfordState = 1;
}

void DrawMatchSummary(QPainter& canvas, int width, const MatchInfo& record, bool swap) {
    canvas.setFont(QApplication::font());
    canvas.setBrush(Qt::NoBrush);
    // A copy, so that the substitute name put in below for display does not reach the caller's
    // record.
    MatchInfo shown = record;
    for (std::string& name : shown.names)
        if (name == ComputerOpponentName && shown.length < 0) name = core::cutTo(AbsentOpponent, 20);
    const int half = width / 2;
    // QRect's two-corner form includes both corners, hence the -1: at width 250 the left text gets
    // x 0..119 and the right one 130..249. TextDontClip lets the 12-point rows exceed the 15
    // pixels of height without being cut.
    const auto row = [&](const std::string& left, const std::string& centre, const std::string& right,
                         int y) {
        const int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip;
        canvas.setPen(Qt::black);
        canvas.drawText(QRect(QPoint(0, y), QPoint(half - 5 - 1, y + 15 - 1)), flags | Qt::AlignLeft,
                        ui(left).left(255));
        canvas.drawText(QRect(QPoint(half + 5, y), QPoint(width - 1, y + 15 - 1)), flags | Qt::AlignRight,
                        ui(right).left(255));
        canvas.setPen(QColor(255, 0, 0));
        canvas.drawText(QRect(QPoint(0, y), QPoint(width - 1, y + 15 - 1)), flags | Qt::AlignHCenter,
                        ui(centre).left(255));
    };
    const int s = swap ? 2 : 1;
    const auto name = [&](int side) { return shown.names[static_cast<std::size_t>(side)]; };
    const auto score = [&](int side) { return std::to_string(shown.scores[static_cast<std::size_t>(side)]); };
    row(name(s), "", name(3 - s), 0);
    QFont font = canvas.font();
    font.setPointSize(12);
    canvas.setFont(font);
    // The unlimited value is tested first, so it is not printed as a number; other lengths are
    // shown without their sign.
    const std::string length = shown.length == UnlimitedMatch
                                   ? Text(296)
                                   : Text(224) + std::to_string(std::abs(shown.length)) + Text(225);
    row(score(s), length, score(3 - s), 20);
    const int winner = MatchWinner(shown);
    // The note at 45 and the winner's line at 40 would overlap; requiring no winner here means
    // only one of them is drawn.
    if (shown.crawfordState == 1 && winner == 0) {
        font.setPointSize(8);
        canvas.setFont(font);
        row(Text(226) + ".", "", "", 45);
    }
    font.setPointSize(12);
    canvas.setFont(font);
    if (winner != 0) row(name(winner) + Text(228), "", "", 40);
}

void TSummaryBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    DrawMatchSummary(canvas, width(), record, swap);
}

} // namespace board

TDlgVainqeur::TDlgVainqeur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgVainqeur"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowTitle(QStringLiteral("Résultat de la partie"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    GroupBox1 = makeChild<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Partie"));
    GroupBox1->setGeometry(7, 0, 146, 113);
    const auto label = [&](const char* name, int left, int top, int width, Qt::Alignment align) {
        auto* l = makeChild<QLabel>(GroupBox1, name);
        l->setGeometry(left, top, width, 17);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    Label7 = label("Label7", 8, 16, 132, Qt::AlignLeft);
    Label1 = label("Label1", 8, 38, 96, Qt::AlignLeft);
    Label1->setText(QStringLiteral("Valeur du Vido"));
    Label3 = label("Label3", 100, 38, 38, Qt::AlignRight);
    Label2 = label("Label2", 8, 58, 96, Qt::AlignLeft);
    Label5 = label("Label5", 100, 58, 38, Qt::AlignRight);
    Label4 = label("Label4", 8, 86, 96, Qt::AlignLeft);
    Label4->setText(QStringLiteral("Points gagnés"));
    Label6 = label("Label6", 100, 86, 38, Qt::AlignRight);
    for (QLabel* red : {Label7, Label6})
        red->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    GroupBox2 = makeChild<QGroupBox>(this, "GroupBox2");
    GroupBox2->setGeometry(162, 0, 263, 113);
    PaintBox1 = makeChild<board::TSummaryBox>(GroupBox2, "PaintBox1");
    PaintBox1->setGeometry(7, 13, 250, 348);
    // Created after PaintBox1, whose area extends under both buttons: Qt stacks later siblings on
    // top, so the buttons stay visible and clickable.
    Button4 = makeChild<QPushButton>(GroupBox2, "Button4");
    Button4->setText(QStringLiteral("Arrêt du match"));
    Button4->setGeometry(7, 80, 120, 25);
    Button5 = makeChild<QPushButton>(GroupBox2, "Button5");
    Button5->setText(QStringLiteral("Nouveau match"));
    Button5->setGeometry(136, 80, 120, 25);

    CheckBox1 = makeChild<QCheckBox>(this, "CheckBox1");
    CheckBox1->setText(QStringLiteral("&Sauve le résultat"));
    CheckBox1->setGeometry(7, 122, 146, 17);
    CheckBox1->setChecked(true);
    const auto button = [&](const char* name, const QString& caption, int top) {
        auto* b = makeChild<QPushButton>(this, name);
        b->setText(caption);
        b->setGeometry(7, top, 146, 25);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("&Nouvelle partie"), 141);
    Button1->setDefault(true);
    Button2 = button("Button2", QStringLiteral("&Retour à la partie"), 167);
    Button6 = button("Button6", QStringLiteral("&Quitte Quorvalindo"), 196);
    Button3 = button("Button3", QStringLiteral("&Quitte Quorvalindo"), 347);
    Image1 = makeChild<QLabel>(this, "Image1");
    Image1->setGeometry(7, 225, 146, 100);
    Image1->hide();
    Timer1 = makeChild<QTimer>(this, "Timer1");
    Timer1->setInterval(1000);

    struct Answer {
        QPushButton* button;
        int result;
    };
    for (const Answer& a :
         {Answer{Button1, ResultNextGame}, Answer{Button2, ResultBackToGame}, Answer{Button3, ResultQuit},
          Answer{Button4, ResultStopMatch}, Answer{Button6, ResultQuit}})
        connect(a.button, &QPushButton::clicked, this, [this, result = a.result] { done(result); });
    // The answer is read at click time, because ShowGameResult changes this property after the
    // connection is made.
    connect(Button5, &QPushButton::clicked, this, [this] { done(Button5->property("result").toInt()); });
    Button5->setProperty("result", ResultNewMatch);
    connect(Timer1, &QTimer::timeout, this, &TDlgVainqeur::Timer1Timer);
    setFixedSize(433, 379);
    FormCreate();
}

void TDlgVainqeur::FormCreate() {
    foundation::translateForm(*Translate1, "gagne.US");
    ExpandHints(this);
}

void TDlgVainqeur::reject() {
    if (Button2->isEnabled()) done(ResultBackToGame);
}

void TDlgVainqeur::Timer1Timer() {
    // Button1 is disabled once the match is decided, so the automatic answer is then to stop the
    // match.
    done(Button1->isEnabled() ? ResultNextGame : ResultStopMatch);
}

// The observer runs before exec, which clears the dialog's result as it starts. An answer must
// therefore be queued, for instance with a zero-delay timer, to take effect. An empty function
// removes the observer.
void SetGameResultObserver(std::function<void(TDlgVainqeur&)> observer) {
    board::resultObserver = std::move(observer);
}

int ShowGameResult() {
    AutoFinish = false;
    TDlgVainqeur dialog;
    const int kind = LastWinKind;
    const int cube = CubeValue;
    const std::string& winner = PlayerNames[SideToPlay == 2 ? 2 : 1];

    dialog.Label7->setText(board::ui(Text(21) + " " + winner));
    if (board::isGameKind(kind)) {
        dialog.Label2->setText(board::ui(ResultKindNames[static_cast<std::size_t>(kind)]));
        dialog.Label3->setText(QString::number(cube));
        dialog.Label5->setText(QStringLiteral("x") + QString::number(kind));
        dialog.Label6->setText(QString::number(kind * cube));
    } else {
        dialog.Label2->setText(board::ui(Text(28)));
        dialog.Label3->setText(QString::number(cube));
        // A resigned match has no multiplier or points to show, since the score is set to the
        // length rather than increased.
        dialog.Label5->clear();
        dialog.Label6->clear();
    }

    const bool online = !OpponentName.empty();
    // 3 - RemoteSide is the local side, 2 for 1 and 1 for 2; the test for 0 keeps the value 3 from
    // being passed as a side.
    const bool localIsComputer = RemoteSide != 0 && IsComputerSide(static_cast<std::uint8_t>(3 - RemoteSide));
    const bool anyComputer = (IsComputer[1] || IsComputer[2]) && OpponentName != ComputerOpponentName;
    dialog.Timer1->stop();
    if (Watching || (RemoteSide != 0 && (localIsComputer || anyComputer))) dialog.Timer1->start();

    board::MatchInfo& record = dialog.record();
    // The order matters: clear the record, fill in the standing, add this game, and only then ask
    // for the match winner.
    record = board::MatchInfo{};
    FillMatchRecord(record);
    board::takeGameIntoMatch(record, winner, kind, cube);
    // With a remote side, the local side is drawn on the left: side 1 when RemoteSide is 2, side 2
    // when it is 1. Without one, side 2 is on the left.
    dialog.PaintBox1->swap = RemoteSide != 2;
    const int matchWinner = MatchWinner(record);

    dialog.Button4->setVisible(true);
    dialog.Button5->setVisible(true);
    dialog.Button1->setEnabled(matchWinner == 0);
    if (online) {
        dialog.Button4->setEnabled(true);
        dialog.Button5->setEnabled(false);
        dialog.Button6->setEnabled(false);
    } else {
        dialog.Button4->setEnabled(matchWinner == 0);
        dialog.Button5->setEnabled(matchWinner != 0);
        dialog.Button6->setEnabled(true);
    }
    dialog.Button6->setVisible(true);
    dialog.Button2->setEnabled(!online);
    dialog.Button3->setEnabled(!online);
    dialog.Image1->hide();
    dialog.GroupBox2->setTitle(board::ui(Text(253)));
    // This test has the last word on Button2, which ends up enabled exactly when RemoteSide is 0.
    // Since reject() reads that state, Esc does nothing against a remote side.
    if (RemoteSide != 0) {
        dialog.CheckBox1->setChecked(true);
        dialog.Button2->setEnabled(false);
    } else {
        dialog.Button2->setEnabled(true);
    }
    dialog.CheckBox1->setEnabled(true);

    // Only the two boxes are in view; the buttons below keep their default and cancel roles.
    dialog.setFixedSize(433, 117);
    // Must follow the settings above, which it replaces: Button5 now offers the next game, while
    // the match is undecided and its length is positive.
    dialog.Button5->setEnabled(matchWinner == 0 && record.length > 0);
    dialog.Button5->setText(board::ui(Text(254)));
    dialog.Button5->setProperty("result", TDlgVainqeur::ResultNextGame);
    dialog.Button4->setEnabled(true);

    if (matchWinner != 0) AppendMatchLog(record);
    if (online && !Watching) {
        // The first score sent belongs to the side bearing OpponentName, unless RoleZero swaps the
        // two. With the opponent as side 2 and a standing of 5 to 3, the call sends 3 and 5, or 5
        // and 3 when RoleZero is set.
        int first = core::equalsIgnoringAsciiCase(PlayerNames[2], OpponentName) ? 2 : 1;
        if (RoleZero) first = 3 - first;
        const auto score = [&](int side) { return record.scores[static_cast<std::size_t>(side)]; };
        SendGameResult(score(first), score(3 - first), record.crawfordState == 1, record.length);
    }
    PlaceDialog(&dialog);
    if (dialog.CheckBox1->isChecked()) {
        ShowMatchInfo(record);
        CrawfordGame = record.crawfordState == 1;
    }
    if (matchWinner != 0) EndMatch();

    dialog.Button1->setFocus();
    if (board::resultObserver) board::resultObserver(dialog);
    const int result = dialog.exec();
    if (result == TDlgVainqeur::ResultStopMatch) {
        EndMatch();
        CrawfordGame = false;
    }
    // Online, only choosing the next game continues; offline, everything except going back does.
    // Stopping the match thus gives false online but true offline.
    ContinueAfterGame =
        online ? result == TDlgVainqeur::ResultNextGame : result != TDlgVainqeur::ResultBackToGame;
    return result;
}
