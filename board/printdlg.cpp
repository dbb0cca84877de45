/*
 * Composes one page from a header, the board and the move list, and sends it to the preview, a
 * printer or a bitmap; the board can also be exported as text. A single drawing routine serves the
 * three graphic targets and works in the pixels of the canvas it is given. It reads its options
 * straight from the dialog's controls, but the board scale and the dark colour must be set
 * beforehand by whoever starts the drawing. The controls are filled from the print settings when
 * the dialog is built and copied back after it closes.
 */
#include "board/printdlg.h"

#include "board/textdiagram.h"
#include "board/vectorboard.h"
#include "engine/gamerecord.h"
#include "foundation/boardwindow.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "foundation/makechild.h"
#include "foundation/messagedlg.h"
#include "foundation/translate.h"
#include "platform/components.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using foundation::makeChild;

namespace {

constexpr int ImageFailedText = 324;
constexpr int PrintFailedText = 325;
// Bounds the search in fitFont, which never tries this size itself, so the largest possible result
// is 1999.
constexpr int MaxFontPixels = 2000;
// A line with four steps stands for the width of a column, so the font depends on the page and not
// on the moves of the game.
constexpr const char* ColumnSample = "   6:2 N1-N3 N1xN2 B5xB8 N2-N5";

// The preview's paint box: it paints what its dialog composes.
class PreviewBox : public QWidget {
public:
    // The callback refers to the dialog, which owns this box through the scroll area.
    PreviewBox(QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

// Measuring and drawing both convert through here, so a measured width belongs to exactly the text
// that is drawn.
QString ui(const std::string& text) {
    return platform::toUi(text);
}

// The metrics come from the painter, so they are in the pixels of its device, be it screen, image
// or printer.
int textHeight(const QPainter& Canvas) {
    return Canvas.fontMetrics().height();
}

int textWidth(const QPainter& Canvas, const std::string& Text) {
    return Canvas.fontMetrics().horizontalAdvance(ui(Text));
}

// Text placed by its top left corner, as the page's coordinates give it.
void textOut(QPainter& Canvas, int X, int Y, const std::string& Text) {
    // drawText takes the baseline as its y, so the ascent is added to get there from the top edge.
    Canvas.drawText(X, Y + Canvas.fontMetrics().ascent(), ui(Text));
}

// Only the size changes; the family set by the caller stays. Pixels must be above zero, which
// fitFont ensures by starting at 1.
void setFontPixels(QPainter& Canvas, int Pixels) {
    QFont font = Canvas.font();
    font.setPixelSize(Pixels);
    Canvas.setFont(font);
}

// The largest font size whose measure of the sample stays below Limit, size 1 when none does: the
// size is raised while the sample fits, then lowered by one. The measure grows with the size, so the
// size is found by halving the range rather than by a step per pixel.
void fitFont(QPainter& Canvas, int Limit, const std::function<int()>& Measure) {
    // Each probe leaves its size set on the canvas. The comparison is strict: a measure equal to
    // Limit doesn't fit.
    const auto fits = [&](int size) {
        setFontPixels(Canvas, size);
        return Limit > Measure();
    };
    int low = 1; // fits, or the answer when nothing does
    if (!fits(low)) {
        setFontPixels(Canvas, 1);
        return;
    }
    // Doubling brackets the answer and halving closes in. If 11 is the largest fitting size, 2, 4
    // and 8 fit and 16 doesn't; then 12 fails, 10 and 11 fit, and low ends at 11.
    int high = 2;
    while (high < MaxFontPixels && fits(high)) {
        low = high;
        high = std::min(2 * high, MaxFontPixels);
    }
    // Throughout, low is a size that fits and high is one that doesn't, or the upper bound.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    // The last probe may have been a size that was too large, so the answer is set again.
    setFontPixels(Canvas, low);
}

void FitPrintFontHeight(QPainter& Canvas, int H) {
    fitFont(Canvas, H, [&Canvas] { return textHeight(Canvas); });
}

void FitPrintFontWidth(QPainter& Canvas, int W) {
    fitFont(Canvas, W, [&Canvas] { return textWidth(Canvas, ColumnSample); });
}

} // namespace

// Builds the status from the live game state: the side to play, then what it is doing. During a
// roll the dice still to be played are listed, so the text changes as moves are made.
std::string PrintHeaderStatus() {
    // This state is answered before the side is added, since its text stands alone.
    if (GameState == 6) return Text(107);
    std::string status = (SideToPlay == 1 ? Text(105) : Text(106)) + " ";
    switch (GameState) {
    case 0:
        status += Text(108);
        break;
    case 1: {
        const bool doublet = Dice[1] == Dice[2];
        // Two zero dice also count as a doublet, so they are caught here first. A doublet is used
        // up by its count of four moves, not by its dice being zero.
        if ((Dice[1] == 0 && Dice[2] == 0) || (doublet && MovesThisTurn == 4)) {
            status += Text(108);
            break;
        }
        status += Text(109);
        if (doublet) {
            status += std::to_string(Dice[1]);
            // With 3-3 and one move made, this gives "3 (x3)"; when one move is left the factor is
            // dropped.
            const int left = 4 - MovesThisTurn;
            if (left >= 2) status += " (x" + std::to_string(left) + ")";
        } else {
            // A zero die is left out along with the separator, so a roll of 6 and 3 whose 6 is
            // zero shows just the 3.
            if (Dice[1] != 0) status += std::to_string(Dice[1]);
            if (Dice[1] != 0 && Dice[2] != 0) status += Text(110);
            if (Dice[2] != 0) status += std::to_string(Dice[2]);
        }
        break;
    }
    case 2:
    case 7:
        status += Text(111);
        break;
    default:
        break;
    }
    return status;
}

namespace {

// Splits the frame by height: the title in the upper half, the names from the middle and the
// status from three quarters down. With H 100 the title is under 50 pixels high, and the other
// lines start at 50 and 75 and are under 25 high.
void DrawPrintHeader(QPainter& Canvas, int X, int Y, int W, int H) {
    Canvas.drawRect(X, Y, W, H);
    FitPrintFontHeight(Canvas, H / 2);
    const std::string title = core::cutTo("Brevalune " + ProgramVersion, 50);
    textOut(Canvas, X + (W - textWidth(Canvas, title)) / 2, Y + 1, title);

    // The font must be set before the right-hand texts are measured, as their left edge is found
    // by subtracting their width.
    FitPrintFontHeight(Canvas, H / 4);
    const int names = Y + (2 * H) / 4;
    textOut(Canvas, X + 10, names, Text(101) + "  : " + PlayerNames[1]);
    const std::string right = PlayerNames[2] + " : " + Text(102);
    textOut(Canvas, X + W - 10 - textWidth(Canvas, right), names, right);

    const int status = Y + (3 * H) / 4;
    const std::string printed = Text(103) + FormatPrintDateTime(Text(104), QDateTime::currentDateTime());
    textOut(Canvas, X + W - 10 - textWidth(Canvas, printed), status, printed);
    textOut(Canvas, X + 10, status, PrintHeaderStatus());
}

// The lines of the move list: each node's move, preceded by a cube line where the next node carries
// another cube; a dropped double or another jump of the cube ends the list at that node.
std::vector<std::string> moveListLines() {
    std::vector<std::string> lines;
    for (const TRecordNode* node = GameRecord.First(); node; node = GameRecord.NextOf(node)) {
        const std::string indent = node->Player == 2 ? "    " : "";
        bool ends = false;
        // The comparison keeps the sign of the cube, but the quotient below drops it. A change of
        // sign alone therefore gives 1 and ends the list in the last branch.
        if (const TRecordNode* next = GameRecord.NextOf(node); next && next->Cube != node->Cube) {
            const int from = std::abs(static_cast<int>(node->Cube));
            // Integer division sorts the cases: 2 to 4 gives 2, 2 to 8 gives 4, and a smaller
            // value such as 4 to 2 gives 0. The -1 avoids dividing by zero and leads to the last
            // branch.
            const int quotient = from == 0 ? -1 : std::abs(static_cast<int>(next->Cube)) / from;
            std::string cube;
            if (quotient == 2) {
                cube = Text(24) + " / " + Text(25);
            } else if (quotient == 4) {
                cube = Text(24) + " / " + Text(26);
            } else if (quotient == 0) {
                cube = Text(24) + " / " + Text(27);
                ends = true;
            } else {
                cube = Text(28) + " / ";
                ends = true;
            }
            lines.push_back(indent + cube);
        }
        // The closing text takes the place of the move, so MoveText isn't called for the node that
        // ends the list or for one whose player is above 2.
        if (node->Player > 2 || ends) {
            lines.push_back(Text(20));
        } else {
            std::string move;
            node->MoveText(move);
            lines.push_back(indent + move);
        }
        if (ends) break;
    }
    return lines;
}

// Columns must be at least 1, which the range of SpinEdit1 guarantees. The font is first fitted to
// the column width and then reduced if the rows would run past the bottom of the page.
void DrawMoveList(QPainter& Canvas, int Top, int Width, int Height, int Columns) {
    const int columnWidth = Width / Columns;
    FitPrintFontWidth(Canvas, columnWidth);
    const std::vector<std::string> lines = moveListLines();
    if (lines.empty()) return;
    // The rows are counted over the whole record, as if no cube action ended it early.
    int count = 0;
    for (const TRecordNode* node = GameRecord.First(); node; node = GameRecord.NextOf(node)) {
        const TRecordNode* next = GameRecord.NextOf(node);
        count += next && next->Cube != node->Cube ? 2 : 1;
    }
    // The extra row keeps the last line within the last column: 45 lines in 2 columns give 23
    // rows, and 46 places. It also keeps rows above zero for the divisions below.
    const int rows = count / Columns + 1;
    if (textHeight(Canvas) * rows + Top > Height) FitPrintFontHeight(Canvas, (Height - Top) / rows);
    // Measured only now, because the refit may have changed the font.
    const int lineHeight = textHeight(Canvas);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        textOut(Canvas, (i / rows) * columnWidth, Top + lineHeight * (i % rows),
                lines[static_cast<std::size_t>(i)]);
}

// An edit's first character, or the previous one when the edit was emptied.
char firstCharOf(const QLineEdit* Edit, char Previous) {
    const std::string text = platform::fromUi(Edit->text());
    return text.empty() ? Previous : text.front();
}

// Holds the wait cursor for the length of a scope. Qt stacks override cursors, so each one set
// needs one restore, and the destructor provides it on early returns too.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Builds the controls first, because the connections and the tab order need them to exist.
// Translation and hint expansion follow once the captions and hints are in place, and the settings
// are loaded last.
TBkPrintDlg::TBkPrintDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BkPrintDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Impression"));
    setFixedSize(600, 400);
    Translate1 = makeChild<TTranslate>(this, "Translate1");

