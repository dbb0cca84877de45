/*
 * Builds one dialog that can appear either as a small launch panel or as a question for the
 * browser's path. The constructor creates the widgets of both and leaves the question arranged,
 * which AskPath shows as it stands. RunLaunch switches to the panel and lets the timer drive it:
 * the first tick stores the result of RunBrowser in m_started, the second closes the dialog.
 */
#include "net/webdlg.h"

#include "foundation/boardwindow.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "net/browser.h"
#include "platform/components.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using foundation::makeChild;

namespace {

constexpr int DialogWidth = 360;
constexpr int DialogHeight = 132;
constexpr int PanelWidth = 240;
constexpr int PanelHeight = 48;

} // namespace

TWebDlg::TWebDlg(bool English, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WebDlg"));
    setWindowTitle(QStringLiteral("Navigateur"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    Panel1 = makeChild<QLabel>(this, "Panel1");
    Panel1->setText(QStringLiteral("Lancement du navigateur"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, PanelWidth, PanelHeight);

    Label1 = makeChild<QLabel>(this, "Label1");
    Label1->setText(
        QStringLiteral("Le navigateur ne peux être trouvé : entrez le chemin d'accès si dessous"));
    Label1->setWordWrap(true);
    Label1->setGeometry(12, 8, DialogWidth - 24, 36);
    Edit1 = makeChild<QLineEdit>(this, "Edit1");
    // The right margin is 12, as on the left: the field spans 12 to 316, the browse button 320 to
    // 348 of the 360 wide dialog.
    Edit1->setGeometry(12, 50, DialogWidth - 56, 24);
    Label1->setBuddy(Edit1);
    SpeedButton1 = makeChild<QToolButton>(this, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setGeometry(DialogWidth - 40, 50, 28, 24);
    SpeedButton1->setFocusPolicy(Qt::StrongFocus);
    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("O&k"));
    Button1->setGeometry(DialogWidth - 184, 92, 80, 27);
    Button1->setDefault(true);
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Annuler"));
    Button2->setGeometry(DialogWidth - 92, 92, 80, 27);

    Timer1 = makeChild<QTimer>(this, "Timer1");
    Timer1->setInterval(StartTickMs);

    connect(SpeedButton1, &QToolButton::clicked, this, &TWebDlg::SpeedButton1Click);
    // The buttons pass their own codes to done() because QDialog's Rejected is 0, while cancel
    // here is 2.
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Timer1, &QTimer::timeout, this, &TWebDlg::Timer1Timer);

    // The French texts must be set before this, or they would overwrite the translated ones.
    if (English) foundation::translateForm(*Translate1, "Web.US");
    ExpandHints(this);
    ArrangeQuestion();
}

void TWebDlg::ArrangeLaunch() {
    // Changing the flags of a visible window hides it, so this belongs before exec() shows the
    // dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    for (QWidget* component :
         {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(SpeedButton1),
          static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2)})
        component->hide();
    Panel1->show();
    setFixedSize(Panel1->size());
}

// Hides the panel but does not show again the controls that ArrangeLaunch hid, so it fits a
// freshly built dialog.
void TWebDlg::ArrangeQuestion() {
    Panel1->hide();
    setFixedSize(DialogWidth, DialogHeight);
    Edit1->setFocus();
}

bool TWebDlg::RunLaunch(const std::string& Url) {
    m_url = Url;
    m_started = false;
    ArrangeLaunch();
    PlaceDialog(this);
    // The interval doubles as the state that Timer1Timer reads, so it must be the start value
    // before the timer runs. The ticks arrive inside the loop of exec().
    Timer1->setInterval(StartTickMs);
    Timer1->start();
    exec();
    return m_started;
}

int TWebDlg::AskPath() {
    PlaceDialog(this);
    return exec();
}

void TWebDlg::SpeedButton1Click() {
    // Any program may be a browser here: the file must exist and be executable.
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    if (!Edit1->text().isEmpty()) dialog.selectFile(Edit1->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit1->setText(dialog.selectedFiles().constFirst());
}

void TWebDlg::Timer1Timer() {
    if (Timer1->interval() == StartTickMs) {
        m_started = RunBrowser(m_url);
        // A new interval restarts a running timer, so the panel stays about 2000 ms after the
        // attempt, whether it succeeded or not.
        Timer1->setInterval(CloseTickMs);
        return;
    }
    Timer1->stop();
    // The code is OK even after a failed start; RunLaunch ignores it and returns m_started.
    done(ResultOk);
}

// QDialog's own reject() would end with 0, which is neither of the two result codes.
void TWebDlg::reject() {
    done(ResultCancel);
}
