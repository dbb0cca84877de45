// The card, history and ranking windows against the loopback server, through the lobby's real
// connection: the own card filled after the login, edited, sent and read back; another player's card
// with its flag, marks and map; hostile country codes and map numbers; a history in every sort order;
// the ranking pages. Then the texts of each window in the three languages, with screenshots.

#include "lobbyfixture.h"
#include "support/eventwait.h"
#include "support/windowtexts.h"

#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/cardpage.h"
#include "lobby/cardreplies.h"
#include "lobby/cartedlg.h"
#include "lobby/histdlg.h"
#include "lobby/lobbymodel.h"
#include "lobby/lobbytext.h"
#include "lobby/rankingpage.h"
#include "lobby/servdlg.h"
#include "lobby/servertime.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"
#include "platform/cp1252.h"
#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using testsupport::runUntil;

// The tests reach the card, history and ranking windows in two ways: through a real login to the
// loopback server, or by handing reply lines straight to HandleServerMessage. A player's card
// opens modally while its reply is being handled, so the checks on it are queued on a timer before
// the request goes out. The card page takes the reply instead while OwnCardPending is set. The
// card seam stands in for the windows and settings around the cards, and SetUp and TearDown both
// reset it.
std::string buildDir() {
    const std::string archive = testsupport::buildArchivePath(2); // <build>/DATA/US.DAT
    // Cuts the 11 characters of "DATA/US.DAT" off the end and keeps the slash before them:
    // "/b/DATA/US.DAT" gives "/b/".
    return archive.substr(0, archive.size() - std::string("DATA/US.DAT").size());
}

// Owns the lobby window through dialog, while the card and history windows live in the globals
// CarteDlg and HistDlg.
class CardsTest : public LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        lobby::resetCardSeam();
        AppDir = buildDir();
        Language = 1;
        // The placeholder a list shows while its reply is awaited. The tests look for it to tell a
        // waiting list from a filled one.
        EmptyListText = "Veuillez patienter...";
        TextTable[117] = "Mot de passe non valide ou mal saisi.";
        // The byte E9 is the accented e of the program's encoding. A test below expects the same
        // sentence with the character itself on the label.
        TextTable[304] = "%d matchs (%d gagn\xE9s, %d perdus)";
        // Sends the first card that arrives to the card page instead of opening the card window.
        OwnCardPending = true;
        CreateCarteDlg();
        CreateHistDlg();
        // Takes the place of the password dialog. It counts how often it is asked and answers with
        // whatever the test has put in confirmation.
        lobby::cardSeam().confirmPassword = [this]() -> std::optional<std::string> {
            ++confirmations;
            return confirmation;
        };
    }
    void TearDown() override {
        // The lobby window goes before the card and history windows, so it never outlives them.
        dialog.reset();
        delete CarteDlg;
        delete HistDlg;
        // The seam holds a lambda that captures this fixture, so it must be cleared before the
        // fixture is gone.
        lobby::resetCardSeam();
        LobbyServerFixture::TearDown();
    }

    // Kept out of SetUp so that a test can add accounts or choose the language before the window
    // is built.
    void open() {
        dialog = std::make_unique<TServDlg>();
        recordMessages();
    }
    // Logs the lobby in and waits for the user's own card to fill the card page.
    void logInLobby(const char* name, const char* password) {
        submitLogin(*dialog, name, password);
        // The lobby page appears before the own card has come in. Without the second condition a
        // test could read fields that are still empty.
        ASSERT_TRUE(runUntil([this] { return dialog->Notebook1->currentIndex() == 1 && !OwnCardPending; }));
    }
    // The server ends the session, not the window. Waiting for Connected and Connecting to be
    // false lets the next login start from rest.
    void logOut(const char* name) {
        ctl(std::string("drop ") + name);
        ASSERT_TRUE(
            runUntil([this] { return dialog->Notebook1->currentIndex() == 0 && !Connected && !Connecting; }));
    }
    lobby::CardPage& card() { return dialog->cardPage(); }
    lobby::RankingPage& ranking() { return dialog->ranking(); }

    // Runs `look` on the card dialog once it is shown modally by a card reply, then closes it.
    void whenCardShown(std::function<void(TCarteDlg&)> look) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, look] {
            // The card window exists, hidden, from SetUp on, so its being there is not enough: it
            // must be up modally.
            if (!CarteDlg || !platform::isShownModally(CarteDlg)) return;
            // Stopped before the checks run, because they may process events, and a further tick
            // would then start them a second time.
            poll->stop();
            look(*CarteDlg);
            // Counted before the window is released, so whoever waits behind the modal call
            // already finds the new count.
            ++cardsShown;
            platform::setModalResult(CarteDlg, TCarteDlg::ResultClose);
            poll->deleteLater();
        });
        poll->start(10);
    }
    // The card requested as the lobby's commands request it; true once it has been shown and closed.
    bool showCardOf(const std::string& name, std::function<void(TCarteDlg&)> look) {
        // The count is compared with its value before the request, so cards shown earlier in the
        // test do not end the wait.
        const int before = cardsShown;
        whenCardShown(std::move(look));
        RequestPlayerCard(name);
        return runUntil([&] { return cardsShown > before; });
    }
    // The card as the server keeps it: "name:free1:sex:free2:options:country:further:location".
    std::string storedCard(const std::string& name) {
        // A missing card line gives an empty string, in which the tests' searches find nothing.
        for (const std::string& line : ctl("account show " + name))
            if (line.rfind("card=", 0) == 0) return line.substr(5);
        return {};
    }
    // Counts lines of the server's whole log, so the number covers everything since the server
    // started logging, not just the last step.
    int sentCount(const std::string& command) {
        int count = 0;
        for (const std::string& line : ctl("log"))
            if (line.find(command) != std::string::npos) ++count;
        return count;
    }
    static std::vector<std::string> rows(const TGListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.Count(); ++i)
            texts.push_back(list.Item(i));
        return texts;
    }

    std::unique_ptr<TServDlg> dialog;
    // What the replaced password dialog answers; no value stands for a cancelled dialog.
    std::optional<std::string> confirmation;
    int confirmations = 0;
    int cardsShown = 0;
};