    buildPrintPages();

    Button1 = makeChild<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("&Imprimer"));
    platform::setHint(Button1, QStringLiteral("Imprime la page@@sur l'imprimante choisie"));
    Button1->setDefault(true);
    Button1->setGeometry(10, 178, 62, 27);
    Button6 = makeChild<QPushButton>(this, "Button6");
    Button6->setText(QStringLiteral("&Exportation >>"));
    Button6->setGeometry(76, 178, 96, 27);
    Button2 = makeChild<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("&Configurer"));
    platform::setHint(Button2, QStringLiteral("Choisit l'imprimante@@ou un fichier PDF"));
    Button2->setGeometry(176, 178, 70, 27);
    Button3 = makeChild<QPushButton>(this, "Button3");
    Button3->setText(QStringLiteral("&Annuler"));
    Button3->setGeometry(250, 178, 62, 27);
    Button7 = makeChild<QPushButton>(this, "Button7");
    // The button stays hidden, but its click handler is the common refresh that the other controls
    // are connected to.
    Button7->setText(QStringLiteral("&Prévisualise"));
    Button7->hide();

    buildExportPanel();
    buildPreview();

    connect(Button1, &QPushButton::clicked, this, &TBkPrintDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TBkPrintDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Button4, &QPushButton::clicked, this, &TBkPrintDlg::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TBkPrintDlg::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TBkPrintDlg::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TBkPrintDlg::Button7Click);

