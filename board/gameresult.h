#pragma once

// The result of a game: the dialog that shows the winner, the cube, the kind of win and the points
// with the match after this game; the game taken into the match (scores, Crawford state); and the
// report to the server and the match log once the match is decided.

#include "board/matchsession.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QTimer;
class TTranslate;

namespace board {

// The match after a game won by the side named Winner (a result kind 1..3 times the cube, or a
// resigned match, kind 1000 and more).
void takeGameIntoMatch(MatchInfo& record, const std::string& winner, int kind, int cube);

// The kind shown for a result: 1..3 as such, anything else counts as a resignation of the match.
bool isGameKind(int kind);

// The match summary: names, scores, the length, the Crawford note and the match winner; the side
// shown on the left is side 2 when Swap is set.
void DrawMatchSummary(QPainter& canvas, int width, const MatchInfo& record, bool swap);

class TSummaryBox : public QWidget {
public:
    explicit TSummaryBox(QWidget* parent) : QWidget(parent) {}
    MatchInfo record;
    bool swap = false;

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace board

class TDlgVainqeur : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultNextGame = 1;
    static constexpr int ResultBackToGame = 2;
    static constexpr int ResultStopMatch = 3;
    static constexpr int ResultNewMatch = 4;
    static constexpr int ResultQuit = 5;

    explicit TDlgVainqeur(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    board::TSummaryBox* PaintBox1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    TTranslate* Translate1 = nullptr;

    // The match after this game, painted in the match box.
    board::MatchInfo& record() { return PaintBox1->record; }

    void FormCreate();
    void Timer1Timer();

protected:
    // Esc answers as the back-to-game button, and only while that button may be used.
    void reject() override;
};

// Shows the result of the game won by `SideToPlay` and takes it into the match; returns the user's
// choice (the modal results above; 4 is never returned, the new-match button answers 1).
int ShowGameResult();

// Called with the dialog placed and about to be shown, before it is shown modally (tests answer it).
void SetGameResultObserver(std::function<void(TDlgVainqeur&)> observer);
