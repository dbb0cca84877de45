#include "netfixture.h"

#include "controls/glistbox.h"
#include "foundation/core/globals.h"
#include "foundation/texts.h"
#include "lobby/listcopy.h"
#include "lobby/lobbylists.h"
#include "net/dispatcher.h"
#include "net/fields.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/rings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lobby;

namespace {

std::string name(int i) {
    return "p" + std::to_string(i);
}

// A list box showing about ten rows.
struct ShownList {
    ShownList() {
        list.setItemHeight(13);
        list.resize(200, 13 * 10 + 4);
    }
    TGListBox list;
};

void fill(ModelList& model, LobbyModel& owner, int count, int first = 0) {
    for (int i = first; i < first + count; ++i)
        model.Add(name(i), owner.newClient());
}

} // namespace

TEST(CopyModelList, KeepsTheSelectedRowByItsTextAndTheTopRow) {
    LobbyModel model;
    fill(model.DisplayPlayers, model, 40);
    ShownList shown;
    CopyModelList(model.DisplayPlayers, shown.list);
    shown.list.setItemIndex(17);
    shown.list.setTopIndex(12);

    // Two players arrive at the head and the selected one moves down by two rows.
    model.DisplayPlayers.Insert(0, "new1", model.newClient());
    model.DisplayPlayers.Insert(0, "new2", model.newClient());
    const int repaintsBefore = shown.list.repaintCount();
    CopyModelList(model.DisplayPlayers, shown.list);
    EXPECT_EQ(shown.list.Count(), 42);
    EXPECT_EQ(shown.list.ItemIndex(), 19);
    EXPECT_EQ(shown.list.Item(19), "p17");
    EXPECT_EQ(shown.list.Object(19), model.DisplayPlayers.Objects(19));
    EXPECT_EQ(shown.list.TopIndex(), 12);
    EXPECT_LE(shown.list.repaintCount() - repaintsBefore, 1); // one update, one repaint

    // The selected player leaves: no selection; the top row stays.
    model.DisplayPlayers.Remove("p17");
    CopyModelList(model.DisplayPlayers, shown.list);
    EXPECT_EQ(shown.list.ItemIndex(), -1);
    EXPECT_EQ(shown.list.TopIndex(), 12);

    // Another player of the same name in another case is not the one the user chose.
    shown.list.setItemIndex(0);
    model.DisplayPlayers.setString(0, "NEW2");
    CopyModelList(model.DisplayPlayers, shown.list);
    EXPECT_EQ(shown.list.ItemIndex(), -1);

    // A placeholder row is never the user's choice: a list showing it has no selection after a copy.
    model.DisplayPlayers.Clear();
    EmptyListText = "Please wait...";
    model.loginAccepted();
    CopyModelList(model.DisplayPlayers, shown.list);
    shown.list.setItemIndex(0);
    EXPECT_TRUE(isPlaceholder(shown.list.Item(0)));
    model.DisplayPlayers.Add("p1", model.newClient());
    model.DisplayPlayers.Delete(0);
    CopyModelList(model.DisplayPlayers, shown.list);
    EXPECT_EQ(shown.list.ItemIndex(), -1);
    EXPECT_EQ(model.CurrentMatchLines.Strings(0), "Please wait...");
    EmptyListText.clear();

    // Everybody leaves.
    model.DisplayPlayers.Clear();
    CopyModelList(model.DisplayPlayers, shown.list);
    EXPECT_EQ(shown.list.Count(), 0);
    EXPECT_EQ(shown.list.ItemIndex(), -1);
}

