/*
 * Checks the options dialog against the global settings, and the about box and print dialog along
 * with it. Values go from Settings into the controls with fillFromSettings, are changed there, and
 * come back with storeToSettings, which also brings the main form's tool buttons into line. Modal
 * windows block their caller, so their answers are queued on timers before they open. The credits
 * are stepped by calling the timer's handler directly, without waiting. A language choice goes to
 * NextLanguage while Language keeps its value, and the last test builds every dialog in three
 * languages and saves pictures of them.
 */
#include "board/aboutdlg.h"
#include "board/boardgeometry.h"
#include "board/mainform.h"
#include "board/optionsdlg.h"
#include "board/printdlg.h"
#include "boardfixture.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "platform/components.h"
#include "platform/cp1252.h"
#include "support/windowtexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Indexed by the language number, which starts at 1; the empty first entry only fills place 0.
constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

// Down often means that the option is off: with sound off buttons 1 and 25 are down, and without
// the automatic roll button 41 is.
bool toolButtonDown(int number) {
    return MainForm->SpeedButton[static_cast<std::size_t>(number)]->isChecked();
}

// The texts of the modal boxes shown while `run` runs; each box is answered with its first button.
std::vector<QString> modalTextsDuring(const std::function<void()>& run) {
    std::vector<QString> texts;
    // The timer repeats, so several boxes opened one after another are each answered. It keeps
    // firing while `run` is blocked, because a modal box runs its own event loop, and it dies with
    // this function, so the captured references cannot outlive their targets.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        QString text;
        // The label texts are joined without a separator, so callers should look for a part of the
        // text and not compare the whole.
        for (const QLabel* label : box->findChildren<QLabel*>())
            text += label->text();
        texts.push_back(text);
        if (auto* button = box->findChild<QPushButton*>()) button->click();
    });
    poll.start(10);
    run();
    return texts;
}

using OptionsTest = BoardViewTest;

} // namespace

