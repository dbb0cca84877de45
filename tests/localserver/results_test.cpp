// Which match results count: one player alone cannot make his win count or move a rating.

#include "serverfixture.h"

using namespace localserver;
using namespace std::chrono_literals;

class ResultTest : public LocalServerTest {
protected:
    // "rating=<r> exp=<e> won=<w> lost=<l>" of a player.
    std::string recordOf(const std::string& name) {
        // The record is the fifth line of the answer. After a failed command ctl() returns no
        // lines, so the size is checked before the line is used.
        const std::vector<std::string> shown = ctl("account show " + name);
        return shown.size() > 4 ? shown[4].substr(0, shown[4].find(" other=")) : std::string();
    }
};

// Anna wins 3 to 0 in a three-point match between two new players.
TEST_F(ResultTest, ResultCountsOnlyWhenTheLoserReportsOrBothAgree) {
    // Both players start at 1500 with no experience, where the factor is 25 and the chance of
    // winning is one half. The three-point match moves each by 12.5 * sqrt(3) = 21.65, up for the
    // winner and down for the loser. Experience grows by one for the match, not by its points.
    const std::string unchanged = "rating=1500.00 exp=0 won=0 lost=0";
    const std::string annaWon = "rating=1521.65 exp=1 won=1 lost=0";
    const std::string bobLost = "rating=1478.35 exp=1 won=0 lost=1";
    // How the match is brought to its close after the reports: both players purge it, or bob is
    // gone before anna reports.
    enum class Then { BothPurge, BobLeavesFirst };
    struct Case {
        const char* what;
        std::vector<std::pair<char, std::string>> reports; // who ('a' or 'b') reports which score
        Then then;
        bool counted;
    } cases[] = {
        {"the winner alone", {{'a', "3:0:N"}}, Then::BothPurge, false},
        {"the winner after the loser left", {{'a', "3:0:N"}}, Then::BobLeavesFirst, false},
        {"conflicting reports", {{'a', "3:0:N"}, {'b', "1:0:N"}}, Then::BothPurge, false},
        {"the loser first", {{'b', "3:0:N"}, {'a', "3:0:N"}}, Then::BothPurge, true},
        {"the winner, then the loser agrees", {{'a', "3:0:N"}, {'b', "3:0:N"}}, Then::BothPurge, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run on one server, so each takes new names. Players used again would start
        // with the rating and experience of an earlier case, and the fixed records above would no
        // longer fit.
        const std::string a = "anna" + std::to_string(round), b = "bob" + std::to_string(round);
        ++round;
        auto anna = logIn(a);
        auto bob = logIn(b);
        startMatch(*anna, *bob, 3);
        const std::string no = std::to_string(anna->matchNo());
        if (c.then == Then::BobLeavesFirst) {
            bob->leave();
            // Anna's report must reach the server after bob's departure. Waiting for the notice of
            // it fixes that order, as the two connections have none between them.
            ASSERT_TRUE(anna->connection().take("#Leave:" + b));
            anna->connection().send("@EndG:3:0:N");
            sync(*anna);
        } else {
            for (const auto& [who, score] : c.reports) {
                ScriptedPeer& reporter = who == 'a' ? *anna : *bob;
                reporter.connection().send("@EndG:" + score);
                // The reports travel on different connections. The round trip after each one makes
                // the server handle them in the order listed, which is what separates "the loser
                // first" from "the winner, then the loser agrees".
                sync(reporter);
            }
            for (ScriptedPeer* player : {anna.get(), bob.get()}) {
                player->connection().send("@Purge:");
                ASSERT_TRUE(player->connection().take("#Purge:"));
            }
        }
        EXPECT_EQ(recordOf(a), c.counted ? annaWon : unchanged);
        EXPECT_EQ(recordOf(b), c.counted ? bobLost : unchanged);
        // The match is closed in every case, also when its result moves no rating.
        EXPECT_NE(ctl("match show " + no)[0].find("status=finished"), std::string::npos);
        anna->leave();
        if (c.then != Then::BobLeavesFirst) bob->leave();
    }
}
