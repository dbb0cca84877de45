/*
 * Feeds the server's messages about players and matches through HandleServerMessage and checks
 * what they do to the lobby's model, its visible lists and its notices. PresenceReplies updates
 * the model through LobbyLists. Between "Ask:" and its "Endall" the model fills up while the
 * visible list waits; later arrivals, departures and state changes alter the model and raise
 * refresh flags instead of sorting at once. The opponent leaving, or the user ceasing to watch,
 * also ends the match through shared globals such as OpponentName, RemoteSide and ReopenLobby.
 */
#include "netfixture.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/presence.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lobby;

namespace {

// The hooks and seams are lambdas that read the fixture's members when called, so a test can
// change the login, the sort mode or the answer to a question halfway through and the next message
// sees it.
class PresenceTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The placeholder row shown while a list is still on its way. It is set here so that tests
        // can recognise it and see it removed.
        EmptyListText = "Please wait...";
        TextTable[187] = "%d players online, %d matches in progress";
        TextTable[192] = " has just logged in.";
        TextTable[194] = "The opponent has left the match.";
        TextTable[196] = "The opponent has left the server.";
        TextTable[209] = "New mail. Read it now?";
        OwnRatingText.clear();
        WatchedPlayer.clear();
        net::LobbyHooks& hooks = net::lobbyHooks();
        hooks.loginField = [this] { return login; };
        hooks.lobbyVisible = [this] { return lobbyVisible; };
        // Keeps the flags behind " #" in the same string, so one comparison checks both. The
        // returned answer plays the button the user pressed.
        hooks.showMessage = [this](const std::string& text, std::uint16_t flags) {
            messages.push_back(text + " #" + std::to_string(flags));
            return answer;
        };
        // The order matters: the lists are built on the model, and the replies on the lists.
        lists = std::make_unique<LobbyLists>(model);
        lists->lobbyView.sortMode = [this] { return lobbySort; };
        // The view is given plain pointers to list boxes that belong to the fixture.
        lists->lobbyView.players = &lobbyPlayers;
        lists->lobbyView.matches = &lobbyMatches;
        replies = std::make_unique<PresenceReplies>(*lists);
        // The seam stands for the windows around the lobby: what would be shown there is recorded
        // in the fixture instead.
        replies->seam.addFinishedMatch = [this](const std::string& line) { finished.push_back(line); };
        replies->seam.showCounts = [this](const std::string& text) { counts = text; };
        replies->seam.showMailbox = [this] { ++mailboxShown; };
        replies->seam.privateNames = [this] { return names; };
        replies->seam.announceUnfinishedOpponents = [this] { return announceUnfinished; };
    }
    void TearDown() override {
        // The replies go before the lists they were built on, and both before the base class takes
        // down the rest.
        replies.reset();
        lists.reset();
        OwnRatingText.clear();
        WatchedPlayer.clear();
        NetTest::TearDown();
    }

    void receive(std::initializer_list<const char*> messages) {
        for (const char* message : messages)
            HandleServerMessage(message);
    }
    // AllPlayers keeps its names in upper case, so callers ask for "ANNA", while the display and
    // chat lists keep the spelling of the message.
    Tclient* player(const char* name) { return model.AllPlayers.Find(name); }
    bool displayed(const char* name) { return model.DisplayPlayers.IndexOf(name) >= 0; }
    bool chatting(const char* name) { return model.ChatPlayers.IndexOf(name) >= 0; }
    static std::vector<std::string> linesOf(const ModelList& list) {
        std::vector<std::string> lines;
        for (const ModelList::Line& line : list.lines())
            lines.push_back(line.text);
        return lines;
    }

    // Declared before the lists and the replies, so that it is destroyed after them.
    LobbyModel model;
    TGListBox lobbyPlayers;
    TGListBox lobbyMatches;
    std::unique_ptr<LobbyLists> lists;
    std::unique_ptr<PresenceReplies> replies;
    // The user's own name: an "Ask:" line for it also sets OwnRatingText.
    std::string login = "Carl";
    bool lobbyVisible = true;
    int lobbySort = SortByName;
    int answer = 1;
    bool announceUnfinished = false;
    PrivateNames names;
    std::vector<std::string> messages;
    std::vector<std::string> finished;
    std::string counts;
    int mailboxShown = 0;
};

