#pragma once

// How one row of the player and match lists is painted, in the lobby and in the chat window. Each
// painter first works out what the row shows (its colour, texts, icons and flag) and then draws it
// at the columns of the list's header, so the choice is tested apart from the pixels.

#include "lobby/lobbytext.h"
#include "platform/tcolor.h"

#include <string>
#include <vector>

class HeaderSections;
class TGListBox;
struct TOwnerDrawState;
class QPainter;
class QPixmap;
class QRect;

namespace lobby {

// What a row's look depends on beyond the row itself.
struct RowContext {
    const LobbyModel* model = nullptr; // the unfinished matches
    PrivateNames names;                // the blocked and favourite players
    std::string login;                 // the lobby's login-name field
};

// Colour n (0..9) of the preferences' list colours.
TColor listColor(int n);

// A player row: the colour of its texts and what each column shows. Empty icon names draw nothing.
struct PlayerRowLook {
    bool placeholder = false;
    TColor color = clWindowText;
    bool colorKept = false; // a state without a colour of its own keeps the canvas colour
    std::string name;
    std::string nameIcon; // "IMEMBER" for a member, "IDes" for an invisible player seen by an operator
    std::string rating;
    std::string experience;
    std::string state;
    std::string country;
    std::string sexIcon;
};

PlayerRowLook LobbyPlayerRowLook(const std::string& row, const Tclient* client, bool selected,
                                 const RowContext& context);
PlayerRowLook ChatPlayerRowLook(const std::string& row, const Tclient* client, bool selected,
                                const RowContext& context);

// A match row: the players with their member marks, the score, the length and the average rating.
struct MatchRowLook {
    bool placeholder = false;
    TColor color = clWindowText;
    bool colorKept = true;
    std::string player1, player2;
    bool member1 = false, member2 = false;
    std::string score;
    std::string length;
    std::string average;
};

MatchRowLook MatchRowLookOf(const std::string& row, bool selected, const RowContext& context);

// The rating as the lists write it: two decimals, or rounded when the settings ask for no decimals.
std::string ratingText(double elo);

// The small picture of a row: "IMEMBER" (a member's star), "Iboy", "iGirl", "iOrdi" (the sex
// marks; with "S" after them for a selected row) and "IDes".
const QPixmap& listIcon(const std::string& name);

// ---- Painters, for the lists' OnDrawItem
void ListBox1DrawItem(TGListBox& list, int index, const QRect& rect, const TOwnerDrawState& state,
                      const HeaderSections& header, const RowContext& context);
void ListBoxold1DrawItem(TGListBox& list, int index, const QRect& rect, const TOwnerDrawState& state,
                         const HeaderSections& header, const RowContext& context);
void ListBox3DrawItem(TGListBox& list, int index, const QRect& rect, const TOwnerDrawState& state,
                      const HeaderSections& header, const RowContext& context);
// A country box item "name|code": its flag (or that of the code in brackets in the name) and name.
void ComboBox3DrawItem(QPainter& painter, const QRect& rect, const std::string& item, TColor textColor);

} // namespace lobby
