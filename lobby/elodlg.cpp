/*
 * Calculates what a match would do to two players' ratings, on one page for the user against an
 * opponent and on another for two freely entered players. The widgets themselves hold the inputs:
 * each calculation reads their texts and values, passes copies of the ratings to EloAfterMatch and
 * writes the results into labels. Changes to the spin boxes and edits recalculate through signals,
 * but the first page keeps its ratings and experience in labels, which send none, so FormActivate
 * recalculates both pages when the dialog is shown. ShowEloDlg and FillEloDialog fill the global
 * dialog from outside and do nothing while there is none.
 */
#include "lobby/elodlg.h"

#include "board/matchlog.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "platform/components.h"
#include "lobby/elorating.h"
#include "lobby/lobbymodel.h"
#include "lobby/servdlg.h"
#include "lobby/tclient.h"
#include "platform/modal.h"
#include "platform/cp1252.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

using foundation::makeChild;

TEloDlg* EloDlg = nullptr;

namespace {

constexpr int MaxMatchLength = 1000;
constexpr int MaxExperience = 99999;

QLabel* caption(QWidget* parent, const char* name, const char* text) {
    auto* label = makeChild<QLabel>(parent, name);
    label->setText(QString::fromUtf8(text));
    return label;
}

QLabel* resultLabel(QWidget* parent, const char* name) {
    auto* label = makeChild<QLabel>(parent, name);
    label->setMinimumWidth(110);
    return label;
}

QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int value) {
    auto* box = makeChild<QSpinBox>(parent, name);
    // The range has to come first, because setValue clamps to the range in force and a new spin
    // box only goes from 0 to 99.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

std::string text(const QLabel* label) {
    return platform::fromUi(label->text());
}

std::string text(const QLineEdit* edit) {
    return platform::fromUi(edit->text());
}

void setFigure(QLabel* label, const std::string& value) {
    label->setText(platform::toUi(value));
}

} // namespace

