/*
 * Runs an invitation between two players through one dialog, with a page for each stage: sending,
 * received, waiting for the answer, and three outcomes. The other player's name lives in the
 * labels, Label15 for sending and waiting and Label4 for a received invitation, and the methods
 * read it back from there, so the labels must be filled before the dialog is shown. Sending
 * records the invitation in the model's outgoing queue and turns to the waiting page; a
 * counter-proposal goes from the received page to the sending one. The caller learns the end from
 * the code given to done().
 */
#include "lobby/invdlg.h"

#include "board/matchlog.h"
#include "controls/flagpictures.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/messagedlg.h"
#include "foundation/translate.h"
#include "lobby/cardreplies.h"
#include "lobby/invitationlines.h"
#include "lobby/listrows.h"
#include "lobby/lobbymodel.h"
#include "lobby/servertime.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>

using foundation::makeChild;

TInvDlg* InvDlg = nullptr;

namespace {

// These are numbers for Text(), except BlockedQuestionFlags, which is handed to showMessage.
constexpr int BlockedQuestion = 319;
constexpr int BlockedQuestionFlags = 3;
constexpr int MatchWith = 275;
constexpr int ResumeWaitingText = 83;
constexpr int PointsWord = 84;
constexpr int WaitingText = 85;
constexpr int CancelText = 86;
constexpr int CounterRefusedText = 87;
constexpr int CounterAcceptedText = 88;
constexpr int UnlimitedWord = 296;

QString ui(const std::string& text) {
    return platform::toUi(text);
}
std::string text(const QLabel* label) {
    return platform::fromUi(label->text());
}
std::string trimmed(const QLabel* label) {
    return TrimBlanks(text(label));
}

QLabel* label(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* l = makeChild<QLabel>(parent, name);
    l->setText(QString::fromUtf8(caption));
    l->setGeometry(geometry);
    return l;
}
// The other player's name, in bold beside the caption that introduces it.
QLabel* nameLabel(QWidget* parent, const char* name, QRect geometry) {
    QLabel* l = label(parent, name, "", geometry);
    // The label's own font is copied, so only the weight differs from the caption beside it.
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}
// The unrated notice, hidden until the ratings say so.
QLabel* notice(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    QLabel* l = label(parent, name, caption, geometry);
    QPalette red = l->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(red);
    l->hide();
    return l;
}
QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* b = makeChild<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(caption));
    b->setGeometry(geometry);
    return b;
}
QRadioButton* radio(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* r = makeChild<QRadioButton>(parent, name);
    r->setText(QString::fromUtf8(caption));
    r->setGeometry(geometry);
    return r;
}
// A memo that keeps at most `max` characters (0: no limit) and may be read only.
QPlainTextEdit* memo(QWidget* parent, const char* name, QRect geometry, int max, bool readOnly) {
    auto* m = makeChild<QPlainTextEdit>(parent, name);
    m->setGeometry(geometry);
    m->setReadOnly(readOnly);
    // Tab moves on to the next control instead of being typed into the message.
    m->setTabChangesFocus(true);
    if (max > 0) {
        // setPlainText emits textChanged again, but the shortened text then passes the size test,
        // so the nesting stops there. The cut is made at the end of the whole text, even when the
        // insertion was in the middle, and the cursor moves to the end because setPlainText would
        // leave it at the start.
        QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, max] {
            const QString content = m->toPlainText();
            if (content.size() <= max) return;
            m->setPlainText(content.left(max));
            m->moveCursor(QTextCursor::End);
        });
    }
    return m;
}
QWidget* panel(QStackedWidget* notebook, const char* name, QSize size) {
    auto* p = makeChild<QWidget>(notebook, name);
    // The fixed size is more than a layout detail: Notebook1PageChanged gives the dialog the size
    // of the current panel.
    p->setFixedSize(size);
    notebook->addWidget(p);
    return p;
}
// A name shown right after the caption that introduces it, whatever the caption's language.
void follow(const QLabel* caption, QLabel* name) {
    // A caption at x = 12 whose text is 70 pixels wide puts the name at 88; in a panel of 400 it
    // gets 400 - 88 - 8 = 304 pixels. A name never gets less than 40, however long the caption.
    const int left = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()) + 6;
    name->setGeometry(left, name->y(), std::max(40, name->parentWidget()->width() - left - 8),
                      name->height());
}