// The road of a burst of server messages: handlers change the model and mark it dirty, the pump run
// that empties the queue sorts once and arms the copy timers, and the timers show the model.
class LobbyListsTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        lists = std::make_unique<LobbyLists>(model);
        lists->lobbyView.sortMode = [this] { return sortMode; };
        lists->lobbyView.headerSorted = [this] { return headerSorted; };
        lists->lobbyView.players = &players.list;
        lists->lobbyView.matches = &matches.list;
        lists->chatView.players = &chatPlayers.list;
        // A small stand-in for the presence handlers: arrivals at the head, as the server sends them.
        net::registerServerHandler("Add:", [this](const std::string& fields) {
            net::FieldReader reader(fields);
            const std::string player = reader.next();
            Tclient* client = model.newClient();
            client->Elo = reader.nextInt();
            model.AllPlayers.Insert(0, player, client);
            model.DisplayPlayers.Add(player, client);
            model.ChatPlayers.Add(player, client);
            LobbyRefreshDue = ChatRefreshDue = true;
        });
    }
    void TearDown() override {
        lists.reset();
        NetTest::TearDown();
    }

    LobbyModel model;
    std::unique_ptr<LobbyLists> lists;
    int sortMode = SortByElo;
    int headerSorted = 2;
    ShownList players, matches, chatPlayers;
};

TEST_F(LobbyListsTest, ABurstIsSortedOnceAndShownWhenTheTimerFires) {
    for (int elo : {1500, 1700, 1600})
        SystemRing.Push("Add:p" + std::to_string(elo) + ":" + std::to_string(elo));
    PumpSystemQueue();
    EXPECT_EQ(model.DisplayPlayers.Strings(0), "p1700");
    EXPECT_EQ(model.DisplayPlayers.Strings(2), "p1500");
    EXPECT_TRUE(lists->lobbyCopyTimer()->isActive());
    EXPECT_TRUE(lists->chatCopyTimer()->isActive());
    EXPECT_EQ(lists->lobbyCopyTimer()->interval(), 2000);
    EXPECT_EQ(players.list.Count(), 0); // nothing shown before the timer

    // The timers are one-shot: shorten them so the test need not wait two seconds.
    lists->lobbyCopyTimer()->setInterval(1);
    lists->chatCopyTimer()->setInterval(1);
    lists->lobbyCopyTimer()->start();
    lists->chatCopyTimer()->start();
    QElapsedTimer waited;
    waited.start();
    while ((players.list.Count() == 0 || chatPlayers.list.Count() == 0) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(players.list.Count(), 3);
    EXPECT_EQ(players.list.Item(0), "p1700");
    // The chat's sort box has no choice yet: its list keeps the arrival order.
    EXPECT_EQ(chatPlayers.list.Item(0), "p1500");
    EXPECT_FALSE(lists->lobbyCopyTimer()->isActive());
}

TEST_F(LobbyListsTest, ArmingARunningTimerDoesNotPutTheCopyOff) {
    lists->armCopyTimers();
    const int remaining = lists->lobbyCopyTimer()->remainingTime();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    lists->armCopyTimers();
    EXPECT_LT(lists->lobbyCopyTimer()->remainingTime(), remaining);
}

TEST_F(LobbyListsTest, MembersFirstAndTheMatchSortShowAtOnce) {
    bool membersFirst = false;
    lists->membersFirst = [&] { return membersFirst; };
    for (int elo : {1500, 1700}) {
        Tclient* client = model.newClient();
        client->Elo = elo;
        client->Flags = elo == 1500 ? "M-TFR" : "M-FFR";
        model.DisplayPlayers.Add(name(elo), client);
    }
    model.CurrentMatchLines.Add("--1: A/B > 0 \xE0 0 [5]1400");
    model.CurrentMatchLines.Add("--2: C/D > 0 \xE0 0 [5]1800");
    membersFirst = true;
    lists->membersFirstChanged();
    EXPECT_EQ(players.list.Item(0), "p1500");
    lists->sortCurrentMatches();
    EXPECT_EQ(matches.list.Item(0), "--2: C/D > 0 \xE0 0 [5]1800");
    // The chat follows the lobby's "Membres en 1er".
    EXPECT_TRUE(lists->sortSettings(lists->chatView).MembersFirst);
}

TEST_F(LobbyListsTest, TheListsLeaveThePumpAloneWhenTheyGo) {
    lists.reset();
    LobbyRefreshDue = true;
    SystemRing.Push("V:18");
    PumpSystemQueue(); // would reach a destroyed model if the entries stayed
    EXPECT_FALSE(LobbyRefreshDue);
}