TEloDlg::TEloDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EloDlg"));
    setWindowTitle(QStringLiteral("Calcul des Elos"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    TabbedNotebook1 = makeChild<QTabWidget>(this, "TabbedNotebook1");
    auto* own = new QWidget;
    auto* other = new QWidget;
    // The pages are created without a parent; the tab widget takes ownership of them here.
    TabbedNotebook1->addTab(own, QStringLiteral("Ce joueur"));
    TabbedNotebook1->addTab(other, QStringLiteral("Autre calcul"));
    buildOwnPage(own);
    buildOtherPage(other);

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("Fermer"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabbedNotebook1);
    layout->addLayout(buttons);
    // Comes last so that the widgets of both pages exist when the form is translated and its hints
    // are expanded.
    FormCreate();
}

TEloDlg::~TEloDlg() {
    // The global is cleared only if it still points to this dialog, so destroying an older one
    // leaves a newer one reachable.
    if (EloDlg == this) EloDlg = nullptr;
}

void TEloDlg::buildOwnPage(QWidget* page) {
    // The grid has no parent until the page's layout takes it in below. The widgets are created
    // with the page as parent, so they belong to it from the start.
    auto* grid = new QGridLayout;
    grid->addWidget(caption(page, "Label21", "Mon Elo :"), 0, 0);
    grid->addWidget(Label22 = resultLabel(page, "Label22"), 0, 1);
    grid->addWidget(caption(page, "Label23", "Mon expérience :"), 1, 0);
    grid->addWidget(Label24 = resultLabel(page, "Label24"), 1, 1);
    grid->addWidget(caption(page, "Label36", "Elo de l'adversaire :"), 2, 0);
    grid->addWidget(Label35 = resultLabel(page, "Label35"), 2, 1);
    auto* lengthLabel = caption(page, "Label37", "&Nombre de points du match :");
    SpinEdit7 = spin(page, "SpinEdit7", 1, MaxMatchLength, 1);
    // The "&" in the caption works as a shortcut only through a buddy, which gets the focus in the
    // label's place.
    lengthLabel->setBuddy(SpinEdit7);
    grid->addWidget(lengthLabel, 3, 0);
    grid->addWidget(SpinEdit7, 3, 1);
    // These starting texts are later parsed back as numbers, so they must stay readable for
    // TextToReal and parseInt.
    setFigure(Label22, "1500,00");
    setFigure(Label24, "0");
    setFigure(Label35, "1500,00");

    auto* results = makeChild<QGroupBox>(page, "GroupBox5");
    results->setTitle(QStringLiteral("Nouvels Elos"));
    auto* resultGrid = new QGridLayout(results);
    resultGrid->addWidget(caption(results, "Label33", "Chance de gain :"), 0, 0);
    resultGrid->addWidget(Label34 = resultLabel(results, "Label34"), 0, 1);
    resultGrid->addWidget(caption(results, "Label28", "Si je gagne :"), 1, 0);
    resultGrid->addWidget(Label30 = resultLabel(results, "Label30"), 1, 1);
    resultGrid->addWidget(caption(results, "Label29", "Si je perd :"), 2, 0);
    resultGrid->addWidget(Label31 = resultLabel(results, "Label31"), 2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(results);
    layout->addStretch();

    // Connected after the labels and starting values are set, so that no calculation runs on label
    // pointers not yet assigned.
    connect(SpinEdit7, &QSpinBox::valueChanged, this, &TEloDlg::SpinEdit7Change);
    // A label has no click signal, so the dialog filters the events of the three input labels to
    // recalculate when the mouse is released on them.
    for (QLabel* figure : {Label22, Label24, Label35})
        figure->installEventFilter(this);
}

void TEloDlg::buildOtherPage(QWidget* page) {
    auto* grid = new QGridLayout;
    grid->addWidget(caption(page, "Label1", "Elo"), 0, 1);
    grid->addWidget(caption(page, "Label2", "Expérience"), 0, 2);
    grid->addWidget(caption(page, "Label4", "Chance"), 0, 3);
    auto* player1 = caption(page, "Label3", "Joueur &1 :");
    auto* player2 = caption(page, "Label6", "Joueur &2 :");
    grid->addWidget(player1, 1, 0);
    grid->addWidget(player2, 2, 0);
    Edit1 = makeChild<QLineEdit>(page, "Edit1");
    Edit2 = makeChild<QLineEdit>(page, "Edit2");
    Edit1->setText(QStringLiteral("1500,00"));
    Edit2->setText(QStringLiteral("1500,00"));
    player1->setBuddy(Edit1);
    player2->setBuddy(Edit2);
    SpinEdit3 = spin(page, "SpinEdit3", 0, MaxExperience, 0);
    SpinEdit4 = spin(page, "SpinEdit4", 0, MaxExperience, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(SpinEdit3, 1, 2);
    grid->addWidget(SpinEdit4, 2, 2);
    grid->addWidget(Label14 = resultLabel(page, "Label14"), 1, 3);
    grid->addWidget(Label5 = resultLabel(page, "Label5"), 2, 3);
    auto* lengthLabel = caption(page, "Label11", "&Nombre de points du match :");
    SpinEdit5 = spin(page, "SpinEdit5", 1, MaxMatchLength, 1);
    lengthLabel->setBuddy(SpinEdit5);
    grid->addWidget(lengthLabel, 3, 0, 1, 2);
    grid->addWidget(SpinEdit5, 3, 2);

    // Under each outcome: the new ratings of both players and their changes.
    auto outcome = [page](const char* name, const char* title, QLabel*& new1, const char* new1Name,
                          QLabel*& new2, const char* new2Name, QLabel*& change1, const char* change1Name,
                          QLabel*& change2, const char* change2Name) {
        // The label parameters are references to the dialog's own pointers, so each call also
        // assigns four members. Both calls must be done before the signals are connected, since
        // SpinEdit1Change writes to these labels.
        auto* box = makeChild<QGroupBox>(page, name);
        box->setTitle(QString::fromUtf8(title));
        auto* cells = new QGridLayout(box);
        cells->addWidget(new1 = resultLabel(box, new1Name), 0, 0);
        cells->addWidget(change1 = resultLabel(box, change1Name), 0, 1);
        cells->addWidget(new2 = resultLabel(box, new2Name), 1, 0);
        cells->addWidget(change2 = resultLabel(box, change2Name), 1, 1);
        return box;
    };
    auto* outcomes = new QHBoxLayout;
    outcomes->addWidget(outcome("GroupBox1", "Gain du joueur 1", Label7, "Label7", Label8, "Label8", Label9,
                                "Label9", Label10, "Label10"));
    outcomes->addWidget(outcome("GroupBox2", "Gain du joueur 2", Label15, "Label15", Label16, "Label16",
                                Label17, "Label17", Label18, "Label18"));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(outcomes);
    layout->addStretch();

    // Each lambda passes on the widget that changed, which lets SpinEdit1Change tell a cleared
    // edit from other changes.
    for (QSpinBox* box : {SpinEdit3, SpinEdit4, SpinEdit5})
        connect(box, &QSpinBox::valueChanged, this, [this, box] { SpinEdit1Change(box); });
    for (QLineEdit* edit : {Edit1, Edit2})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { SpinEdit1Change(edit); });
}

void TEloDlg::FormCreate() {
    foundation::translateForm(*Translate1, "elo.US");
    ExpandHints(this);
}

void TEloDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

bool TEloDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) SpinEdit7Change();
    // The event is only observed: the base class decides on it, so the label still receives it.
    return QDialog::eventFilter(watched, event);
}

