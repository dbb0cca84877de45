/*
 * Checks the parts of the server that need no connection: cutting a byte stream into messages,
 * taking fields and numbers out of them, escaping text, hiding passwords in the log and computing
 * ratings. No server is started; each test calls the functions directly and compares exact
 * results. The splitter tests feed one object several times, because what it holds between calls
 * is the point of them.
 */
#include "tools/localserver/rating.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <gtest/gtest.h>

using namespace localserver;

namespace {

// Returns only the messages completed by these bytes. An unfinished rest stays in the splitter for
// the next call or for finish().
std::vector<std::string> feedAll(MessageSplitter& splitter, std::string_view bytes) {
    std::vector<std::string> out;
    splitter.feed(bytes, out);
    return out;
}

} // namespace

TEST(MessageSplitter, MessagesSurviveEverySplitPoint) {
    const std::string stream = "@Ver:19|@New:bob:pw:x:1.2.3.4||@Ask|@Dispo:|";
    const std::vector<std::string> expected{"@Ver:19", "@New:bob:pw:x:1.2.3.4", "@Ask", "@Dispo:"};
    // The cut runs from 0 to the full length, so an empty first and an empty second piece are
    // tried as well. The double bar in the stream is an empty message and must yield nothing,
    // wherever the cut falls.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        MessageSplitter splitter;
        std::vector<std::string> got = feedAll(splitter, std::string_view(stream).substr(0, cut));
        for (std::string& m : feedAll(splitter, std::string_view(stream).substr(cut)))
            got.push_back(m);
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(splitter.finish());
    }
}

TEST(MessageSplitter, UnterminatedTailCountsAtTheEnd) {
    MessageSplitter splitter;
    EXPECT_EQ(feedAll(splitter, "@Save:x|@X:|@Leave:"), (std::vector<std::string>{"@Save:x", "@X:"}));
    EXPECT_EQ(splitter.finish(), "@Leave:");
    // The tail is handed out once; after that the splitter is empty.
    EXPECT_FALSE(splitter.finish());
}

TEST(MessageSplitter, OverlongMessageIsDroppedAndTheNextOneKept) {
    MessageSplitter splitter;
    // The splitter is at its limit but not over it, so nothing is dropped yet. The next byte
    // decides: the whole message is given up, and the bytes up to the following bar go with it.
    EXPECT_TRUE(feedAll(splitter, std::string(MaxInputMessage, 'a')).empty());
    EXPECT_TRUE(feedAll(splitter, "b").empty()); // one byte over the limit
    EXPECT_EQ(feedAll(splitter, std::string(100000, 'c') + "|@X:|"), (std::vector<std::string>{"@X:"}));
    // The count is of messages, not of bytes or calls: three feeds went into the one that was
    // dropped.
    EXPECT_EQ(splitter.dropped(), 1u);
    // A message of exactly the limit is still a message.
    EXPECT_EQ(feedAll(splitter, std::string(MaxInputMessage, 'd') + "|").size(), 1u);
}

TEST(MessageSplitter, HighBytesPassAndNulBytesAreDropped) {
    MessageSplitter splitter;
    // The length is given because the literal contains a NUL, where a plain conversion would stop.
    // It is 10 characters of prefix, 3 high bytes, the NUL, the x and the bar.
    EXPECT_EQ(feedAll(splitter, std::string("@SMes:All:\xE0\xA6\x81\0x|", 16)),
              (std::vector<std::string>{"@SMes:All:\xE0\xA6\x81x"}));
}

TEST(Fields, TakeAndSplit) {
    std::string_view rest = "bob:secret::127.0.0.1";
    // Each call returns the text up to the next colon and shortens rest past it. Two colons in a
    // row give an empty field, so later fields keep their places.
    EXPECT_EQ(takeField(rest), "bob");
    EXPECT_EQ(takeField(rest), "secret");
    EXPECT_EQ(takeField(rest), "");
    EXPECT_EQ(takeField(rest), "127.0.0.1");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(splitFields("a::b").size(), 3u);
    // Empty text still counts as one field, an empty one.
    EXPECT_EQ(splitFields("").size(), 1u);
    // The whole text must be a number; digits followed by something else are refused, not cut.
    EXPECT_FALSE(toInt("12x"));
    EXPECT_FALSE(toInt(""));
    EXPECT_EQ(toInt("-7"), -7);
}