void showRatedNotice(QLabel* notice, const lobby::PlayerRating& own, const lobby::PlayerRating& other) {
    // A player without a known rating takes part with the default values that ratingOf returns.
    notice->setVisible(!IsRatedPairing(own.Elo, other.Elo, own.Experience, other.Experience));
}

// The unfinished-match entries show the score sentence of the line, not the opponent.
class ResumeItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the drawing is changed: the item's data stays the complete line, because Button4Click
    // parses it to resume the match.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(2, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          ui(lobby::resumeEntryText(platform::fromUi(index.data().toString()))));
    }
};

// The closed box shows the chosen entry as its list does.
class ResumeComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The replaced text goes into the style option alone, so currentText() still returns the
        // line that can be parsed.
        option.currentText = ui(lobby::resumeEntryText(platform::fromUi(currentText())));
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

TInvDlg::TInvDlg(lobby::InvitationContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("InvDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Invitation"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");
    Notebook1 = makeChild<QStackedWidget>(this, "Notebook1");
    // The pages get their indexes from the order of these calls, which must therefore agree with
    // the Page constants used by showPage.
    buildSendPage();
    buildReceivedPage();
    buildWaitingPage();
    buildOutcomePages();
    // Connected only after the pages are built: adding the first page already emits
    // currentChanged, and the handler uses labels of several pages.
    connect(Notebook1, &QStackedWidget::currentChanged, this, &TInvDlg::Notebook1PageChanged);

    Timer1 = makeChild<QTimer>(this, "Timer1");
    // Once a second, for as long as the dialog lives, Timer1Timer looks for an invitation that
    // crossed this one.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TInvDlg::Timer1Timer);
    Timer1->start();
    Timer2 = makeChild<QTimer>(this, "Timer2");
    // Started by the first showEvent, not here. The short delay lets that event finish before the
    // question about a blocked player opens.
    Timer2->setInterval(10);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &TInvDlg::Timer2Timer);
    // Translates and sizes the finished pages, so it needs every component above to exist.
    FormCreate();
    InvDlg = this;
}

TInvDlg::~TInvDlg() {
    // A later dialog may have put itself into InvDlg; its pointer must survive the end of this
    // one.
    if (InvDlg == this) InvDlg = nullptr;
}

void TInvDlg::buildSendPage() {
    Panel1 = panel(Notebook1, "Panel1", {400, 318});
    Label1 = label(Panel1, "Label1", "Vous invitez", {12, 10, 100, 20});
    Label15 = nameLabel(Panel1, "Label15", {116, 10, 272, 20});

    GroupBox4 = makeChild<QGroupBox>(Panel1, "GroupBox4");
    GroupBox4->setGeometry(8, 36, 384, 118);
    RadioButton1 = radio(GroupBox4, "RadioButton1", "&reprendre le match en cours :", {10, 20, 364, 20});
    ComboBox1 = makeChild<ResumeComboBox>(GroupBox4, "ComboBox1");
    ComboBox1->setGeometry(28, 42, 346, 22);
    ComboBox1->setItemDelegate(new ResumeItemDelegate(ComboBox1));
    RadioButton2 = radio(GroupBox4, "RadioButton2", "&faire un match en ", {10, 68, 150, 20});
    SpinEdit1 = makeChild<QSpinBox>(GroupBox4, "SpinEdit1");
    SpinEdit1->setRange(1, MaxPoints);
    SpinEdit1->setGeometry(164, 67, 50, 22);
    Label5 = label(GroupBox4, "Label5", "Points", {220, 68, 80, 20});
    RadioButton3 = radio(GroupBox4, "RadioButton3", "un match ilimité", {10, 92, 364, 20});
    // Resuming stays unavailable until fillResumeChoices finds an unfinished match with the
    // player.
    RadioButton1->setEnabled(false);
    ComboBox1->setEnabled(false);
    RadioButton2->setChecked(true);

    GroupBox5 = makeChild<QGroupBox>(Panel1, "GroupBox5");
    GroupBox5->setGeometry(8, 158, 384, 98);
    Memo1 = memo(GroupBox5, "Memo1", {10, 20, 364, 68}, MessageMax, false);
    R2 = notice(Panel1, "R2", "Match non classé (trop de points elo d'écart)", {12, 258, 380, 18});
    Button4 = button(Panel1, "Button4", "Inviter", {8, 282, 120, 27});
    Button4->setDefault(true);
    Button1 = button(Panel1, "Button1", "Annuler", {140, 282, 120, 27});
    Button10 = button(Panel1, "Button10", "Calcul du elo", {272, 282, 120, 27});

    // Choosing a match or a length picks its kind of invitation.
    connect(ComboBox1, &QComboBox::activated, this, [this] { RadioButton1->setChecked(true); });
    // Filling the list changes the index as well. While the box is disabled, as on its first
    // filling, that must not pick the resume choice.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (ComboBox1->isEnabled()) RadioButton1->setChecked(true);
    });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { RadioButton2->setChecked(true); });
    // Clicking into a field or reaching it with the keyboard changes no value and so sends none of
    // the signals above; eventFilter picks the matching radio button then.
    ComboBox1->installEventFilter(this);
    SpinEdit1->installEventFilter(this);
    connect(Button4, &QPushButton::clicked, this, &TInvDlg::Button4Click);
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultClosed); });
    connect(Button10, &QPushButton::clicked, this, &TInvDlg::Button10Click);
}

