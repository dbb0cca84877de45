/*
 * Checks the lobby's text and request helpers without a window or a server. The fixture swaps the
 * message box, the browser and the login field for recorders, and the link of the base fixture
 * keeps what would have been sent, so a test compares returned strings, shown messages and written
 * commands. Several helpers depend on globals such as PreviewPending, Language and GameState,
 * which the tests set by hand before each call. Accented letters appear as single cp1252 bytes,
 * \xE0 being "à".
 */
#include "netfixture.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "lobby/lobbytext.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"

#include <gtest/gtest.h>

using namespace lobby;

namespace {

// Set-up and tear-down both reset the seam, the pending flag and the operator's target, because
// these are process-wide and would carry over into the next test.
class LobbyTextTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetLobbySeam();
        PreviewPending = false;
        OperatorTarget.clear();
        // Fixed entries make the expected strings independent of the language files.
        TextTable[296] = "unlimited";
        TextTable[304] = "%d matches (%d won, %d lost)";
        TextTable[317] = "Open this page?";
        TextTable[318] = "No browser.";
        net::lobbyHooks().loginField = [this] { return login; };
        net::lobbyHooks().showMessage = [this](const std::string& text, std::uint16_t flags) {
            messages.push_back({text, flags});
            return answer;
        };
        // The address is recorded before the answer is given, so an attempt that fails to start
        // the browser is counted in opened as well.
        lobbySeam().openUrl = [this](const std::string& address, bool notFrench) {
            opened.push_back(address + (notFrench ? " (other language)" : ""));
            return browserStarts;
        };
    }
    void TearDown() override {
        resetLobbySeam();
        PreviewPending = false;
        OperatorTarget.clear();
        NetTest::TearDown();
    }

    // Adds a player under his upper-case name, the key by which the helpers find him; the client
    // object is obtained from the model and not deleted here.
    Tclient* player(const std::string& name, double elo, const std::string& flags) {
        Tclient* client = model.newClient();
        client->Elo = elo;
        client->Flags = flags;
        model.AllPlayers.Insert(0, upperCase(name), client);
        return client;
    }

    struct Message {
        std::string text;
        std::uint16_t flags;
    };
    LobbyModel model;
    std::string login = "anna";
    std::vector<Message> messages;
    int answer = 1;
    std::vector<std::string> opened;
    bool browserStarts = true;
};

} // namespace

TEST(RatedPairing, TheFourLimitsDecide) {
    struct Case {
        double elo1, elo2, exp1, exp2;
        bool rated;
    };
    const Case cases[] = {
        {1800, 1400, 999, 20, false}, // far apart, weaker one new: unrated
        {1400, 1800, 20, 999, false}, // the same pairing seen from the other side
        {1699, 1300, 0, 0, true},     // the stronger one under 1700
        {1700, 1300, 0, 0, false},
        {1900, 1501, 0, 0, true}, // the weaker one over 1500
        {1900, 1500, 0, 0, false},
        {1900, 1400, 0, 151, true},    // the weaker one has played over 150 matches
        {1900, 1400, 151, 150, false}, // ... the stronger one's experience does not count
        {1849, 1500, 0, 0, true},      // under 350 apart
        {1850, 1500, 0, 0, false},
    };
    // This test has no fixture to restore the limits, so they are set to the defaults here and
    // again at the end.
    RatedLimits = DefaultRatedLimits;
    for (const Case& c : cases)
        EXPECT_EQ(IsRatedPairing(c.elo1, c.elo2, c.exp1, c.exp2), c.rated)
            << c.elo1 << " " << c.elo2 << " " << c.exp1 << " " << c.exp2;
    // Under the default limits 1800 against 1400 without experience is unrated: 1800 is not under
    // 1700, 1400 not over 1500, and the gap of 400 not under 350. The same pairing becomes rated
    // here, so the function must read RatedLimits and not fixed numbers.
    RatedLimits = {2000, 1000, 100, 10};
    EXPECT_TRUE(IsRatedPairing(1800, 1400, 0, 0));
    RatedLimits = DefaultRatedLimits;
}