    setTabOrder(TabSet1, Notebook1);
    setTabOrder(Notebook1, Button1);
    setTabOrder(Button1, Button6);
    setTabOrder(Button6, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, TabSet2);
    setTabOrder(TabSet2, Notebook2);
    setTabOrder(Notebook2, Button5);
    setTabOrder(Button5, ScrollBar2);

    foundation::translateForm(*Translate1, "Print.US");
    ExpandHints(this);
    // The label isn't connected yet when the scroll bar gets its initial 100, and loading a stored
    // size of 100 would emit no change, so the first text is set here.
    Label1->setText(QStringLiteral("%1 %").arg(ScrollBar1->value()));
    LoadPrintSettings();
}

void TBkPrintDlg::buildPrintPages() {
    TabSet1 = makeChild<QTabBar>(this, "TabSet1");
    TabSet1->addTab(QStringLiteral("Impression de..."));
    TabSet1->addTab(QStringLiteral("Imprimante"));
    TabSet1->addTab(QStringLiteral("Options"));
    TabSet1->setGeometry(10, 8, 302, 26);
    Notebook1 = makeChild<QStackedWidget>(this, "Notebook1");
    Notebook1->setFrameShape(QFrame::StyledPanel);
    Notebook1->setGeometry(10, 34, 302, 136);
    // The tab index is used directly as the page index, so pages must be added in the order of the
    // tabs.
    connect(TabSet1, &QTabBar::currentChanged, Notebook1, &QStackedWidget::setCurrentIndex);

    // The page is made without a parent; addWidget hands it to the stack, which then owns it.
    auto* what = new QWidget;
    CheckBox1 = makeChild<QCheckBox>(what, "CheckBox1");
    CheckBox1->setText(QStringLiteral("&Nom des joueurs"));
    CheckBox1->setGeometry(12, 12, 270, 22);
    CheckBox2 = makeChild<QCheckBox>(what, "CheckBox2");
    CheckBox2->setText(QStringLiteral("&Position des pions"));
    CheckBox2->setGeometry(12, 40, 270, 22);
    CheckBox3 = makeChild<QCheckBox>(what, "CheckBox3");
    CheckBox3->setText(QStringLiteral("&Liste des mouvements"));
    CheckBox3->setGeometry(12, 68, 270, 22);
    // clicked comes from the user only, so LoadPrintSettings can set these boxes without starting
    // a refresh.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::clicked, this, &TBkPrintDlg::Button7Click);
    Notebook1->addWidget(what);

    auto* printer = new QWidget;
    // The two radio buttons share a parent and so exclude each other: checking one clears the
    // other.
    RadioButton1 = makeChild<QRadioButton>(printer, "RadioButton1");
    RadioButton1->setText(QStringLiteral("&Portrait"));
    RadioButton1->setGeometry(12, 8, 130, 22);
    RadioButton2 = makeChild<QRadioButton>(printer, "RadioButton2");
    RadioButton2->setText(QStringLiteral("Pa&ysage"));
    RadioButton2->setGeometry(150, 8, 130, 22);
    CheckBox4 = makeChild<QCheckBox>(printer, "CheckBox4");
    CheckBox4->setText(QStringLiteral("&Economie d'encre"));
    platform::setHint(CheckBox4, QStringLiteral("Du gris au lieu du noir@@pour les pions et les dés"));
    CheckBox4->setGeometry(12, 34, 270, 22);
    Panel1 = makeChild<QLabel>(printer, "Panel1");
    Panel1->setText(QStringLiteral("Exemple de police"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setGeometry(12, 62, 270, 30);
    Button4 = makeChild<QPushButton>(printer, "Button4");
    Button4->setText(QStringLiteral("C&hange la police"));
    Button4->setGeometry(12, 98, 160, 27);
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{RadioButton1, RadioButton2, CheckBox4})
        connect(button, &QAbstractButton::clicked, this, &TBkPrintDlg::Button7Click);
    Notebook1->addWidget(printer);

    auto* options = new QWidget;
    Label5 = makeChild<QLabel>(options, "Label5");
    Label5->setText(QStringLiteral("&Taille du plateau"));
    Label5->setGeometry(12, 8, 270, 20);
    ScrollBar1 = makeChild<QScrollBar>(options, "ScrollBar1");
    ScrollBar1->setOrientation(Qt::Horizontal);
    ScrollBar1->setRange(10, 100);
    ScrollBar1->setPageStep(5);
    ScrollBar1->setValue(100);
    // A scroll bar takes no keyboard focus by default; this lets the Tab key and the label's
    // shortcut reach it.
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    ScrollBar1->setGeometry(12, 30, 200, 18);
    Label5->setBuddy(ScrollBar1);
    Label1 = makeChild<QLabel>(options, "Label1");
    Label1->setGeometry(220, 30, 60, 18);
    Label6 = makeChild<QLabel>(options, "Label6");
    Label6->setText(QStringLiteral("&Colonnes des mouvements"));
    Label6->setGeometry(12, 62, 270, 20);
    SpinEdit1 = makeChild<QSpinBox>(options, "SpinEdit1");
    // DrawMoveList divides by this value, so the lower bound must stay at 1 or more.
    SpinEdit1->setRange(1, 5);
    SpinEdit1->setGeometry(12, 84, 60, 24);
    Label6->setBuddy(SpinEdit1);
    // The percentage follows the slider as it moves, while the preview waits for the release.
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this](int value) { Label1->setText(QStringLiteral("%1 %").arg(value)); });
    connect(ScrollBar1, &QScrollBar::sliderReleased, this, &TBkPrintDlg::Button7Click);
    // Handles arrow keys, page clicks and the wheel; a drag is left to sliderReleased. The signal
    // comes before the scroll bar has taken its new value, so the refresh is queued, or it would
    // read the old one.
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, [this] {
        if (!ScrollBar1->isSliderDown())
            QMetaObject::invokeMethod(this, &TBkPrintDlg::Button7Click, Qt::QueuedConnection);
    });
    // Unlike clicked, valueChanged also fires when the program sets the value, which is why
    // LoadPrintSettings blocks this spin box.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TBkPrintDlg::Button7Click);
    Notebook1->addWidget(options);
}

