/*
 * Asks the local user to answer a double and returns the choice as the modal result. The
 * constructor builds the rows and translates them once. Before each offer prepareOffer must run,
 * while SideToPlay is still the doubling side and CubeValue the value before the double, because
 * the names, the hints and the beaver row are derived from them.
 */
#include "board/doubledlg.h"

#include "board/conseildlg.h"

#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QLabel>
#include <QPushButton>

#include <string>

using foundation::makeChild;

TDoubleDlg* DoubleDlg = nullptr;

namespace {

constexpr int DialogWidth = 280;
constexpr int ButtonLeft = 16;
constexpr int ButtonWidth = DialogWidth - 2 * ButtonLeft;
constexpr int ButtonHeight = 27;
constexpr int RowStep = ButtonHeight + 5;
constexpr int FirstRowTop = 60;

} // namespace

TDoubleDlg::TDoubleDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DoubleDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setGeometry(ButtonLeft, 10, ButtonWidth, 20);
    Label2 = makeChild<QLabel>(this, "Label2");
    Label2->setGeometry(ButtonLeft, 32, ButtonWidth, 20);
    Label2->setText(QStringLiteral("Votre décision ?"));

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("J'&accepte le double"));
    // The hint must end in a blank, the number and a full stop, since SetDoubleHint replaces what
    // follows the last blank. A translated hint needs the same ending.
    platform::setHint(Button1, QStringLiteral("Vous acceptez, et le videau passe à 2."));
    Button3 = makeChild<QPushButton>(this, "Button3");
    Button3->setText(QStringLiteral("J'aban&donne la partie"));
    platform::setHint(Button3, QStringLiteral("Vous abandonnez la partie, qui vous coûte 1."));
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Je &redouble"));
    platform::setHint(Button2, QStringLiteral("Vous redoublez aussitôt, et le videau passe à 4."));
    Button4 = makeChild<QPushButton>(this, "Button4");
    Button4->setText(QStringLiteral("&Evaluation"));
    platform::setHint(Button4, QStringLiteral("L'évaluation de la position@@pour vous"));

    Button1->setGeometry(ButtonLeft, FirstRowTop, ButtonWidth, ButtonHeight);
    Button3->setGeometry(ButtonLeft, FirstRowTop + RowStep, ButtonWidth, ButtonHeight);
    Button2->setGeometry(ButtonLeft, FirstRowTop + 2 * RowStep, ButtonWidth, ButtonHeight);
    // Gives Button4 its place and the dialog its fixed size, which nothing above has set.
    arrangeRows(true);

    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultTake); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultBeaver); });
    connect(Button3, &QPushButton::clicked, this, [this] { done(ResultDrop); });
    connect(Button4, &QPushButton::clicked, this, &TDoubleDlg::Button4Click);
    FormCreate();
}

TDoubleDlg::~TDoubleDlg() {
    // Compared first, so that destroying another instance leaves the registered dialog in place.
    if (DoubleDlg == this) DoubleDlg = nullptr;
}

QWidget* CreateDoubleDlg() {
    DoubleDlg = new TDoubleDlg;
    return DoubleDlg;
}

void TDoubleDlg::FormCreate() {
    foundation::translateForm(*Translate1, "Dbl.US");
    ExpandHints(this);
}

void TDoubleDlg::prepareOffer() {
    const std::uint8_t offered = static_cast<std::uint8_t>(3 - SideToPlay);
    setWindowTitle(platform::toUi(PlayerNames[offered]));
    Label1->setText(platform::toUi(PlayerNames[SideToPlay] + Text(18)));
    SetDoubleHint(Button1, 2);
    SetDoubleHint(Button2, 4);
    SetDoubleHint(Button3, 1);
    // A beaver takes the cube to four times its present value, which must fit under MaxCube: with
    // a limit of 64 it is offered at 16 (64) but not at 32 (128).
    arrangeRows(!NoBeaverRule && CubeValue * 4 <= MaxCube);
}

// Button2 keeps its geometry even when hidden, so it serves as the reference for both layouts. It
// sits at 60 + 2 * 32 = 124: with a beaver Button4 goes to 156 and the height is 188, without one
// Button4 takes 124 and the height is 156.
void TDoubleDlg::arrangeRows(bool beaverAllowed) {
    Button2->setEnabled(beaverAllowed);
    Button2->setVisible(beaverAllowed);
    if (beaverAllowed) {
        Button4->setGeometry(ButtonLeft, Button2->y() + RowStep, ButtonWidth, ButtonHeight);
        setFixedSize(DialogWidth, Button2->y() + RowStep * 2);
    } else {
        Button4->setGeometry(Button2->geometry());
        setFixedSize(DialogWidth, Button2->y() + RowStep);
    }
    Button4->setEnabled(true);
}

void TDoubleDlg::Button4Click() {
    // The evaluation is for the side that was offered the cube.
    const ScopedValue offered(SideToPlay, static_cast<std::uint8_t>(3 - SideToPlay));
    // This call is modal, so the swapped side holds while the figures are computed and shown, and
    // the doubling side is back before this dialog can be answered.
    board::showEvaluation();
}

void TDoubleDlg::reject() {
    done(ResultDrop);
}

// With the cube at 2 and a factor of 2, a hint ending in "à 2." then ends in "à 4.". The new
// ending contains no blank, so the next offer can replace it again. In a hint without a blank
// lastIndexOf gives -1, and the whole text becomes the number.
void SetDoubleHint(QPushButton* Button, int Factor) {
    QString hint = platform::Hint(Button);
    const qsizetype blank = hint.lastIndexOf(QLatin1Char(' '));
    hint = hint.left(blank + 1) + QString::number(CubeValue * Factor) + QLatin1Char('.');
    platform::setHint(Button, hint);
}