void TInvDlg::buildReceivedPage() {
    Panel2 = panel(Notebook1, "Panel2", {440, 348});
    Label2 = label(Panel2, "Label2", "Vous recevez une invitation de", {12, 10, 200, 20});
    Label4 = nameLabel(Panel2, "Label4", {216, 10, 176, 20});
    Label11 = label(Panel2, "Label11", "qui vous propose un match en ", {12, 32, 230, 20});
    Label10 = label(Panel2, "Label10", "", {12, 52, 230, 20});
    Memo2 = memo(Panel2, "Memo2", {12, 76, 230, 76}, 0, true);
    Label3 = label(Panel2, "Label3", "Votre réponse", {12, 158, 230, 18});
    Memo3 = memo(Panel2, "Memo3", {12, 178, 230, 76}, MessageMax, false);
    Label3->setBuddy(Memo3);
    R1 = notice(Panel2, "R1", "", {12, 258, 420, 18});

    Panel7 = makeChild<QWidget>(Panel2, "Panel7");
    Panel7->setGeometry(250, 36, 188, 216);
    // A plain QWidget has no clicked signal, so eventFilter catches the mouse press and calls
    // Panel7Click.
    Panel7->installEventFilter(this);
    Image3 = makeChild<QLabel>(Panel7, "Image3");
    Image3->setGeometry(4, 4, 47, 32);
    // Each entry holds the address of a member, so that the loop can create the label and store it
    // in its field. The marks land at x = 130, 146 and 162.
    const struct {
        QLabel** field;
        const char* name;
        const char* icon;
    } marks[] = {{&Image6, "Image6", "IMEMBER"}, {&Image2, "Image2", "Iboy"}, {&Image1, "Image1", "iGirl"}};
    for (int i = 0; i < 3; ++i) {
        QLabel* mark = makeChild<QLabel>(Panel7, marks[i].name);
        mark->setGeometry(130 + 16 * i, 4, 12, 12);
        mark->setPixmap(lobby::listIcon(marks[i].icon));
        mark->hide();
        *marks[i].field = mark;
    }
    // Both arrays are read with the same index and must keep the same order, which is also the
    // order of the rows: Label17 at y = 36, Label20 at 56, down to Label28 at 36 + 7 * 20 = 176.
    QLabel** fields[] = {&Label17, &Label20, &Label18, &Label21, &Label26, &Label25, &Label23, &Label28};
    const char* names[] = {"Label17", "Label20", "Label18", "Label21",
                           "Label26", "Label25", "Label23", "Label28"};
    for (int i = 0; i < 8; ++i)
        *fields[i] = label(Panel7, names[i], "", {4, 36 + 20 * i, 184, 20});
    // The match counts are the longest line: they may take two.
    Label28->setGeometry(4, 176, 184, 38);
    Label28->setWordWrap(true);
    Label28->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button3 = button(Panel2, "Button3", "Accepter et commencer à jouer", {12, 282, 230, 27});
    Button3->setDefault(true);
    Button5 = button(Panel2, "Button5", "Refuser l'invitation", {12, 312, 230, 27});
    Button9 = button(Panel2, "Button9", "Faire une contre-proposition ", {250, 282, 182, 27});
    Button11 = button(Panel2, "Button11", "Calcul des Elos", {250, 312, 182, 27});
    // Accepting and refusing send nothing from here: the result code tells the caller, and the
    // typed reply stays in Memo3.
    connect(Button3, &QPushButton::clicked, this, [this] { done(ResultAccept); });
    connect(Button5, &QPushButton::clicked, this, [this] { done(ResultRefuse); });
    connect(Button9, &QPushButton::clicked, this, &TInvDlg::Button9Click);
    connect(Button11, &QPushButton::clicked, this, &TInvDlg::Button11Click);
}