// Five players arrive and all of them reach the full list and the chat list. The display list is
// different: at the end Hidden, in state 4, and Busy, in state 1, are left out.
TEST_F(PresenceTest, TheListAfterTheLoginFillsTheModelAndIsShownSortedAtItsEnd) {
    model.loginAccepted();
    receive({"Ask:Zoe:0:1500.00/3:F-TFR", "Ask:Carl:2:1712,25/120:M-FES", "Ask:Hidden:4:1400/2:M-FUS",
             "Ask:Busy:1:1400/2:M-FUS", "Ask:Anna:3:1612,5/40:F-TFR"});
    EXPECT_EQ(OwnRatingText, "1712,25/12"); // the own line, cut to its ten characters
    EXPECT_EQ(linesOf(model.AllPlayers), (std::vector<std::string>{"ZOE", "CARL", "HIDDEN", "BUSY", "ANNA"}));
    EXPECT_EQ(model.ChatPlayers.Count(), 5);
    EXPECT_EQ(lobbyPlayers.Count(), 0); // nothing shown before the end of the list
    // Raised by hand to show that the end of the list clears both flags, since it has just sorted
    // and shown the lists itself.
    LobbyRefreshDue = ChatRefreshDue = true;
    receive({"Ask:Endall"});
    EXPECT_EQ(linesOf(model.DisplayPlayers), (std::vector<std::string>{"Anna", "Carl", "Zoe"}));
    ASSERT_EQ(lobbyPlayers.Count(), 3);
    EXPECT_EQ(lobbyPlayers.Item(0), "Anna");
    // A decimal comma is read like a point: "1712,25" becomes 1712.25.
    EXPECT_EQ(player("CARL")->Elo, 1712.25);
    EXPECT_EQ(player("CARL")->State, 2);
    EXPECT_FALSE(LobbyRefreshDue || ChatRefreshDue);
    receive({"Ask:Endall"}); // the placeholder is gone already: nothing breaks
    EXPECT_EQ(model.DisplayPlayers.Count(), 3);
}

TEST_F(PresenceTest, AnArrivingPlayerIsAddedEverywhereAndAMalformedOneNowhere) {
    receive({"Add:Anna:1612,5/40:F-TFR"});
    Tclient* anna = player("ANNA");
    ASSERT_NE(anna, nullptr);
    // "Add:" has no state field; a new arrival gets state 3.
    EXPECT_EQ(anna->State, 3);
    EXPECT_EQ(anna->Elo, 1612.5);
    EXPECT_EQ(anna->Experience, 40);
    EXPECT_EQ(anna->Flags, "F-TFR");
    EXPECT_TRUE(displayed("Anna") && chatting("Anna"));
    EXPECT_TRUE(LobbyRefreshDue && ChatRefreshDue);
    receive({"Add:Bob:1500/3:M-TFR"});
    EXPECT_EQ(model.AllPlayers.Strings(0), "BOB"); // the newest first
    // One fault each: a letter in the rating, no "/" with the experience, an experience that is
    // not a number, and missing fields. A message must be read in full before a record is made, or
    // a half-filled Eve would stay in the lists.
    for (const char* bad : {"Add:Eve:15x0/3:F-TFR", "Add:Eve:1500:F-TFR", "Add:Eve:1500/x:F", "Add:Eve"})
        HandleServerMessage(bad);
    EXPECT_EQ(model.AllPlayers.Count(), 2);
    EXPECT_FALSE(chatting("Eve"));
    EXPECT_TRUE(messages.empty()); // neither a favourite nor an opponent: no note
}

