/*
 * Turns list rows into what is painted on them and compares the result. The look functions work
 * out names, icons, texts and colours from the row's text, its Tclient and a RowContext; the draw
 * functions then put a row on a canvas, column by column. The fixture shares one model and one
 * context, which a test alters before asking for a look. Globals such as Settings, SysopLevel,
 * Language and the current match also take part, so they have to be set before the call.
 */
#include "support/globalsfixture.h"

#include "controls/glistbox.h"
#include "controls/headersort.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"
#include "lobby/listrows.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace lobby;

namespace {

// Gives each text and colour a recognisable value, so a wrong table index shows up as a wrong
// result.
class ListRowsTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        EmptyListText = "Please wait...";
        // The state's text is found by adding the state to 74, so state 2 reads "state2" from
        // entry 76.
        for (int state = 0; state <= 4; ++state)
            TextTable[74 + state] = "state" + std::to_string(state);
        TextTable[118] = "Computer";
        TextTable[225] = "Match to";
        TextTable[292] = "Opponent";
        TextTable[296] = "unlimited";
        // The table is shifted by one: colour 0 is in slot 1 as 0x100, and colour 5 in slot 6 as
        // 0x600. No two are equal, so a mix-up cannot pass unnoticed.
        for (int n = 0; n < 10; ++n)
            ListColors[n + 1] = 0x100 * (n + 1); // colour n is told apart by its value
        context.model = &model;
        // Makes the row named Carl the user's own; "carl" counts as well.
        context.login = "Carl";
    }

    // Makes a new client on each call, so changing one row's data cannot affect another. The
    // returned reference is passed on as a pointer, and nothing here deletes it.
    Tclient& client(int state, double elo, const char* flags, int matchNo = 0) {
        Tclient* c = model.newClient();
        c->State = state;
        c->Elo = elo;
        c->Experience = 40;
        c->Flags = flags;
        c->MatchNo = matchNo;
        return *c;
    }

    LobbyModel model;
    RowContext context;
};

TEST_F(ListRowsTest, LobbyPlayerRowsTakeTheirColourFromStateOwnRowAndPrivateLists) {
    model.UnfinishedOpponents = {"UNF"};
    // The private lists hold upper-case names, while the rows say "Bad" or "Unf". UNF is in two
    // lists on purpose, to show which rule has the last word.
    context.names.Blocked = {"BAD", "UNF"};
    context.names.Favourites = {"FAV", "CARL"};
    struct Case {
        const char* name;
        int state;
        bool selected;
        TColor color;
        bool kept;
    };
    // The state gives the base colour and the lists override it: Fav in state 2 gets 3 instead of
    // 2, but in state 4 keeps 1. Selection beats a blocked name. An unknown state such as 7 leaves
    // the colour alone, which colorKept reports.
    const Case cases[] = {
        {"Anna", 0, false, listColor(0), false},
        {"Anna", 1, false, listColor(0), false},
        {"Anna", 2, false, listColor(2), false},
        {"Anna", 3, false, listColor(1), false},
        {"Anna", 4, false, listColor(1), false},
        {"Anna", 7, false, clWindowText, true},
        {"Bad", 0, false, listColor(6), false},
        {"Unf", 0, false, listColor(9), false}, // the later rule wins
        {"Fav", 2, false, listColor(3), false},
        {"Fav", 4, false, listColor(1), false}, // state 4: no list colour
        {"Bad", 0, true, clHighlightText, false},
        {"Carl", 0, false, listColor(3), false}, // own row, a favourite
    };
    for (const Case& c : cases) {
        const PlayerRowLook look =
            LobbyPlayerRowLook(c.name, &client(c.state, 1500, "M-TFR"), c.selected, context);
        EXPECT_EQ(look.color, c.color) << c.name << " " << c.state;
        EXPECT_EQ(look.colorKept, c.kept) << c.name << " " << c.state;
    }
    // With the favourite colour out of the way, the user's own row turns grey, so that colour had
    // been hiding the grey above.
    context.names.Favourites.clear();
    EXPECT_EQ(LobbyPlayerRowLook("carl", &client(0, 1500, "M-TFR"), false, context).color, clGray);
}

