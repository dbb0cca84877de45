// The server's configuring replies read without a server: the banner server and web site, the ticker
// texts, the notices, the operator level's effects on the windows; and the ticker's rotation.

#include "netfixture.h"

#include "board/lastingwindows.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "lobby/operatorreplies.h"
#include "lobby/pubdlg.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace lobby;

namespace {

// Each test runs with the operator replies installed, three known entries in the text table and a
// notice hook that records what would have been shown. Messages go in through HandleServerMessage,
// as if the server had sent them, and the tests then read the globals, the recorded notices or the
// windows.
class OperatorRepliesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        installOperatorReplies();
        // A NUL character separates the lines of a notice. It is appended as a char because a
        // std::string built from a literal holding "\0" would end there and lose the rest.
        TextTable[193] = std::string("From the operator:") + '\0';
        TextTable[203] = std::string("New version (%s).") + '\0' + "%s";
        TextTable[210] = std::string("New version.") + '\0' + "%s";
        // The flag check sits in the hook, so it covers each notice shown during these tests
        // without a line of its own in them.
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t flags) {
            EXPECT_EQ(flags, 4);
            messages.push_back(text);
            return 1;
        };
        // The level and banner server replies are refused outside the login, so the tests start
        // inside it; the refusal test turns this off itself.
        LoginSequence = true;
    }
    // The banner server record and the ticker position live outside the fixture and would carry
    // over into the next test.
    void TearDown() override {
        removeOperatorReplies();
        resetBannerServer();
        TickerIndex = 0;
        NetTest::TearDown();
    }
    std::vector<std::string> messages;
};

