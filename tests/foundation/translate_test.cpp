/*
 * Takes window translation from archive to screen. The fixture builds an archive from entry text,
 * writes it as US.DAT into the application data, and has the TTranslate inside a small French
 * dialog apply an entry, after which the tests read the Qt properties back. One test hands lines
 * straight to applyLines instead, and another splices an archive by hand to hold two entries of
 * one name. Language and TranslationArchive are process-wide, so they and the archive file must be
 * in place before the translation starts.
 */
#include "foundation/translate.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/translationarchive.h"
#include "foundation/headersections.h"
#include "foundation/makechild.h"
#include "foundationfixture.h"
#include "platform/components.h"
#include "tools/datagen/archives.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using foundation::makeChild;

// A column header of our own, as the list windows have them.
class TTestHeader : public QWidget, public HeaderSections {
    Q_OBJECT
public:
    explicit TTestHeader(QWidget* parent) : QWidget(parent) {}
    int sectionCount() const override { return static_cast<int>(widths.size()); }
    // The index goes unchecked into the vector, so a caller has to compare it with sectionCount()
    // first.
    int sectionWidth(int index) const override { return widths[static_cast<std::size_t>(index)]; }
    void setSectionWidth(int index, int width) override { widths[static_cast<std::size_t>(index)] = width; }
    QString sectionText(int index) const override { return texts[static_cast<std::size_t>(index)]; }
    void setSectionText(int index, const QString& text) override {
        texts[static_cast<std::size_t>(index)] = text;
        // Column 0 can still be 140 wide after a new text only if the translation reads the width
        // beforehand and sets it again afterwards.
        widths[static_cast<std::size_t>(index)] = 10; // a header that sizes itself to its new text
    }
    // sectionCount() counts the widths alone, so both vectors must keep the same length.
    std::vector<int> widths{140, 90};
    std::vector<QString> texts{"Joueurs", "Score"};
};

// A window designed in French, with one component of each kind a translation reaches.
class TTestDlg : public QDialog {
    Q_OBJECT
public:
    // The object names matter here: component lines such as "Button1=TButton" are matched against
    // them.
    TTestDlg() {
        setObjectName("TestDlg");
        setWindowTitle("Essai");
        Button1 = makeChild<QPushButton>(this, "Button1");
        Button1->setText("&Fermer");
        Label1 = makeChild<QLabel>(this, "Label1");
        Edit1 = makeChild<QLineEdit>(this, "Edit1");
        Memo1 = makeChild<QPlainTextEdit>(this, "Memo1");
        ListBox1 = makeChild<QListWidget>(this, "ListBox1");
        ListBox1->addItems({"un", "deux"});
        ComboBox1 = makeChild<QComboBox>(this, "ComboBox1");
        ComboBox1->addItems({"Francais", "Anglais"});
        RadioGroup1 = makeChild<QGroupBox>(this, "RadioGroup1");
        // The buttons are children of the group box, and their order gives the index that a List
        // line uses: 1 is RadioButton2.
        makeChild<QRadioButton>(RadioGroup1, "RadioButton1")->setText("oui");
        makeChild<QRadioButton>(RadioGroup1, "RadioButton2")->setText("non");
        TabbedNotebook1 = makeChild<QTabWidget>(this, "TabbedNotebook1");
        Page1 = makeChild<QWidget>(this, "Page1");
        // addTab moves Page1 under the notebook, so its caption must end up as the text of tab 0.
        TabbedNotebook1->addTab(Page1, "Joueurs");
        // This page has no object name, so the tests rename its tab through the notebook's own
        // List=1 line.
        TabbedNotebook1->addTab(new QWidget, "Matchs");
        Header7 = makeChild<TTestHeader>(Page1, "Header7");
        Action1 = makeChild<QAction>(this, "Action1");
        Translate1 = makeChild<TTranslate>(this, "Translate1");
    }
    QPushButton* Button1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QListWidget* ListBox1;
    QComboBox* ComboBox1;
    QGroupBox* RadioGroup1;
    QTabWidget* TabbedNotebook1;
    QWidget* Page1;
    TTestHeader* Header7;
    QAction* Action1;
    TTranslate* Translate1;
};