TEST_F(ListRowsTest, LobbyPlayerRowsShowTheirColumns) {
    Settings.Display.EloDec = true;
    // The literal is split because "\xB02" would be read as one hex escape. The lobby drops the
    // suffix from "-N\xB0" on; the chat rows keep it.
    PlayerRowLook look = LobbyPlayerRowLook("Anna-N\xB0"
                                            "2",
                                            &client(2, 1612.5, "F-TFR"), false, context);
    EXPECT_EQ(look.name, "Anna");
    // The flags are read by position: in "F-TFR" the first letter picks the sex icon, the T in
    // third place the member icon, and the rest is the country.
    EXPECT_EQ(look.nameIcon, "IMEMBER");
    EXPECT_EQ(look.rating, "1612.50");
    EXPECT_EQ(look.experience, "40");
    EXPECT_EQ(look.state, "state2");
    EXPECT_EQ(look.country, "FR");
    EXPECT_EQ(look.sexIcon, "iGirl");

    look = LobbyPlayerRowLook("Bob", &client(0, 0, "--FES"), true, context);
    // A rating of 0 means that none is known, so question marks are shown instead of the number.
    EXPECT_EQ(look.rating, "????");
    EXPECT_EQ(look.sexIcon, "");
    EXPECT_EQ(look.nameIcon, "");

    Settings.Display.EloDec = false;
    look = LobbyPlayerRowLook("Quorvalindo", &client(0, 1612.5, "O-I"), true, context);
    EXPECT_EQ(look.rating, "1612"); // halves to even
    // The O in first place marks a computer player, and that text replaces the one for its state.
    EXPECT_EQ(look.state, "Computer");
    EXPECT_EQ(look.sexIcon, "iOrdiS");
    EXPECT_EQ(look.nameIcon, ""); // invisible, but the user is no operator
    SysopLevel = 1;
    EXPECT_EQ(LobbyPlayerRowLook("Eve", &client(0, 1, "X-I"), false, context).nameIcon, "IDes");

    // A placeholder row has no client, so it must be recognised by its text before the pointer is
    // used.
    look = LobbyPlayerRowLook(EmptyListText, nullptr, false, context);
    EXPECT_TRUE(look.placeholder);
    EXPECT_EQ(look.color, clGray);
    EXPECT_EQ(LobbyPlayerRowLook(EmptyListText, nullptr, true, context).color, clHighlightText);
}

TEST_F(ListRowsTest, ChatPlayerRowsMarkTheUsersOpponentAndKeepTheServerSuffix) {
    // Anna's client carries the same match number, 317, so her row reads "Opponent"; Bob, in match
    // 12, keeps his ordinary state text and colour.
    CurrentMatchNo = 317;
    OpponentName = "Anna";
    context.names.Favourites = {"FAV"};
    PlayerRowLook look = ChatPlayerRowLook("Anna-N\xB0"
                                           "2",
                                           &client(2, 1500, "F-TFR", 317), false, context);
    EXPECT_EQ(look.name, "Anna-N\xB0"
                         "2");
    EXPECT_EQ(look.state, "Opponent");
    EXPECT_EQ(look.color, listColor(5));
    EXPECT_EQ(ChatPlayerRowLook("Bob", &client(2, 1500, "M-TFR", 12), false, context).color, listColor(2));
    EXPECT_EQ(ChatPlayerRowLook("Bob", &client(2, 1500, "M-TFR", 12), false, context).state, "state2");
    // The chat has colours of its own: state 1 gives 4 where the lobby gives 0, and a selected row
    // turns white, though a favourite keeps its colour even then. The user's own row is not
    // greyed.
    EXPECT_EQ(ChatPlayerRowLook("Bob", &client(1, 1500, "M-TFR"), false, context).color, listColor(4));
    EXPECT_EQ(ChatPlayerRowLook("Bob", &client(1, 1500, "M-TFR"), true, context).color, clWhite);
    EXPECT_EQ(ChatPlayerRowLook("Fav", &client(1, 1500, "M-TFR"), true, context).color, listColor(3));
    EXPECT_EQ(ChatPlayerRowLook("Carl", &client(0, 1500, "M-TFR"), false, context).color, listColor(0));
}