void TInvDlg::buildWaitingPage() {
    Panel3 = panel(Notebook1, "Panel3", {360, 150});
    Label16 = label(Panel3, "Label16", "Vous avez invité ", {12, 10, 120, 20});
    // Empty until Button4Click writes the invited player's name here and the match length or score
    // into Label13.
    Label7 = label(Panel3, "Label7", "", {136, 10, 216, 20});
    Label12 = label(Panel3, "Label12", "pour faire un match en ", {12, 34, 336, 20});
    Label13 = label(Panel3, "Label13", "", {12, 56, 336, 20});
    Label14 = label(Panel3, "Label14", "En attente de réponse ...", {12, 82, 336, 20});
    Button6 = button(Panel3, "Button6", "Annuler", {120, 112, 120, 27});
    connect(Button6, &QPushButton::clicked, this, &TInvDlg::Button6Click);
}

void TInvDlg::buildOutcomePages() {
    Panel4 = panel(Notebook1, "Panel4", {300, 100});
    Label6 = label(Panel4, "Label6", "L'invitation a été annulée", {12, 14, 276, 20});
    Label6->setAlignment(Qt::AlignCenter);
    Button7 = button(Panel4, "Button7", "O&k", {90, 60, 120, 27});

    Panel5 = panel(Notebook1, "Panel5", {360, 200});
    Label8 = label(Panel5, "Label8", "L'invitation  est refusée :", {12, 10, 336, 20});
    Memo4 = memo(Panel5, "Memo4", {12, 34, 336, 116}, 0, true);
    Button8 = button(Panel5, "Button8", "&Ok", {120, 160, 120, 27});

    Panel6 = panel(Notebook1, "Panel6", {360, 200});
    Label9 = label(Panel6, "Label9", "Invitation acceptée.", {12, 10, 336, 20});
    Memo5 = memo(Panel6, "Memo5", {12, 34, 336, 116}, 0, true);
    Button2 = button(Panel6, "Button2", "&Jouer", {120, 160, 120, 27});
    // The accepted page closes with the same code as the other two, so ResultClosed alone does not
    // tell how the invitation ended.
    for (QPushButton* closes : {Button7, Button8, Button2})
        connect(closes, &QPushButton::clicked, this, [this] { done(ResultClosed); });
}

void TInvDlg::FormCreate() {
    // The unrated notice of the received page reads as the one of the send page, in every language.
    foundation::translateForm(*Translate1, "Inv.US");
    // Must follow the translation; copied earlier, R1 would keep the untranslated text.
    R1->setText(R2->text());
    Notebook1->setCurrentIndex(PageReceived);
    // Called directly because setCurrentIndex signals only a real change of page, and the first
    // sizing has to happen in either case.
    Notebook1PageChanged();
    CounterProposal = false;
    ExpandHints(this);
}

int TInvDlg::page() const {
    return Notebook1->currentIndex();
}

void TInvDlg::showPage(int page) {
    Notebook1->setCurrentIndex(page);
}

void TInvDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The unrated notices are worked out at every show, while the check for a blocked player is
    // started only at the first one.
    FormShow();
    if (!m_activated) {
        m_activated = true;
        Timer2->start();
    }
}

void TInvDlg::FormShow() {
    // The context may supply the login name; without that function the global LoginName is used.
    const lobby::PlayerRating own = ratingOf(m_context.loginName ? m_context.loginName() : LoginName);
    showRatedNotice(R2, own, ratingOf(trimmed(Label15)));
    showRatedNotice(R1, own, ratingOf(trimmed(Label4)));
}

void TInvDlg::Notebook1PageChanged() {
    QPalette face = palette();
    // The window background takes the button colour, so the pages look like a button face.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    // Repeated at each page change because the captions' widths depend on the language.
    follow(Label1, Label15);
    follow(Label2, Label4);
    follow(Label16, Label7);
    const QWidget* shown = Notebook1->currentWidget();
    if (!shown) return;
    // The size is fixed from the page, then the dialog is placed again, since a larger page could
    // otherwise reach beyond its former place.
    setFixedSize(shown->size());
    Notebook1->setGeometry(0, 0, shown->width(), shown->height());
    PlaceDialog(this);
}

void TInvDlg::fillResumeChoices(const std::string& name) {
    ComboBox1->clear();
    if (m_context.model) {
        // The complete lines are stored as entries; the delegate and the combo box turn them into
        // a readable score only when drawing.
        for (const std::string& line : lobby::unfinishedMatchesWith(*m_context.model, name))
            ComboBox1->addItem(ui(line));
    }
    const bool any = ComboBox1->count() > 0;
    RadioButton1->setEnabled(any);
    ComboBox1->setEnabled(any);
    if (any) {
        // An unfinished match is offered first: its choice is preselected, and a new match is the
        // default only when there is none.
        ComboBox1->setCurrentIndex(0);
        RadioButton1->setChecked(true);
    } else {
        RadioButton2->setChecked(true);
    }
}

lobby::PlayerRating TInvDlg::ratingOf(const std::string& name) const {
    // The lookup uses the upper-case name, so the case of the label's text does not matter.
    // Without a model, or for a player not in it, the result is a default PlayerRating.
    const Tclient* client =
        m_context.model ? m_context.model->AllPlayers.Find(lobby::upperCase(name)) : nullptr;
    if (!client) return {};
    return {client->Elo, client->Experience};
}

bool TInvDlg::blocked(const std::string& name) const {
    // Without a privateNames function nobody counts as blocked.
    return m_context.privateNames && IsBlockedSender(m_context.privateNames(), name);
}

void TInvDlg::Button4Click() {
    lobby::LobbyModel* model = m_context.model;
    const std::string name = trimmed(Label15);
    // A counter-proposal replaces the invitation received. That one leaves the head of the
    // incoming queue and is cancelled at the server before the new one goes out.
    if (CounterProposal) {
        if (model && !model->IncomingInvitations.Lines.empty()) model->IncomingInvitations.Lines.Delete(0);
        SendCommand("@CancelInv:" + name);
    }
    Label7->setText(ui(name));
    // An empty list has index -1, so the resume branch needs a chosen entry as well as the radio
    // button.
    if (RadioButton1->isChecked() && ComboBox1->currentIndex() >= 0) {
        const std::string line = platform::fromUi(ComboBox1->currentText());
        const std::optional<lobby::ResumeLine> resume = lobby::parseResumeLine(line);
        if (!resume) return;
        SendResumeInvitation(resume->MatchNo, resume->Description, platform::fromUi(Memo1->toPlainText()));
        if (model) model->OutgoingInvitations.Lines.Add(lobby::outgoingResumeLine(*resume));
        Label13->setText(ui(lobby::scoreSentence(resume->ScoreText)));
        Label12->setText(ui(Text(ResumeWaitingText)));
    } else {
        const int points = RadioButton3->isChecked() ? lobby::UnlimitedPoints : SpinEdit1->value();
        // The queue line is name and length, for example "Bob:7"; Button6Click finds it again by
        // the name.
        if (model) model->OutgoingInvitations.Lines.Add(name + ":" + std::to_string(points));
        // A match of 7 shows as "7" and the word for points; an unlimited one shows its own word,
        // never the number that stands for it.
        Label13->setText(ui(points == lobby::UnlimitedPoints
                                ? Text(UnlimitedWord)
                                : std::to_string(points) + " " + Text(PointsWord)));
        SendInvitation(name, points, platform::fromUi(Memo1->toPlainText()));
    }
    Label14->setText(ui(Text(WaitingText)));
    // Gives the waiting text the dialog's ordinary colours again, whatever palette the label had
    // before.
    Label14->setPalette(palette());
    Button6->setText(ui(Text(CancelText)));
    showPage(PageWaiting);
}