namespace {

class TranslateTest : public FoundationTest {
protected:
    void writeArchive(std::vector<datagen::EntrySource> entries) {
        const auto archive = datagen::buildArchive(std::move(entries), "US");
        // A fatal assertion leaves only this helper, not the test that called it: after a refused
        // entry no US.DAT is written and the test body goes on. The message is read only on
        // failure, when the variant does hold the error.
        ASSERT_TRUE(std::holds_alternative<std::string>(archive))
            << std::get<datagen::SourceError>(archive).message;
        writeAppData("US.DAT", std::get<std::string>(archive));
    }
    // Translates the window from an archive holding one entry.
    void translate(TTestDlg& dialog, const std::string& source) {
        writeArchive({{"Test.US", source}});
        // 2 is English; with 1, French, the window would stay as designed.
        Language = 2;
        foundation::translateForm(*dialog.Translate1, "Test.US");
    }
};

} // namespace

// The entry also covers how a line is read. "Hint=Closes=the window" is split at its first "="
// only, and "caption" in small letters works like "Caption". The memo line carries its break as
// backslash escapes, because a real line feed would end the line in the source.
TEST_F(TranslateTest, CaptionsHintsAndTextsOfTheOriginalComponentsReachTheirQtProperties) {
    TTestDlg dialog;
    translate(dialog, "TestDlg=TTestDlg\n"
                      " Caption=Trial\n"
                      "Button1=TButton\n"
                      " Caption=&Close\n"
                      " Hint=Closes=the window\n"
                      "Label1=TLabel\n"
                      " caption=A label\n"
                      "Edit1=TEdit\n"
                      " Text=typed\n"
                      "Memo1=TMemo\n"
                      " Text=line one\\r\\nline two\n"
                      "RadioGroup1=TRadioGroup\n"
                      " Caption=Choice\n"
                      "Page1=TTabPage\n"
                      " Caption=Players\n"
                      "Action1=TMenuItem\n"
                      " Caption=&Open\n"
                      " Hint=Open|Opens a saved game\n");
    EXPECT_EQ(dialog.windowTitle(), "Trial");
    EXPECT_EQ(dialog.Button1->text(), "&Close");
    EXPECT_EQ(dialog.Button1->toolTip(), "Closes=the window");
    EXPECT_EQ(dialog.Label1->text(), "A label");
    EXPECT_EQ(dialog.Edit1->text(), "typed");
    EXPECT_EQ(dialog.Memo1->toPlainText(), "line one\nline two"); // CR LF is one line break
    EXPECT_EQ(dialog.RadioGroup1->title(), "Choice");
    EXPECT_EQ(dialog.TabbedNotebook1->tabText(0), "Players");
    EXPECT_EQ(dialog.Action1->text(), "&Open");
    // A hint keeps its two parts: the tooltip shows the short one, the status line reads the long one.
    EXPECT_EQ(dialog.Action1->toolTip(), "Open");
    EXPECT_EQ(platform::longHint(platform::Hint(dialog.Action1)), "Opens a saved game");
    EXPECT_EQ(dialog.Translate1->Test(), 0);
}

// A List line is a zero-based index, a colon and the new text, split at the first colon:
// "0:one:with colon" names item 0 "one:with colon". That line comes after three bad ones, so it
// also shows that a bad line does not end the reading of its component.
TEST_F(TranslateTest, ListLinesRenameItemsAndABadLineIsSkippedAlone) {
    TTestDlg dialog;
    translate(dialog, "ListBox1=TListBox\n"
                      " List=1:two\n"
                      " List=3:four\n" // the list has two items: nothing changes
                      " List=x:bad\n"
                      " List=no colon\n"
                      " List=0:one:with colon\n"
                      "ComboBox1=TComboBox\n"
                      " List=1:English\n"
                      "RadioGroup1=TRadioGroup\n"
                      " List=1:no\n"
                      "TabbedNotebook1=TTabbedNotebook\n"
                      " List=1:Matches\n"
                      " Sections=0:99\n"); // a notebook has no sections
    EXPECT_EQ(dialog.ListBox1->item(0)->text(), "one:with colon");
    EXPECT_EQ(dialog.ListBox1->item(1)->text(), "two");
    // Index 3 lies beyond the two items and must not append one.
    EXPECT_EQ(dialog.ListBox1->count(), 2);
    EXPECT_EQ(dialog.ComboBox1->itemText(1), "English");
    EXPECT_EQ(dialog.RadioGroup1->findChild<QRadioButton*>("RadioButton2")->text(), "no");
    EXPECT_EQ(dialog.TabbedNotebook1->tabText(1), "Matches");
}

// Sections=1:120 takes column 1 from 90 to 120. Column 5 does not exist and "wide" is no number,
// so those two lines change nothing. Column 0 gets a new text and must come out at 140, not at the
// 10 that setSectionText leaves.
TEST_F(TranslateTest, AHeaderKeepsItsColumnWidthWhenItsTextChanges) {
    TTestDlg dialog;
    translate(dialog, "Header7=THeader\n"
                      " List=0:Players\n"
                      " Sections=1:120\n"
                      " Sections=5:10\n"
                      " Sections=0:wide\n");
    EXPECT_EQ(dialog.Header7->texts[0], "Players");
    EXPECT_EQ(dialog.Header7->widths, (std::vector<int>{140, 120}));
}