// A favourite is announced in any case, an opponent from an unfinished match only when that option
// is on. Bob's first arrival is therefore silent and his second is not.
TEST_F(PresenceTest, ArrivalsOfFavouritesAndOfUnfinishedOpponentsAreAnnounced) {
    names.Favourites = {"ANNA"};
    model.UnfinishedOpponents = {"BOB", "QUORVALINDO"};
    receive({"Add:Anna:1500/1:F-TFR", "Add:Bob:1500/1:M-TFR"});
    EXPECT_EQ(messages, (std::vector<std::string>{"Anna has just logged in. #4"}));
    announceUnfinished = true;
    receive({"Add:Bob:1500/1:M-TFR", "Add:Quorvalindo:1500/0:O-F"});
    EXPECT_EQ(messages.back(), "Bob has just logged in. #4");
    // Quorvalindo is among the opponents too and the option is on, yet his arrival adds no notice.
    EXPECT_EQ(messages.size(), 2u);
}

// What the third field means depends on the state. With state 2 it is the match number and the
// rating stays; with state 0 it is the rating and experience, as in "1650/41".
TEST_F(PresenceTest, StateChangesFollowTheDisplayRuleAndTheSortBox) {
    receive({"Ask:Anna:0:1612,5/40:F-TFR", "Ask:Bob:0:1500/1:M-TFR", "Ask:Endall"});
    model.IncomingInvitations.Lines.Add("Bob : 5$hello");
    model.IncomingInvitations.Lines.Add("ANNA : 7$hi");
    // Selects Bob's row, which must stay selected when the row below it is removed.
    model.IncomingInvitations.ItemIndex = 0;
    model.OutgoingInvitations.Lines.Add("anna");
    // Only the whole name before " : " counts, so Annabel's line must survive when Anna's are
    // removed.
    model.OutgoingInvitations.Lines.Add("Annabel : 3$x");

    receive({"State:Anna:2:317"});
    // The record is changed in place by the messages that follow, so this pointer serves for the
    // rest of the test.
    Tclient* anna = player("ANNA");
    EXPECT_EQ(anna->MatchNo, 317);
    EXPECT_EQ(anna->Elo, 1612.5);
    EXPECT_EQ(linesOf(model.IncomingInvitations.Lines), (std::vector<std::string>{"Bob : 5$hello"}));
    EXPECT_EQ(model.IncomingInvitations.ItemIndex, 0);
    EXPECT_EQ(linesOf(model.OutgoingInvitations.Lines), (std::vector<std::string>{"Annabel : 3$x"}));
    EXPECT_FALSE(LobbyRefreshDue); // sorted by name: a state change moves nothing

    // A refresh is due only when the change touches the key the list is sorted by. Going from 1650
    // to 1660 counts when sorting by rating but not when sorting by name, and repeating 1660 does
    // not count at all.
    struct Case {
        const char* message;
        int sort;
        bool refresh;
        double elo;
    };
    for (const Case& c : {Case{"State:Anna:0:1650/41", SortByName, false, 1650},
                          Case{"State:Anna:0:1660/42", SortByElo, true, 1660},
                          Case{"State:Anna:0:1660/42", SortByElo, false, 1660}, // the rating stayed
                          Case{"State:Anna:3:0", SortByExperience, false, 1660},
                          Case{"State:Anna:0:1600/43", SortByState, true, 1600}}) {
        LobbyRefreshDue = false;
        lobbySort = c.sort;
        HandleServerMessage(c.message);
        EXPECT_EQ(LobbyRefreshDue, c.refresh) << c.message;
        EXPECT_EQ(anna->Elo, c.elo) << c.message;
        // "State:Anna:" is eleven characters long, so index 11 is the state digit.
        EXPECT_EQ(anna->State, c.message[11] - '0') << c.message;
    }

    // State 4 hides a player from the lobby but not from the chat.
    receive({"State:Anna:4:0"});
    EXPECT_FALSE(displayed("Anna"));
    EXPECT_TRUE(chatting("Anna"));
    lobbySort = SortByName;
    LobbyRefreshDue = false;
    receive({"State:Anna:0:1600/43"});
    EXPECT_TRUE(displayed("Anna"));
    EXPECT_TRUE(LobbyRefreshDue); // shown again, so the list is sorted again

    // Messages about unknown players must not create them, and a rating that cannot be read must
    // leave the old one in place.
    receive({"State:Nobody:0:1500/1", "State:Anna:0:bad/1", "Elo:Nobody:1500/1", "Dispo:Nobody"});
    EXPECT_EQ(anna->Elo, 1600);
    EXPECT_EQ(model.AllPlayers.Count(), 2);
}

