/*
 * Checks the order in which players and running matches are listed. Small tables of players are
 * loaded into a LobbyModel, one of its lists is sorted in place, and the names are read back in
 * their new order. SortPlayerRows only reorders, while SortDisplayPlayers also drops the players
 * in state 4. The remaining tests cover the step from a clicked header column to a sort mode, and
 * the numeric key that orders match lines.
 */
#include "lobby/lobbymodel.h"
#include "lobby/playersort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lobby;

namespace {

// One row of test data, copied field by field into a Tclient record.
struct Player {
    std::string name;
    double elo;
    int experience;
    int state;
    // The first character is the sex, the third the member mark and the rest the country code:
    // "M-FUS" is a man, not a member, from US. An empty string has no country and counts as a
    // member.
    std::string flags;
};

// Five players in arrival order: a member, a non-member, an accented non-member name (0xE9, "é"),
// a member whose name ends in an accent, and one without flags (a member: only "F" marks a
// non-member).
const std::vector<Player> Five = {
    {"anna", 1600, 40, 0, "F-TFR"},  {"Bob", 1550, 10, 2, "M-FUS"}, {"\xE9lise", 1450.5, 30, 3, "O-FFR"},
    {"Zo\xE9", 2000, 5, 1, "--TDE"}, {"carl", 0, 0, 7, ""},
};

// Holds a model filled from a table. The records come from the model's newClient and the list
// lines refer to them, so a Rows must outlive the use of its list.
class Rows {
public:
    explicit Rows(const std::vector<Player>& players) {
        for (const Player& p : players) {
            Tclient* client = model.newClient();
            client->Elo = p.elo;
            client->Experience = p.experience;
            client->State = p.state;
            client->Flags = p.flags;
            model.DisplayPlayers.Add(p.name, client);
        }
    }
    // Reads the list as it stands now, so a call after a sort gives the sorted order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const ModelList::Line& line : model.DisplayPlayers.lines())
            out.push_back(line.text);
        return out;
    }
    LobbyModel model;
};

PlayerSortSettings settings(int mode, bool ascending, bool membersFirst) {
    PlayerSortSettings s;
    s.Mode = mode;
    s.Ascending = ascending;
    s.MembersFirst = membersFirst;
    return s;
}

} // namespace

// Each case sorts a newly filled list, so ties are judged from the arrival order and not from the
// result of the case before.
TEST(PlayerSort, EveryKeyInBothDirectionsWithAndWithoutMembersFirst) {
    const std::string e = "\xE9lise";
    const std::string z = "Zo\xE9";
    struct Case {
        int mode;
        bool ascending;
        bool membersFirst;
        std::vector<std::string> order;
    };
    // For ratings and experience "ascending" puts the highest first: by rating, 2000, 1600, 1550,
    // 1450.5, 0. A mode that is not known, such as -1, leaves the arrival order just as SortNone
    // does.
    const Case cases[] = {
        // Names compare upper-cased as bytes: "É" (0xC9) comes after "Z"; case does not matter.
        {SortByName, true, false, {"anna", "Bob", "carl", z, e}},
        {SortByName, false, false, {e, z, "carl", "Bob", "anna"}},
        // The member prefix is not inverted: members first in both directions.
        {SortByName, true, true, {"anna", "carl", z, "Bob", e}},
        {SortByName, false, true, {z, "carl", "anna", e, "Bob"}},
        {SortByElo, true, false, {z, "anna", "Bob", e, "carl"}},
        {SortByElo, false, false, {"carl", e, "Bob", "anna", z}},
        // A member rated 0 comes before a non-member rated 1550 in either direction.
        {SortByElo, true, true, {z, "anna", "carl", "Bob", e}},
        {SortByElo, false, true, {"carl", "anna", z, e, "Bob"}},
        {SortByExperience, true, false, {"anna", e, "Bob", z, "carl"}},
        {SortByExperience, false, false, {"carl", z, "Bob", e, "anna"}},
        // Ranks: available, arrived, playing, state 1, state 4, others.
        {SortByState, true, false, {"anna", e, "Bob", z, "carl"}},
        {SortByState, false, false, {"carl", z, "Bob", e, "anna"}},
        // The country code, then the name; no code sorts first.
        {SortByCountry, true, false, {"carl", z, "anna", e, "Bob"}},
        {SortByCountry, false, false, {"Bob", e, "anna", z, "carl"}},
        {SortByCountry, true, true, {"carl", z, "anna", e, "Bob"}},
        // Ranks: woman, computer, man, other; the tie of the last two keeps its order upwards and
        // swaps it downwards.
        {SortBySex, true, false, {"anna", e, "Bob", z, "carl"}},
        {SortBySex, false, false, {"carl", z, "Bob", e, "anna"}},
        {SortBySex, false, true, {"carl", z, "anna", "Bob", e}},
        {SortNone, true, true, {"anna", "Bob", e, z, "carl"}},
        {-1, true, false, {"anna", "Bob", e, z, "carl"}},
    };
    for (const Case& c : cases) {
        // Names the mode and direction in a failure, as the table rows have no names of their own.
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.ascending ? " up" : " down") +
                     (c.membersFirst ? " members first" : ""));
        Rows rows(Five);
        SortPlayerRows(rows.model.DisplayPlayers, settings(c.mode, c.ascending, c.membersFirst));
        EXPECT_EQ(rows.names(), c.order);
    }
}