// One card goes round the full circle: from the account to the page, from the edited page to the
// server, and back to the page at a second login.
TEST_F(CardsTest, TheOwnCardIsFilledAfterTheLoginEditedSentAndReadBack) {
    addAccount("anna", "pw",
               "name=Anna\\x20Smith free1=Paris sex=F country=FR location=120/80/1 email=anna@example.org");
    open();
    logInLobby("anna", "pw");
    EXPECT_EQ(cardsShown, 0) << "the first card after the login is the user's own";
    EXPECT_EQ(card().Edit5->text(), QStringLiteral("Anna Smith"));
    EXPECT_EQ(card().Edit6->text(), QStringLiteral("Paris"));
    EXPECT_TRUE(card().CheckBox2->isChecked());
    EXPECT_FALSE(card().CheckBox1->isChecked());
    EXPECT_EQ(lobby::countryCodeOf(lobby::countryItemAt(*card().ComboBox3)), "FR");
    EXPECT_EQ(card().Edit3->text(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(card().Edit7->text(), QStringLiteral("120/80/1"));
    // Filling the page from a reply does not count as an edit. The send button comes on only with
    // the first change by hand.
    EXPECT_FALSE(card().Button17->isEnabled());

    // Edited: a colon in a free text, the other sex, another country.
    card().Edit5->setText(QStringLiteral("Anna S."));
    EXPECT_TRUE(card().Button17->isEnabled());
    // A colon separates the fields of a card, so one inside a text has to travel as another byte.
    // The server's copy below shows \x81 in its place.
    card().Edit4->setText(QStringLiteral("Backgammon: toujours"));
    // These are check boxes, not radio buttons, so it is the page that clears the other one.
    card().CheckBox1->click();
    EXPECT_FALSE(card().CheckBox2->isChecked());
    for (int i = 0; i < card().ComboBox3->count(); ++i)
        if (lobby::countryCodeOf(lobby::countryItemAt(*card().ComboBox3, i)) == "DE")
            card().ComboBox3->setCurrentIndex(i);
    card().Edit3->setText(QStringLiteral("anna@example.net"));
    // True means the card was sent; the server's copy changes only later, hence the wait below.
    ASSERT_TRUE(card().Button17Click());
    EXPECT_EQ(confirmations, 0) << "an unchanged password is not confirmed";
    EXPECT_FALSE(card().Button17->isEnabled());
    ASSERT_TRUE(runUntil([this] { return storedCard("anna").find(":DE:") != std::string::npos; }));
    const std::string stored = storedCard("anna");
    EXPECT_TRUE(stored.starts_with("Anna S.:Paris:M:Backgammon\\x81 toujours:")) << stored;
    // The two colons enclose an empty field between country and location. The location was not
    // edited and has to come through unchanged.
    EXPECT_TRUE(stored.ends_with(":DE::120/80/1")) << stored;

    // Read back at the next login.
    logOut("anna");
    // Emptied so that the name found after the login can only have come from the reply.
    card().Edit5->clear();
    logInLobby("anna", "pw");
    EXPECT_EQ(card().Edit5->text(), QStringLiteral("Anna S."));
    EXPECT_EQ(card().Edit4->text(), QStringLiteral("Backgammon: toujours"));
    EXPECT_TRUE(card().CheckBox1->isChecked());
    EXPECT_EQ(lobby::countryCodeOf(lobby::countryItemAt(*card().ComboBox3)), "DE");
    EXPECT_EQ(card().Edit3->text(), QStringLiteral("anna@example.net"));
    EXPECT_EQ(cardsShown, 0);
    EXPECT_TRUE(messages.empty());
}

// Three refused changes come first and must send nothing, then one that is confirmed. At the end
// the old password is refused and the new one accepted.
TEST_F(CardsTest, APasswordChangeIsSentOnlyWhenTypedAgainByteForByte) {
    addAccount("anna", "pw");
    open();
    logInLobby("anna", "pw");
    // refusalShown separates the two ways to fail: a wrong second typing is reported, a cancelled
    // dialog is not.
    struct Case {
        const char* newPassword;
        std::optional<std::string> typedAgain;
        bool refusalShown;
    };
    // A change of letter case alone is a change; a second typing in another case does not confirm it.
    for (const Case& c : {Case{"PW", std::string("pw"), true}, Case{"pw2", std::nullopt, false},
                          Case{"pw2", std::string("pw2 "), true}}) {
        SCOPED_TRACE(c.newPassword);
        messages.clear();
        confirmations = 0;
        confirmation = c.typedAgain;
        card().Edit9->setText(QString::fromLatin1(c.newPassword));
        // Rows one and three differ from the new password by letter case and by a trailing space;
        // either is enough to refuse it.
        EXPECT_FALSE(card().Button17Click());
        EXPECT_EQ(confirmations, 1);
        EXPECT_EQ(messages.size(), c.refusalShown ? 1u : 0u);
        EXPECT_EQ(card().Edit9->text(), QStringLiteral("pw")) << "the login password is put back";
        EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("pw"));
    }
    // Checked once after the loop, so it covers all three refusals.
    EXPECT_EQ(sentCount("@SetInfo:"), 0);

    confirmation = "Pw2";
    card().Edit9->setText(QStringLiteral("Pw2"));
    ASSERT_TRUE(card().Button17Click());
    // The login page takes over the new password.
    EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("Pw2"));
    ASSERT_TRUE(runUntil([this] { return sentCount("@SetInfo:") == 1; }));

    // The new password is the one the next login needs.
    logOut("anna");
    dialog->Edit1->setText(QStringLiteral("anna"));
    dialog->Edit2->setText(QStringLiteral("pw"));
    dialog->Button1Click();
    // A message alone would not prove the refusal: the window must also still be on the login page
    // with no connection left.
    ASSERT_TRUE(runUntil([this] {
        return !messages.empty() && dialog->Notebook1->currentIndex() == 0 && !Connected && !Connecting;
    }));
    messages.clear();
    logInLobby("anna", "Pw2");
}

