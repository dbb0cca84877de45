/*
 * Checks the loading of text tables by language, the fall-back to English when files are missing,
 * and the dialog that asks for the language. Sample files are installed first; LoadTexts then
 * fills the global TextTable for a given number, while LoadLanguage starts from the global
 * Language and may change it. The numbers are 1 for French, 2 for English and 3 for Spanish. The
 * dialog returns its choice as its result and in NextLanguage.
 */
#include "foundation/texts.h"

#include "foundation/core/globals.h"
#include "foundation/langdlg.h"
#include "foundationfixture.h"
#include "platform/screen.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

class TextsTest : public FoundationTest {
protected:
    // Each sample file starts its texts with its own prefix, "fr", "en" or "es", which shows which
    // file was loaded.
    void installTexts(bool french, bool english, bool spanish) {
        if (french) writeAppData("String.DAT", sampleTextFile("fr"));
        if (english) writeAppData("StringUS.DAT", sampleTextFile("en"));
        if (spanish) writeAppData("StringSP.DAT", sampleTextFile("es"));
    }
};

} // namespace

TEST_F(TextsTest, AllTextsOfALanguageAreLoadedWithBlanksAndLines) {
    installTexts(true, true, true);
    LoadTexts(1);
    EXPECT_EQ(TextTable[1], "fr one");
    EXPECT_EQ(TextTable[2], "");
    EXPECT_EQ(TextTable[300], "fr two words ");
    // The lines are separated by zero bytes, so the length must be given: three times 9 characters
    // and two separators make 29.
    EXPECT_EQ(TextTable[301], std::string("fr line 1\0fr line 2\0fr line 3", 29));
    EXPECT_EQ(TextTable[350], "");
    EXPECT_EQ(ResultKindNames[1], "fr single");
    EXPECT_EQ(ResultKindNames[2], "fr gammon");
    EXPECT_EQ(ResultKindNames[3], "fr backgammon");
    LoadTexts(3);
    EXPECT_EQ(TextTable[1], "es one");
    // Numbers other than 1 and 3 load the English file.
    for (const std::uint8_t other : {0, 2, 4, 200}) {
        LoadTexts(other);
        EXPECT_EQ(TextTable[1], "en one") << int(other);
    }
}

TEST_F(TextsTest, AShortFileLeavesTheRemainingTextsEmpty) {
    // A record begins with a byte holding its length, so 1 + full[0] skips the first and 3 more
    // bytes reach into the second. The cast keeps a length above 127 from turning negative where
    // char is signed.
    const std::string full = sampleTextFile("en");
    // Cut in the middle of the record of text 2: text 1 stays, the rest are empty.
    writeAppData("StringUS.DAT", full.substr(0, 1 + static_cast<std::uint8_t>(full[0]) + 3));
    // Loading must also empty the entries that the file does not supply.
    TextTable[5] = "old";
    LoadTexts(2);
    EXPECT_EQ(TextTable[1], "en one");
    EXPECT_EQ(TextTable[5], "");
    EXPECT_EQ(TextTable[186], "");
}

TEST_F(TextsTest, TheLanguageFallsBackToEnglishWithoutTheFrenchFile) {
    installTexts(false, true, true);
    Language = 3;
    LoadLanguage();
    // The Spanish file is there, but without the French one the choice is not honoured.
    EXPECT_EQ(Language, 2);
    EXPECT_EQ(TextTable[1], "en one");
    EXPECT_EQ(EmptyListText, "en empty list");
}

TEST_F(TextsTest, TheChosenLanguageIsLoadedWhenTheFrenchFileIsThere) {
    installTexts(true, true, true);
    Language = 3;
    LoadLanguage();
    EXPECT_EQ(Language, 3);
    EXPECT_EQ(EmptyListText, "es empty list");
}

TEST_F(TextsTest, AChosenLanguageWithoutItsFileFallsBackToEnglish) {
    installTexts(true, true, false);
    Language = 3;
    LoadLanguage();
    // Language itself is corrected, so it agrees with the table in memory.
    EXPECT_EQ(Language, 2);
    EXPECT_EQ(TextTable[1], "en one");
}

// Without a text table no text of it can explain the end: the user still gets a message, in both
// languages, before the program ends with code 1.
TEST_F(TextsTest, NoFrenchAndNoEnglishFileEndsTheProgramWithAMessage) {
    struct Halted {
        int code;
    };
    installTexts(false, false, true);
    std::vector<QString> messages;
    platform::setPlatformMessageHandler(
        [&](const QString& text, const QString&) { messages.push_back(text); });
    // Throwing keeps the halt from returning into LoadLanguage and hands the code to the test.
    platform::setHaltHandler([](int code) { throw Halted{code}; });
    int code = -1;
    try {
        LoadLanguage();
    } catch (const Halted& halted) {
        code = halted.code;
    }
    // Both handlers are removed before the assertions, since a failed ASSERT leaves the test at
    // once and the message handler refers to a local variable.
    platform::setHaltHandler({});
    platform::setPlatformMessageHandler({});
    EXPECT_EQ(code, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("manquent")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("missing")));
}

TEST_F(TextsTest, TheLanguageDialogAnswersTheChosenLanguage) {
    TLangDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Langage / Language");
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(dialog.Button1->isEnabled());
    EXPECT_TRUE(dialog.Button1->isDefault());
    dialog.ComboBox1->setCurrentIndex(1);
    dialog.Button1->click();
    // The answer is the list index plus one.
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(NextLanguage, 2);
    dialog.ComboBox1->setCurrentIndex(-1);
    EXPECT_FALSE(dialog.Button1->isEnabled());
}

// A French user who presses Esc or closes the window keeps French.
TEST_F(TextsTest, EscAndTheCloseBoxOfTheLanguageDialogAnswerTheLanguageShown) {
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "close box");
        // Reset so that the 1 expected below must come from the dialog.
        NextLanguage = 0;
        TLangDlg dialog;
        dialog.show();
        if (byEsc) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers at once, so the result is set when it returns.
            QApplication::sendEvent(&dialog, &escape);
        } else {
            dialog.close();
        }
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(NextLanguage, 1);
    }
    // With no entry selected, closing answers 2, English.
    TLangDlg nothingChosen;
    nothingChosen.ComboBox1->setCurrentIndex(-1);
    nothingChosen.show();
    nothingChosen.close();
    EXPECT_EQ(nothingChosen.result(), 2);
}
