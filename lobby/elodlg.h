#pragma once

// The rating calculator: how a match would change the ratings. Page "Ce joueur" shows the user's
// chance against one opponent and his rating after a win or a loss; page "Autre calcul" does the same
// for any two players typed in. Created once at start-up and shown on demand; it only computes
// estimates (lobby/elorating.h) and sends nothing.

#include <QDialog>

#include <string>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QTabWidget;
class TTranslate;

class TEloDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEloDlg(QWidget* parent = nullptr);
    ~TEloDlg() override;

    QTabWidget* TabbedNotebook1 = nullptr;
    // ---- Page "Ce joueur": the figures the opener fills in, the match length, the results
    QLabel* Label22 = nullptr; // the user's rating
    QLabel* Label24 = nullptr; // the user's experience
    QLabel* Label35 = nullptr; // the opponent's rating
    QSpinBox* SpinEdit7 = nullptr;
    QLabel* Label34 = nullptr; // the user's winning chance
    QLabel* Label30 = nullptr; // his rating after a win
    QLabel* Label31 = nullptr; // after a loss
    // ---- Page "Autre calcul"
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    QLabel* Label14 = nullptr; // player 1's chance
    QLabel* Label5 = nullptr;  // player 2's chance
    QLabel* Label7 = nullptr;  // player 1 wins: both new ratings and both changes
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label15 = nullptr; // player 2 wins
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QPushButton* Button1 = nullptr; // "Fermer"
    TTranslate* Translate1 = nullptr;

    void FormCreate();
    void FormActivate();
    // Page "Ce joueur" computed again.
    void SpinEdit7Change();
    // Page "Autre calcul" computed again, unless the field that changed (when given) is empty.
    void SpinEdit1Change(const QWidget* changed = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // A click on one of the figures of page "Ce joueur" computes that page again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOwnPage(QWidget* page);
    void buildOtherPage(QWidget* page);
};

// The program's calculator (nullptr before the start-up made it).
extern TEloDlg* EloDlg;

// The start-up's factory.
QWidget* CreateEloDlg();

// Shows the calculator on the page "Ce joueur" for the user's rating and experience against an
// opponent's rating (texts as the lists show them, "," or "." before the decimals).
void ShowEloDlg(const std::string& OwnRating, int OwnExperience, const std::string& OpponentRating);

// The lobby's and the invitation dialog's entry: the calculator for an opponent (experience, rating)
// and a match length (9999, unlimited, shown as 1), the user's own figures taken from the lobby's
// players, shown modally.
void FillEloDialog(int Experience, int MatchLength, double Rating);