// One banner server is accepted per login, so each step that expects a change first raises
// LoginCount to stand for a new login.
TEST_F(OperatorRepliesTest, TheBannerServerAndTheWebSiteComeFromServPub) {
    struct Case {
        const char* message;
        const char* host;
        // Empty when the reply has no minutes field at all, as in "ServPub:HOST". A field that is
        // there but is not a number gives 5, as in "ServPub:HOST:x:SITE".
        std::optional<int> minutes;
        const char* site;
    } cases[] = {
        {"ServPub:http://HOST:10:SITE", "HOST", 10, "http://SITE"},
        {"ServPub:HTTP://host.example:3:HTTP://www.example:extra", "host.example", 3, "HTTP://www.example"},
        {"ServPub:HOST:x:SITE", "HOST", 5, "http://SITE"},
        {"ServPub:HOST", "HOST", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this the case with no site could not be told from one that left the previous
        // case's address in place.
        WebSiteUrl.clear();
        ++LoginCount;
        HandleServerMessage(c.message);
        const BannerServer& banner = lastBannerServer();
        EXPECT_EQ(banner.Host, c.host);
        EXPECT_EQ(banner.Minutes, c.minutes);
        EXPECT_EQ(WebSiteUrl, c.site);
        EXPECT_EQ(banner.WebSite, c.site);
    }
    // A site too long for its field is cut.
    ++LoginCount;
    HandleServerMessage("ServPub:h:5:" + std::string(200, 'w'));
    EXPECT_EQ(WebSiteUrl.size(), WebSiteUrlMax);
    // One banner server a login: a second one, even within the login, is refused.
    HandleServerMessage("ServPub:other:5:other");
    EXPECT_EQ(lastBannerServer().Host, "h");
    EXPECT_TRUE(tracedError("Refused a second time in the login: ServPub:other"));

    // The banner client, once there, is configured and starts its minute timer.
    std::unique_ptr<QWidget> client(CreatePubDlg());
    // The configuration before this one used up its login, so the next reply needs a new one to
    // reach the window.
    ++LoginCount;
    HandleServerMessage("ServPub:banners.example:7:www.example");
    EXPECT_EQ(PubDlg->Edit1->text(), "banners.example");
    // This text is not a field of the reply, unlike the host, the minutes and the site checked
    // around it.
    EXPECT_EQ(PubDlg->Edit3->text(), "Brevalune");
    EXPECT_EQ(PubDlg->MinuteLimit(), 7);
    EXPECT_TRUE(PubDlg->Timer1->isActive());
    EXPECT_EQ(PubDlg->Label6->text(), "http://www.example");
}

TEST_F(OperatorRepliesTest, LevelAndBannerServerAreRefusedOutsideTheLogin) {
    // The site gets a recognisable value first, so that a refusal can be seen to keep the old
    // address and not merely to leave an empty one.
    LoginSequence = false;
    WebSiteUrl = "http://kept";
    HandleServerMessage("SysopR:1");
    HandleServerMessage("ServPub:evil:5:evil");
    EXPECT_EQ(SysopLevel, 0);
    EXPECT_EQ(WebSiteUrl, "http://kept");
    EXPECT_EQ(lastBannerServer().Host, "");
    EXPECT_TRUE(tracedError("Refused outside the login: SysopR:1"));

    // During the login a level that is not a number changes nothing.
    LoginSequence = true;
    HandleServerMessage("SysopR:2");
    // Two level replies in one login are both read, unlike banner servers; the second fails as a
    // number, so the 2 from the first stays.
    HandleServerMessage("SysopR:x");
    EXPECT_EQ(SysopLevel, 2);
}

TEST_F(OperatorRepliesTest, TheTickerTextsComeFromPub) {
    // Starts in mid-rotation, to show that a new list sets the position back to 0 and the next
    // text shown is the first.
    TickerIndex = 3;
    HandleServerMessage("Pub:Bienvenue@Tournoi ce soir@Prix: 10\xA3");
    EXPECT_EQ(TickerTexts[1], "Bienvenue");
    EXPECT_EQ(TickerTexts[2], "Tournoi ce soir");
    // "@" separates the texts, so a text that needs one carries the byte 0xA3 in its place, and
    // reading turns it back.
    EXPECT_EQ(TickerTexts[3], "Prix: 10@");
    EXPECT_EQ(TickerTexts[4], "");
    EXPECT_EQ(TickerIndex, 0);
    // The ticker shows them in turn and starts again after the last.
    for (const char* expected : {"Bienvenue", "Tournoi ce soir", "Prix: 10@", "Bienvenue"})
        EXPECT_EQ(NextTickerText(), expected);

    // Twenty texts keep fourteen, and the entry after them stays empty; a long text is cut to its field.
    std::string many = std::string(70, 'a');
    // Adds nineteen texts of five equal letters, "bbbbb" to "ttttt", after the long one. Entry k
    // holds the letter k - 1 places after "a", so entry 14 is "nnnnn" and "ooooo" is the first one
    // dropped.
    for (int i = 1; i < 20; ++i)
        many += "@" + std::string(5, static_cast<char>('a' + i));
    HandleServerMessage("Pub:" + many);
    EXPECT_EQ(TickerTexts[1], std::string(60, 'a'));
    EXPECT_EQ(TickerTexts[14], "nnnnn");
    EXPECT_EQ(TickerTexts[15], "");
    // A shorter list after a longer one ends where it ends.
    HandleServerMessage("Pub:one");
    // This entry held "bbbbb" from the longer list. If it were not emptied, the old text would
    // still follow "one".
    EXPECT_EQ(TickerTexts[2], "");
}

// The byte 0xB5 in a message stands for a line break and becomes a NUL in the notice. "Sysop:"
// puts text 193 in front, "Display:" shows its text alone, and language 2 swaps day and month, so
// 31/12/99 is shown as 12/31/99.
TEST_F(OperatorRepliesTest, NoticesShowTheirTextWithItsLineBreaks) {
    struct Case {
        int language;
        const char* message;
        // A std::string, since the expected text contains NUL characters at which a C string would
        // end. One message literal is split after \xB5 for a related reason: the digits of "3.1"
        // would otherwise be read as part of the hex escape.
        std::string shown;
    } cases[] = {
        {1, "Sysop:Hello\xB5world", std::string("From the operator:") + '\0' + "Hello" + '\0' + "world"},
        {1, "Display:As it\xB5is", std::string("As it") + '\0' + "is"},
        {2, "Upgrade:31/12/99:Version 3.1", std::string("New version (12/31/99).") + '\0' + "Version 3.1"},
        {1,
         "Upgrade:31/12/99:Version\xB5"
         "3.1",
         std::string("New version (31/12/99).") + '\0' + "Version" + '\0' + "3.1"},
        {3, "Upgrade2:Get it", std::string("New version.") + '\0' + "Get it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Language = static_cast<std::uint8_t>(c.language);
        messages.clear();
        HandleServerMessage(c.message);
        // Comparing the whole list also proves that one reply shows exactly one notice.
        EXPECT_EQ(messages, std::vector<std::string>{c.shown});
    }
}

// Stand-ins for the windows whose operator controls the level reveals, found by their names.
template <LastingWindow Window>
QWidget* makeWindow() {
    auto* window = new QWidget;
    // The object name is what findChild looks up later. Widgets start hidden, so one found
    // revealed was revealed by the level reply.
    auto add = [window](QObject* child, const char* name) {
        child->setObjectName(QString::fromLatin1(name));
        if (auto* widget = qobject_cast<QWidget*>(child)) widget->hide();
    };
    if constexpr (Window == LastingWindow::ServDlg) {
        auto* item = new QAction(window);
        // An action is not a widget, so the cast in the helper skips it and it has to be hidden
        // here.
        item->setVisible(false);
        add(item, "Master1");
        auto* countries = new QComboBox(window);
        // The two countries lie on either side of "Sysop" in the alphabet, so the test can see
        // that the new entries go between them and not at the end.
        countries->addItems({"France|FR", "Zambia|ZM"});
        add(countries, "ComboBox3");
    } else if constexpr (Window == LastingWindow::HistDlg) {
        // A spin box has a maximum of 99 by default, so both expected limits, 100 and 150, show a
        // real change.
        add(new QSpinBox(window), "SpinEdit1");
    } else if constexpr (Window == LastingWindow::ViewDlg) {
        add(new QLineEdit(window), "Edit1");
        add(new QPushButton(window), "Button3");
    } else if constexpr (Window == LastingWindow::CarteDlg) {
        add(new QLabel(window), "LabeliP");
    }
    return window;
}

// Level 1 reveals more than level 2: it adds the "SysopFull" country, a higher history limit and
// the controls of ViewDlg. The menu action and the CarteDlg label appear at both.
TEST_F(OperatorRepliesTest, TheLevelRevealsTheOperatorControlsOfEachWindow) {
    struct Case {
        int level;
        QStringList countries;
        int historyMax;
        bool viewControls;
    } cases[] = {
        {2, {"France|FR", "Sysop|SYS", "Zambia|ZM"}, 100, false},
        {1, {"France|FR", "SysopFull|SYF", "Sysop|SYS", "Zambia|ZM"}, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetLastingWindowFactory(LastingWindow::ServDlg, makeWindow<LastingWindow::ServDlg>);
        SetLastingWindowFactory(LastingWindow::HistDlg, makeWindow<LastingWindow::HistDlg>);
        SetLastingWindowFactory(LastingWindow::ViewDlg, makeWindow<LastingWindow::ViewDlg>);
        SetLastingWindowFactory(LastingWindow::CarteDlg, makeWindow<LastingWindow::CarteDlg>);
        for (LastingWindow window : {LastingWindow::ServDlg, LastingWindow::HistDlg, LastingWindow::ViewDlg,
                                     LastingWindow::CarteDlg})
            CreateLastingWindow(window);
        // Returns null for an unknown name, and the callers cast and use the result unchecked, so
        // the names must match those given in makeWindow.
        auto find = [](LastingWindow window, const char* name) {
            return LastingWindowOf(window)->findChild<QObject*>(QString::fromLatin1(name));
        };
        HandleServerMessage("SysopR:" + std::to_string(c.level));

        EXPECT_TRUE(static_cast<QAction*>(find(LastingWindow::ServDlg, "Master1"))->isVisible());
        auto* countries = static_cast<QComboBox*>(find(LastingWindow::ServDlg, "ComboBox3"));
        QStringList items;
        for (int i = 0; i < countries->count(); ++i)
            items << countries->itemText(i);
        EXPECT_EQ(items, c.countries);
        EXPECT_EQ(static_cast<QSpinBox*>(find(LastingWindow::HistDlg, "SpinEdit1"))->maximum(), c.historyMax);
        // Asks isHidden and not isVisible, because the parent windows are never shown and
        // isVisible would be false even for a revealed control.
        for (const char* name : {"Edit1", "Button3"})
            EXPECT_EQ(!static_cast<QWidget*>(find(LastingWindow::ViewDlg, name))->isHidden(), c.viewControls);
        EXPECT_FALSE(static_cast<QWidget*>(find(LastingWindow::CarteDlg, "LabeliP"))->isHidden());
        // The next level must meet new windows with hidden controls, not those this level has
        // already changed.
        DestroyLastingWindows();
    }
    for (LastingWindow window :
         {LastingWindow::ServDlg, LastingWindow::HistDlg, LastingWindow::ViewDlg, LastingWindow::CarteDlg})
        SetLastingWindowFactory(window, nullptr);
}

} // namespace