TEST(Texts, RatingsScoresAndEscapes) {
    EXPECT_EQ(ratingPair(1612.5, 40), "1612.50/40");
    EXPECT_EQ(scoreLine(3, 1, 7), "3 \xE0 1 [7]");
    const std::string bytes("a\\b\xE0|\x01", 6);
    // The backslash is escaped too, as its code 5C, or text that looks like an escape could not be
    // restored. The high byte and the bar pass unchanged.
    EXPECT_EQ(escapeText(bytes), "a\\x5Cb\\xE0|\\x01");
    EXPECT_EQ(unescapeText(escapeText(bytes)), bytes);
    EXPECT_EQ(unescapeText("x\\\\y\\x4"), "x\\y\\x4"); // a cut-off escape stays as it is
}

TEST(TrafficLog, PasswordsAreMasked) {
    EXPECT_EQ(maskSecrets("@New:bob:secret:info:1.2.3.4"), "@New:bob:*****:info:1.2.3.4");
    EXPECT_EQ(maskSecrets("@Id:bob:AB12CD34"), "@Id:bob:*****");
    EXPECT_EQ(maskSecrets("@Setup:bob:secret:b@x.org"), "@Setup:bob:*****:b@x.org");
    EXPECT_EQ(maskSecrets("@SetInfo:bob:secret:Bob"), "@SetInfo:bob:*****:Bob");
    // The place of the password depends on the request, and for @Master on its number: with 10 the
    // fourth field is masked, with 2 the same field is ordinary text and stays.
    EXPECT_EQ(maskSecrets("@Master:10:newbie:secret:FR"), "@Master:10:newbie:*****:FR");
    EXPECT_EQ(maskSecrets("@Master:2:bob:hello"), "@Master:2:bob:hello");
}

// Values worked by hand from the rating formula's published cases.
TEST(Rating, KFactorAndUpdates) {
    // The first three values lie on a line that loses 1 for every 20 of experience: 25 - 300 / 20
    // = 10 and 25 - 400 / 20 = 5. From there it stays at 5.
    EXPECT_DOUBLE_EQ(kFactor(0), 25.0);
    EXPECT_DOUBLE_EQ(kFactor(300), 10.0);
    EXPECT_DOUBLE_EQ(kFactor(400), 5.0);
    EXPECT_DOUBLE_EQ(kFactor(1000), 5.0);

    double winner = 1500, loser = 1500;
    // The two ratings are changed in place, the winner's first. Equal players have a chance of one
    // half each, so one point moves 25 * 0.5 = 12.5.
    ratingsAfterMatch(winner, loser, 0, 0, 1);
    EXPECT_NEAR(winner, 1512.5, 1e-9);
    EXPECT_NEAR(loser, 1487.5, 1e-9);

    // 1600 against 1500 over one point: the underdog's chance is 1 / (1 + 10^0.05) = 0.47125.
    double favourite = 1600, underdog = 1500;
    ratingsAfterMatch(favourite, underdog, 0, 0, 1);
    // The winner gains the factor times the other's chance: 25 * 0.47125 = 11.78 for the
    // favourite. The upset below pays more, 25 * 0.52875 = 13.22.
    EXPECT_NEAR(favourite - 1600, 25 * 0.4712494, 1e-4);
    double upsetWinner = 1500, upsetLoser = 1600;
    ratingsAfterMatch(upsetWinner, upsetLoser, 0, 0, 1);
    EXPECT_NEAR(upsetWinner - 1500, 25 * 0.5287506, 1e-4);
}

TEST(Rating, RatedPairings) {
    EXPECT_FALSE(
        isRatedPairing(1800, 1400, 30, 20, DefaultRatedLimits)); // far apart, weaker experienced little
    EXPECT_TRUE(isRatedPairing(1650, 1400, 30, 20, DefaultRatedLimits));  // stronger under 1700
    // The same ratings as in the refused pairing, 400 apart. Only the weaker player's experience,
    // the last number, makes the difference.
    EXPECT_TRUE(isRatedPairing(1800, 1400, 20, 151, DefaultRatedLimits)); // weaker has played enough
    EXPECT_TRUE(isRatedPairing(1800, 1460, 20, 20, DefaultRatedLimits));  // gap under 350
    EXPECT_TRUE(isRatedPairing(1800, 1501, 20, 20, DefaultRatedLimits));  // weaker over 1500
}