TEST_F(PresenceTest, APlayerLeavingGoesFromEveryListWithHisInvitationsAndHisMatchLine) {
    // Anna is in state 1 and plays match 317, so her departure has to take the match line with it.
    receive({"Ask:Anna:1:1500/1:F-TFR", "Ask:Bob:0:1500/1:M-TFR", "Ask:Endall",
             "See:317: Anna/Bob > 3 à 1 [7]", "See:Endall"});
    ASSERT_EQ(model.CurrentMatchLines.Count(), 1);
    model.IncomingInvitations.Lines.Add("Anna : 5$hello");
    receive({"Leave:Anna"});
    EXPECT_EQ(player("ANNA"), nullptr);
    EXPECT_FALSE(chatting("Anna"));
    EXPECT_TRUE(model.CurrentMatchLines.empty()); // she was busy in it (state 1)
    EXPECT_TRUE(model.IncomingInvitations.Lines.empty());
    // A name that is not in the lists removes nothing, and Bob remains.
    receive({"Leave:Nobody"});
    EXPECT_EQ(model.AllPlayers.Count(), 1);
    EXPECT_TRUE(messages.empty());
}

// Leaving the server and merely becoming free both end the match, with different notices. In
// either case the opponent and the side are cleared and a purge is sent.
TEST_F(PresenceTest, TheOpponentLeavingEndsTheMatchAndTheLobbyComesBack) {
    struct Case {
        const char* message;
        bool lobbyShown;
        const char* notice;
        bool availabilitySent;
    };
    for (const Case& c : {Case{"Leave:Anna", false, "The opponent has left the server. #4", false},
                          Case{"Leave:Anna", true, "The opponent has left the server. #4", false},
                          Case{"State:Anna:0:1500/1", false, "The opponent has left the match. #4", false},
                          Case{"State:Anna:0:1500/1", true, "The opponent has left the match. #4", true}}) {
        // Each round ends with Anna gone, so she has to arrive again before she can be the
        // opponent.
        receive({"Add:Anna:1500/1:F-TFR"});
        OpponentName = "Anna";
        RemoteSide = 2;
        Connected = true;
        PurgeReplied = true;
        lobbyVisible = c.lobbyShown;
        ReopenLobby = false;
        messages.clear();
        // Earlier rounds also sent a purge; clearing the log makes the check below speak for this
        // round alone.
        link.writes.clear();
        // The purge waits for its reply: the connection ends the wait.
        Connected = false;
        HandleServerMessage(c.message);
        EXPECT_TRUE(OpponentName.empty()) << c.message;
        EXPECT_EQ(RemoteSide, 0) << c.message;
        EXPECT_EQ(messages, (std::vector<std::string>{c.notice})) << c.message;
        EXPECT_NE(link.written().find("@Purge:"), std::string::npos) << c.message;
        // The lobby is asked to reopen only when it was hidden; one already on screen needs
        // nothing.
        EXPECT_EQ(ReopenLobby, !c.lobbyShown) << c.message;
        receive({"Leave:Anna"});
    }
    // Someone else leaving or becoming free leaves the match alone.
    receive({"Add:Anna:1500/1:F-TFR", "Add:Bob:1500/1:M-TFR"});
    OpponentName = "Anna";
    messages.clear();
    receive({"State:Bob:0:1500/1", "Dispo:Anna", "Leave:Bob"});
    EXPECT_EQ(OpponentName, "Anna"); // "Dispo:" of the opponent counts only while watching
    EXPECT_TRUE(messages.empty());
}