// The first request checks every part of another player's card; the second checks how the card
// opens when locations are switched off.
TEST_F(CardsTest, AnotherPlayersCardIsShownWithItsFlagMarksAndMap) {
    addAccount("anna", "pw");
    addAccount(
        "bob", "pw",
        "name=Bob\\x20Brown free1=Berlin free2=Hi\\x80there sex=M country=DE member=1 rating=1612.5 exp=40 "
        "location=60/50/1 won=12 lost=5 other=3");
    open();
    logInLobby("anna", "pw");
    whenCardShown([](TCarteDlg& c) {
        EXPECT_EQ(c.Label1->text(), QStringLiteral("Bob Brown"));
        EXPECT_EQ(c.Label4->text(), QStringLiteral("bob"));
        EXPECT_EQ(c.Label2->text(), QStringLiteral("Berlin"));
        // The account holds the byte 80 between the two words, and the card has to show it as a
        // colon.
        EXPECT_EQ(c.Label5->text(), QStringLiteral("Hi:there"));
        EXPECT_EQ(c.Label9->text(), QStringLiteral("1612.50 / 40"));
        // The total counts the other matches too: 12 won, 5 lost and 3 other make 20, although the
        // 3 are not named.
        EXPECT_EQ(c.Label12->text(), QString::fromUtf8("20 matchs (12 gagnés, 5 perdus)"));
        EXPECT_TRUE(c.Image6->isVisibleTo(&c));
        // Image2 goes with M and Image1 with F; the language test below shows a card with F and
        // expects Image1.
        EXPECT_TRUE(c.Image2->isVisibleTo(&c));
        EXPECT_FALSE(c.Image1->isVisibleTo(&c));
        EXPECT_FALSE(c.LabeliP->isVisibleTo(&c)) << "another player's address is not ours to see";
        EXPECT_FALSE(c.Image3->pixmap().isNull());
        EXPECT_EQ(c.MapNumber, 1);
        // The location 60/50/1 reads as x, y and map number, so the marker's centre is at 60, 50
        // on map 1.
        EXPECT_EQ(c.markerCentre(), QPoint(60, 50));
        EXPECT_FALSE(c.markerMovable());
        EXPECT_FALSE(c.SpeedButton1->isVisibleTo(&c));
        EXPECT_EQ(c.Label211->text(), QStringLiteral("-"));
        EXPECT_TRUE(c.Timer1->isActive()) << "another player's marker blinks";
    });
    RequestPlayerCard("bob");
    EXPECT_FALSE(dialog->Button9->isEnabled()) << "card commands wait for the reply";
    ASSERT_TRUE(runUntil([this] { return cardsShown == 1; }));
    EXPECT_TRUE(dialog->Button9->isEnabled());

    // "Localisation Visible" unchecked: the card opens collapsed; the flag expands it.
    lobby::cardSeam().locationVisible = [] { return false; };
    // Label211 tells the state: "+" for collapsed and "-" for expanded. The height is read before
    // the click so that the growth can be measured.
    ASSERT_TRUE(showCardOf("bob", [](TCarteDlg& c) {
        EXPECT_EQ(c.Label211->text(), QStringLiteral("+"));
        const int collapsed = c.height();
        c.Image3Click();
        EXPECT_EQ(c.Label211->text(), QStringLiteral("-"));
        EXPECT_GT(c.height(), collapsed);
    }));
}