// A withdrawn invitation leaves the outgoing queue too, so that no later answer can start its match.
void TInvDlg::Button6Click() {
    const std::string name = trimmed(Label15);
    SendCommand("@CancelInv:" + name);
    if (m_context.model) {
        lobby::ModelList& outgoing = m_context.model->OutgoingInvitations.Lines;
        // Runs backwards because a deletion moves the later lines down by one; going forwards, the
        // line after each deleted one would be skipped.
        for (int i = outgoing.Count() - 1; i >= 0; --i)
            if (lobby::sameIgnoringCase(lobby::invitationName(outgoing.Strings(i)), name)) outgoing.Delete(i);
    }
    done(ResultClosed);
}

void TInvDlg::Button9Click() {
    const std::string inviter = trimmed(Label4);
    // From here on the inviter is the invited player: Button4Click, Button6Click and the timers
    // read the name from Label15.
    Label15->setText(ui(inviter));
    GroupBox4->setTitle(ui(Text(MatchWith) + inviter));
    GroupBox5->setTitle(GroupBox4->title());
    // The outcome pages are worded now, while the inviter is at hand, so that they speak of an
    // answer to the counter-proposal.
    Label8->setText(ui(text(Label4) + Text(CounterRefusedText)));
    Label9->setText(ui(text(Label4) + Text(CounterAcceptedText)));
    fillResumeChoices(inviter);
    // The received invitation is still in the incoming queue. The flag makes Button4Click withdraw
    // it and keeps Timer1Timer from taking it for a crossing one.
    CounterProposal = true;
    showPage(PageSend);
}

void TInvDlg::Button10Click() {
    const lobby::PlayerRating other = ratingOf(text(Label15));
    int length = SpinEdit1->value();
    if (RadioButton1->isChecked() && ComboBox1->currentIndex() >= 0) {
        // For a resumed match the length comes from the entry's text; if none can be read there,
        // the spin box's value stands.
        if (const auto bracketed = lobby::bracketedLength(platform::fromUi(ComboBox1->currentText())))
            length = *bracketed;
    }
    if (m_context.fillEloDialog) m_context.fillEloDialog(other.Experience, length, other.Elo);
}

void TInvDlg::Button11Click() {
    const lobby::PlayerRating other = ratingOf(trimmed(Label4));
    int length = 0;
    // The invitation on display is taken to be the first in the incoming queue, the same one
    // Button4Click removes. The length stays 0 when the queue is empty or the line gives none.
    if (m_context.model && !m_context.model->IncomingInvitations.Lines.empty())
        length = lobby::invitationLength(m_context.model->IncomingInvitations.Lines.Strings(0)).value_or(0);
    if (m_context.fillEloDialog) m_context.fillEloDialog(other.Experience, length, other.Elo);
}

void TInvDlg::Timer1Timer() {
    // Only a user about to invite, or just told of a cancellation, can be crossed by the other
    // player's invitation; on the waiting page nothing is checked.
    if ((page() != PageSend && page() != PageCancelled) || CounterProposal || !m_context.model) return;
    const lobby::ModelList& incoming = m_context.model->IncomingInvitations.Lines;
    if (incoming.empty()) return;
    // Only the first incoming line is compared. When it is from the very player shown in Label15,
    // the dialog closes with ResultCrossing, which leaves the next step to the caller.
    if (lobby::sameIgnoringCase(lobby::invitationName(incoming.Strings(0)), trimmed(Label15)))
        done(ResultCrossing);
}