// Needed after the labels of the first page were filled from outside, since setting a label's text
// triggers nothing.
void TEloDlg::FormActivate() {
    SpinEdit7Change();
    SpinEdit1Change();
}

// A text that is not a number ends the page's calculation: its labels keep what they showed.
void TEloDlg::SpinEdit7Change() {
    try {
        // The three label texts are parsed before the first result is written, so a text that
        // cannot be read leaves the old results together as a set.
        const double own = TextToReal(text(Label22));
        const double opponent = TextToReal(text(Label35));
        int experience = 0;
        if (!core::parseInt(text(Label24), experience)) return;
        const int length = SpinEdit7->value();
        setFigure(Label34, lobby::chanceText(lobby::WinningChance(own, opponent, length)));

        // EloAfterMatch takes the winner first and changes both ratings in place, so it works on
        // copies and the originals remain for the difference. If 1500 became 1512, the label would
        // show the new rating and a change of +12. The opponent's experience is not known on this
        // page and goes in as 0.
        double won = own, beaten = opponent;
        EloAfterMatch(won, beaten, experience, 0, length);
        setFigure(Label30, FormatRating(won) + "     (+" + FormatRating(won - own) + ")");

        // Now the opponent wins, so ratings and experience both change places. No sign is written
        // before the loser's change, as a negative difference brings its own.
        double winner = opponent, lost = own;
        EloAfterMatch(winner, lost, 0, experience, length);
        setFigure(Label31, FormatRating(lost) + "     (" + FormatRating(lost - own) + ")");
    } catch (const std::exception&) {}
}

void TEloDlg::SpinEdit1Change(const QWidget* changed) {
    // A field just emptied is about to be retyped, so the old results stay until it has content
    // again. Spin boxes fail the cast and go straight on to the calculation.
    if (const auto* edit = qobject_cast<const QLineEdit*>(changed); edit && edit->text().isEmpty()) return;
    try {
        const double elo1 = TextToReal(text(Edit1));
        const double elo2 = TextToReal(text(Edit2));
        const int exp1 = SpinEdit3->value(), exp2 = SpinEdit4->value(), length = SpinEdit5->value();
        const double chance1 = lobby::WinningChance(elo1, elo2, length);
        setFigure(Label14, lobby::chanceText(chance1));
        // There is no draw, so the two chances add up to 1: 0.6 for player 1 leaves 0.4 for player
        // 2.
        setFigure(Label5, lobby::chanceText(1.0 - chance1));

        double first = elo1, second = elo2;
        EloAfterMatch(first, second, exp1, exp2, length);
        setFigure(Label7, FormatRating(first));
        setFigure(Label8, FormatRating(second));
        setFigure(Label9, "+" + FormatRating(first - elo1));
        setFigure(Label10, FormatRating(second - elo2));

        // The first outcome changed both copies, so they start again from the entered ratings.
        // Player 2 is now passed as the winner with his experience first, but the labels keep the
        // order player 1, player 2.
        first = elo1, second = elo2;
        EloAfterMatch(second, first, exp2, exp1, length);
        setFigure(Label15, FormatRating(first));
        setFigure(Label16, FormatRating(second));
        setFigure(Label17, FormatRating(first - elo1));
        setFigure(Label18, "+" + FormatRating(second - elo2));
    } catch (const std::exception&) {}
}