// The own card was taken by the card page at login, so asking for it again opens the window, this
// time with a marker that can be moved.
TEST_F(CardsTest, TheOwnCardsMarkerIsPlacedOnTheMapsAndSentToTheServer) {
    addAccount("anna", "pw", "country=FR");
    open();
    logInLobby("anna", "pw");
    ASSERT_TRUE(showCardOf("anna", [](TCarteDlg& c) {
        // No location yet: the marker waits on the world map, ready to be moved.
        EXPECT_TRUE(c.markerMovable());
        // Without a stored location the card falls back to map 4, with the marker at 178, 92.
        EXPECT_EQ(c.MapNumber, 4);
        EXPECT_EQ(c.markerCentre(), QPoint(178, 92));
        EXPECT_TRUE(c.SpeedButton1->isVisibleTo(&c));
        c.SpeedButton2Click();
        // Map 4 is the last, so the next button wraps round to 1. The marker keeps its
        // coordinates.
        EXPECT_EQ(c.MapNumber, 1) << "the next map after the world is the first";
        EXPECT_EQ(c.markerCentre(), QPoint(178, 92));
        EXPECT_EQ(c.LocationToText(), "178/92/1");
        c.SpeedButton1Click();
    }));
    EXPECT_EQ(card().Edit7->text(), QStringLiteral("178/92/1"));
    // Sending the location sends the card, so the country is checked after it to show that the
    // other fields were not lost.
    ASSERT_TRUE(runUntil([this] { return storedCard("anna").ends_with(":178/92/1"); }));
    EXPECT_NE(storedCard("anna").find(":FR:"), std::string::npos);
}

// The country code chooses a flag file and the last part of the location a map, and both come from
// another player. A bad code must give no flag and a bad number map 4.
TEST_F(CardsTest, HostileCountryCodesAndMapNumbersStayInsideTheirFoldersAndRange) {
    addAccount("anna", "pw");
    addAccount("bob", "pw");
    open();
    logInLobby("anna", "pw");
    struct Case {
        const char* country;
        const char* location;
        QPoint marker;
    };
    for (const Case& c :
         {Case{"../../../etc/passwd", "10/20/99", QPoint(10, 20)},
          Case{"..\\x2F..\\x2FM1", "10/20/-3", QPoint(10, 20)}, Case{"FRANCEXX", "a/b/c", QPoint(0, 0)},
          Case{"D\\xC9", "30/40/0", QPoint(30, 40)}}) {
        SCOPED_TRACE(c.country);
        // In the second row the server turns each \x2F into a slash, so the code reaches the
        // client as "../../M1" after passing the control line as plain text.
        ctl(std::string("account set bob country=") + c.country + " location=" + c.location);
        ASSERT_TRUE(showCardOf("bob", [&](TCarteDlg& card) {
            EXPECT_TRUE(card.Image3->pixmap().isNull());
            EXPECT_EQ(card.MapNumber, 4);
            EXPECT_FALSE(card.Image4->pixmap().isNull());
            // Only the map number is replaced: 10/20/99 keeps the marker at 10, 20, while a/b/c,
            // with no numbers in it, gives 0, 0.
            EXPECT_EQ(card.markerCentre(), c.marker);
        }));
    }
}