// Sorting downwards gives the exact reverse of sorting upwards, equal rows included, so two
// players with the same rating change places.
TEST(PlayerSort, TwoEqualRatingsKeepTheirOrderUpAndSwapDown) {
    const std::vector<Player> two = {{"first", 1500, 1, 0, "M-TFR"}, {"second", 1500, 1, 0, "M-TFR"}};
    Rows up(two);
    SortPlayerRows(up.model.DisplayPlayers, settings(SortByElo, true, false));
    EXPECT_EQ(up.names(), (std::vector<std::string>{"first", "second"}));
    Rows down(two);
    SortPlayerRows(down.model.DisplayPlayers, settings(SortByElo, false, false));
    EXPECT_EQ(down.names(), (std::vector<std::string>{"second", "first"}));
}

TEST(PlayerSort, TheLobbySortDropsPlayersInStateFourButNoSortKeepsThem) {
    std::vector<Player> players = Five;
    // Bob and carl go into state 4. Sorting by name then leaves three of the five, while SortNone
    // returns before dropping anyone.
    players[1].state = 4;
    players[4].state = 4;
    Rows unsorted(players);
    SortDisplayPlayers(unsorted.model.DisplayPlayers, settings(SortNone, true, false));
    EXPECT_EQ(unsorted.model.DisplayPlayers.Count(), 5);

    Rows sorted(players);
    SortDisplayPlayers(sorted.model.DisplayPlayers, settings(SortByName, true, false));
    EXPECT_EQ(sorted.names(), (std::vector<std::string>{"anna", "Zo\xE9", "\xE9lise"}));
    // The records stay with the model for the visible lists that may still show them.
    EXPECT_EQ(sorted.model.recordCount(), 5);
}