// Each case changes one control between filling and storing, then looks at the global settings
// and, where there is one, at the matching tool button.
TEST_F(OptionsTest, EachOptionTakesEffectOnOk) {
    struct Case {
        const char* option;
        std::function<void(TOptionsDlg&)> change;
        std::function<bool()> changed;
    };
    // The scroll bar's 31 is stored as 15 because the half is cut to a whole number. That case
    // also checks Coord, to show that an option left alone survives the store.
    const Case cases[] = {
        {"coordinates", [](TOptionsDlg& d) { d.CheckBox11->setChecked(false); },
         [] { return !Settings.Display.Coord; }},
        {"english notation", [](TOptionsDlg& d) { d.RadioButton7->setChecked(true); },
         [] { return !Settings.Rules.Notation; }},
        {"mirrored board", [](TOptionsDlg& d) { d.CheckBox24->setChecked(true); },
         [] { return Settings.Display.Inverse; }},
        {"no sliding", [](TOptionsDlg& d) { d.CheckBox14->setChecked(false); },
         [] { return !Settings.Display.Drag; }},
        {"drag speed is half the position", [](TOptionsDlg& d) { d.ScrollBar1->setValue(31); },
         [] { return Settings.Display.DragSpeed == 15 && Settings.Display.Coord; }},
        {"sounds off, both sound buttons down", [](TOptionsDlg& d) { d.CheckBox6->setChecked(false); },
         [] { return !Settings.Sound.Actif && toolButtonDown(1) && toolButtonDown(25); }},
        {"categories are bits 0 to 4",
         [](TOptionsDlg& d) {
             // Starting from 0b11111, clearing bit 0 (1) and bit 3 (8) takes 31 down to 22, which
             // is 0b10110.
             d.SoundCategories[0]->setChecked(false);
             d.SoundCategories[3]->setChecked(false);
         },
         [] { return Settings.Sound.Digit == 0b10110; }},
        {"alert beep", [](TOptionsDlg& d) { d.CheckBox23->setChecked(true); },
         [] { return Settings.Sound.Beep; }},
        {"impossible-move notes", [](TOptionsDlg& d) { d.CheckBox13->setChecked(false); },
         [] { return !Settings.Help.ToolHint; }},
        {"note duration", [](TOptionsDlg& d) { d.ScrollBar2->setValue(7); },
         [] { return Settings.Help.MesSpeed == 7; }},
        {"undo delay", [](TOptionsDlg& d) { d.ScrollBar3->setValue(9); },
         [] { return Settings.Help.Cancel == 9; }},
        {"automatic pass", [](TOptionsDlg& d) { d.CheckBox15->setChecked(false); },
         [] { return !Settings.Help.AutoPass; }},
        {"arrival point", [](TOptionsDlg& d) { d.CheckBox18->setChecked(false); },
         [] { return !Settings.Help.HelpPoint; }},
        {"automatic die", [](TOptionsDlg& d) { d.CheckBox19->setChecked(false); },
         [] { return !Settings.Help.AutoDice; }},
        // The roll's button shows the value chosen, whichever the value before.
        {"automatic roll, its button up",
         [](TOptionsDlg& d) {
             // The loop has already filled the dialog, so it is filled again after the setting is
             // forced. The box then really goes from unchecked to checked.
             Settings.Help.AutoThrow = false;
             d.fillFromSettings();
             d.CheckBox20->setChecked(true);
         },
         [] { return Settings.Help.AutoThrow && !toolButtonDown(41); }},
        {"no automatic roll, its button down",
         [](TOptionsDlg& d) {
             // The opposite start: the roll is automatic first, so that unchecking is a real
             // change and the button has to go down.
             Settings.Help.AutoThrow = true;
             d.fillFromSettings();
             d.CheckBox20->setChecked(false);
         },
         [] { return !Settings.Help.AutoThrow && toolButtonDown(41); }},
        {"automatic moves, their button up", [](TOptionsDlg& d) { d.CheckBox21->setChecked(true); },
         [] { return Settings.Help.AutoSend && !toolButtonDown(30); }},
    };
    // This copy is put back before each case, so no case sees what an earlier one stored.
    const SettingsBlock before = Settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Settings = before;
        // The sound cases switch things off, so sound and all five categories must be on
        // beforehand whatever the copy holds.
        Settings.Sound.Actif = true;
        Settings.Sound.Digit = 0b11111;
        TOptionsDlg dialog;
        dialog.fillFromSettings();
        // The change has to come after the filling, which would otherwise overwrite it.
        c.change(dialog);
        dialog.storeToSettings();
        EXPECT_TRUE(c.changed());
        EXPECT_EQ(NextLanguage, Language); // nothing else asked for another language
    }
}

// Cancel comes first on purpose: it must leave the 4 in place, and OK then stores 0. The other way
// round, the Cancel pass would start from 0 and fail.
TEST_F(OptionsTest, OkThroughTheShownDialogStoresAndCancelChangesNothing) {
    Settings.Help.MesSpeed = 4;
    for (const int result : {TOptionsDlg::ResultCancel, TOptionsDlg::ResultOk}) {
        TOptionsDlg dialog;
        dialog.TabSet1->setCurrentIndex(TOptionsDlg::GameAidsTab);
        // Queued before the dialog runs, this fires inside its event loop. With the dialog as
        // context object, Qt drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(dialog.Notebook1->currentWidget()->objectName(), "Aidesdejeu");
            dialog.ScrollBar2->setValue(0);
            dialog.SoundTests[0]->click(); // a sound test plays whatever the settings
            (result == TOptionsDlg::ResultOk ? dialog.Button11 : dialog.Button12)->click();
        });
        // The test itself calls neither fillFromSettings nor storeToSettings here, so the new
        // value comes from running the dialog.
        EXPECT_EQ(RunOptionsDialog(dialog), result);
        EXPECT_EQ(Settings.Help.MesSpeed, result == TOptionsDlg::ResultOk ? 0 : 4);
    }
}

// Esc must end with the dialog's own cancel result. The about box returns 2 from its button, which
// is neither of Qt's standard results, 0 for rejected and 1 for accepted.
TEST_F(OptionsTest, EscIsTheCancelButton) {
    TOptionsDlg options;
    QTimer::singleShot(0, &options, [&] { QTest::keyClick(&options, Qt::Key_Escape); });
    EXPECT_EQ(options.exec(), TOptionsDlg::ResultCancel);
    TVornAbout about;
    QTimer::singleShot(0, &about, [&] { about.Button1->click(); });
    EXPECT_EQ(about.exec(), 2);
}

