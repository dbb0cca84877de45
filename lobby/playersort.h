#pragma once

// The orders of the lobby's lists. The player lists sort by name, rating, experience, state, country
// or sex, in either direction, optionally members first; the current-match list by average rating.
// Rows of equal keys keep their order in ascending direction and swap it in descending direction.

#include "lobby/modellist.h"

#include <string>
#include <string_view>

namespace lobby {

// The modes of the sort box, in its item order ("Pas de tri" sorts nothing).
enum PlayerSortMode : int {
    SortByName = 0,
    SortByElo = 1,
    SortByExperience = 2,
    SortByState = 3,
    SortByCountry = 4,
    SortBySex = 5,
    SortNone = 6,
};

struct PlayerSortSettings {
    int Mode = SortNone;       // the sort box's index (-1 when nothing is chosen)
    bool Ascending = true;     // the header's Sorted value is positive
    bool MembersFirst = false; // "Membres en 1er"
};

int StateSortRank(int State);
int SexSortRank(char Sex);

// The numeric key of a player row (modes 1, 2, 3, 5; smaller first) and its text key (modes 0, 4;
// compared as bytes): the direction applied, members placed first when asked.
double numericKey(const Tclient& client, const PlayerSortSettings& settings);
void textKey(const std::string& name, const Tclient& client, const PlayerSortSettings& settings,
             std::string& key);

// Sorts the player rows by the settings; modes outside 0..5 leave the order, and so does a row
// without a record (which the model never holds).
void SortPlayerRows(ModelList& rows, const PlayerSortSettings& settings);
// The lobby's sort: rows of players in state 4 removed first, then SortPlayerRows.
void SortDisplayPlayers(ModelList& rows, const PlayerSortSettings& settings);

// The key of a current-match line: minus its average rating (0 when it is not a number), a million
// less for each member mark when members come first.
long long matchLineKey(const std::string& line, bool membersFirst);
void SortCurrentMatchLines(ModelList& lines, bool membersFirst);

// The mode a header column selects (the header's Sorted value, its sign the direction).
int LobbyHeaderMode(int sorted);
int ChatHeaderMode(int sorted);

} // namespace lobby
