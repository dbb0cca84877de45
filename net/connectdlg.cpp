/*
 * Shows the protocol trace and the errors of the online client in two bounded, read-only memos.
 * CreateConnectDlg makes the window and then installs trace writers that pass each line to
 * TraceLine or TraceError through the ConnectDlg global; these append or drop the line, depending
 * on the check boxes and, for traffic, on the operator level. The destructor undoes the
 * installation, so that writers and window go together.
 */
#include "net/connectdlg.h"

#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "net/trace.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "platform/screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWindow>

using foundation::makeChild;

TConnectDlg* ConnectDlg = nullptr;

namespace {

constexpr int PanelBorder = 5;

QPlainTextEdit* makeMemo(QFrame* panel, const char* name) {
    auto* memo = makeChild<QPlainTextEdit>(panel, name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(PanelBorder, PanelBorder, PanelBorder, PanelBorder);
    layout->addWidget(memo);
    return memo;
}

int lineCount(const QPlainTextEdit* memo) {
    // An empty document still has one block, so blockCount alone would report 1 for a cleared
    // memo.
    return memo->document()->isEmpty() ? 0 : memo->document()->blockCount();
}

// Appends one line; a memo past its limit is emptied first, rather than scrolled, so that a long
// connection costs every message the same.
void appendBounded(QPlainTextEdit* memo, int limit, const std::string& text) {
    // Tested before the append, so a limit of 500 lets the memo reach 501 lines; the next call
    // empties it and leaves one.
    if (lineCount(memo) > limit) memo->clear();
    memo->appendPlainText(platform::toUi(text));
}

} // namespace

TConnectDlg::TConnectDlg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ConnectDlg"));
    setWindowTitle(QStringLiteral("Dialogue"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    GroupBox3 = makeChild<QGroupBox>(this, "GroupBox3");
    GroupBox3->setTitle(QStringLiteral("Communication"));
    Panel2 = makeChild<QFrame>(GroupBox3, "Panel2");
    Memo1 = makeMemo(Panel2, "Memo1");
    (new QVBoxLayout(GroupBox3))->addWidget(Panel2);

    GroupBox1 = makeChild<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Erreurs"));
    Panel1 = makeChild<QFrame>(GroupBox1, "Panel1");
    Memo2 = makeMemo(Panel1, "Memo2");
    CheckBox1 = makeChild<QCheckBox>(GroupBox1, "CheckBox1");
    CheckBox1->setText(QStringLiteral("&Mvt"));
    CheckBox2 = makeChild<QCheckBox>(GroupBox1, "CheckBox2");
    CheckBox2->setText(QStringLiteral("M&essages"));
    CheckBox3 = makeChild<QCheckBox>(GroupBox1, "CheckBox3");
    CheckBox3->setText(QStringLiteral("E&rreurs"));
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        boxes->addWidget(box);
    boxes->addStretch();
    auto* errors = new QVBoxLayout(GroupBox1);
    errors->addWidget(Panel1);
    errors->addLayout(boxes);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox3, 3);
    layout->addWidget(GroupBox1, 2);
    resize(420, 460);

    foundation::translateForm(*Translate1, "Connect.US");
    ExpandHints(this);
}

TConnectDlg::~TConnectDlg() {
    // The writers reach the window through the global, so they must go when it does, or a later
    // trace would call through a null pointer. Another instance leaves both alone.
    if (ConnectDlg == this) {
        ConnectDlg = nullptr;
        ResetTraceWriters();
    }
}

QWidget* CreateConnectDlg() {
    // Set before the writers are installed, since they use the global unchecked. The window is
    // made without a parent, so no Qt parent deletes it.
    ConnectDlg = new TConnectDlg;
    InstallTraceWriters([](const std::string& text) { ConnectDlg->TraceLine(text); },
                        [](const std::string& text) { ConnectDlg->TraceError(text); });
    if (DeveloperSwitchGiven()) ConnectDlg->show();
    return ConnectDlg;
}

bool DeveloperSwitchGiven() {
    return platform::ParamStr(1) == "QMW";
}

void TConnectDlg::TraceLine(const std::string& Text) {
    if (SysopLevel == 0) return;
    // A space followed by @ or # marks a command or server message, so a line containing "
    // @Leave:" is governed by CheckBox2; the rest falls to CheckBox1.
    const bool message = Text.find(" @") != std::string::npos || Text.find(" #") != std::string::npos;
    if (!(message ? CheckBox2 : CheckBox1)->isChecked()) return;
    appendBounded(Memo1, MaxTraceLines, Text);
}

void TConnectDlg::TraceError(const std::string& Text) {
    // Unlike the traffic, errors are shown at any SysopLevel.
    if (CheckBox3->isChecked()) appendBounded(Memo2, MaxErrorLines, Text);
}

void TConnectDlg::showEvent(QShowEvent* e) {
    if (!m_placed) PlaceDialog(this);
    m_placed = true;
    QWidget::showEvent(e);
}

// A modal dialog blocks every other window; this one is made a transient child of the dialog, which
// Qt never blocks, so that its memos scroll and its check boxes work under any modal box.
bool TConnectDlg::event(QEvent* e) {
    if (e->type() == QEvent::WindowBlocked) {
        QWidget* modal = QApplication::activeModalWidget();
        // A native window handle exists only once the window has been created, so both are
        // checked; without them the block simply stays.
        if (modal && modal != this && windowHandle() && modal->windowHandle())
            windowHandle()->setTransientParent(modal->windowHandle());
    }
    return QWidget::event(e);
}