// The export controls lie in a panel of their own below the print buttons, so Button6Click can
// show or hide them together.
void TBkPrintDlg::buildExportPanel() {
    Panel3 = makeChild<QFrame>(this, "Panel3");
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setGeometry(10, 214, 302, 176);
    TabSet2 = makeChild<QTabBar>(Panel3, "TabSet2");
    TabSet2->addTab(QStringLiteral("Graphique"));
    TabSet2->addTab(QStringLiteral("Texte"));
    TabSet2->setGeometry(6, 6, 290, 26);
    Notebook2 = makeChild<QStackedWidget>(Panel3, "Notebook2");
    Notebook2->setGeometry(6, 32, 290, 100);
    connect(TabSet2, &QTabBar::currentChanged, Notebook2, &QStackedWidget::setCurrentIndex);

    auto* graphic = new QWidget;
    Label7 = makeChild<QLabel>(graphic, "Label7");
    Label7->setText(QStringLiteral("&Largeur"));
    Label7->setGeometry(6, 8, 80, 22);
    SpinEdit2 = makeChild<QSpinBox>(graphic, "SpinEdit2");
    Label8 = makeChild<QLabel>(graphic, "Label8");
    Label8->setText(QStringLiteral("&Hauteur"));
    Label8->setGeometry(6, 38, 80, 22);
    SpinEdit3 = makeChild<QSpinBox>(graphic, "SpinEdit3");
    for (QSpinBox* size : {SpinEdit2, SpinEdit3}) {
        // The lower bound keeps the exported image from having an empty side.
        size->setRange(40, 9999);
        size->setSingleStep(10);
    }
    SpinEdit2->setGeometry(90, 8, 80, 24);
    SpinEdit3->setGeometry(90, 38, 80, 24);
    Label7->setBuddy(SpinEdit2);
    Label8->setBuddy(SpinEdit3);
    CheckBox6 = makeChild<QCheckBox>(graphic, "CheckBox6");
    CheckBox6->setText(QStringLiteral("Sans tramage"));
    platform::setHint(CheckBox6, QStringLiteral("Une image en couleurs@@au lieu du noir et blanc"));
    CheckBox6->setGeometry(6, 68, 270, 22);
    Notebook2->addWidget(graphic);

    auto* text = new QWidget;
    CheckBox5 = makeChild<QCheckBox>(text, "CheckBox5");
    CheckBox5->setText(QStringLiteral("Cadre fin"));
    CheckBox5->setGeometry(6, 8, 270, 22);
    Label9 = makeChild<QLabel>(text, "Label9");
    Label9->setText(QStringLiteral("Pions &noirs"));
    Label9->setGeometry(6, 38, 120, 22);
    Edit1 = makeChild<QLineEdit>(text, "Edit1");
    Edit1->setGeometry(130, 38, 30, 24);
    Label10 = makeChild<QLabel>(text, "Label10");
    Label10->setText(QStringLiteral("Pions &blancs"));
    Label10->setGeometry(6, 68, 120, 22);
    Edit2 = makeChild<QLineEdit>(text, "Edit2");
    Edit2->setGeometry(130, 68, 30, 24);
    // One character stands for one checker in the text diagram.
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->setMaxLength(1);
    Label9->setBuddy(Edit1);
    Label10->setBuddy(Edit2);
    Notebook2->addWidget(text);

    Button5 = makeChild<QPushButton>(Panel3, "Button5");
    Button5->setText(QStringLiteral("E&xporte"));
    Button5->setGeometry(6, 140, 100, 27);
    Panel3->hide();
}