TEST_F(ListRowsTest, MatchRowsSplitTheirLineIntoPlayersScoreLengthAndAverage) {
    context.names.Blocked = {"ZED"};
    struct Case {
        const char* row;
        const char* player1;
        const char* player2;
        bool member1, member2;
        const char* score;
        const char* length;
        const char* average;
        bool colored;
    };
    // The first two characters are the member marks of the two players, "*" for a member. The sign
    // in "[-7]" is dropped, 9999 reads as unlimited, and the average is whatever follows the
    // bracket. Zed is blocked, which colours the second row. A row cut off after "*" yields empty
    // parts instead of failing.
    const Case cases[] = {
        {"*-317: Anna/Bob > 3 \xE0 1 [7]1650", "Anna", "Bob", true, false, "3 \xE0 1", "Match to 7", "1650",
         false},
        {"-*12: Eve/Zed > 0 \xE0 0 [-7]----", "Eve", "Zed", false, true, "0 \xE0 0", "Match to 7", "----",
         true},
        {"--5: A/B > 1 \xE0 2 [9999]1500", "A", "B", false, false, "1 \xE0 2", "unlimited", "1500", false},
        {"*", "", "", true, false, "", "Match to ", "", false},
    };
    for (const Case& c : cases) {
        const MatchRowLook look = MatchRowLookOf(c.row, false, context);
        EXPECT_EQ(look.player1, c.player1) << c.row;
        EXPECT_EQ(look.player2, c.player2) << c.row;
        EXPECT_EQ(look.member1, c.member1) << c.row;
        EXPECT_EQ(look.member2, c.member2) << c.row;
        EXPECT_EQ(look.score, c.score) << c.row;
        EXPECT_EQ(look.length, c.length) << c.row;
        EXPECT_EQ(look.average, c.average) << c.row;
        EXPECT_EQ(!look.colorKept, c.colored) << c.row;
    }
    // In this language the \xE0 between the scores is replaced by "to".
    Language = 2;
    EXPECT_EQ(MatchRowLookOf(cases[0].row, false, context).score, "3 to 1");
    const MatchRowLook placeholder = MatchRowLookOf(EmptyListText, false, context);
    EXPECT_TRUE(placeholder.placeholder);
    EXPECT_EQ(placeholder.color, clGray);
}

// The painters draw where the header's columns say: the member star at the row's left, nothing past
// a short row, and a row index out of range draws only the background.
TEST_F(ListRowsTest, PaintersDrawTheMemberIconAndSurviveBadRows) {
    TGListBox list;
    list.resize(300, 60);
    THeaderSort header;
    // Each string starts with a zero byte, so its length is given; without it the text would end
    // at once and be empty. The literals are split because digits directly after "\0" could join
    // the octal escape, as "\041" would become a single character.
    header.LoadSections({std::string("\0"
                                     "86",
                                     3),
                         std::string("\0"
                                     "48",
                                     3),
                         std::string("\0"
                                     "41",
                                     3),
                         std::string("\0"
                                     "36",
                                     3),
                         std::string("\0"
                                     "21",
                                     3),
                         std::string("\0"
                                     "8",
                                     2)});
    list.Add("Anna", &client(0, 1500, "F-TFR"));
    // Added without a client: a match row gets all it shows from its text.
    list.Add("*-317: Anna/Bob > 3 \xE0 1 [7]1650");
    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    list.Canvas().Painter = &painter;
    list.Canvas().BrushColor = clWhite;
    list.Canvas().FontColor = 0;
    // The two good rows go to separate strips of the image, at heights 0 and 20, so each can be
    // examined alone.
    ListBox1DrawItem(list, 0, QRect(0, 0, 300, 16), {}, header, context);
    ListBox3DrawItem(list, 1, QRect(0, 20, 300, 16), {}, header, context);
    ListBox1DrawItem(list, 5, QRect(0, 0, 300, 16), {}, header, context);
    ListBoxold1DrawItem(list, -1, QRect(0, 0, 300, 16), {}, header, context);
    // Painting has to be finished before the pixels are read back.
    painter.end();
    // Looks for the star in the 14 by 13 pixels at the row's left. Strong red and green with
    // little blue is taken as gold, which rules out both the white background and black text.
    auto hasGold = [&](int top) {
        for (int y = top; y < top + 13; ++y)
            for (int x = 0; x < 14; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 150 && pixel.green() > 100 && pixel.blue() < 100) return true;
            }
        return false;
    };
    EXPECT_FALSE(hasGold(0)); // the out-of-range row painted over the first one
    EXPECT_TRUE(hasGold(20));
}

} // namespace
