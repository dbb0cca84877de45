#include "board/mainform.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/translate.h"
#include "boardfixture.h"
#include "support/windowtexts.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

class MainFormTextsTest : public BoardWindowTest {
protected:
    // Qt's own texts go back to its English for the tests that follow.
    void TearDown() override {
        foundation::installQtTranslations(2);
        BoardWindowTest::TearDown();
    }

    // A main window started as a user of the language starts it.
    std::unique_ptr<TMainForm> startIn(int language) {
        core::writeFileAtomic(AppDir + "QUORVA.INI",
                              "[Net]\r\nLogin=Tester\r\n[Display]\r\nResolutionN=1\r\nLangage=" +
                                  std::to_string(language) + "\r\n");
        auto form = std::make_unique<TMainForm>();
        runStartUp(*form);
        return form;
    }

    // The menu bar with one of its menus opened below its title.
    static QImage openedMenu(TMainForm& form, QMenu* menu) {
        QMenuBar* bar = form.MainMenu2;
        const QRect title = bar->actionGeometry(menu->menuAction());
        menu->popup(bar->mapToGlobal(title.bottomLeft()));
        QApplication::processEvents();
        const QImage barImage = bar->grab().toImage();
        const QImage menuImage = menu->grab().toImage();
        menu->hide();
        QImage shot(std::max(barImage.width(), title.left() + menuImage.width()),
                    barImage.height() + menuImage.height(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        painter.drawImage(0, 0, barImage);
        painter.drawImage(title.left(), barImage.height(), menuImage);
        return shot;
    }
};

} // namespace

TEST_F(MainFormTextsTest, EveryVisibleTextHasItsEnglishAndSpanishLine) {
    const auto form = startIn(1);
    // The caption, the version label, the status line, the theme items and the players' names (shown
    // once the players are registered at start-up) are built at run time.
    std::set<QString> filledAtRunTime = {"MainForm", "Label5", "Label3", "Label1", "Label2"};
    for (int n = 1; n <= 10; ++n)
        filledAtRunTime.insert(QStringLiteral("b%1").arg(n));
    EXPECT_EQ(testsupport::untranslatedTexts(*form, "Main.US", filledAtRunTime), std::vector<std::string>{});
}

TEST_F(MainFormTextsTest, EachLanguageShowsItsMenusWithTheirAccentsAndTheCaptionAsSet) {
    struct Case {
        int language;
        const char* game; // the first menu
        const char* stop; // its first item
        const char* hint; // the roll button's hint
        const char* copy; // Qt's own context menu of the chat line
    };
    const Case cases[] = {
        {1, "&Partie", "&Arrêter le match", "Lancer les dés automatiquement", "Cop&ier"},
        {2, "&Game", "&Stop the match", "Roll the dice automatically", "&Copy"},
        {3, "&Partida", "&Detener el match", "Tirar los dados automáticamente", "&Copiar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LanguageNames[c.language]);
        const auto form = startIn(c.language);
        EXPECT_EQ(form->Partie1->title(), QString::fromUtf8(c.game));
        EXPECT_EQ(form->Arrt1->text(), QString::fromUtf8(c.stop));
        EXPECT_EQ(form->SpeedButton[41]->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(testsupport::misdecodedTexts(*form), std::vector<std::string>{});

        // The caption reads as it is set: nothing of the application is added to it.
        EXPECT_EQ(form->windowTitle().toStdString(), "Brevalune32 " + ProgramVersion + " ");
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

        const std::unique_ptr<QMenu> context(form->Memo1->createStandardContextMenu());
        QStringList items;
        for (const QAction* item : context->actions())
            items << item->text().section(QLatin1Char('\t'), 0, 0); // without its shortcut
        EXPECT_TRUE(items.contains(QString::fromUtf8(c.copy))) << items.join(", ").toStdString();

        form->ShowOnlineMenus(true);
        for (QMenu* menu : {form->Partie1, form->Actions1, form->Dialogue2, form->Options2, form->Aide2})
            EXPECT_TRUE(testsupport::saveScreenshot(openedMenu(*form, menu),
                                                    "mainmenu-" + menu->objectName().toStdString() + "-" +
                                                        LanguageNames[c.language]));
    }
}

TEST_F(MainFormTextsTest, TheOnlinePanelIsShotInEachLanguage) {
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE(LanguageNames[language]);
        const auto form = startIn(language);
        OpponentName = "bob";
        form->showPlayerNames("Tester", "bob");
        form->addGameChatLine("- bonjour, bonne partie");
        form->addGameChatLine(
            "\xA7- merci, \xE0 vous aussi ! Une ligne assez longue pour passer \xE0 la suivante");
        form->Memo1->setPlainText(QStringLiteral("tr\u00E8s bien"));
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::misdecodedTexts(*form), std::vector<std::string>{});
        // The two chat lines wrap in the list's width: the long one takes more than one line.
        ASSERT_EQ(form->ListBox1->count(), 2);
        EXPECT_GT(form->ListBox1->visualItemRect(form->ListBox1->item(1)).height(),
                  form->ListBox1->visualItemRect(form->ListBox1->item(0)).height());
        EXPECT_TRUE(testsupport::saveScreenshot(form->grab().toImage(),
                                                std::string("onlinepanel-") + LanguageNames[language]));
        OpponentName.clear();
    }
}