void TBkPrintDlg::buildPreview() {
    Label4 = makeChild<QLabel>(this, "Label4");
    Label4->setText(QStringLiteral("Prévisualisation"));
    Label4->setGeometry(324, 8, 266, 20);
    ScrollBox1 = makeChild<QScrollArea>(this, "ScrollBox1");
    ScrollBox1->setGeometry(324, 30, 266, 330);
    // The box has no automatic resizing inside the scroll area: Button7Click sets its size, and
    // the area scrolls when the box is larger than the view.
    PaintBox1 = new PreviewBox(ScrollBox1, [this](QPainter& painter) { paintPreview(painter); });
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    ScrollBox1->setWidget(PaintBox1);
    Label2 = makeChild<QLabel>(this, "Label2");
    Label2->setText(QStringLiteral("100%"));
    Label2->setGeometry(324, 368, 40, 18);
    ScrollBar2 = makeChild<QScrollBar>(this, "ScrollBar2");
    ScrollBar2->setOrientation(Qt::Horizontal);
    // The value is a whole zoom factor, 1 for 100% up to 5 for 500%.
    ScrollBar2->setRange(1, 5);
    ScrollBar2->setPageStep(1);
    ScrollBar2->setFocusPolicy(Qt::StrongFocus);
    ScrollBar2->setGeometry(366, 368, 180, 18);
    Label3 = makeChild<QLabel>(this, "Label3");
    Label3->setText(QStringLiteral("500%"));
    Label3->setGeometry(550, 368, 40, 18);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TBkPrintDlg::Button7Click);
}

void TBkPrintDlg::LoadPrintSettings() {
    const auto& print = Settings.Print;
    // Without the blocker, setting the columns would run a refresh while the controls are only
    // partly filled. ScrollBar1 isn't blocked, so its label follows the loaded size.
    const QSignalBlocker blockSpin(SpinEdit1);
    ScrollBar1->setValue(print.Size);
    SpinEdit1->setValue(print.Col);
    CheckBox1->setChecked(print.Player);
    CheckBox2->setChecked(print.Baord);
    CheckBox3->setChecked(print.Moves);
    (print.Orient == 2 ? RadioButton2 : RadioButton1)->setChecked(true);
    // Panel1's font holds the choice for the whole dialog: the preview, the printer and the bitmap
    // start from it. Only the family is stored, as the sizes are fitted to the page.
    QFont font = Panel1->font();
    font.setFamily(ui(print.Font));
    Panel1->setFont(font);
    CheckBox4->setChecked(print.Gray);
    CheckBox5->setChecked(print.ExpCadre);
    SpinEdit2->setValue(print.ExpL);
    SpinEdit3->setValue(print.ExpH);
    Edit1->setText(ui(std::string(1, print.PionB)));
    Edit2->setText(ui(std::string(1, print.PionN)));
}