void TInvDlg::Timer2Timer() {
    // The question is modal and its first button means discard; any other answer leaves the dialog
    // open.
    const auto discard = [] {
        return net::lobbyHooks().showMessage(Text(BlockedQuestion), BlockedQuestionFlags) ==
               TMessageDlg::ResultFirst;
    };
    // Discarding a received invitation counts as a refusal, while on the send page there is
    // nothing to refuse and the dialog just closes. The other pages ask nothing.
    if (page() == PageReceived && blocked(trimmed(Label4))) {
        if (discard()) done(ResultRefuse);
    } else if (page() == PageSend && blocked(trimmed(Label15))) {
        if (discard()) done(ResultClosed);
    }
}

void TInvDlg::ShowPlayerCard() {
    if (page() != PageSend && page() != PageReceived) return;
    // Without the cardCommandFree function, or while it reports the command as busy, no card is
    // requested.
    if (!m_context.cardCommandFree || !m_context.cardCommandFree()) return;
    // Announced before the request goes out, so the context is prepared when the reply comes.
    if (m_context.cardRequestStarting) m_context.cardRequestStarting();
    RequestPlayerCard(trimmed(page() == PageSend ? Label15 : Label4));
}

void TInvDlg::Panel7Click() {
    // A filled name means the details are already there, so further clicks send nothing. The old
    // summary is cleared before new details are requested.
    if (!Label17->text().isEmpty()) return;
    if (m_context.clearInvitationSummary) m_context.clearInvitationSummary();
    SendCommand("@GetInfo2:" + text(Label4));
}

void TInvDlg::fillPlayerPanel(const lobby::CardFields& card, const std::string& summary) {
    // The question marks also keep Label17 from being empty, which Panel7Click would take as a
    // panel still to be filled.
    Label17->setText(ui(TrimWhite(card.name).empty() ? std::string("??????") : card.name));
    Label20->setText(ui(card.login));
    Label18->setText(ui(card.free1));
    Label21->setText(ui(card.free2));
    Label26->setText(ui(card.further));
    Label28->setText(ui(FormatMatchCounts(summary)));
    ShowCountryFlag(card.country);
    // A summary without a readable server time leaves the line blank.
    Label23->setText(ui(FormatServerTime(summary).value_or("")));
    Label25->setText(ui(lobby::ratingAndExperience(card)));
    Image6->setVisible(card.member());
    // A value other than "M" or "F" hides both marks.
    Image2->setVisible(card.sex == "M");
    Image1->setVisible(card.sex == "F");
}

void TInvDlg::ShowCountryFlag(const std::string& Code) {
    if (const QPixmap icon = controls::flagIcon(Code); !icon.isNull()) {
        // Size and scaling are set in both branches because the label is reused: a small flag
        // shown earlier would have left it at 36 x 26 and scaled.
        Image3->setGeometry(Image3->x(), Image3->y(), 47, 32);
        Image3->setScaledContents(false);
        Image3->setPixmap(icon);
        return;
    }
    if (const QPixmap flag = controls::smallFlag(Code); !flag.isNull()) {
        Image3->setGeometry(Image3->x(), Image3->y(), 36, 26);
        Image3->setScaledContents(true);
        Image3->setPixmap(flag);
        return;
    }
    // With neither picture the previous player's flag must not remain.
    Image3->clear();
}

void TInvDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps it from going on to the parent widget.
    event->accept();
    ShowPlayerCard();
}

bool TInvDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool pressed = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn;
    // A disabled box holds no match to resume, so a press on it must not move the choice.
    if (pressed && watched == ComboBox1 && ComboBox1->isEnabled()) RadioButton1->setChecked(true);
    if (pressed && watched == SpinEdit1) RadioButton2->setChecked(true);
    if (event->type() == QEvent::MouseButtonPress && watched == Panel7) Panel7Click();
    // The filter only observes: the event goes on, so the combo box opens and the spin box takes
    // its focus as usual.
    return QDialog::eventFilter(watched, event);
}

void TInvDlg::reject() {
    // Escape and the window's close button arrive here; they end with the same code as the cancel
    // buttons instead of QDialog's own Rejected.
    done(ResultClosed);
}