TEST_F(OptionsTest, AnotherLanguageIsForTheNextStartAndSaysSo) {
    Language = 1;
    NextLanguage = 1;
    TOptionsDlg dialog;
    dialog.fillFromSettings();
    // The list counts from 0 and the languages from 1, so entry 1 stands for language 2.
    dialog.ComboBox2->setCurrentIndex(1);
    // Storing opens a message box and waits for it, so it has to run under the helper that answers
    // boxes.
    const auto texts = modalTextsDuring([&] { dialog.storeToSettings(); });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(platform::toUi(Text(264))));
    EXPECT_EQ(NextLanguage, 2);
    EXPECT_EQ(Language, 1);

    // A Spanish user finds his language in the list, and OK keeps it without a word.
    Language = 3;
    NextLanguage = 3;
    TOptionsDlg spanish;
    // Filling must select the entry of language 3. If it fell on another entry, storing would
    // change NextLanguage and open the message.
    spanish.fillFromSettings();
    EXPECT_TRUE(modalTextsDuring([&] { spanish.storeToSettings(); }).empty());
    EXPECT_EQ(NextLanguage, 3);
}

// The enabled states follow the check boxes at once; nothing is stored in this test. With sound on
// the beep box is disabled, and turning sound off enables it again.
TEST_F(OptionsTest, SpeedFollowsSlidingAndTheBeepIsOnlyForSilence) {
    TOptionsDlg dialog;
    Settings.Sound.Beep = true;
    dialog.fillFromSettings();
    // Checked before any toggling, so that the state set by the filling itself is covered
    // whichever way Drag stands.
    EXPECT_TRUE(dialog.ScrollBar1->isEnabled() == Settings.Display.Drag);
    dialog.CheckBox14->setChecked(true);
    EXPECT_TRUE(dialog.ScrollBar1->isEnabled());
    dialog.CheckBox14->setChecked(false);
    EXPECT_FALSE(dialog.ScrollBar1->isEnabled());
    dialog.CheckBox6->setChecked(true);
    EXPECT_FALSE(dialog.CheckBox23->isEnabled());
    EXPECT_TRUE(dialog.CheckBox23->isChecked()); // disabled, but its value kept
    dialog.CheckBox6->setChecked(false);
    EXPECT_TRUE(dialog.CheckBox23->isEnabled());
}

// A client height equal to WindowClientHeight marks the layout where the box is disabled. The test
// takes the layout the form has, so one run covers one of the two sides.
TEST_F(OptionsTest, CoordinatesCannotBeChangedInTheCompactLayout) {
    TOptionsDlg dialog;
    dialog.fillFromSettings();
    EXPECT_EQ(dialog.CheckBox11->isEnabled(), MainForm->clientHeight() != WindowClientHeight);
}

