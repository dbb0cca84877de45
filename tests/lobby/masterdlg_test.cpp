// The operator console on its own: which commands a level may choose, when "O&k" may be pressed, the
// command text it composes, the masked password, and what the lobby does with the local codes.

#include "netfixture.h"
#include "support/windowtexts.h"

#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/masterdlg.h"
#include "lobby/operatorcommands.h"
#include "net/lobbyhooks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace lobby;

namespace {

// Drives the operator console through its own widgets, then checks separately what the lobby sends
// for a given command text. The two halves meet in that text, a numeric code followed by
// parameters split by colons: compose() returns what the console builds, while
// RunOperatorCommand() is fed literal texts and its output read from the link. The level, the
// language and the translation archive are globals, so a test sets them before it builds a
// TMasterDlg.
class MasterDlgTest : public NetTest {
protected:
    // The level is set after the base set-up, so nothing done there can replace it. The opening
    // test expects every radio button to be enabled at this level.
    void SetUp() override {
        NetTest::SetUp();
        SysopLevel = 1;
    }
    void TearDown() override {
        // A test's emptyRankingList handler captures a local counter by reference, so it must not
        // be called once that test body has ended.
        resetOperatorCommandSeam();
        NetTest::TearDown();
    }
    static int indexOf(const std::string& caption) {
        for (int i = 0; i < ConsoleCommandCount; ++i)
            if (ConsoleCommands[i].caption == caption) return i;
        // ADD_FAILURE marks the test failed but does not stop it. Returning 0 keeps the callers'
        // array index valid, so they go on with the first command.
        ADD_FAILURE() << caption;
        return 0;
    }
    // The command text the console confirms after the choice and the typed parameters.
    static std::string compose(const std::string& caption, const std::vector<const char*>& parameters) {
        TMasterDlg console;
        const int i = indexOf(caption);
        // The page comes before the choice, because changing page unchecks the chosen button.
        console.TabbedNotebook1->setCurrentIndex(ConsoleCommands[i].page);
        console.RadioButton[i]->click();
        QLineEdit* edits[] = {console.Edit1, console.Edit2, console.Edit3};
        // Values go into the edits from left to right. There are three edits, so a longer list
        // would run past the array.
        for (std::size_t p = 0; p < parameters.size(); ++p)
            edits[p]->setText(QString::fromLatin1(parameters[p]));
        // A marker rather than a command text, so that a table row can expect a refusal. A click
        // on a disabled button would do nothing and leave no result to read.
        if (!console.Button1->isEnabled()) return "<disabled>";
        console.Button1->click();
        EXPECT_EQ(console.result(), TMasterDlg::ResultOk);
        return console.Command;
    }
};

TEST_F(MasterDlgTest, ItOpensOnTheMainPageWithNothingChosen) {
    TMasterDlg console;
    EXPECT_EQ(console.TabbedNotebook1->currentIndex(), TMasterDlg::MainPage);
    // Nothing chosen is -1 because 0 is a real code: "0:20" asks for the rating of the first 20
    // players.
    EXPECT_EQ(console.CommandCode, -1);
    EXPECT_FALSE(console.Button1->isEnabled());
    for (QLineEdit* edit : {console.Edit1, console.Edit2, console.Edit3})
        EXPECT_FALSE(edit->isEnabled());
    for (QRadioButton* button : console.RadioButton) {
        EXPECT_FALSE(button->isChecked());
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(MasterDlgTest, TheCommandTextHoldsTheCodeAndEveryParameterAsked) {
    struct Case {
        const char* caption;
        std::vector<const char*> parameters;
        // The code, a colon, then the parameters joined by colons: code 3 with "88" and "anna"
        // gives "3:88:anna". Without parameters the colon stays, as in "36:".
        const char* command;
    } cases[] = {
        {"Stats payante", {}, "36:"},
        {"be Invisible", {}, "13:"},
        {"Debug", {}, "16:"},
        {"Disconnect a player", {"bob"}, "1:bob"},
        {"Delete a match", {"88", "anna"}, "3:88:anna"},
        {"Change the match score", {"88", "3", "1"}, "11:88:3:1"},
        {"See position", {"77"}, "50:77"},
        {"Rating of the # 1st players", {"20"}, "0:20"},
        {"Dowload mails for a account", {"carl"}, "15:carl"},
        {"Create an user account", {"dave", "pw", "FR"}, "10:dave:pw:FR"},
        // An empty parameter keeps "O&k" disabled.
        {"Change Elo / exp", {"bob", "1700", ""}, "<disabled>"},
        {"Send a Sysop message to", {"", "Hello"}, "<disabled>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(compose(c.caption, c.parameters), c.command);
    }
}

TEST_F(MasterDlgTest, ChoosingACommandAsksForItsParametersAndAPageChangeUnchecksIt) {
    TMasterDlg console;
    const int create = indexOf("Create an user account");
    console.RadioButton[create]->click();
    EXPECT_EQ(console.Label2->text(), "Password");
    EXPECT_TRUE(console.Edit3->isEnabled());
    // The new account's password is not shown on the screen.
    EXPECT_EQ(console.Edit2->echoMode(), QLineEdit::Password);

    // Ping takes a single parameter, so the second field must be emptied of its label, disabled
    // and unmasked. Edit2 is shared by all commands, and a mask left on would hide the next
    // command's ordinary value.
    const int ping = indexOf("Ping a player");
    console.RadioButton[ping]->click();
    EXPECT_FALSE(console.RadioButton[create]->isChecked());
    EXPECT_TRUE(console.RadioButton[ping]->isChecked());
    EXPECT_EQ(console.Label2->text(), "");
    EXPECT_FALSE(console.Edit2->isEnabled());
    EXPECT_EQ(console.Edit2->echoMode(), QLineEdit::Normal);

    console.TabbedNotebook1->setCurrentIndex(0);
    EXPECT_FALSE(console.RadioButton[ping]->isChecked());
    // The page change unchecks the button but leaves the code of the last choice, 18 for ping.
    EXPECT_EQ(console.CommandCode, 18);
}

TEST_F(MasterDlgTest, TheLobbyTurnsTheLocalCodesIntoItsOwnRequests) {
    net::lobbyHooks().loginField = [] { return std::string("sysop"); };
    // The fixed clock and the login above make the ping request predictable: both end up in
    // "#Ping:sysop:4242".
    testclock::install(4242);
    int rankingsEmptied = 0;
    operatorCommandSeam().emptyRankingList = [&] { ++rankingsEmptied; };
    struct Case {
        const char* command;
        // Codes 0, 22, 23, 15 and 18 become requests of their own. Other numbers travel whole
        // inside "@Master:...|", and a code that is not a number sends nothing.
        const char* sent;
        // Only the three ranking requests empty the list, once each.
        int emptied;
    } cases[] = {
        {"0:20", "@Class:20|", 1},
        {"22:15", "@ClassE:15|", 1},
        {"23:FR:10", "@ClassP:FR:10|", 1},
        {"15:carl", "@GetMess:carl|", 0},
        {"18:bob", "@STo:bob:#Ping:sysop:4242|", 0},
        {"36:", "@Master:36:|", 0},
        {"2:bob:Hello", "@Master:2:bob:Hello|", 0},
        {"x:1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Both records are cleared for each row, otherwise the writes and counts of earlier rows
        // would add up.
        link.writes.clear();
        rankingsEmptied = 0;
        RunOperatorCommand(c.command);
        EXPECT_EQ(link.written(), c.sent);
        EXPECT_EQ(rankingsEmptied, c.emptied);
    }
}

// The parameter labels are filled when a command is chosen, in the window's language.
TEST_F(MasterDlgTest, TheParameterLabelsSpeakTheWindowsLanguage) {
    struct Case {
        int language;
        const char* command;
        // Label1 to Label3 in order; an empty string stands for a parameter the command does not
        // take.
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {1, "Create an user account", {"Joueur", "Password", "Pays"}},
        {2, "Create an user account", {"Player", "Password", "Country"}},
        {3, "Create an user account", {"Jugador", "Contraseña", "País"}},
        {2, "Delete a match", {"Match no.", "Player", ""}},
        {3, "Change the match score", {"Partido n.º", "Tanteo 1", "Tanteo 2"}},
        {2, "Rename player", {"Player", "New name", ""}},
        {3, "Rating of the # 1st players (country)", {"País", "Número", ""}},
        {2, "Change Elo / exp", {"Player", "Elo", "Exp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + c.command);
        // Language and archive are set before the console is built, and each row builds a new one.
        Language = static_cast<std::uint8_t>(c.language);
        TranslationArchive = testsupport::buildArchivePath(c.language);
        TMasterDlg console;
        // The lookup uses the caption in the command table, not the button's displayed text, so
        // the same name works in all three languages.
        console.RadioButton[indexOf(c.command)]->click();
        EXPECT_EQ((std::vector<std::string>{console.Label1->text().toStdString(),
                                            console.Label2->text().toStdString(),
                                            console.Label3->text().toStdString()}),
                  c.labels);
    }
    // No French caption is left in the other languages, whichever command is chosen.
    for (const int language : {2, 3}) {
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        TMasterDlg console;
        // One console goes through all the commands, so a label left over from the previous choice
        // would be caught too.
        for (int i = 0; i < ConsoleCommandCount; ++i) {
            console.RadioButton[i]->click();
            for (const QLabel* label : {console.Label1, console.Label2, console.Label3})
                for (const char* french : {"Joueur", "Pays", "Nombre", "Match N°", "En"})
                    EXPECT_NE(label->text(), QString::fromUtf8(french))
                        << language << " " << ConsoleCommands[i].caption;
        }
    }
}

TEST_F(MasterDlgTest, ItsTextsAreTranslatedAndPhotographedInEachLanguage) {
    // Languages count from 1, so index 0 is only a filler.
    constexpr const char* names[] = {"", "fr", "en", "es"};
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(names[language]);
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        TMasterDlg console;
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(console, "Master.US"), std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(console), std::vector<std::string>{});
        // Choosing this command first fills the three labels and masks the second field, so the
        // picture shows "dave" in clear and "secret" hidden.
        console.RadioButton[indexOf("Create an user account")]->click();
        console.Edit1->setText(QStringLiteral("dave"));
        console.Edit2->setText(QStringLiteral("secret"));
        console.show();
        // Lets the pending show and layout events run before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(testsupport::saveScreenshot(console.grab().toImage(),
                                                std::string("masterdlg-") + names[language]));
    }
}

} // namespace
