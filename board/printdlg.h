#pragma once

// The print and export dialog: the current game on one page (a header band with the players, the
// side to move and the date, the board, the game's moves in columns), a zoomable preview of that page,
// printing through the system's printing (a printer or a PDF file), and the export of the same page as
// a bitmap or of the board as a text diagram. Created for one showing by the main window's print
// command; its modal results are 1 (printed or exported) and 2 (cancelled).

#include <QDialog>

#include <string>

class QCheckBox;
class QDateTime;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class TTranslate;

class TBkPrintDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultDone = 1;
    static constexpr int ResultCancel = 2;
    // The tabs of the export panel.
    static constexpr int GraphicTab = 0;
    static constexpr int TextTab = 1;

    explicit TBkPrintDlg(QWidget* parent = nullptr);

    QTabBar* TabSet1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // the header band
    QCheckBox* CheckBox2 = nullptr; // the board
    QCheckBox* CheckBox3 = nullptr; // the move list
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QCheckBox* CheckBox4 = nullptr; // ink saving
    QLabel* Panel1 = nullptr;       // the font sample
    QPushButton* Button4 = nullptr;
    QLabel* Label5 = nullptr;
    QScrollBar* ScrollBar1 = nullptr; // board size in percent
    QLabel* Label1 = nullptr;
    QLabel* Label6 = nullptr;
    QSpinBox* SpinEdit1 = nullptr; // move-list columns

    QPushButton* Button1 = nullptr; // print
    QPushButton* Button6 = nullptr; // export panel
    QPushButton* Button2 = nullptr; // printer set-up
    QPushButton* Button3 = nullptr; // cancel
    QPushButton* Button7 = nullptr; // preview (hidden)

    QFrame* Panel3 = nullptr;
    QTabBar* TabSet2 = nullptr;
    QStackedWidget* Notebook2 = nullptr;
    QLabel* Label7 = nullptr;
    QSpinBox* SpinEdit2 = nullptr; // bitmap width
    QLabel* Label8 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;  // bitmap height
    QCheckBox* CheckBox6 = nullptr; // no dithering: a colour bitmap
    QCheckBox* CheckBox5 = nullptr; // thin frame
    QLabel* Label9 = nullptr;
    QLineEdit* Edit1 = nullptr; // side 2's character
    QLabel* Label10 = nullptr;
    QLineEdit* Edit2 = nullptr; // side 1's character
    QPushButton* Button5 = nullptr;

    QLabel* Label4 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QScrollBar* ScrollBar2 = nullptr; // zoom 1..5
    QLabel* Label3 = nullptr;
    TTranslate* Translate1 = nullptr;

    void LoadPrintSettings();
    void StorePrintSettings();

    // Composes the page on any canvas; the caller sets the font face.
    void DrawPrintPage(QPainter& Canvas, int Width, int Height);
    // The page as the preview shows it, at the paint box's size.
    QImage previewImage();

    void Button7Click();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

    // The page written as a bitmap of the export panel's size; a failure is reported in a message box.
    bool ExportPageBitmap(const std::string& FileName);
    // Prints the page on the printer as it is set up; false (and a message box) when it cannot start.
    bool PrintPage(QPrinter& Printer);

    // Esc and the close box cancel as Button3 does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPrintPages();
    void buildExportPanel();
    void buildPreview();
    void paintPreview(QPainter& Canvas);
    // A save dialog in the save folder with the default name; empty when the user cancels.
    std::string chooseExportFile(const char* Title, const char* Filter, const char* Suffix);

    int m_boardScale = 100;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
};

// The printer the print dialog and the main window's printer set-up share for the whole run.
QPrinter& SharedPrinter();

// The main window's printer set-up: the system's print dialog on the shared printer.
void PrinterSetupClick(QWidget* Parent);

// The main window's print command: the dialog created, placed, shown, its settings stored, freed.
void Imprime1Click(QWidget* Parent);

// The header band's status: the side to play and its roll, the winner, or a new game.
std::string PrintHeaderStatus();

// A date and time written by a pattern of d, dd, m, mm, mmm, yy, yyyy, h, hh, n, nn, s, ss, am/pm and
// quoted literals; m or mm right after an hour means the minutes.
std::string FormatPrintDateTime(const std::string& Pattern, const QDateTime& When);
