// The texts behind the card, history and ranking windows: the card fields, the summary's fields, the
// map locations, the history columns and sort keys, and the ranking rows.

#include "support/globalsfixture.h"

#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/cardreplies.h"
#include "lobby/cartedlg.h"
#include "lobby/histdlg.h"
#include "lobby/rankingpage.h"
#include "net/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CardTextTest = GlobalStateTest;

// The first text is cut at its colons into nine fields in fixed order: name, first free text, sex,
// second free text, rating, experience, options, country and further field. An escaped colon
// therefore has to be restored after the cut, or "Paris:Nord" would shift the later fields by one.
TEST_F(CardTextTest, CardFieldsAreReadFromBothTextsWithTheirDefaults) {
    // Free texts carry the server's escaped colon (character 129).
    const lobby::CardFields card = lobby::readCardFields("Anna Smith:Paris\x81"
                                                         "Nord:F:Hello:1612.5:40:TTTTT:FR:x",
                                                         "");
    EXPECT_EQ(card.name, "Anna Smith");
    EXPECT_EQ(card.free1, "Paris:Nord");
    EXPECT_EQ(card.sex, "F");
    EXPECT_EQ(card.free2, "Hello");
    EXPECT_DOUBLE_EQ(card.rating, 1612.5);
    EXPECT_EQ(card.experience, 40);
    EXPECT_TRUE(card.member());
    EXPECT_EQ(card.country, "FR");
    EXPECT_EQ(card.further, "x");
    EXPECT_EQ(card.login, "");

    // The second text replaces the country and the further field and names the login; an options
    // field shorter than three letters counts as "TTFTT" (no member).
    const lobby::CardFields second = lobby::readCardFields("Bob::M::1500,25:3:TF:FR:x", "DE:y:bob");
    // "TF" has two letters, so it is replaced as a whole rather than padded. "TTFTT" differs from
    // the "TTTTT" above in its third letter alone, and that letter decides member(). The rating
    // also shows that a comma is accepted as the decimal sign: "1500,25" reads as 1500.25.
    EXPECT_EQ(second.options, "TTFTT");
    EXPECT_FALSE(second.member());
    EXPECT_DOUBLE_EQ(second.rating, 1500.25);
    EXPECT_EQ(second.country, "DE");
    EXPECT_EQ(second.further, "y");
    EXPECT_EQ(second.login, "bob");

    // The three texts fail for different reasons: a rating that is no number, an experience that
    // is no number, and a text that ends after the sex. They must throw and not fall back to a
    // default, unlike the short options field.
    for (const char* bad : {"A::M::abc:3:TTTTT:FR:", "A::M::1500:three:TTTTT:FR:", "A::M"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(lobby::readCardFields(bad, ""), net::FieldError);
    }
}

TEST_F(CardTextTest, RatingAndExperienceFollowTheDecimalsSetting) {
    const lobby::CardFields card = lobby::readCardFields("A::F::1612.5:40:TTTTT:FR:", "");
    Settings.Display.EloDec = true;
    EXPECT_EQ(lobby::ratingAndExperience(card), "1612.50 / 40");
    Settings.Display.EloDec = false;
    // Without decimals 1612.5 loses its fraction and does not become 1613.
    EXPECT_EQ(lobby::ratingAndExperience(card), "1612 / 40");
}

TEST_F(CardTextTest, TheSummaryGivesTheAddressFieldsAfterThreeOthers) {
    struct Case {
        const char* summary;
        const char* email;
        const char* address;
        const char* location;
    };
    // The time holds a colon of its own, so "+1 -2 =0:05-01-26 09:05:" makes three fields before
    // the address part: "+1 -2 =0", "05-01-26 09" and "05". The fourth, fifth and sixth fields are
    // the results; missing ones come back empty and a seventh, as in "more", is ignored.
    for (const Case& c :
         {Case{"+1 -2 =0:05-01-26 09:05:a@b.org:10.0.0.1:60/50/1", "a@b.org", "10.0.0.1", "60/50/1"},
          Case{"+1 -2 =0:05-01-26 09:05:::", "", "", ""}, Case{"+1 -2 =0:05-01-26 09:05", "", "", ""},
          Case{"+1 -2 =0:05-01-26 09:05:e:a:1/2/3:more", "e", "a", "1/2/3"}}) {
        SCOPED_TRACE(c.summary);
        std::string a, b, location;
        SplitCardFields(c.summary, a, b, location);
        EXPECT_EQ(a, c.email);
        EXPECT_EQ(b, c.address);
        EXPECT_EQ(location, c.location);
    }
}

TEST_F(CardTextTest, LocationFieldsAndMapNumbersStayInRange) {
    // Fields are counted from 1 and separated by slashes. Text that is no number, a field that is
    // absent and a number too large for an int (99999999999) all give 0.
    EXPECT_EQ(LocationField(1, "120/80/2"), 120);
    EXPECT_EQ(LocationField(2, "120/80/2"), 80);
    EXPECT_EQ(LocationField(3, "120/80/2"), 2);
    EXPECT_EQ(LocationField(1, "a/80/2"), 0);
    EXPECT_EQ(LocationField(3, "120/80"), 0);
    EXPECT_EQ(LocationField(3, "1/2/99999999999"), 0);
    struct Case {
        int n;
        int map;
    };
    // The numbers 1, 3 and 4 stay as they are, and those outside 1 to 4 become map 4. The 0 that
    // LocationField gives for an unreadable field thus ends up as map 4 too.
    for (const Case& c :
         {Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{0, 4}, Case{5, 4}, Case{99, 4}, Case{-1, 4}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(lobby::mapOfLocation(c.n), c.map);
    }
}

TEST_F(CardTextTest, HistoryColumnsAndTheirMissingFields) {
    // The blank-separated fields are date, time, opponent, two scores, length, two
    // rating/experience pairs and a flag. Columns 5 and 6 take the two pairs crosswise: column 5
    // shows field 8 and column 6 shows field 7.
    const std::string line = "05/01/26 09:05:33 bob 5 3 5 1512/40 1490/12 2";
    EXPECT_EQ(HistoryColumnText(line, 1), "05/01/26  09:05");
    EXPECT_EQ(HistoryColumnText(line, 2), "bob");
    EXPECT_EQ(HistoryColumnText(line, 3), "5-3");
    EXPECT_EQ(HistoryColumnText(line, 4), "5");
    EXPECT_EQ(HistoryColumnText(line, 5), "1490/12");
    EXPECT_EQ(HistoryColumnText(line, 6), "1512/40");
    EXPECT_EQ(HistoryColumnText(line, 7), "Ordi.");
    EXPECT_EQ(HistoryColumnText("x y z 1 0 0 0 0 1", 7), "Purge");
    // A short line shows empty columns for what it lacks.
    const std::string shortLine = "05/01/26 09:05 carl 1";
    EXPECT_EQ(HistoryColumnText(shortLine, 3), "1-");
    for (int column : {4, 5, 6, 7}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(HistoryColumnText(shortLine, column), "");
    }
    // A run of blanks counts as one separator and leading blanks make no empty field, so field 2
    // of "  a   b " is "b".
    EXPECT_EQ(HistoryField("  a   b ", 2), "b");
    EXPECT_EQ(HistoryField("a b", 3), "");

    struct Flag {
        const char* column;
        int language;
        const char* shown;
    };
    // The column text is an internal word that is translated for display: "0" shows nothing, and a
    // text without a translation, such as "7", passes through unchanged. The language numbers are
    // 1 for French, 2 for English and 3 for Spanish.
    for (const Flag& f : {Flag{"0", 1, ""}, Flag{"Purge", 1, "Effac\xE9"}, Flag{"Purge", 2, "Deleted"},
                          Flag{"Purge", 3, "Deleted"}, Flag{"Ordi.", 1, "Ordi."}, Flag{"Ordi.", 3, "Comp."},
                          Flag{"7", 2, "7"}}) {
        SCOPED_TRACE(std::string(f.column) + " " + std::to_string(f.language));
        EXPECT_EQ(lobby::historyFlagText(f.column, f.language), f.shown);
    }
}

TEST_F(CardTextTest, HistoryLinesSortDescendingByEachColumnKey) {
    // Opponent, scores, length and flag chosen so that every column orders the lines differently.
    const std::vector<std::string> lines = {
        "02/03/25 10:00 anna 1 5 5 1500/10 1600/50 0",  // a heavy defeat, last year
        "15/01/26 08:30 Bob 7 0 7 1520/11 1450/20 1",   // the largest win, the newest
        "15/01/26 08:05 carl 3 3 11 1510/12 1700/90 2", // a draw, the longest match
        "30/12/25 23:59 dave 3 1 3 1505/13 1390/5 0",
    };
    struct Case {
        int column;
        std::vector<std::string> opponents;
    };
    // Dates compare by year first, and names without regard to case, or "Bob" would come last in
    // column 2. Column 3 sorts by the score difference: 7, 2, 0 and -4. Columns 5 and 6 go by the
    // rating, not the experience after the slash. In column 7 anna and dave share the flag 0 and
    // keep their received order.
    for (const Case& c : {Case{1, {"Bob", "carl", "dave", "anna"}}, Case{2, {"dave", "carl", "Bob", "anna"}},
                          Case{3, {"Bob", "dave", "carl", "anna"}}, Case{4, {"carl", "Bob", "anna", "dave"}},
                          Case{5, {"carl", "anna", "Bob", "dave"}}, Case{6, {"Bob", "carl", "dave", "anna"}},
                          Case{7, {"Bob", "carl", "anna", "dave"}}}) {
        SCOPED_TRACE(c.column);
        std::vector<std::string> sorted = lines;
        lobby::sortHistoryLines(sorted, c.column);
        std::vector<std::string> opponents;
        for (const std::string& line : sorted)
            opponents.push_back(HistoryField(line, 3));
        EXPECT_EQ(opponents, c.opponents);
    }
}

TEST_F(CardTextTest, RankingMatchesAreCountedOrShownAsReceived) {
    struct Case {
        const char* field;
        const char* shown;
    };
    // The count is the sum of the three numbers: 12 + 5 + 3 = 20. A wrong sign, a part that is no
    // number, a missing part or an extra one makes the whole field appear unchanged.
    for (const Case& c : {Case{"+12 -5 =3", "20 (+12 -5)"}, Case{"+0 -0 =0", "0 (+0 -0)"},
                          Case{"-12 -5 =3", "-12 -5 =3"}, Case{"+12 -x =3", "+12 -x =3"},
                          Case{"+12 -5", "+12 -5"}, Case{"", ""}, Case{"+1 -2 =3 +4", "+1 -2 =3 +4"}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(lobby::FormatRankingMatches(c.field), c.shown);
    }
}

TEST_F(CardTextTest, RankingRowsShowTiesOnceAndColourTheUserAndOnlinePlayers) {
    // After the row come the row above it, whether the row is selected, whether it names a player
    // and not a country, whether that player is online, and the user's name.
    const lobby::RankingRowLook first =
        lobby::rankingRowLook("2:bob:1600:30:+12 -5 =3:DE", "", false, true, true, "anna");
    EXPECT_EQ(first.place, "2");
    EXPECT_EQ(first.label, "bob");
    EXPECT_EQ(first.labelColor, clBlue);
    EXPECT_TRUE(first.fullRow);
    EXPECT_EQ(first.count, "30");
    EXPECT_EQ(first.matches, "20 (+12 -5)");
    EXPECT_EQ(first.country, "DE");

    const lobby::RankingRowLook tie = lobby::rankingRowLook(
        "2:Anna:1600:3:+1 -0 =0:FR", "2:bob:1600:30:+12 -5 =3:DE", false, true, true, "ANNA");
    // The place "2" equals that of the row above, so it is left blank. The user is recognised
    // although "Anna" and "ANNA" differ in case.
    EXPECT_EQ(tie.place, "");
    EXPECT_EQ(tie.labelColor, clRed) << "the user's own row is red, even when online";

    const lobby::RankingRowLook unranked = lobby::rankingRowLook(
        "NC:carl:1500:0:+0 -0 =0:FR", "NC:x:1:0:+0 -0 =0:FR", false, true, false, "anna");
    // "NC" is repeated even below another "NC" row, because it is not a shared place.
    EXPECT_EQ(unranked.place, "NC");
    EXPECT_EQ(unranked.labelColor, clWindowText);

    // Countries are never blue; a short row keeps its last field whole.
    const lobby::RankingRowLook country =
        lobby::rankingRowLook("1:FR:1580:4", "", false, false, true, "anna");
    EXPECT_EQ(country.labelColor, clWindowText);
    EXPECT_FALSE(country.fullRow);
    EXPECT_EQ(country.rest, "4");
    // On a selected row the highlight colour wins over both red and blue: here bob is the user and
    // online as well.
    EXPECT_EQ(lobby::rankingRowLook("1:bob:1:2:3:DE", "", true, true, true, "bob").labelColor,
              clHighlightText);
    // A row equal to EmptyListText is recognised as the placeholder and not taken for a ranking
    // entry.
    EmptyListText = "Please wait...";
    EXPECT_TRUE(lobby::rankingRowLook("Please wait...", "", false, true, false, "").placeholder);
}

} // namespace
