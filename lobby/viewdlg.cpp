/*
 * Shows a snapshot of a match in a dialog of its own. A request line first fills names, scores and
 * length through showPreview; the reply then reaches showReply, and ShowMatchPosition strips its
 * date and has DecodePositionString turn the rest into checker records in View. ViewPositionText
 * and PositionValid are the shared state that decides whether the board or the covering panel is
 * seen. The refresh button is disabled from the preview until the reply, and an operator can also
 * type a position, which takes the same decoding path.
 */
#include "lobby/viewdlg.h"

#include "board/positiontext.h"
#include "engine/board.h"
#include "foundation/boardwindow.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/localdir.h"
#include "foundation/makechild.h"
#include "foundation/translate.h"
#include "lobby/lobbytext.h"
#include "lobby/operatorreplies.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <variant>

using foundation::makeChild;

TViewDlg* ViewDlg = nullptr;

namespace {

// Logins of this form are the server's own numbered accounts; their previews are always written from
// the asker's side.
constexpr std::string_view NumberedLoginMark = "-N\xB0";

// The board of the view: drawn only while the view holds a readable position; a double click closes
// the view.
class ViewBoard : public QWidget {
public:
    ViewBoard(TViewDlg& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // This is the opposite of the test in showBoardOrPanel, so the board is drawn just when
        // the panel is hidden; the two conditions have to change together.
        if (m_dialog.ViewPositionText.size() <= 3 || !m_dialog.PositionValid) return;
        QPainter painter(this);
        painter.setFont(font());
        painter.fillRect(rect(), Qt::white);
        RenderPreviewBoard(painter, m_dialog.View, 0, 0, width(), height());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { m_dialog.done(TViewDlg::ResultOk); }

private:
    TViewDlg& m_dialog;
};

} // namespace

TViewDlg::TViewDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ViewDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QString::fromUtf8("Aperçu d'un match"));
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    const auto label = [this](const char* name, const char* text) {
        return foundation::makeCaptioned<QLabel>(this, name, text);
    };
    Label1 = label("Label1", "Blanc");
    Label2 = label("Label2", "Noir");
    Label3 = label("Label3", "");
    Label4 = label("Label4", "");
    Label5 = label("Label5", "");
    Label6 = label("Label6", "");
    for (QLabel* score : {Label5, Label6})
        score->setStyleSheet(QStringLiteral("color: #FF0000"));
    Label7 = label("Label7", "Longueur du match :");
    Label8 = label("Label8", "");
    Label9 = label("Label9", "Joueur devant jouer :");
    Label12 = label("Label12", "");
    Label10 = label("Label10", "Valeur du Vido :");
    Label11 = label("Label11", "");
    Label13 = label("Label13", "Date du match :");
    Label16 = label("Label16", "");

    PaintBox1 = new ViewBoard(*this, this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setFixedSize(360, 300);
    Panel1 = makeChild<QLabel>(PaintBox1, "Panel1");
    Panel1->setText(QString::fromUtf8("la partie n'est pas encore commencée"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setFrameShape(QFrame::Panel);
    // The panel is a child of the board widget and covers it whole. Its geometry is set once,
    // which is enough because the board has a fixed size.
    Panel1->setGeometry(PaintBox1->rect());

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("Ok"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("&Rafraichir"));
    connect(Button2, &QPushButton::clicked, this, &TViewDlg::Button2Click);
    Edit1 = makeChild<QLineEdit>(this, "Edit1");
    Button3 = makeChild<QPushButton>(this, "Button3");
    Button3->setText(QStringLiteral("Afficher"));
    connect(Button3, &QPushButton::clicked, this, &TViewDlg::Button3Click);
    // These two stay hidden until showReply finds an operator of level 1.
    Edit1->hide();
    Button3->hide();

    auto* facts = new QGridLayout;
    facts->addWidget(Label1, 0, 0);
    facts->addWidget(Label2, 0, 1);
    facts->addWidget(Label3, 1, 0);
    facts->addWidget(Label4, 1, 1);
    facts->addWidget(Label5, 2, 0);
    facts->addWidget(Label6, 2, 1);
    const auto pair = [facts](int row, QLabel* caption, QLabel* value) {
        facts->addWidget(caption, row, 0);
        facts->addWidget(value, row, 1);
    };
    pair(3, Label7, Label8);
    pair(4, Label9, Label12);
    pair(5, Label10, Label11);
    pair(6, Label13, Label16);
    facts->setRowStretch(7, 1);
    facts->addWidget(Edit1, 8, 0, 1, 2);
    facts->addWidget(Button3, 9, 0, 1, 2);

    auto* top = new QHBoxLayout;
    top->addLayout(facts);
    top->addWidget(PaintBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* column = new QVBoxLayout(this);
    // The window follows its layout's size, so it grows or shrinks when showReply shows or hides
    // the operator's row.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(top);
    column->addLayout(buttons);

    // This comes last because it translates the captions and updates Panel1 and PaintBox1, which
    // must exist by then.
    FormCreate();
}

TViewDlg::~TViewDlg() {
    // Clearing the pointer lets PreviewMatchLine's null test hold after the window is gone;
    // another instance's pointer is left alone.
    if (ViewDlg == this) ViewDlg = nullptr;
}

void TViewDlg::FormCreate() {
    foundation::translateForm(*Translate1, "View.US");
    ExpandHints(this);
    showBoardOrPanel();
}

void TViewDlg::ShowMatchPosition() {
    std::string& text = ViewPositionText;
    // A date "dd/mm/yy" at the end has its first slash six characters from the end. In "1:POS
    // 05/01/26", 14 characters long, that is index 8; the label gets "05/01/26" and the erase from
    // index 5 also removes the blank, leaving "1:POS". The label must be set first, as the erase
    // destroys the date.
    if (text.size() >= 8 && text[text.size() - 6] == '/') {
        Label16->setText(platform::toUi(LocalizeShortDate(text.substr(text.size() - 8))));
        text.erase(text.size() >= 9 ? text.size() - 9 : 0);
    }
    if (text.size() < 3) {
        View = PreviewPosition{};
        // Side 0 leaves the label of the player to move empty.
        View.SideToPlay = 0;
        PositionValid = false;
    } else {
        DecodePositionString(text);
    }
    Label12->setText(platform::toUi(View.SideToPlay == 1 ? Text(8) : View.SideToPlay == 2 ? Text(9) : ""));
    std::string cube = std::to_string(View.CubeValue);
    // A cube at 1 gets no owner text. Otherwise owner 0, 1 or 2 picks text 246, 247 or 248, so
    // these entries must stay consecutive and in that order.
    if (View.CubeValue != 1) cube += Text(246 + View.CubeOwner);
    Label11->setText(platform::toUi(cube));
    showBoardOrPanel();
}

bool TViewDlg::DecodePositionString(const std::string& Text) {
    // The view is emptied before anything is checked, so an early return cannot leave the previous
    // match's checkers behind.
    View = PreviewPosition{};
    View.SideToPlay = 0;
    PositionValid = false;
    // A text from the server or typed by an operator: nothing of it is used before all of it is read.
    if (Text.size() < 3 || Text[1] != ':') return false;
    const auto read = board::readPositionText(std::string_view(Text).substr(2));
    const auto* fields = std::get_if<board::PositionFields>(&read);
    if (!fields) return false;

    char prefix = Text[0];
    if (net::lobbyHooks().loginField().find(NumberedLoginMark) != std::string::npos) prefix = '0';
    // The position is kept when exactly one of the two holds: the prefix is '0', or the writer is
    // 0. Prefix '0' with writer 1 is kept, as is '1' with writer 0; '0' with writer 0, or '1' with
    // writer 1, is turned round.
    const bool keep = (prefix == '0') != (fields->writer == 0);
    TBoard counts = fields->counts;
    int lastSide = fields->lastSide;
    int owner = fields->owner;
    if (!keep) {
        // Subtracting from 3 swaps sides 1 and 2. An owner of 0 belongs to neither side and is
        // skipped, since it would become 3.
        lastSide = 3 - lastSide;
        if (owner != 0) owner = 3 - owner;
        FlipBoard(counts, counts);
    }

    // Each checker starts as borne off; those the loop below does not place on a point stay so.
    for (int record = FirstCheckerOf(1); record <= LastCheckerOf(2); ++record) {
        CheckerRec& rec = View.Checkers[static_cast<std::size_t>(record)];
        rec.Zone = ZoneOff;
        rec.Side = record <= LastCheckerOf(1) ? 1 : 2;
    }
    // The next free record of each side, indexed by side, with entry 0 unused. The loop relies on
    // neither side having more checkers in counts than it has records, or side 1 would run into
    // side 2's.
    int next[3] = {0, FirstCheckerOf(1), FirstCheckerOf(2)};
    for (std::uint8_t point = 0; point < counts.size(); ++point) {
        const int count = counts[point];
        // The sign of a count gives the side and its size the number of checkers: -3 places three
        // of side 2 at stack heights 0 to 2. An empty point counts as side 2 here, but the inner
        // loop then does nothing.
        const int side = count > 0 ? 1 : 2;
        for (int stack = 0; stack < std::abs(count); ++stack) {
            CheckerRec& rec = View.Checkers[static_cast<std::size_t>(next[side]++)];
            rec.Zone = PointToQuadrant(point, 1);
            rec.Slot = PointToSlot(point, 1);
            rec.Stack = static_cast<std::uint8_t>(stack);
        }
    }
    View.CubeValue = fields->cube;
    View.CubeOwner = static_cast<std::uint8_t>(owner);
    // The side to move is the opponent of the one that played last, after any swap above.
    View.SideToPlay = static_cast<std::uint8_t>(3 - lastSide);
    PositionValid = true;
    return true;
}

void TViewDlg::showPreview(const lobby::MatchPreview& preview) {
    // Button2Click sends this same line again for a refresh.
    m_requestLine = preview.RequestLine;
    Label3->setText(platform::toUi(preview.Player1));
    Label4->setText(platform::toUi(preview.Player2));
    Label5->setText(platform::toUi(preview.Score1));
    Label6->setText(platform::toUi(preview.Score2));
    Label8->setText(platform::toUi(preview.Length));
    Button2->setEnabled(false);
}

void TViewDlg::showReply(const std::string& Text) {
    // The pending mark is cleared and the refresh button enabled before exec, which returns only
    // when the window closes; done later, no refresh could be asked for while the view is open.
    PreviewPending = false;
    ViewPositionText = Text;
    ShowMatchPosition();
    Button2->setEnabled(true);
    // A refresh reply arrives while the exec of an earlier reply is still running, so a second
    // exec must not be started.
    if (isVisible()) {
        PaintBox1->update();
        return;
    }
    const bool fullOperator = SysopLevel == 1;
    Edit1->setVisible(fullOperator);
    Button3->setVisible(fullOperator);
    ApplyScreenFont(this);
    // The size is settled after the operator's row and the font are set, so that PlaceDialog
    // positions the window at its final size.
    adjustSize();
    PlaceDialog(this);
    Button1->setFocus();
    exec();
}

void TViewDlg::Button2Click() {
    // When no preview is returned, the labels and the button stay as they are.
    if (const auto preview = OpenMatchPreview(m_requestLine)) showPreview(*preview);
}

void TViewDlg::Button3Click() {
    // The added "1:" gives the typed text the form of a server reply, so a date typed at its end
    // is split off as well.
    ViewPositionText = "1:" + platform::fromUi(Edit1->text());
    ShowMatchPosition();
    PaintBox1->update();
}

void TViewDlg::showBoardOrPanel() {
    Panel1->setVisible(ViewPositionText.size() <= 3 || !PositionValid);
    PaintBox1->update();
}

QWidget* CreateViewDlg() {
    ViewDlg = new TViewDlg;
    return ViewDlg;
}

void PreviewMatchLine(const std::string& Line) {
    // Without a window there is nowhere to show a reply, so no request is made.
    if (!ViewDlg) return;
    if (const auto preview = OpenMatchPreview(Line)) ViewDlg->showPreview(*preview);
}
