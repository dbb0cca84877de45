// The print dialog's page: printed to a PDF file and read back, its parts placed on a canvas, the
// header's status and date; the bitmap export at two sizes, a failed export, the settings it keeps.

#include "board/printdlg.h"

#include "board/vectorboard.h"
#include "engine/gamerecord.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "platform/cp1252.h"
#include "positions.h"
#include "support/globalsfixture.h"
#include "support/windowtexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Turn {
    std::int16_t cube;
    std::uint8_t player;
    std::uint8_t die1, die2;
};

class PrintDlgTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        const std::pair<int, const char*> texts[] = {
            {20, "End of game"}, {24, "Double"},       {25, "Take"},
            {26, "Beaver"},      {27, "Drop"},         {28, "Resignation"},
            {32, "(no roll)"},   {93, "Position"},     {101, "White"},
            {102, "Black"},      {103, "Printed on "}, {104, "dd/mm/yyyy hh:nn"},
            {105, "White"},      {106, "Black"},       {107, "New game"},
            {108, "to play"},    {109, "has rolled "}, {110, "-"},
            {111, "has won"},    {112, "&Export"},     {324, "The image file could not be written:"},
            {214, "O&k"},        {100, "&Cancel"},
        };
        for (const auto& [number, text] : texts)
            TextTable[static_cast<std::size_t>(number)] = text;
        ProgramVersion = "2.1";
        PlayerNames[1] = "anna";
        PlayerNames[2] = "bob";
        Checkers = testsupport::tableOf(testsupport::StartPosition);
        m_dir = testsupport::makeTempDir("printdlg");
    }
    void TearDown() override {
        testsupport::removeTree(m_dir);
        PrintDarkColour = PrintBlack;
        BitmapExportActive = false;
        ExportGreyPoints = false;
        GameRecord.Reset();
        GlobalStateTest::TearDown();
    }

    static void record(const std::vector<Turn>& turns) {
        const CheckerTable start = testsupport::tableOf(testsupport::StartPosition);
        for (const Turn& turn : turns) {
            GameRecord.AddPosition(1, 0, turn.player, start);
            TRecordNode& node = *GameRecord.Current();
            node.Cube = turn.cube;
            node.Die1 = turn.die1;
            node.Die2 = turn.die2;
        }
    }

    // Two doubles taken, then a third dropped: the list ends with its cube line and the end of game.
    static void recordCubeGame() {
        record({{1, 1, 3, 1}, {1, 2, 6, 4}, {2, 1, 5, 2}, {-4, 2, 6, 3}, {0, 3, 0, 0}, {0, 1, 2, 1}});
    }

    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The text of a message box shown by what runs next, with the box closed.
    static void answerMessageBox(std::string& shown) {
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<TMessageDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (const QLabel* label : box->Labels)
                shown += platform::fromUi(label->text()) + "|";
            box->Button1->click();
        });
    }

    std::string m_dir;
};