// The four matches are chosen so that each of the first six columns has one right order, and so
// that comparing dates or lengths as plain text would give a wrong one.
TEST_F(CardsTest, AHistoryIsListedColouredAndSortedByEachColumn) {
    addAccount("anna", "pw");
    addAccount("bob", "pw");
    // Stored oldest first; the server lists the newest first.
    ctl("account history bob at=1735812000 opponent=anna own=1 opp=5 length=5 rating=1500/10 "
        "opprating=1600/50");
    ctl("account history bob at=1735689540 opponent=dave own=3 opp=1 length=3 rating=1505/13 "
        "opprating=1390/5");
    ctl("account history bob at=1736929500 opponent=carl own=3 opp=3 length=11 rating=1510/12 "
        "opprating=1700/90 "
        "flag=2");
    ctl("account history bob at=1736931000 opponent=Bea own=7 opp=0 length=7 rating=1520/11 "
        "opprating=1450/20 "
        "flag=1");
    open();
    logInLobby("anna", "pw");
    THistDlg& history = *HistDlg;
    history.Edit1->setText(QStringLiteral("bob"));
    // Fewer than the four stored matches, to show that the number asked for is respected and the
    // last entered come first.
    history.SpinEdit1->setValue(3);
    history.Button1Click();
    EXPECT_FALSE(history.Button1->isEnabled());
    EXPECT_EQ(rows(*history.ListBox1), std::vector<std::string>{EmptyListText});
    ASSERT_TRUE(runUntil([&] { return history.Button1->isEnabled(); }));
    // Columns count from 1 and header sections from 0: the left edge of column 3 is the width of
    // sections 0 and 1 together.
    auto sectionStart = [&](int column) {
        int x = 0;
        for (int i = 0; i < column - 1; ++i)
            x += history.Header1->GetSectionWidth(i);
        return x;
    };
    auto opponents = [&] {
        std::vector<std::string> names;
        for (const std::string& line : rows(*history.ListBox1))
            names.push_back(HistoryField(line, 3));
        return names;
    };
    EXPECT_EQ(opponents(), (std::vector<std::string>{"Bea", "carl", "dave"})) << "three asked for";
    const std::vector<std::string> first = rows(*history.ListBox1);
    // The fields of a line count from 1: the opponent is the third, the two scores are the fourth
    // and fifth, and the ninth is the flag.
    EXPECT_EQ(HistoryField(first[0], 4) + "-" + HistoryField(first[0], 5) + " " + HistoryField(first[0], 9),
              "7-0 1");

    history.SpinEdit1->setValue(20);
    history.Button1Click();
    ASSERT_TRUE(runUntil([&] { return history.Button1->isEnabled(); }));
    ASSERT_EQ(opponents(), (std::vector<std::string>{"Bea", "carl", "dave", "anna"}));
    struct Case {
        int column;
        std::vector<std::string> opponents;
    };
    // Column 1 puts January 2025 before 31 December 2024, which day-first text would not. Column 2
    // runs backwards through the names and ignores case, so Bea stands between carl and anna.
    // Column 4 is numeric: 11, 7, 5, 3.
    for (const Case& c : {Case{1, {"Bea", "carl", "anna", "dave"}}, Case{2, {"dave", "carl", "Bea", "anna"}},
                          Case{3, {"Bea", "dave", "carl", "anna"}}, Case{4, {"carl", "Bea", "anna", "dave"}},
                          Case{5, {"carl", "anna", "Bea", "dave"}}, Case{6, {"Bea", "carl", "dave", "anna"}},
                          Case{7, {"Bea", "carl", "dave", "anna"}}}) {
        SCOPED_TRACE(c.column);
        // Two pixels to the right of the section's edge, so that the click falls inside the
        // column.
        history.Header1->ColumnClick(sectionStart(c.column) + 2, Qt::LeftButton);
        // Column 7 leaves the rows as column 6 put them, so for that click only this mark shows
        // that it was taken.
        EXPECT_EQ(history.Header1->Sorted(), c.column);
        EXPECT_EQ(opponents(), c.opponents);
    }
    // A second click on the sorted column only removes the mark.
    const std::vector<std::string> before = opponents();
    history.Header1->ColumnClick(sectionStart(7) + 2, Qt::LeftButton);
    EXPECT_EQ(history.Header1->Sorted(), 0);
    EXPECT_EQ(opponents(), before);
}