// The window first ends 5 pixels below Image2, and the credits panel then covers exactly that
// picture. Only a click with Ctrl opens it.
TEST_F(OptionsTest, TheCreditsShowWithCtrlOnTheLogoPauseThenScrollAndStop) {
    TVornAbout about;
    about.show();
    EXPECT_EQ(about.height(), about.Image2->y() + about.Image2->height() + 5);
    about.Image3Click(Qt::NoModifier);
    EXPECT_FALSE(about.Panel3->isVisible());
    about.Image3Click(Qt::ControlModifier);
    ASSERT_TRUE(about.Panel3->isVisible());
    EXPECT_EQ(about.Panel3->geometry(), about.Image2->geometry());
    EXPECT_TRUE(about.Timer1->isActive());
    EXPECT_EQ(about.Timer1->interval(), TVornAbout::PauseInterval);

    // The first tick only ends the pause: it shortens the interval and leaves the memo at 0.
    about.Timer1Timer();
    EXPECT_EQ(about.Timer1->interval(), TVornAbout::ScrollInterval);
    EXPECT_EQ(about.Memo3->y(), 0);
    // The memo is made 3 pixels taller than the panel and rises one pixel a tick. After three
    // ticks the two bottoms are level, and the fourth takes the memo's above the panel's and stops
    // the timer, hence 4 steps and a position of -4.
    about.Memo3->resize(about.Memo3->width(), about.Panel3->height() + 3);
    int steps = 0;
    // The limit of 100 turns a timer that never stops into a failed check instead of an endless
    // loop.
    while (about.Timer1->isActive() && steps < 100) {
        about.Timer1Timer();
        ++steps;
    }
    EXPECT_EQ(steps, 4); // the memo's bottom has moved above the panel's
    EXPECT_EQ(about.Memo3->y(), -4);

    // Ctrl and M on the small picture: the other picture and the heart.
    about.Image5Click(Qt::ControlModifier);
    EXPECT_TRUE(about.Image5->isVisible());
    // Only the press is sent, without a release, so M still counts as held at the next click.
    QTest::keyPress(&about, Qt::Key_M);
    about.Image5Click(Qt::ControlModifier);
    EXPECT_FALSE(about.Image5->isVisible());
    EXPECT_TRUE(about.Image6->isVisible());
    // Changing the picture starts the credits over: the memo is back at the top, the pause runs
    // again and the text is another one.
    EXPECT_EQ(about.Memo3->y(), 0);
    EXPECT_EQ(about.Timer1->interval(), TVornAbout::PauseInterval);
    EXPECT_EQ(about.Memo3->document()->blockCount(), 5);
    EXPECT_EQ(about.Memo3->document()->begin().text(), "        __   __ ");

    // The same click that opened the panel closes it, and the timer must stop with it.
    about.Image3Click(Qt::ControlModifier);
    EXPECT_FALSE(about.Panel3->isVisible());
    EXPECT_FALSE(about.Timer1->isActive());
}

// Three windows in three languages give nine pictures, and the two extra tabs of the options
// dialog add six more.
TEST_F(OptionsTest, BothDialogsAreTranslatedAndPhotographedInEachLanguage) {
    struct WindowCase {
        const char* entry;
        const char* shot;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const WindowCase windows[] = {
        {"options.US", "optionsdlg", [] { return std::make_unique<TOptionsDlg>(); }},
        {"About.US", "aboutdlg", [] { return std::make_unique<TVornAbout>(); }},
        {"Print.US", "printdlg", [] { return std::make_unique<TBkPrintDlg>(); }},
    };
    for (const WindowCase& window : windows) {
        for (const int language : {1, 2, 3}) {
            SCOPED_TRACE(std::string(window.entry) + " " + LanguageNames[language]);
            Language = static_cast<std::uint8_t>(language);
            TranslationArchive = testsupport::buildArchivePath(language);
            // The window is made only after the language and its archive are set, so that it is
            // built with that language's texts.
            const auto shown = window.make();
            // The search for untranslated texts is made for French only, while wrongly decoded
            // characters are looked for in every language.
            if (language == 1) {
                EXPECT_EQ(testsupport::untranslatedTexts(*shown, window.entry), std::vector<std::string>{});
            }
            EXPECT_EQ(testsupport::misdecodedTexts(*shown), std::vector<std::string>{});
            shown->show();
            // Pending layout and paint events are handled first, so that the grabbed picture shows
            // the finished window.
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::saveScreenshot(shown->grab().toImage(), std::string(window.shot) + "-" +
                                                                                 LanguageNames[language]));
            // The cast gives null for the other two windows, so only the options dialog gets
            // pictures of further tabs. The tab number goes into the name, which keeps them from
            // overwriting the first picture.
            if (auto* options = dynamic_cast<TOptionsDlg*>(shown.get()))
                for (const int tab : {TOptionsDlg::SoundTab, TOptionsDlg::GameAidsTab}) {
                    options->TabSet1->setCurrentIndex(tab);
                    QApplication::processEvents();
                    EXPECT_TRUE(testsupport::saveScreenshot(shown->grab().toImage(),
                                                            std::string(window.shot) + std::to_string(tab) +
                                                                "-" + LanguageNames[language]));
                }
        }
    }
}
