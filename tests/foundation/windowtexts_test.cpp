#include "foundation/core/globals.h"
#include "foundation/instdlg.h"
#include "foundation/langdlg.h"
#include "foundation/messagedlg.h"
#include "foundationfixture.h"
#include "support/windowtexts.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The foundation's windows, each with its archive entry and the components whose texts the program
// fills in at run time. A new window of this folder joins with one line.
struct WindowCase {
    const char* entry;
    const char* shot;
    std::function<std::unique_ptr<QWidget>()> make;
    std::set<QString> filledAtRunTime;
};

const std::vector<WindowCase>& windows() {
    static const std::vector<WindowCase> cases = {
        {"Lang.US", "langdlg", [] { return std::make_unique<TLangDlg>(); }, {}},
        {"Inst.US", "instdlg", [] { return std::make_unique<TInstDlg>(); }, {"DriveComboBox1", "Edit1"}},
        {"Message.US", "messagedlg", [] { return std::make_unique<TMessageDlg>(); }, {}},
    };
    return cases;
}

class WindowTextsTest : public FoundationTest {
protected:
    // The window as a user of the language sees it: it translates itself from the build's archive.
    static std::unique_ptr<QWidget> open(const WindowCase& window, int language) {
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        return window.make();
    }
};

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

} // namespace

TEST_F(WindowTextsTest, EveryVisibleTextHasItsEnglishAndSpanishLine) {
    for (const WindowCase& window : windows()) {
        SCOPED_TRACE(window.entry);
        const auto french = open(window, 1);
        EXPECT_EQ(testsupport::untranslatedTexts(*french, window.entry, window.filledAtRunTime),
                  std::vector<std::string>{});
    }
}

TEST_F(WindowTextsTest, NoTextIsMisdecodedInAnyLanguageAndEachIsPhotographed) {
    for (const WindowCase& window : windows()) {
        for (const int language : {1, 2, 3}) {
            SCOPED_TRACE(std::string(window.entry) + " " + LanguageNames[language]);
            const auto shown = open(window, language);
            EXPECT_EQ(testsupport::misdecodedTexts(*shown), std::vector<std::string>{});
            shown->show();
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::saveScreenshot(shown->grab().toImage(), std::string(window.shot) + "-" +
                                                                                 LanguageNames[language]));
        }
    }
}

TEST_F(WindowTextsTest, ASpanishWindowShowsItsSpanishLines) {
    const auto dialog = open(windows()[0], 3);
    const auto& language = static_cast<const TLangDlg&>(*dialog);
    EXPECT_EQ(language.windowTitle(), "Idioma / Language");
    EXPECT_EQ(language.ComboBox1->itemText(0), QString::fromUtf8("Francés"));
    EXPECT_EQ(language.Button1->text(), "&Aceptar");
}

TEST(MisdecodedText, UtfEightReadAsWindows1252IsFoundAndRightTextIsNot) {
    struct Case {
        const char* utf8;
        bool misdecoded;
    };
    const Case cases[] = {
        {"Arrêter le match", false},
        {"ArrÃªter le match", true},             // ê read byte by byte
        {"Matchs \xC3\x83\xC2\xA0 finir", true}, // à: its second byte reads as a no-break space
        {"Â¿Seguro?", true},                     // ¿
        {"Brevalune â€” 3.0", true},             // a dash, three bytes
        {"Ãtre", false},                         // a capital A tilde before a letter is not a sequence
        {"Tirar los dados automáticamente", false},
        {"œuvre, €, ÿ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(testsupport::looksMisdecoded(QString::fromUtf8(c.utf8)), c.misdecoded);
    }
}