QWidget* CreateEloDlg() {
    // Created without a parent, so no other widget deletes it. The global is what ShowEloDlg and
    // FillEloDialog work on.
    EloDlg = new TEloDlg;
    return EloDlg;
}

// Shows the first page without blocking the caller. The ratings go into the labels as they are, so
// they must be in a form TextToReal can read, or the results keep their old values.
void ShowEloDlg(const std::string& OwnRating, int OwnExperience, const std::string& OpponentRating) {
    if (!EloDlg) return;
    setFigure(EloDlg->Label22, OwnRating);
    setFigure(EloDlg->Label24, std::to_string(OwnExperience));
    setFigure(EloDlg->Label35, OpponentRating);
    EloDlg->TabbedNotebook1->setCurrentIndex(0);
    // A hidden dialog recalculates through its showEvent. One already on screen gets no such
    // event, so it is told directly.
    if (EloDlg->isVisible())
        EloDlg->FormActivate();
    else {
        PlaceDialog(EloDlg);
        EloDlg->show();
    }
    EloDlg->raise();
}

// Fills both pages and then runs the dialog modally, so the values have to be in place before the
// last line. On the first page the opponent's Experience is not used; it only reaches the second
// page.
void FillEloDialog(int Experience, int MatchLength, double Rating) {
    if (!EloDlg) return;
    const std::string opponent = FormatRating(Rating);
    setFigure(EloDlg->Label35, opponent);
    const lobby::LobbyModel* model = ServDlg ? &ServDlg->model() : nullptr;
    // The player list is searched by the login name in capitals. Without a server window, or when
    // the user is not in the list, own is -1 and the default figures are used.
    const int own = model ? model->AllPlayers.IndexOf(core::asciiUppered(LoginName)) : -1;
    if (own >= 0) {
        const Tclient& user = *model->AllPlayers.Objects(own);
        setFigure(EloDlg->Label22, FormatRating(user.Elo));
        setFigure(EloDlg->Label24, std::to_string(user.Experience));
        EloDlg->Edit1->setText(platform::toUi(FormatRating(user.Elo)));
        EloDlg->SpinEdit3->setValue(user.Experience);
    } else {
        // Only the first page gets defaults; player 1 of the second page keeps what was entered
        // there before.
        setFigure(EloDlg->Label22, "1500");
        setFigure(EloDlg->Label24, "0");
    }
    // The second page is shown when it already holds this opponent as player 1: a calculation between
    // two other players.
    const bool otherPage = platform::fromUi(EloDlg->Edit1->text()) == opponent && Experience == 0;
    // A changed value here recalculates the second page at once, at first with the old values of
    // the fields still to be set. The last change settles the results.
    EloDlg->Edit2->setText(platform::toUi(opponent));
    EloDlg->SpinEdit4->setValue(Experience);
    // A length of 9999 is calculated as a match of 1 point. Passed on unchanged, it would be
    // clamped to the spin boxes' maximum of 1000.
    const int length = MatchLength == 9999 ? 1 : MatchLength;
    EloDlg->SpinEdit7->setValue(length);
    EloDlg->SpinEdit5->setValue(length);
    EloDlg->TabbedNotebook1->setCurrentIndex(otherPage ? 1 : 0);
    PlaceDialog(EloDlg);
    platform::ShowModal(EloDlg);
}