// Runs after a successful print and again when the dialog has closed; repeating it is harmless, as
// it just copies the controls.
void TBkPrintDlg::StorePrintSettings() {
    auto& print = Settings.Print;
    print.Size = ScrollBar1->value();
    print.Col = SpinEdit1->value();
    print.Player = CheckBox1->isChecked();
    print.Baord = CheckBox2->isChecked();
    print.Moves = CheckBox3->isChecked();
    print.Orient = RadioButton1->isChecked() ? 1 : 2;
    print.Font = core::cutTo(platform::fromUi(Panel1->font().family()), 60);
    print.Gray = CheckBox4->isChecked();
    // An emptied edit keeps the character already in the settings.
    print.PionB = firstCharOf(Edit1, print.PionB);
    print.PionN = firstCharOf(Edit2, print.PionN);
}

// Lays the chosen parts out from top to bottom, with y as the top of the space still free. The
// caller provides the font, m_boardScale and PrintDarkColour; Width and Height are in canvas
// pixels.
void TBkPrintDlg::DrawPrintPage(QPainter& Canvas, int Width, int Height) {
    Canvas.fillRect(0, 0, Width, Height, Qt::white);
    Canvas.setBrush(Qt::white);
    Canvas.setPen(Qt::black);
    int y = 0;
    if (CheckBox1->isChecked()) {
        DrawPrintHeader(Canvas, 0, 0, Width, Height / 10);
        y = Height / 10;
    }
    if (CheckBox2->isChecked()) {
        const int a = Height - y;
        // The board is 5 wide to 4 high. At full scale, a free area 2000 wide and 900 high gives b
        // 1125 and a height of 900, while one 700 wide and 900 high gives 700 by 560.
        const int b = Width > a ? static_cast<int>(std::lround(a * 0.01 * m_boardScale * 1.25))
                                : static_cast<int>(std::lround(Width * 0.01 * m_boardScale));
        const int boardHeight = static_cast<int>(std::lround(b * 0.8));
        RenderBoard(Canvas, (Width - b) / 2, y, b, boardHeight);
        y += boardHeight;
        // The move list gets the header's brush and pen again, whatever drawing the board has left
        // set.
        Canvas.setBrush(Qt::white);
        Canvas.setPen(Qt::black);
    }
    if (CheckBox3->isChecked()) DrawMoveList(Canvas, y, Width, Height, SpinEdit1->value());
}

// The common refresh: sizes the paint box for the zoom, works out the page inside it and takes
// over the scale and the colour. It must run before the first paint, which uses these values.
void TBkPrintDlg::Button7Click() {
    const int zoom = ScrollBar2->value();
    const QSize view = ScrollBox1->viewport()->size();
    PaintBox1->resize(view.width() * zoom, view.height() * zoom);
    m_pageWidth = PaintBox1->width();
    // A portrait page fills the box. A landscape page keeps the box's width and the proportions of
    // A4, so a width of 594 gives a height of 420.
    m_pageHeight = RadioButton1->isChecked() ? PaintBox1->height()
                                             : static_cast<int>(std::lround(m_pageWidth * (1 / 29.7) * 21));
    m_boardScale = ScrollBar1->value();
    PrintDarkColour = CheckBox4->isChecked() ? PrintGrey : PrintBlack;
    // update only schedules the paint event, so the page size and the scale are passed on in
    // members.
    PaintBox1->update();
}

void TBkPrintDlg::paintPreview(QPainter& canvas) {
    canvas.setFont(Panel1->font());
    DrawPrintPage(canvas, m_pageWidth, m_pageHeight);
}

// Draws the page that the preview shows into an image, without waiting for a paint event. The
// refresh comes first because it sets the box size used for the image.
QImage TBkPrintDlg::previewImage() {
    Button7Click();
    QImage page(PaintBox1->size(), QImage::Format_RGB32);
    // The grey remains visible where a landscape page doesn't fill the box.
    page.fill(Qt::lightGray);
    QPainter canvas(&page);
    canvas.setFont(Panel1->font());
    DrawPrintPage(canvas, m_pageWidth, m_pageHeight);
    return page;
}

