#include "board/conseildlg.h"

#include "engine/board.h"
#include "engine/computer.h"
#include "engine/evaluate.h"
#include "engine/matchequity.h"
#include "engine/moverules.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/profiles.h"
#include "foundation/translate.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

using foundation::makeChild;

TConseilDlg* ConseilDlg = nullptr;

namespace {

constexpr const char* NotApplicable = "---";

// A chance in percent, right-aligned to six characters, with the given decimals.
std::string percent(double chance, std::uint8_t decimals) {
    return RealStr(chance * 100, 6, decimals) + "%";
}

// The side the figures are for: online the user's side, the remote side's opponent; a watcher sees
// the side to play, and so does a game without a remote side, where the caller has chosen the side.
std::uint8_t adviceSide() {
    if (Watching || (RemoteSide != 1 && RemoteSide != 2)) return SideToPlay == 2 ? 2 : 1;
    return static_cast<std::uint8_t>(3 - RemoteSide);
}

// The cube points of Side with the cube as it is: its own double point, "---" when the cube would
// already win it the match, and the take point of its opponent.
std::array<std::string, 2> cubePointsOf(std::uint8_t side, int length) {
    const ScopedValue mover(SideToPlay, side);
    return {MatchScores[side] + CubeValue >= length ? std::string(NotApplicable)
                                                    : percent(MatchDoublePoint(false), 0),
            percent(MatchTakePoint(false), 0)};
}

} // namespace

namespace board {

PositionAdvice positionAdvice() {
    const std::uint8_t side = adviceSide();
    const ScopedValue mover(SideToPlay, side);
    const ScopedValue shape(LinearShape, true);

    PositionAdvice advice;
    advice.caption = Text(61) + PlayerNames[side];
    std::uint16_t pips1 = 0;
    std::uint16_t pips2 = 0;
    GetPipCounts(Checkers, pips1, pips2);
    advice.pips = {"", std::to_string(pips1), std::to_string(pips2)};
    advice.names = {"", PlayerNames[1], PlayerNames[2]};

    if (MatchMode) {
        const int length = std::abs(MatchLength);
        advice.matchChance =
            percent(MatchEquityForScore(MatchScores[side], MatchScores[3 - side], length), 0);
        advice.cubePoints[1] = cubePointsOf(1, length);
        advice.cubePoints[2] = cubePointsOf(2, length);
        advice.side1Doubles = CubeOwner == 0 || CubeOwner == 1;
        advice.side2Doubles = CubeOwner == 0 || CubeOwner == 2;
    } else {
        advice.matchChance = NotApplicable;
        advice.cubePoints[1] = {NotApplicable, NotApplicable};
        advice.cubePoints[2] = {NotApplicable, NotApplicable};
    }

    ApplyPlayerProfile(DefaultProfile);
    EngineProgress = nullptr;
    double equity = 0;
    {
        // The game's own value, as if the cube were still at 1.
        const ScopedValue cube(CubeValue, std::uint16_t{1});
        equity = PositionEquity(Checkers, side, 0);
    }
    advice.equity = RealStr(equity, 6, 4);
    advice.winChance = percent((equity + 1) * 0.5, 2);
    // The weight of a side's losses beyond 1: its own gammon risk, and the opponent's the user's gammon
    // chances.
    advice.gammonLoss = percent(GammonRate(Checkers, side, CubeValue) - 1, 4);
    advice.gammonWin = percent(GammonRate(Checkers, static_cast<std::uint8_t>(3 - side), CubeValue) - 1, 4);
    return advice;
}

int showEvaluation() {
    if (ConseilDlg) return 0;
    TConseilDlg dialog;
    ConseilDlg = &dialog;
    dialog.showAdvice(positionAdvice());
    // The layout sizes the dialog only when shown, and the screen font changes that size: placing it
    // needs the final size now.
    ApplyScreenFont(&dialog);
    dialog.adjustSize();
    PlaceDialog(&dialog);
    dialog.Button1->setFocus();
    return dialog.exec();
}

} // namespace board