// The login is "Carl" and the message says "carl", so the name is compared without regard to case.
// Watching stops and the side is cleared as when an opponent leaves, and the hidden lobby is asked
// to come back.
TEST_F(PresenceTest, TheUserWatchingHimselfBecomeFreeStopsWatching) {
    receive({"Ask:Carl:0:1500/1:M-TFR", "Ask:Endall"});
    Watching = true;
    RemoteSide = 2;
    lobbyVisible = false;
    receive({"Dispo:carl"});
    EXPECT_FALSE(Watching);
    EXPECT_EQ(RemoteSide, 0);
    EXPECT_TRUE(ReopenLobby);
    EXPECT_NE(link.written().find("@Purge:"), std::string::npos);
}

TEST_F(PresenceTest, RatingsAndTheInvisibleMarkChangeOnlyTheRecord) {
    // Bob's flags are a single letter, too short to hold a mark at the third position.
    receive({"Ask:Anna:0:1500/1:F-TFR", "Ask:Bob:0:1500/1:M", "Ask:Endall"});
    LobbyRefreshDue = false;
    // The invisible mark replaces the third character, turning "F-TFR" into "F-IFR". Short flags
    // are first filled up with "-", so "M" becomes "M-I".
    receive({"Elo:Anna:1666,5/44", "Invisible:Anna", "Invisible:Bob", "Invisible:Nobody"});
    EXPECT_EQ(player("ANNA")->Elo, 1666.5);
    EXPECT_EQ(player("ANNA")->Experience, 44);
    EXPECT_EQ(player("ANNA")->Flags, "F-IFR");
    EXPECT_EQ(player("BOB")->Flags, "M-I");
    EXPECT_FALSE(LobbyRefreshDue);
}

// A match line gains two member marks in front and the average rating behind. Anna is a member and
// Bob is not, which gives "*-", and 1600 and 1700 give 1650. Eve and Zed are not in the player
// list, so their line gets "--" and "----".
TEST_F(PresenceTest, MatchLinesTakeScoresAndEndedMatchesGoToTheFinishedList) {
    model.loginAccepted();
    receive({"Ask:Anna:2:1600/1:F-TFR", "Ask:Bob:2:1700/1:M-FFR", "Ask:Endall", "See:31: Eve/Zed > 0 à 0 [5]",
             "See:317: Anna/Bob > 3 à 1 [7]", "See:not a match line"});
    ASSERT_EQ(lobbyMatches.Count(), 1); // the placeholder, copied with the player list
    EXPECT_EQ(lobbyMatches.Item(0), EmptyListText);
    // Until this message the visible list keeps its placeholder, though the lines are already in
    // the model.
    receive({"See:Endall"});
    EXPECT_EQ(linesOf(model.CurrentMatchLines),
              (std::vector<std::string>{"--31: Eve/Zed > 0 à 0 [5]----", "*-317: Anna/Bob > 3 à 1 [7]1650"}));
    EXPECT_EQ(lobbyMatches.Count(), 2);

    // The number must match as a whole: "3" must not reach 31 or 317, and 999 belongs to no line.
    // A new score replaces the text between ">" and the average, which stays.
    receive({"Score:317:5 à 2 [7]", "Score:3:9 à 9 [9]", "Score:999:1 à 0 [1]"});
    EXPECT_EQ(model.CurrentMatchLines.Strings(1), "*-317: Anna/Bob >5 à 2 [7]1650");
    EXPECT_EQ(model.CurrentMatchLines.Strings(0), "--31: Eve/Zed > 0 à 0 [5]----");

    EXPECT_EQ(replies->FindMatchLineOfPlayer("bob"), 1);
    EXPECT_EQ(replies->FindMatchLineOfPlayer("anna"), 1);
    // A player is found on either side of the "/" and in either case, but not by the beginning of
    // a name.
    EXPECT_EQ(replies->FindMatchLineOfPlayer("Ann"), -1);

    // The finished line takes the result in place of the score and loses its average. "17" is only
    // the tail of 317 and must not end that match.
    receive({"EndMatch:317:Anna wins 7 à 4", "EndMatch:17:nothing"});
    EXPECT_EQ(finished, (std::vector<std::string>{"*-317: Anna/Bob >Anna wins 7 à 4"}));
    EXPECT_EQ(model.CurrentMatchLines.Count(), 2); // the line stays until its players change state

    replies->ShowLobbyCounts();
    EXPECT_EQ(counts, "2 players online, 2 matches in progress");
    // Emptied first, so that the text found afterwards must come from the hook and not from the
    // direct call.
    counts.clear();
    net::lobbyHooks().showLobbyCounts();
    EXPECT_FALSE(counts.empty());
}