TEST_F(LobbyTextTest, ACurrentMatchLineGetsMemberMarksAndTheAverageRating) {
    // The third flag character decides the mark in front of a line: T gives "*" and F gives "-".
    // Quorvalindo, whose flags begin with O, gets "-" and no average in spite of its T and its
    // rating of 1800.
    player("Anna", 1650, "F-TFR");
    player("Bob", 1570, "M-FUS");
    player("Carl", 1571, "M-TUS");
    player("Quorvalindo", 1800, "O-TFR");
    player("Dora", 0, "F-TFR");
    struct Case {
        std::string line, stored;
    };
    // Each stored line is two marks, the original text and the average rating. Anna and Bob give
    // (1650 + 1570) / 2 = 1610. An unknown player such as Eve, or a rating of 0 such as Dora's,
    // gives "----", and a line without its closing bracket is stored as an empty string.
    const Case cases[] = {
        {"1234: Anna/Bob > 3 \xE0 1 [7]", "*-1234: Anna/Bob > 3 \xE0 1 [7]1610"},
        // Halves go to the even integer: 1610.5 -> 1610, 1571.5 -> 1572.
        {"7: anna/carl > 0 \xE0 0 [9999]", "**7: anna/carl > 0 \xE0 0 [9999]1610"},
        {"8: Bob/Carl > 0 \xE0 0 [-5]", "-*8: Bob/Carl > 0 \xE0 0 [-5]1570"},
        {"9: Carl/Quorvalindo > 0 \xE0 0 [3]", "*-9: Carl/Quorvalindo > 0 \xE0 0 [3]----"},
        {"10: Anna/Eve > 0 \xE0 0 [3]", "*-10: Anna/Eve > 0 \xE0 0 [3]----"},
        {"11: Anna/Dora > 0 \xE0 0 [3]", "**11: Anna/Dora > 0 \xE0 0 [3]----"},
        {"12: Anna/Bob > 0 \xE0 0 [3", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMatchListLine(model, c.line), c.stored) << c.line;
    // 1570 and 1571 average 1570.5, which rounds to the even 1570.
}

TEST_F(LobbyTextTest, APreviewAsksOnceForTheMatchAndFillsTheView) {
    // The two marks in front and the rating after the bracket were added for the list, so the
    // request carries only the number 123.
    const std::optional<MatchPreview> view = OpenMatchPreview("*-123: A/B > 1 \xE0 0 [5]1500");
    EXPECT_EQ(link.written(), "@SeePos:123|");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Player1, "A");
    EXPECT_EQ(view->Player2, "B");
    EXPECT_EQ(view->Score1, "1");
    EXPECT_EQ(view->Score2, "0");
    EXPECT_EQ(view->Length, "5");
    EXPECT_TRUE(PreviewPending);
    // Until the reply clears the flag, further requests are dropped.
    EXPECT_FALSE(OpenMatchPreview("--124: C/D > 0 \xE0 0 [7]----"));
    EXPECT_EQ(link.writes.size(), 1u);

    PreviewPending = false;
    // A length of -9999 is shown as entry 296 of the text table; the 5 of the first preview is
    // shown as it stands.
    const std::optional<MatchPreview> unlimited = OpenMatchPreview("--124: C/D > 0 \xE0 2 [-9999]----");
    ASSERT_TRUE(unlimited);
    EXPECT_EQ(unlimited->Length, "unlimited");
    PreviewPending = false;
    // An empty line must leave the flag down, or no reply would ever come to clear it and later
    // previews would be dropped.
    EXPECT_FALSE(OpenMatchPreview(""));
    EXPECT_FALSE(PreviewPending);
    // A line cut short asks for no particular match and shows empty fields.
    link.writes.clear();
    const std::optional<MatchPreview> cut = OpenMatchPreview("*");
    EXPECT_EQ(link.written(), "@SeePos:|");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Player2, "");
}