// The accounts include a tie on rating and two countries, so that shared ranks, the order by
// experience and the average of a country can each be told apart.
TEST_F(CardsTest, TheThreeRankingsAndOneCountryAreShownRowByRow) {
    addAccount("anna", "pw", "rating=1500 exp=10 country=FR");
    addAccount("bob", "pw", "rating=1700 exp=5 country=DE won=3 lost=1 other=1");
    addAccount("carl", "pw", "rating=1600 exp=30 country=FR");
    addAccount("dave", "pw", "rating=1600 exp=1 country=FR");
    // The variable keeps bob's session open for the whole test, so he stays among the lobby's
    // players.
    auto bob = logIn("bob");
    open();
    logInLobby("anna", "pw");
    ASSERT_TRUE(runUntil([this] { return dialog->model().AllPlayers.Find("bob") != nullptr; }));
    const std::vector<QToolButton*> buttons = {ranking().SpeedButton1, ranking().SpeedButton2,
                                               ranking().SpeedButton3, ranking().SpeedButton5};
    // Presses one button, checks that all four go off and the placeholder appears, then waits for
    // the list and the buttons to come back. True means that both did.
    auto requestAndWait = [&](QToolButton* button) {
        button->click();
        for (QToolButton* b : buttons)
            EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(rows(*ranking().ListBox5), std::vector<std::string>{EmptyListText});
        return runUntil([&] {
            return ranking().ListBox5->IndexOf(EmptyListText) < 0 && ranking().SpeedButton1->isEnabled();
        });
    };

    ASSERT_TRUE(requestAndWait(ranking().SpeedButton1));
    // carl and dave share 1600 and so rank 2, and anna after them is fourth, not third.
    EXPECT_EQ(rows(*ranking().ListBox5),
              (std::vector<std::string>{"1:bob:1700:5:+3 -1 =1:DE", "2:carl:1600:30:+0 -0 =0:FR",
                                        "2:dave:1600:1:+0 -0 =0:FR", "4:anna:1500:10:+0 -0 =0:FR"}));
    // The player rankings use Header2 and the country ranking Header1; one of them shows at a
    // time.
    EXPECT_TRUE(ranking().Header2->isVisibleTo(ranking().Tab));
    EXPECT_FALSE(ranking().Header1->isVisibleTo(ranking().Tab));
    ranking().ListBox5->setItemIndex(0);
    EXPECT_EQ(ranking().selectedPlayer(), "bob");

    ASSERT_TRUE(requestAndWait(ranking().SpeedButton2));
    ASSERT_EQ(ranking().ListBox5->Count(), 4);
    // This ranking goes by experience: 30, 10, 5, 1. dave, second by rating, comes last.
    EXPECT_EQ(ranking().ListBox5->Item(0), "1:carl:1600:30:+0 -0 =0:FR");
    EXPECT_EQ(ranking().ListBox5->Item(3), "4:dave:1600:1:+0 -0 =0:FR");

    ASSERT_TRUE(requestAndWait(ranking().SpeedButton3));
    // One row for each country with its average and number of players: FR is (1600 + 1600 + 1500)
    // / 3 = 1566.7, shown as 1567.
    EXPECT_EQ(rows(*ranking().ListBox5),
              (std::vector<std::string>{"1:DE:1700:1:+3 -1 =1:DE", "2:FR:1567:3:+0 -0 =0:FR"}));
    EXPECT_TRUE(ranking().Header1->isVisibleTo(ranking().Tab));
    EXPECT_FALSE(ranking().Header2->isVisibleTo(ranking().Tab));

    for (int i = 0; i < ranking().ComboBox5->count(); ++i)
        if (lobby::countryCodeOf(lobby::countryItemAt(*ranking().ComboBox5, i)) == "FR")
            ranking().ComboBox5->setCurrentIndex(i);
    ASSERT_TRUE(requestAndWait(ranking().SpeedButton5));
    // The ranks are counted afresh within the country: the tied pair is first and anna third.
    EXPECT_EQ(rows(*ranking().ListBox5),
              (std::vector<std::string>{"1:carl:1600:30:+0 -0 =0:FR", "1:dave:1600:1:+0 -0 =0:FR",
                                        "3:anna:1500:10:+0 -0 =0:FR"}));
    EXPECT_EQ(sentCount("@ClassP:FR"), 1);

    // A closing line without a placeholder still gives the buttons back.
    for (QToolButton* b : buttons)
        b->setEnabled(false);
    HandleServerMessage("Class:Endall");
    for (QToolButton* b : buttons)
        EXPECT_TRUE(b->isEnabled());
}