bool TBkPrintDlg::PrintPage(QPrinter& Printer) {
    // The orientation has to be set before painting begins, so that the width and height read
    // below belong to the turned page.
    Printer.setPageOrientation(RadioButton1->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    m_boardScale = ScrollBar1->value();
    PrintDarkColour = CheckBox4->isChecked() ? PrintGrey : PrintBlack;
    const WaitCursor wait;
    QPainter canvas;
    if (!canvas.begin(&Printer)) {
        // The printer's name, or the output file's when there is none, follows the message text
        // after a NUL character, as the file name does in ExportPageBitmap.
        ShowMessageDlg(Text(PrintFailedText) + '\0' +
                           platform::fromUi(Printer.printerName().isEmpty() ? Printer.outputFileName()
                                                                            : Printer.printerName()),
                       4);
        return false;
    }
    m_pageWidth = Printer.width();
    m_pageHeight = Printer.height();
    canvas.setFont(Panel1->font());
    DrawPrintPage(canvas, m_pageWidth, m_pageHeight);
    // Ending the painter finishes the job; a false result makes Button1Click leave the dialog
    // open.
    return canvas.end();
}

void TBkPrintDlg::Button1Click() {
    QPrinter& printer = SharedPrinter();
    // Without a system printer the page goes to a PDF file, which the user names first.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        // The setup dialog is where the file is named. If the name is still empty afterwards,
        // nothing is printed and this dialog stays open.
        Button2Click();
        if (printer.outputFileName().isEmpty()) return;
    }
    if (!PrintPage(printer)) return;
    StorePrintSettings();
    done(ResultDone);
}