TEST_F(LobbyTextTest, AnOperatorPreviewsTheMatchesOfThePlayerHeLooksAt) {
    login = "SYSOP";
    OperatorTarget = "Xavier";
    // An unfinished-match line of Xavier's list: no marks, no "/".
    const std::optional<MatchPreview> view = OpenMatchPreview("77: Bob > 2 \xE0 3 [9]");
    // The request names the player in upper case, while the view keeps the spelling in
    // OperatorTarget.
    EXPECT_EQ(link.written(), "@SeePos:XAVIER:77|");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Player1, "Xavier");
    EXPECT_EQ(view->Player2, "Bob");
    EXPECT_EQ(view->Score2, "3");

    // An ordinary player's own unfinished match shows his login as player 1.
    PreviewPending = false;
    // OperatorTarget still holds Xavier here, so the missing name in the next request shows that
    // the target counts only for the operator's login.
    login = "anna";
    link.writes.clear();
    const std::optional<MatchPreview> own = OpenMatchPreview("78: Bob > 0 \xE0 0 [3]");
    EXPECT_EQ(link.written(), "@SeePos:78|");
    EXPECT_EQ(own->Player1, "anna");
}

TEST_F(LobbyTextTest, BlockedFavouriteAndUnfinishedNamesAreRecognised) {
    // The stored names are in upper case; the helpers have to fold the text they are given,
    // accented letters included.
    PrivateNames names;
    names.Blocked = {"TROLL", "\xC9RIC"}; // "ÉRIC"
    names.Favourites = {"ANNA"};
    model.UnfinishedOpponents = {"BOB"};
    struct Case {
        std::string text;
        bool blocked;
    };
    // A sender is either the whole text or the part in brackets, without blanks and without a
    // prefix up to "$": "(fr$troll) salut" yields "troll". Text after the brackets is not
    // searched, an unclosed bracket yields nothing, and "trolls" shows that a partial match is not
    // enough.
    const Case senders[] = {
        {"troll", true},          {"(Troll) hello", true}, {"(fr$troll) salut", true},
        {"( \xE9ric ) hi", true}, {"(anna) troll", false}, {"", false},
        {"(troll", false},        {"trolls", false},
    };
    for (const Case& c : senders)
        EXPECT_EQ(IsBlockedSender(names, c.text), c.blocked) << c.text;
    EXPECT_TRUE(IsFavouriteName(names, " anna "));
    // The explicit length of 5 puts a NUL behind the four letters; the comparison has to ignore it
    // as it ignores blanks.
    EXPECT_TRUE(IsFavouriteName(names, std::string("Anna\0", 5)));
    EXPECT_FALSE(IsFavouriteName(names, ""));
    EXPECT_FALSE(IsFavouriteName(names, "annabel"));
    EXPECT_TRUE(HasUnfinishedMatchWith(model, " bob"));
    EXPECT_FALSE(HasUnfinishedMatchWith(model, "anna"));
}

TEST_F(LobbyTextTest, ScoresInEnglishAndTheCardsMatchCounts) {
    std::string score = "3 \xE0 1";
    ScoreTextToEnglish(score);
    EXPECT_EQ(score, "3 to 1");
    std::string none = "3-1";
    ScoreTextToEnglish(none);
    EXPECT_EQ(none, "3-1");

    EXPECT_EQ(FormatMatchCounts("+3 -1 =2"), "6 matches (3 won, 1 lost)");
    // The total adds all three counts, 12 + 5 + 0 = 17, and what follows the colon is ignored. In
    // the line before, the 2 after "=" shows up only in the total of 6.
    EXPECT_EQ(FormatMatchCounts("+12 -5 =0:19-12-26 10:15"), "17 matches (12 won, 5 lost)");
    // A missing third count, a letter for a number, an empty text and a doubled blank each raise
    // FieldError instead of being read as zero.
    for (const char* bad : {"+3 -1", "+x -1 =2", "", "+3  -1 =2"})
        EXPECT_THROW(FormatMatchCounts(bad), net::FieldError) << bad;
}

