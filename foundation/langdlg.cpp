/*
 * Asks for the language with a two-item list and one button. The list's index plus 1 is the
 * language number, which goes both to NextLanguage and to the modal result. Esc and the close box
 * take the same path as the button, so leaving the dialog with an item selected also counts as a
 * choice.
 */
#include "foundation/langdlg.h"

#include "foundation/core/globals.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using foundation::makeChild;

namespace {
constexpr int CloseBoxResult = 2;
}

TLangDlg::TLangDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LangDlg"));
    setWindowTitle(QStringLiteral("Langage / Language"));
    // The children are placed by fixed coordinates without a layout, so the dialog must not be
    // resized.
    setFixedSize(260, 112);

    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Choissez la langue :"));
    Label1->setGeometry(16, 12, 120, 17);
    Label2 = makeChild<QLabel>(this, "Label2");
    Label2->setText(QStringLiteral("Language choice :"));
    Label2->setGeometry(16, 30, 120, 17);

    ComboBox1 = makeChild<QComboBox>(this, "ComboBox1");
    ComboBox1->addItem(QStringLiteral("Francais"));
    ComboBox1->addItem(QStringLiteral("English"));
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setGeometry(140, 20, 104, 24);

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("O&k"));
    Button1->setDefault(true);
    Button1->setGeometry(92, 70, 75, 25);

    // Connected after the list is filled and French preselected, so the set-up does not call the
    // slot.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TLangDlg::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TLangDlg::Button1Click);
    foundation::translateForm(*makeChild<TTranslate>(this, "Translate1"), "Lang.US");
    ApplyScreenFont(this);
}

void TLangDlg::ComboBox1Change() {
    // The index is -1 when nothing is selected, and there is then no language to confirm.
    Button1->setEnabled(ComboBox1->currentIndex() >= 0);
}

void TLangDlg::Button1Click() {
    const int index = ComboBox1->currentIndex();
    if (index < 0) return;
    // The order of the items matters: index 0 gives 1 for French, index 1 gives 2 for English.
    NextLanguage = static_cast<std::uint8_t>(index + 1);
    done(index + 1);
}

void TLangDlg::reject() {
    // Esc and the close box answer as the one button does: the language shown in the list. Without
    // one chosen, the close box keeps its usual answer.
    if (ComboBox1->currentIndex() >= 0)
        Button1Click();
    else
        done(CloseBoxResult);
}