// A property line belongs to the component line last read. The first Caption has none before it
// and is dropped; "Caption=lost" follows a name that matches nothing and must not fall back to
// Button1, which keeps "found". "SomeName=ttestdlg" names no component, but its class is the
// window's, so the next Caption becomes the title.
TEST_F(TranslateTest, ComponentLinesSelectByNameIgnoringCaseElseTheWindowByItsClass) {
    TTestDlg dialog;
    // Lines the generator would refuse, as a foreign archive may hold them.
    dialog.Translate1->applyLines({" Caption=before any component", "BUTTON1=TButton", " Caption=found",
                                   "Missing1=TButton", " Caption=lost", "", " Caption", "SomeName=ttestdlg",
                                   " Caption=by class", " Unknown=nothing", " Text=not a memo"});
    EXPECT_EQ(dialog.Button1->text(), "found");
    EXPECT_EQ(dialog.windowTitle(), "by class");
    // Names that no component has never become properties of their own.
    for (QObject* object : dialog.findChildren<QObject*>())
        EXPECT_TRUE(object->dynamicPropertyNames().isEmpty()) << object->objectName().toStdString();
    // findChildren leaves out the dialog itself, so it is checked apart. The check is needed
    // because QObject::setProperty adds a dynamic property when the class declares none of that
    // name.
    EXPECT_TRUE(dialog.dynamicPropertyNames().isEmpty());
}

TEST_F(TranslateTest, EveryEntryOfTheNameIsAppliedAndTheLaterOneWins) {
    TTestDlg dialog;
    // The generator refuses two sources of one name, so this archive is put together from two.
    const auto one =
        datagen::buildArchive({{"Test.US", "Button1=TButton\n Caption=first\n Hint=kept\n"}}, "US");
    const auto two = datagen::buildArchive({{"Other.US", "Button1=TButton\n Caption=second\n"}}, "US");
    std::string archive = std::get<std::string>(one);
    // Only the text part is taken over; the directory of the second archive is left behind.
    const std::string second = std::get<std::string>(two).substr(core::ArchiveTextsOffset);
    // Taken before the append, so that it is the position where the second text will start.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    archive += second;
    archive[6] = 1; // two entries in use
    // The name field is 13 bytes: the length 7, the seven letters of TEST.US and five zeros. The
    // escape ends after 07 because T is not a hex digit.
    const std::string entry = std::string("\x07TEST.US", 8) + std::string(5, '\0');
    // A directory entry takes 17 bytes, 13 for the name and 4 for the offset, after 8 bytes of
    // header. The second one therefore starts at 8 + 17 = 25.
    archive.replace(8 + 17, 13, entry);
    // The offset fills bytes 38 to 41, lowest byte first: 300 would be stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        archive[8 + 17 + 13 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    writeAppData("US.DAT", archive);
    Language = 2;
    // The folder and the letter case must not matter: this still has to find TEST.US.
    dialog.Translate1->FileName = "/somewhere/US/test.us";
    // Setting Test to 1 starts the translation from FileName, so the name has to be set first.
    dialog.Translate1->setTest(1);
    EXPECT_EQ(dialog.Button1->text(), "second");
    // The second entry has no Hint line, so the one from the first entry stays.
    EXPECT_EQ(dialog.Button1->toolTip(), "kept");
}

TEST_F(TranslateTest, FrenchOrAMissingArchiveOrEntryLeavesTheWindowAsDesigned) {
    TTestDlg dialog;
    writeArchive({{"Test.US", "Button1=TButton\n Caption=Close\n"}});
    Language = 1;
    foundation::translateForm(*dialog.Translate1, "Test.US");
    EXPECT_EQ(dialog.Button1->text(), "&Fermer");
    // From here on the language is no longer French, so it is first the absent Main.US entry and
    // then the absent SP.DAT that must leave the caption alone.
    Language = 3;
    foundation::translateForm(*dialog.Translate1, "Main.US");
    EXPECT_EQ(dialog.Button1->text(), "&Fermer");
    TranslationArchive = AppDir + "DATA/SP.DAT";
    foundation::translateForm(*dialog.Translate1, "Test.US");
    EXPECT_EQ(dialog.Button1->text(), "&Fermer");
    dialog.Translate1->setTest(0);
    EXPECT_EQ(dialog.Button1->text(), "&Fermer");
}

#include "translate_test.moc"