// No login takes place. The reply lines are handed in directly, in the order and with the faults
// the test needs.
TEST_F(CardsTest, InvitationCardsPositionRepliesAndBadCardsReachTheirPlaces) {
    open();
    std::vector<std::string> panels;
    // Returning true tells the caller that the panel took the card. The text joins the fields
    // whose source the test wants to see.
    lobby::cardSeam().showInvitationSummary = [&](const lobby::CardFields& c, const std::string& summary) {
        panels.push_back(c.name + "/" + c.login + "/" + c.country + "/" + summary);
        return true;
    };
    // The inviting player's short card; texts that come while a summary is held are not taken.
    InvSummary.clear();
    HandleServerMessage("GetInfoI:Carl:Lyon:M::1500:2:TTFTT:FR:");
    HandleServerMessage("GetInfo2I:ES::carl");
    HandleServerMessage("SummaryI:+1 -0 =0:05-01-26 09:05:::");
    // Comes after a complete summary is held, so it must change nothing. InvInfoText below still
    // has Carl's line.
    HandleServerMessage("GetInfoI:Other:::1500:2:TTFTT:DE:");
    // The first reply said FR and the second ES, and the second wins. The login, too, comes only
    // with the second.
    EXPECT_EQ(panels, std::vector<std::string>{"Carl/carl/ES/+1 -0 =0:05-01-26 09:05:::"});
    // SetUp had set it, so the handling of the invitation card must have cleared it.
    EXPECT_FALSE(OwnCardPending) << "a filled invitation panel is not the own card";
    EXPECT_EQ(InvInfoText, "Carl:Lyon:M::1500:2:TTFTT:FR:");

    std::vector<std::string> positions;
    lobby::cardSeam().showMatchPosition = [&](const std::string& text) { positions.push_back(text); };
    PreviewPending = true;
    // An empty position ends the wait for the preview but shows nothing.
    HandleServerMessage("SeePos:2:");
    EXPECT_FALSE(PreviewPending);
    EXPECT_TRUE(positions.empty());
    PreviewPending = true;
    // The local vector has the same name as the namespace. Before "::" the language looks only for
    // namespaces and types, so positions::start still finds the constant.
    HandleServerMessage("SetPos:" + positions::start);
    HandleServerMessage("SeePos:1:" + positions::start + " 05/01/26");
    EXPECT_FALSE(PreviewPending);
    // The number before the colon tells the two replies apart: SetPos passes 0, SeePos the number
    // it carried.
    EXPECT_EQ(positions,
              (std::vector<std::string>{"0:" + positions::start, "1:" + positions::start + " 05/01/26"}));

    // A rating that is not a number ends the handling: no card, and the card commands stay disabled.
    net::lobbyHooks().cardRequestStarted();
    EXPECT_FALSE(dialog->Button9->isEnabled());
    // Cleared so that a good card would have opened the window, which makes the zero count below
    // meaningful.
    OwnCardPending = false;
    HandleServerMessage("GetInfo:Bob::M::16x2:40:TTTTT:DE:");
    HandleServerMessage("Summary:+0 -0 =0:05-01-26 09:05:::");
    EXPECT_FALSE(dialog->Button9->isEnabled());
    EXPECT_EQ(cardsShown, 0);
}

// Indexed by the language number, which starts at 1; the empty first entry only fills the place of
// 0.
constexpr const char* LanguageNames[] = {"", "fr", "en", "es"};