// The four sorts run on the same list, so each one after the first starts from an already ordered
// list, not from the arrival order.
TEST(PlayerSort, LargeListsOfManyTiesEndSortedWithoutLosingRows) {
    LobbyModel model;
    for (int i = 0; i < 3000; ++i) {
        Tclient* client = model.newClient();
        // 7919 leaves 2 when divided by 13, so the ratings run through 1000, 1002, 1004 and so on
        // until all thirteen values from 1000 to 1012 have come up, then repeat.
        client->Elo = 1000 + (i * 7919) % 13; // thirteen ratings, many ties
        // Every third player is a non-member, which gives 1000 non-members among 2000 members,
        // spread over all the ratings.
        client->Flags = i % 3 == 0 ? "M-FFR" : "M-TFR";
        model.DisplayPlayers.Add("p" + std::to_string(i), client);
    }
    for (bool ascending : {true, false}) {
        for (bool membersFirst : {false, true}) {
            SCOPED_TRACE(std::string(ascending ? "up" : "down") + (membersFirst ? " members first" : ""));
            SortPlayerRows(model.DisplayPlayers, settings(SortByElo, ascending, membersFirst));
            // Checked before the order, since the loop below reads all 3000 rows by index.
            ASSERT_EQ(model.DisplayPlayers.Count(), 3000);
            // States the expected order apart from the sort itself. A member's bonus of a million
            // outweighs any rating here: going up, a member rated 1005 ranks -1001005, before a
            // non-member rated 1012 at -1012.
            const auto rank = [&](const Tclient& c) {
                return (membersFirst && c.isMember() ? -1e6 : 0) + (ascending ? -c.Elo : c.Elo);
            };
            // Neighbours may be equal, because many players share a rating; only a falling rank is
            // an error.
            for (int i = 1; i < 3000; ++i)
                ASSERT_LE(rank(*model.DisplayPlayers.Objects(i - 1)), rank(*model.DisplayPlayers.Objects(i)))
                    << "row " << i;
        }
    }
}

TEST(HeaderColumns, SelectTheModesOfEachWindow) {
    // Column (the header's Sorted value, its sign the direction) -> mode.
    const int lobbyModes[] = {SortNone,    SortByName,    SortByElo, SortByExperience,
                              SortByState, SortByCountry, SortBySex};
    // The chat window has the same first four columns, but then country, sex and state, where the
    // lobby has state, country and sex. The two tables cannot stand in for each other.
    const int chatModes[] = {SortNone,      SortByName, SortByElo,  SortByExperience,
                             SortByCountry, SortBySex,  SortByState};
    // The sign carries the direction alone, so a column and its negative must give the same mode.
    for (int column = 0; column <= 6; ++column) {
        EXPECT_EQ(LobbyHeaderMode(column), lobbyModes[column]);
        EXPECT_EQ(LobbyHeaderMode(-column), lobbyModes[column]);
        EXPECT_EQ(ChatHeaderMode(-column), chatModes[column]);
    }
    // A column past the last one selects no sort.
    EXPECT_EQ(LobbyHeaderMode(9), SortNone);
}

// The key is the negated average after "]", less 1000000 for each "*" in the first two characters
// when members go first. So 125, with two stars and 1400, gets -2001400 and comes before 126, with
// one star and 1700, at -1001700.
TEST(MatchSort, HighestAverageFirstAndMatchesOfMembersBeforeTheRest) {
    const std::string lines[] = {
        "*-123: A/B > 1 \xE0 0 [5]1500",
        "--124: C/D > 0 \xE0 0 [7]----",
        "**125: E/F > 2 \xE0 2 [9]1400",
        "-*126: G/H > 0 \xE0 1 [3]1700",
    };
    struct Case {
        bool membersFirst;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {{false, {"126", "123", "125", "124"}}, {true, {"125", "126", "123", "124"}}};
    for (const Case& c : cases) {
        ModelList list;
        for (const std::string& line : lines)
            list.Add(line);
        SortCurrentMatchLines(list, c.membersFirst);
        std::vector<std::string> numbers;
        // Skips the two member marks and takes the match number, which has three digits in each of
        // these lines.
        for (const ModelList::Line& line : list.lines())
            numbers.push_back(line.text.substr(2, 3));
        EXPECT_EQ(numbers, c.numbers) << (c.membersFirst ? "members first" : "by average");
    }
    // "----" and a line without "]" count as 0.
    EXPECT_EQ(matchLineKey("--124: C/D > 0 \xE0 0 [7]----", true), 0);
    // With two stars and no average, only the member part of the key is left.
    EXPECT_EQ(matchLineKey("**", true), -2000000);
    EXPECT_EQ(matchLineKey("*-1: A/B > 1 \xE0 0 [5]1500", true), -1001500);
}