TEST_F(LobbyTextTest, AWebAddressOpensOnlyAfterTheUserSawItAndAgreed) {
    Language = 2;
    OpenUrlConfirmed("https://example.org/page");
    ASSERT_EQ(messages.size(), 1u);
    // Question and address travel in one string with a NUL between them: 15 + 1 + 24 = 40
    // characters. The length is given because a plain literal would end at the NUL.
    EXPECT_EQ(messages[0].text, std::string("Open this page?\0https://example.org/page", 40));
    EXPECT_EQ(messages[0].flags, 9);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page (other language)"}));

    // Declined: nothing opens.
    answer = 2;
    OpenUrlConfirmed("http://example.org/");
    EXPECT_EQ(opened.size(), 1u);

    // The browser does not start: the failure is shown.
    answer = 1;
    browserStarts = false;
    Language = 1;
    messages.clear();
    // The scheme is recognised in any case and the address is handed on unchanged; with Language 1
    // the recorder adds no suffix.
    OpenUrlConfirmed("HTTP://example.org/");
    EXPECT_EQ(opened.back(), "HTTP://example.org/");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "No browser.");
    EXPECT_EQ(messages[1].flags, 4);

    // Anything but a web page is refused without asking.
    messages.clear();
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "example.org"}) {
        OpenUrlConfirmed(address);
        EXPECT_EQ(messages.back().text, "No browser.") << address;
    }
    EXPECT_EQ(messages.size(), 4u);
    // Still the two attempts from above, so none of the four refused addresses reached the browser
    // hook.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(LobbyTextTest, TheUserDataFileStaysInTheDataFolderWhateverTheLogin) {
    LocalDir = "/home/u/brevalune/";
    struct Case {
        std::string login;
        std::optional<std::string> path;
    };
    // The login becomes part of a path, so a double quote turns into an apostrophe, and slashes,
    // backslashes and line breaks turn into underscores. "../../x" thus ends as the plain name
    // ".._.._X" inside DATA. An empty login has no file.
    const Case cases[] = {
        {"anna", "/home/u/brevalune/DATA/ANNA.MES"},
        {"Jo\"e", "/home/u/brevalune/DATA/JO'E.MES"},
        {"\xe9lise", "/home/u/brevalune/DATA/\xc9LISE.MES"},
        {"../../x", "/home/u/brevalune/DATA/.._.._X.MES"},
        {"a\\b\nc", "/home/u/brevalune/DATA/A_B_C.MES"},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        login = c.login;
        EXPECT_EQ(UserDataFileName("MES"), c.path) << c.login;
    }
}

TEST_F(LobbyTextTest, TheFinalSaveIsSentOnlyDuringAMoveToARecentServer) {
    struct Case {
        bool watching, resultOpen;
        std::uint8_t state;
        int version;
        bool sent;
    };
    // The first row meets every condition; each of the others changes exactly one of them, so a
    // single failing condition is enough to hold the save back.
    const Case cases[] = {
        {false, false, StateMoving, 18, true},  {true, false, StateMoving, 18, false},
        {false, true, StateMoving, 18, false},  {false, false, StateTurnStart, 18, false},
        {false, false, StateMoving, 17, false},
    };
    for (const Case& c : cases) {
        link.writes.clear();
        Watching = c.watching;
        GameState = c.state;
        ServerVersion = c.version;
        // The hook refers to the case of this pass, so it is installed anew each time.
        lobbySeam().gameResultOpen = [&] { return c.resultOpen; };
        SendFinalSave();
        EXPECT_EQ(link.written().starts_with("@Save:"), c.sent)
            << c.watching << c.resultOpen << int(c.state) << c.version << " " << link.written();
    }
}