// The bounding box of what is not white in the rows from Top down.
QRect inkBox(const QImage& image, int Top) {
    QRect box;
    for (int y = Top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// The page printed to a PDF file: one page, the header with the version, the names and the status,
// the move list with its cube lines in order, cut at the dropped double; the dialog closes as printed
// and keeps its settings.
TEST_F(PrintDlgTest, APrintedPageToPdfHoldsTheHeaderAndTheMoveList) {
    recordCubeGame();
    GameState = StateMoving;
    SideToPlay = 2;
    Dice = {0, 6, 3, 0};
    Settings.Print.Moves = true;
    TBkPrintDlg dialog;
    dialog.SpinEdit1->setValue(1); // one column, so the text reads in the list's order
    dialog.RadioButton2->setChecked(true);

    const std::string pdf = m_dir + "page.pdf";
    QPrinter& printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    dialog.Button1Click();
    printer.setOutputFileName(QString());

    EXPECT_EQ(dialog.result(), TBkPrintDlg::ResultDone);
    EXPECT_EQ(Settings.Print.Col, 1);
    EXPECT_EQ(Settings.Print.Orient, 2);
    EXPECT_TRUE(run("pdfinfo", {QString::fromStdString(pdf)}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    for (const char* expected :
         {"Brevalune 2.1", "White : anna", "bob : Black", "Black has rolled 6-3", "Printed on "})
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                             << text.toStdString();
    const char* inOrder[] = {"3:1", "Double / Take", "6:4",        "Double / Take",
                             "5:2", "Double / Drop", "End of game"};
    qsizetype at = 0;
    for (const char* line : inOrder) {
        const qsizetype found = text.indexOf(QString::fromUtf8(line), at);
        EXPECT_GE(found, at) << line << "\n" << text.toStdString();
        at = found < 0 ? at : found + 1;
    }
    EXPECT_FALSE(text.contains("2:1")) << "the list goes on after the dropped double";
    EXPECT_EQ(text.count("End of game"), 1);
}

// Where the parts go: the board alone sits at the top, centred, sized by the page width in portrait
// and by the height left under the header on a wide page; the move list alone starts at the top.
TEST_F(PrintDlgTest, TheBoardAndTheListArePlacedByThePageShape) {
    struct Case {
        int width, height, scale;
        bool header, board, moves;
        QRect expected; // the board's place; for the list, its first line's top
    };
    const Case cases[] = {
        {400, 600, 50, false, true, false, {100, 0, 200, 160}},
        {600, 400, 50, true, true, false, {187, 40, 225, 180}},
        {600, 300, 100, false, true, false, {112, 0, 375, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TBkPrintDlg dialog;
        dialog.CheckBox1->setChecked(c.header);
        dialog.CheckBox2->setChecked(c.board);
        dialog.CheckBox3->setChecked(c.moves);
        dialog.ScrollBar1->setValue(c.scale);
        dialog.Button7Click(); // takes the board size
        QImage page(c.width, c.height, QImage::Format_RGB32);
        page.fill(Qt::red);
        {
            QPainter canvas(&page);
            dialog.DrawPrintPage(canvas, c.width, c.height);
        }
        // The board as the renderer draws it alone in the expected place.
        QImage alone(c.width, c.height, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter canvas(&alone);
            RenderBoard(canvas, c.expected.left(), c.expected.top(), c.expected.width(), c.expected.height());
        }
        const int below = c.header ? c.height / 10 + 1 : 0;
        EXPECT_EQ(inkBox(page, below), inkBox(alone, below));
    }

    record({{1, 1, 3, 1}, {1, 2, 6, 4}});
    TBkPrintDlg dialog;
    dialog.CheckBox1->setChecked(false);
    dialog.CheckBox2->setChecked(false);
    dialog.CheckBox3->setChecked(true);
    QImage page(400, 600, QImage::Format_RGB32);
    {
        QPainter canvas(&page);
        dialog.DrawPrintPage(canvas, page.width(), page.height());
    }
    const QRect list = inkBox(page, 0);
    EXPECT_TRUE(list.isValid());
    EXPECT_LT(list.top(), 40);
    EXPECT_LT(list.bottom(), page.height() / 2) << "two lines fill the first column from the top";

    GameRecord.Reset(); // an empty record prints no list
    QImage empty(400, 600, QImage::Format_RGB32);
    {
        QPainter canvas(&empty);
        dialog.DrawPrintPage(canvas, empty.width(), empty.height());
    }
    EXPECT_FALSE(inkBox(empty, 0).isValid());
}

TEST_F(PrintDlgTest, TheHeaderStatusNamesTheSideItsRollOrTheWinner) {
    struct Case {
        std::uint8_t state, side, die1, die2, moves;
        const char* expected;
    };
    const Case cases[] = {
        {StateTurnStart, 1, 0, 0, 0, "White to play"},
        {StateMoving, 2, 0, 0, 0, "Black to play"},
        {StateMoving, 1, 6, 3, 0, "White has rolled 6-3"},
        {StateMoving, 1, 0, 3, 1, "White has rolled 3"},
        {StateMoving, 2, 4, 4, 1, "Black has rolled 4 (x3)"},
        {StateMoving, 2, 4, 4, 3, "Black has rolled 4"},
        {StateMoving, 2, 4, 4, 4, "Black to play"},
        {StateGameWon, 2, 0, 0, 0, "Black has won"},
        {StateResultShown, 1, 0, 0, 0, "White has won"},
        {StateGameReady, 1, 0, 0, 0, "New game"},
        {StateBetweenGames, 1, 0, 0, 0, "White "},
    };
    for (const Case& c : cases) {
        GameState = c.state;
        SideToPlay = c.side;
        Dice = {0, c.die1, c.die2, 0};
        MovesThisTurn = c.moves;
        EXPECT_EQ(PrintHeaderStatus(), c.expected);
    }
}

TEST(PrintDateTime, PatternsWriteTheirFields) {
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy hh:nn", "05/03/2026 14:07"},
        {"mm/dd/yyyy h:nn am/pm", "03/05/2026 2:07 pm"},
        {"d/m/yy h:mm:ss", "5/3/26 14:07:09"},
        {"\"le\" d mmm yyyy", "le 5 Mar 2026"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(FormatPrintDateTime(pattern, when), expected) << pattern;
}

// The page as a bitmap of the size asked for: black and white unless dithering is off; the export
// flag is down again afterwards.
TEST_F(PrintDlgTest, TheBitmapExportWritesThePageAtTheSizeAsked) {
    struct Case {
        int width, height;
        bool colour;
    };
    const Case cases[] = {{640, 480, false}, {200, 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TBkPrintDlg dialog;
        dialog.SpinEdit2->setValue(c.width);
        dialog.SpinEdit3->setValue(c.height);
        dialog.CheckBox6->setChecked(c.colour);
        const std::string file = m_dir + "page" + std::to_string(c.width) + ".BMP";
        ASSERT_TRUE(dialog.ExportPageBitmap(file));
        EXPECT_FALSE(BitmapExportActive);
        const QImage image(QString::fromStdString(file), "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(image.depth() == 1, !c.colour);
        EXPECT_TRUE(inkBox(image, 0).isValid()) << "the page is drawn";
        EXPECT_EQ(image.pixel(c.width / 2, c.height - 1), qRgb(255, 255, 255));
    }
}

// A folder that cannot be written (its parent is a file): the export says so and leaves what was there.
TEST_F(PrintDlgTest, AFailedBitmapExportIsReportedAndKeepsTheEarlierFile) {
    ASSERT_TRUE(core::writeFileAtomic(m_dir + "plain", "a file"));
    TBkPrintDlg dialog;
    std::string shown;
    answerMessageBox(shown);
    EXPECT_FALSE(dialog.ExportPageBitmap(m_dir + "plain/page.BMP"));
    EXPECT_TRUE(shown.starts_with("The image file could not be written:|" + m_dir.substr(0, 40))) << shown;
    EXPECT_EQ(core::readFile(m_dir + "plain"), "a file");
    EXPECT_FALSE(BitmapExportActive);
}

// What the dialog takes from the settings and gives back: the export sizes are read, never written;
// an emptied checker character keeps the one before; Esc cancels; the export button shows its state.
TEST_F(PrintDlgTest, TheSettingsComeInAndGoBackAsTheDialogKeepsThem) {
    Settings.Print.ExpL = 300;
    Settings.Print.ExpH = 200;
    Settings.Print.PionB = 'Z';
    Settings.Print.Orient = 2;
    Settings.Print.Gray = true;
    TBkPrintDlg dialog;
    EXPECT_EQ(dialog.SpinEdit2->value(), 300);
    EXPECT_EQ(dialog.SpinEdit3->value(), 200);
    EXPECT_EQ(dialog.Edit1->text(), "Z");
    EXPECT_TRUE(dialog.RadioButton2->isChecked());
    EXPECT_TRUE(dialog.CheckBox4->isChecked());
    dialog.Button7Click();
    EXPECT_EQ(PrintDarkColour, PrintGrey);

    dialog.SpinEdit2->setValue(800);
    dialog.ScrollBar1->setValue(45);
    EXPECT_EQ(dialog.Label1->text(), "45 %");
    dialog.Edit1->clear();
    dialog.Edit2->setText("#");
    dialog.RadioButton1->setChecked(true);
    dialog.StorePrintSettings();
    EXPECT_EQ(Settings.Print.ExpL, 300);
    EXPECT_EQ(Settings.Print.Size, 45);
    EXPECT_EQ(Settings.Print.PionB, 'Z');
    EXPECT_EQ(Settings.Print.PionN, '#');
    EXPECT_EQ(Settings.Print.Orient, 1);

    EXPECT_FALSE(dialog.Panel3->isVisibleTo(&dialog));
    dialog.Button6Click();
    EXPECT_TRUE(dialog.Panel3->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Button6->text(), "&Export <<");
    dialog.Button6Click();
    EXPECT_EQ(dialog.Button6->text(), "&Export >>");

    dialog.reject();
    EXPECT_EQ(dialog.result(), TBkPrintDlg::ResultCancel);
}

TEST_F(PrintDlgTest, ThePreviewPageIsPhotographed) {
    recordCubeGame();
    GameState = StateMoving;
    Dice = {0, 5, 2, 0};
    Settings.Print.Moves = true;
    TBkPrintDlg dialog;
    dialog.Button6Click();
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::saveScreenshot(dialog.grab().toImage(), "printdlg-game"));
    dialog.ScrollBar2->setValue(2);
    const QImage page = dialog.previewImage();
    EXPECT_EQ(page.width(), 2 * dialog.ScrollBox1->viewport()->width());
    EXPECT_TRUE(testsupport::saveScreenshot(page, "printdlg-preview-page"));
}

// The print command shows the dialog modally and keeps what it shows even when it is cancelled.
TEST_F(PrintDlgTest, ThePrintCommandStoresTheSettingsWhateverTheAnswer) {
    Settings.Print.Player = true;
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<TBkPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->CheckBox1->setChecked(false);
        dialog->Button3->click();
    });
    Imprime1Click(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(Settings.Print.Player);
}

// The export button through its save dialog: a cancelled dialog leaves the print dialog open and the
// export flag down; a confirmed one writes the bitmap or the text diagram and closes it as done.
TEST_F(PrintDlgTest, TheExportButtonWritesTheFileChosenInItsSaveDialog) {
    const auto answerSaveDialog = [](const std::string& file, bool* flagDuringDialog) {
        QTimer::singleShot(0, [file, flagDuringDialog] {
            auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(save, nullptr);
            if (flagDuringDialog) *flagDuringDialog = BitmapExportActive;
            if (file.empty()) {
                save->reject();
                return;
            }
            save->selectFile(QString::fromStdString(file));
            QMetaObject::invokeMethod(save, "accept");
        });
    };
    TBkPrintDlg dialog;
    bool flag = false;
    answerSaveDialog("", &flag);
    dialog.Button5Click();
    EXPECT_TRUE(flag);
    EXPECT_FALSE(BitmapExportActive);
    EXPECT_EQ(dialog.result(), 0);

    answerSaveDialog(m_dir + "chosen.BMP", nullptr);
    dialog.Button5Click();
    EXPECT_EQ(dialog.result(), TBkPrintDlg::ResultDone);
    EXPECT_FALSE(QImage(QString::fromStdString(m_dir + "chosen.BMP"), "BMP").isNull());

    TBkPrintDlg text;
    text.TabSet2->setCurrentIndex(TBkPrintDlg::TextTab);
    answerSaveDialog(m_dir + "chosen.TXT", nullptr);
    text.Button5Click();
    EXPECT_EQ(text.result(), TBkPrintDlg::ResultDone);
    EXPECT_TRUE(core::readFile(m_dir + "chosen.TXT").has_value());
}
