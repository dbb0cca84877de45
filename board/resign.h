#pragma once

// Resigning a game: the dialog that asks which (a single game, a gammon, a backgammon or the match),
// the offer to the remote opponent and its answer, and the rule by which the computer accepts.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class TTranslate;

// Resignation kinds; the resigned points of a game are the kind times the cube.
inline constexpr int ResignSingle = 1;
inline constexpr int ResignGammon = 2;
inline constexpr int ResignBackgammon = 3;
inline constexpr int ResignMatch = 1000;
// `ResignState` while the own offer waits for the opponent's answer.
inline constexpr int ResignPending = -10;

class TResignDlg : public QDialog {
    Q_OBJECT
public:
    explicit TResignDlg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button4 = nullptr;
    TTranslate* Translate1 = nullptr;

    // The kind of the checked choice, stored by the confirm button.
    int Kind = 0;

    // The choices the side to play may make now, and the caption.
    void prepareChoices();
    void FormCreate();
};

// The resign command of the side to play.
void ResignGame();
// The resignation of kind N gives the winner at least what he would get now (or decides the match).
bool ResignCoversGame(int N);

// The opponent's answer to the own offer: 0 refuses, the offered kind accepts; anything else, or an
// answer when no offer waits, is ignored. True when the answer was taken.
bool TakeResignAnswer(int Kind);
// An offer from the remote opponent may be asked about now: a known kind, during a game against him.
bool RemoteResignAllowed(int Kind);

// The side to play has a forced play against a remote opponent, whose client plays it at once
// without waiting for it: an offer to resign would reach him past this turn, and the two clients
// would end the game on different boards and roll different dice for the rest of the match.
bool ForcedPlayOutrunsResign();

// Called with the dialog placed and about to be shown (tests answer it).
void SetResignObserver(std::function<void(TResignDlg&)> observer);