TEST_F(PresenceTest, UnfinishedMatchesNameTheirOpponentsAndTheirEndAsksAboutMailOnce) {
    // Stands for the placeholder row; it makes five lines with the four matches, and the end of
    // the list removes it.
    model.UnfinishedMatchLines.Add(EmptyListText);
    receive({"Match:12: Bob > 3 à 1 [7]", "Match:13: bob > 0 à 0 [5]", "Match:14: Quorvalindo > 1 à 1 [3]",
             "Match:15: Zoe > 0 à 2 [9999]"});
    // Bob is named twice in different case but listed once, in upper case. Quorvalindo's match
    // line is kept although he is not listed as an opponent.
    EXPECT_EQ(model.UnfinishedOpponents, (std::vector<std::string>{"BOB", "ZOE"}));
    EXPECT_EQ(model.UnfinishedMatchLines.Count(), 5);
    // The refusal comes first, while mailboxShown is still 0; in the other order the count of 1
    // would already stand when the refusal is checked.
    for (int reply : {2, 1}) {
        MailWaiting = true;
        answer = reply;
        link.writes.clear();
        messages.clear();
        // The first end of the list clears MailWaiting, so the second one asks nothing.
        receive({"Match:Endall", "Match:Endall"});
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_FALSE(MailWaiting);
        EXPECT_EQ(link.written().find("@GetMess:") != std::string::npos, reply == 1);
        EXPECT_EQ(mailboxShown, reply == 1 ? 1 : 0);
    }
    EXPECT_EQ(model.UnfinishedMatchLines.Count(), 4);
}

TEST(PresenceRoutines, RatingsAndPlayerRowsAreFoundStrictly) {
    EXPECT_EQ(ratingField("1612,5"), 1612.5);
    // Both the comma and the point are accepted, but not an empty field, letters, spaces, an
    // exponent, a lone sign or a second comma. These throw instead of giving 0 or the part that
    // could be read.
    EXPECT_EQ(ratingField("1500.00"), 1500.0);
    for (const char* bad : {"", "x", "1 500", "1e3", "-", "12,5,1"})
        EXPECT_THROW(ratingField(bad), net::FieldError) << bad;
    TGListBox list;
    list.Add("Anna");
    list.Add("\xC9lodie");
    EXPECT_EQ(IndexOfPlayerRow(list, "ANNA"), 0);
    // Case is ignored for accented letters too: the bytes 0xC9 and 0xE9 are the two cases of one
    // letter. "Ann" finds nothing, as the whole name has to match.
    EXPECT_EQ(IndexOfPlayerRow(list, "\xE9LODIE"), 1);
    EXPECT_EQ(IndexOfPlayerRow(list, "Ann"), -1);
}

} // namespace
