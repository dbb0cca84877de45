/*
 * Checks the name list held by a LobbyModel: lookups that ignore case, and the upkeep of those
 * lookups while lines are inserted, deleted or renamed. A lookup gives back the client stored
 * beside the name.
 */
#include "lobby/lobbymodel.h"
#include "lobby/modellist.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lobby;

TEST(ModelList, LooksNamesUpIgnoringCaseAccentsIncluded) {
    LobbyModel model;
    Tclient* elise = model.newClient();
    Tclient* bob = model.newClient();
    model.AllPlayers.Add("\xC9LISE", elise); // "ÉLISE"
    // Inserting at 0 pushes the line already there down, which is why the first name added is
    // expected at index 1 below.
    model.AllPlayers.Insert(0, "BOB", bob);
    EXPECT_EQ(model.AllPlayers.IndexOf("\xE9lise"), 1); // "élise"
    EXPECT_EQ(model.AllPlayers.Find("\xE9LiSe"), elise);
    EXPECT_EQ(model.AllPlayers.Find("bob"), bob);
    EXPECT_EQ(model.AllPlayers.Find("bobby"), nullptr);
    EXPECT_EQ(upperCase("\x9C\xFF\xF7z"), "\x8C\x9F\xF7Z"); // œ ÿ, the division sign stays
}

TEST(ModelList, ANameHeldTwiceIsFoundUntilItsLastLineGoes) {
    LobbyModel model;
    Tclient* older = model.newClient();
    Tclient* newer = model.newClient();
    ModelList& all = model.AllPlayers;
    all.Add("ANNA", older);
    all.Insert(0, "ANNA", newer); // the newest first
    all.Add("BOB", model.newClient());
    EXPECT_EQ(all.Find("anna"), newer);
    all.Delete(0);
    EXPECT_EQ(all.Find("anna"), older);
    EXPECT_EQ(all.IndexOf("anna"), 0);
    EXPECT_TRUE(all.Remove("Anna"));
    EXPECT_EQ(all.Find("anna"), nullptr);
    EXPECT_FALSE(all.Remove("anna"));
    // BOB is the one line left, at index 0. Renaming it must drop the old name from the lookup as
    // well as add the new one.
    all.setString(0, "CARL");
    EXPECT_EQ(all.IndexOf("bob"), -1);
    EXPECT_EQ(all.IndexOf("carl"), 0);
    EXPECT_THROW(all.Delete(1), std::out_of_range);
    EXPECT_THROW(all.Strings(-1), std::out_of_range);
}