// Each pass builds all the windows anew in one language and fills them from fixed reply lines, so
// the pictures differ only by language.
TEST_F(CardsTest, EveryWindowIsTranslatedAndPhotographedInEachLanguage) {
    for (const int language : {1, 2, 3}) {
        SCOPED_TRACE(LanguageNames[language]);
        const std::string suffix = LanguageNames[language];
        Language = static_cast<std::uint8_t>(language);
        TranslationArchive = testsupport::buildArchivePath(language);
        // Start each language without a clock offset left over from earlier replies, so the times
        // shown do not depend on what ran before.
        lobby::resetServerTimeOffset();
        // A window takes its texts when it is created, so the ones from SetUp have to be replaced
        // after the language and archive have changed.
        delete CarteDlg;
        delete HistDlg;
        CreateCarteDlg();
        CreateHistDlg();
        open();
        OwnCardPending = false;
        // Only pretended, to let the lobby show itself as after a login without a session.
        Connected = true;
        dialog->show();
        dialog->UpdateLobbyLayout();

        // The card as the server's replies give it.
        HandleServerMessage("GetInfo:Anna Smith:Paris:F:Aime le backgammon:1612.5:40:TTTTT:FR:x");
        HandleServerMessage("GetInfo2:FR:Club de Lyon:anna");
        // Queued after the first two replies, which only collect data. The summary further down
        // completes the card and opens the window.
        whenCardShown([&](TCarteDlg& c) {
            QApplication::processEvents();
            if (language == 1) {
                EXPECT_EQ(
                    testsupport::untranslatedTexts(c, "Carte.US",
                                                   {"Label1", "Label4", "Label9", "Label7", "Label10",
                                                    "Label12", "Label2", "Label5", "LabeliP", "Label211"}),
                    std::vector<std::string>{});
            }
            EXPECT_EQ(testsupport::misdecodedTexts(c), std::vector<std::string>{});
            EXPECT_TRUE(c.Image1->isVisibleTo(&c));
            EXPECT_EQ(c.Label10->text(), QStringLiteral("Club de Lyon"));
            EXPECT_TRUE(testsupport::saveScreenshot(c.grab().toImage(), "playercard-" + suffix));
        });
        HandleServerMessage("Summary:+12 -5 =3:05-01-26 09:05:::150/60/1");
        // The summary call returns only after the card was closed, so no wait is needed. One card
        // is shown in each pass, so the count equals the language number.
        EXPECT_EQ(cardsShown, language);

        // The history.
        THistDlg& history = *HistDlg;
        history.show();
        history.Edit1->setText(QStringLiteral("anna"));
        for (const char* line : {"History:15/01/26 08:30:00 bob 7 0 7 1520/11 1450/20 0",
                                 "History:15/01/26 08:05:00 Quorvalindo 3 5 5 1510/12 1500/0 2",
                                 "History:02/01/26 21:10:00 carl 2 2 3 1505/13 1390/5 1", "History:Endall"})
            HandleServerMessage(line);
        QApplication::processEvents();
        if (language == 1) {
            EXPECT_EQ(testsupport::untranslatedTexts(history, "Hist.US", {"Edit1"}),
                      std::vector<std::string>{});
        }
        EXPECT_EQ(testsupport::misdecodedTexts(history), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(history.grab().toImage(), "history-" + suffix));
        history.hide();

        // The ranking tab, then the own card's tab.
        dialog->TabbedNotebook1->setCurrentWidget(dialog->ranking().Tab);
        for (const char* line :
             {"Class:1:bob:1700:5:+3 -1 =1:DE", "Class:2:anna:1612:40:+12 -5 =3:FR",
              "Class:2:carl:1612:30:+1 -1 =0:ES", "Class:NC:dave:1500:0:+0 -0 =0:GB", "Class:Endall"})
            HandleServerMessage(line);
        dialog->Edit1->setText(QStringLiteral("anna"));
        QApplication::processEvents();
        EXPECT_TRUE(testsupport::saveScreenshot(dialog->grab().toImage(), "ranking-" + suffix));
        // The same replies as above now go to the card page, because the flag marks them as the
        // user's own card.
        OwnCardPending = true;
        HandleServerMessage("GetInfo:Anna Smith:Paris:F:Aime le backgammon:1612.5:40:TTTTT:FR:x");
        HandleServerMessage("GetInfo2:FR:x:anna");
        HandleServerMessage("Summary:+12 -5 =3:05-01-26 09:05:anna@example.org::150/60/1");
        dialog->TabbedNotebook1->setCurrentWidget(dialog->cardPage().Tab);
        QApplication::processEvents();
        EXPECT_EQ(testsupport::misdecodedTexts(*dialog), std::vector<std::string>{});
        EXPECT_TRUE(testsupport::saveScreenshot(dialog->grab().toImage(), "owncard-" + suffix));
        Connected = false;
        // Destroyed here so that the next pass can delete the card and history windows with no
        // lobby window left.
        dialog.reset();
    }
}

} // namespace