// The orientation travels both ways: the radio buttons set the printer before the setup opens, and
// the printer's layout sets the buttons afterwards.
void TBkPrintDlg::Button2Click() {
    QPrinter& printer = SharedPrinter();
    printer.setPageOrientation(RadioButton1->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    PrinterSetupClick(this);
    (printer.pageLayout().orientation() == QPageLayout::Portrait ? RadioButton1 : RadioButton2)
        ->setChecked(true);
    // setChecked emits no clicked signal, so the preview is refreshed by hand.
    Button7Click();
}

void TBkPrintDlg::Button4Click() {
    bool chosen = false;
    // Only scalable fonts are offered, since the page fits its fonts to arbitrary pixel sizes.
    const QFont font = QFontDialog::getFont(&chosen, Panel1->font(), this, QString(),
                                            QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (chosen) {
        QFont face = Panel1->font();
        // The size and style picked in the font dialog are not taken over.
        face.setFamily(font.family());
        Panel1->setFont(face);
    }
    Button7Click();
}

void TBkPrintDlg::Button6Click() {
    // isHidden tells whether the panel itself was hidden, regardless of whether the dialog is on
    // screen.
    const bool show = Panel3->isHidden();
    Panel3->setVisible(show);
    Button6->setText(ui(Text(112) + (show ? " <<" : " >>")));
}

// Returns the chosen path in the file system's encoding, or an empty string when the user cancels.
// The start directory is decoded from that same encoding.
std::string TBkPrintDlg::chooseExportFile(const char* Title, const char* Filter, const char* Suffix) {
    QFileDialog save(this, ui(Title), QFile::decodeName(Settings.Directories.Save.c_str()), ui(Filter));
    save.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no suffix.
    save.setDefaultSuffix(QString::fromLatin1(Suffix));
    save.setOption(QFileDialog::HideNameFilterDetails, false);
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.selectFile(ui(Text(93) + "." + Suffix));
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(save.selectedFiles().front()).toStdString();
}

// The selected tab decides the format. The dialog closes only after a successful export; after a
// cancel or a failure it stays open for another try.
void TBkPrintDlg::Button5Click() {
    if (TabSet2->currentIndex() == GraphicTab) {
        // The flag already covers the file dialog. ExportPageBitmap puts back the value it found,
        // here true, so it is cleared afterwards.
        BitmapExportActive = true;
        const std::string file = chooseExportFile("Exportation graphique", "Bitmap (*.bmp)", "BMP");
        const bool exported = !file.empty() && ExportPageBitmap(file);
        BitmapExportActive = false;
        if (exported) done(ResultDone);
        return;
    }
    const std::string file = chooseExportFile("Exportation texte", "Texte (*.TXT)", "TXT");
    if (file.empty()) return;
    if (ExportBoardText(file, CheckBox5->isChecked(), platform::fromUi(Edit1->text()),
                        platform::fromUi(Edit2->text())))
        done(ResultDone);
}

// Draws the page at the size in the spin boxes, encodes it in memory and writes the file in one
// go. It can also be called on its own, as it sets the export flag itself and restores the earlier
// value.
bool TBkPrintDlg::ExportPageBitmap(const std::string& FileName) {
    const bool wasActive = BitmapExportActive;
    BitmapExportActive = true;
    ExportGreyPoints = CheckBox6->isChecked();
    m_boardScale = ScrollBar1->value();
    QByteArray bytes;
    {
        const WaitCursor wait;
        QImage bitmap(SpinEdit2->value(), SpinEdit3->value(), QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image is converted and saved.
            QPainter canvas(&bitmap);
            canvas.setFont(Panel1->font());
            DrawPrintPage(canvas, bitmap.width(), bitmap.height());
        }
        // Without the colour option the image is reduced to one bit per pixel by a plain
        // threshold, so no dither pattern appears.
        if (!CheckBox6->isChecked())
            bitmap = bitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        // If encoding fails the byte array stays empty, and the check below treats that like a
        // failed write.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        bitmap.save(&buffer, "BMP");
    }
    BitmapExportActive = wasActive;
    if (!bytes.isEmpty() &&
        core::writeFileAtomic(
            FileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0644))
        return true;
    ShowMessageDlg(Text(ImageFailedText) + '\0' + FileName, 4);
    return false;
}

// Esc and the window's close button arrive here and give the same result as the cancel button.
void TBkPrintDlg::reject() {
    done(ResultCancel);
}

void TBkPrintDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TabSet1->setCurrentIndex(TabSet1->currentIndex());
    Notebook1->setCurrentIndex(TabSet1->currentIndex());
    // The viewport has its real size once the dialog is shown, so the preview is first computed
    // here and not in the constructor.
    Button7Click();
}

QPrinter& SharedPrinter() {
    // Made once and kept to the end of the run, so the set-up chosen holds for every print.
    static QPrinter* const printer = [] {
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        auto* made = system.isNull() ? new QPrinter(QPrinter::HighResolution)
                                     : new QPrinter(system, QPrinter::HighResolution);
        // Button1Click recognises this case by the PDF format together with an empty file name.
        if (system.isNull()) made->setOutputFormat(QPrinter::PdfFormat);
        return made;
    }();
    return *printer;
}

// The dialog works directly on the shared printer, so its result isn't returned: callers look at
// the printer's layout and file name instead.
void PrinterSetupClick(QWidget* Parent) {
    QPrintDialog dialog(&SharedPrinter(), Parent);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    dialog.exec();
}

void Imprime1Click(QWidget* Parent) {
    TBkPrintDlg dialog(Parent);
    PlaceDialog(&dialog);
    dialog.exec();
    // The settings are taken over however the dialog was closed, while its controls still exist.
    dialog.StorePrintSettings();
}

// Reads the pattern as runs of the same letter, in either case, and replaces each run by a part of
// the date or time; other characters are copied. An "m" after an hour means minutes, so "hh:mm" at
// five past nine gives "09:05".
std::string FormatPrintDateTime(const std::string& Pattern, const QDateTime& When) {
    const QDate date = When.date();
    const QTime time = When.time();
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    // The whole pattern is searched in advance, because the hour is usually written before the
    // am/pm mark is reached.
    const bool twelveHours = Pattern.find("am/pm") != std::string::npos;
    // On the twelve-hour clock 0 and 12 both give 12, and 13 gives 1.
    const int hour = twelveHours ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
    const auto startsAt = [&Pattern](std::size_t at, const char* token) {
        return Pattern.compare(at, std::char_traits<char>::length(token), token) == 0;
    };
    std::string out;
    bool afterHour = false;
    for (std::size_t i = 0; i < Pattern.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(Pattern[i])));
        std::size_t run = 1;
        while (i + run < Pattern.size() &&
               std::tolower(static_cast<unsigned char>(Pattern[i + run])) == static_cast<unsigned char>(c))
            ++run;
        // Quoted text is copied unchanged up to the next quote of the same kind; without a closing
        // quote the rest of the pattern is taken.
        if (c == '"' || c == '\'') {
            const std::size_t end = Pattern.find(Pattern[i], i + 1);
            out += Pattern.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? Pattern.size() : end + 1;
            continue;
        }
        // Tested before the switch, which would otherwise read the "m" in the mark as a month.
        if (startsAt(i, "am/pm")) {
            out += time.hour() < 12 ? "am" : "pm";
            i += 5;
            continue;
        }
        const bool numeric = run <= 2;
        switch (c) {
        case 'y':
            // Four or more letters give the full year; a shorter run gives its last two digits.
            out += run >= 4 ? std::to_string(date.year()) : two(date.year() % 100);
            break;
        case 'm':
            // One or two letters give a number, three the short month name and more the long one.
            // The names come from the C locale and so are English whatever the user's language.
            if (afterHour && numeric)
                out += run == 2 ? two(time.minute()) : std::to_string(time.minute());
            else if (numeric)
                out += run == 2 ? two(date.month()) : std::to_string(date.month());
            else
                out += platform::fromUi(QLocale::c().monthName(date.month(), run == 3 ? QLocale::ShortFormat
                                                                                      : QLocale::LongFormat));
            break;
        case 'd':
            out += run == 2 ? two(date.day()) : std::to_string(date.day());
            break;
        case 'h':
            out += run == 2 ? two(hour) : std::to_string(hour);
            break;
        case 'n':
            out += run == 2 ? two(time.minute()) : std::to_string(time.minute());
            break;
        case 's':
            out += run == 2 ? two(time.second()) : std::to_string(time.second());
            break;
        default:
            out += Pattern.substr(i, run);
            break;
        }
        // Only letters change the flag, so the colon in "hh:mm" keeps it set, while any letter
        // other than "h" clears it.
        if (std::isalpha(static_cast<unsigned char>(c))) afterHour = c == 'h';
        i += run;
    }
    return out;
}