TConseilDlg::TConseilDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConseilDlg"));
    // A plain dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Evaluation de la position"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    for (std::size_t n = 1; n < Label.size(); ++n)
        Label[n] = makeChild<QLabel>(this, ("Label" + std::to_string(n)).c_str());
    const auto caption = [this](std::size_t n, const char* text) {
        Label[n]->setText(QString::fromUtf8(text));
    };
    caption(5, "Probabilité de gagner :");
    caption(6, "Espérance de gain :");
    caption(9, "Gain :");
    caption(10, "Perte :");
    caption(13, "Proba. de gagner :");
    caption(15, "Proba. de gagner la partie nécessaire pour :");
    caption(22, "Doubler");
    caption(23, "Accepter");
    // The figures are right-aligned numbers of a fixed width.
    for (const std::size_t n : {3, 4, 7, 8, 11, 12, 14, 18, 19, 20, 21})
        Label[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const auto group = [this](const char* name, const char* title) {
        auto* box = makeChild<QGroupBox>(this, name);
        box->setTitle(QString::fromUtf8(title));
        return box;
    };
    GroupBox1 = group("GroupBox1", "Courses");
    GroupBox2 = group("GroupBox2", "Evaluation de la partie");
    GroupBox3 = group("GroupBox3", "Probabilité de Gammon");
    GroupBox4 = group("GroupBox4", "Match");

    // Rows of label pairs: a caption or a name on the left, its figure on the right.
    const auto pairs = [this](QGroupBox* box, std::initializer_list<std::pair<int, int>> rows) {
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& [left, right] : rows) {
            grid->addWidget(Label[static_cast<std::size_t>(left)], row, 0);
            grid->addWidget(Label[static_cast<std::size_t>(right)], row, 1);
            ++row;
        }
        grid->setColumnStretch(0, 1);
    };
    pairs(GroupBox1, {{1, 3}, {2, 4}});
    pairs(GroupBox2, {{5, 7}, {6, 8}});
    pairs(GroupBox3, {{9, 11}, {10, 12}});
    // The match chance sits over the last column, right-aligned as the cells below it.
    auto* match = new QGridLayout(GroupBox4);
    match->setColumnStretch(0, 1);
    match->addWidget(Label[13], 0, 0, 1, 2);
    match->addWidget(Label[14], 0, 2);
    match->addWidget(Label[15], 1, 0, 1, 3);
    match->addWidget(Label[22], 2, 1);
    match->addWidget(Label[23], 2, 2);
    match->addWidget(Label[16], 3, 0);
    match->addWidget(Label[18], 3, 1);
    match->addWidget(Label[19], 3, 2);
    match->addWidget(Label[17], 4, 0);
    match->addWidget(Label[20], 4, 1);
    match->addWidget(Label[21], 4, 2);
    Label[22]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label[23]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("O&k"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    for (QGroupBox* box : {GroupBox1, GroupBox2, GroupBox3, GroupBox4})
        column->addWidget(box);
    column->addWidget(Button1, 0, Qt::AlignHCenter);
    FormCreate();
}

TConseilDlg::~TConseilDlg() {
    if (ConseilDlg == this) ConseilDlg = nullptr;
}

void TConseilDlg::FormCreate() {
    foundation::translateForm(*Translate1, "Conseil.US");
    ExpandHints(this);
}

void TConseilDlg::showAdvice(const board::PositionAdvice& advice) {
    const auto show = [this](std::size_t n, const std::string& text) {
        Label[n]->setText(platform::toUi(text));
    };
    setWindowTitle(platform::toUi(advice.caption));
    show(1, advice.names[1]);
    show(16, advice.names[1]);
    show(2, advice.names[2]);
    show(17, advice.names[2]);
    show(3, advice.pips[1]);
    show(4, advice.pips[2]);
    show(7, advice.winChance);
    show(8, advice.equity);
    show(11, advice.gammonWin);
    show(12, advice.gammonLoss);
    show(14, advice.matchChance);
    show(18, advice.cubePoints[1][0]);
    show(21, advice.cubePoints[1][1]);
    show(20, advice.cubePoints[2][0]);
    show(19, advice.cubePoints[2][1]);
    Label[18]->setEnabled(advice.side1Doubles);
    Label[21]->setEnabled(advice.side1Doubles);
    Label[19]->setEnabled(advice.side2Doubles);
    Label[20]->setEnabled(advice.side2Doubles);
}

void TConseilDlg::reject() {
    done(ResultOk);
}
