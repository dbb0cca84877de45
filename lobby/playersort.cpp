/*
 * Orders the lobby's lists by turning every row into a key, then moving the rows once.
 * SortPlayerRows picks text or numeric keys by mode, while SortCurrentMatchLines reads its keys
 * from the line text; both go through sortRows, which collects the keys before sortByPlaces
 * permutes the list. Direction and member priority are built into the keys themselves, so the
 * comparison always runs smaller first. The header functions at the end only translate a clicked
 * column into a mode.
 */
#include "lobby/playersort.h"

#include "foundation/core/strings.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace lobby {

namespace {

// Members come first only while the plain keys of two rows differ by less than this amount.
constexpr double MemberBonus = 1000000;

// A row's place in an order: its key, then the place it had before the sort, so that rows of equal
// keys keep their order in ascending direction and swap it in descending direction. The keys of
// all rows are worked out once, before any row moves.
template <typename Key>
struct Place {
    Key key;
    int tie;
};

// std::sort gives no promise about equal elements, so the tie number makes the order complete.
// Sorting indexes instead of rows lets the list be rearranged in one Permute call, where order[i]
// is the old index of the row that belongs at place i.
template <typename Key, typename Less>
void sortByPlaces(ModelList& rows, std::vector<Place<Key>>& places, Less less) {
    std::vector<int> order(places.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Place<Key>& x = places[static_cast<std::size_t>(a)];
        const Place<Key>& y = places[static_cast<std::size_t>(b)];
        if (less(x.key, y.key)) return true;
        if (less(y.key, x.key)) return false;
        return x.tie < y.tie;
    });
    rows.Permute(order);
}

// Collects the keys of every row; a row that cannot be keyed leaves the list as it was.
template <typename Key, typename MakeKey, typename Less>
void sortRows(ModelList& rows, bool ascending, MakeKey makeKey, Less less) {
    if (rows.Count() < 2) return;
    std::vector<Place<Key>> places;
    places.reserve(static_cast<std::size_t>(rows.Count()));
    try {
        int p = 0;
        for (const ModelList::Line& row : rows.lines()) {
            // Descending order negates the position: equal rows at 0, 1, 2 get ties 0, -1, -2, so
            // the last of them comes first.
            places.push_back({makeKey(row), ascending ? p : -p});
            ++p;
        }
    } catch (const std::exception&) {
        return;
    }
    sortByPlaces(rows, places, less);
}

// Keys compare as unsigned bytes (the descending inversion and the accented letters rely on it).
int compareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(a[k]);
        const auto y = static_cast<unsigned char>(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The exception is the signal sortRows catches to give up before any row has moved.
const Tclient& recordOf(const ModelList::Line& row) {
    if (row.client == nullptr) throw std::invalid_argument("row without a record");
    return *row.client;
}

} // namespace

// The resulting order of states is 0, 3, 2, 1, 4, then everything else. Descending order negates
// the rank, so unlisted states then come first.
int StateSortRank(int State) {
    switch (State) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    case 1:
        return 3;
    case 4:
        return 4;
    default:
        return 5;
    }
}

int SexSortRank(char Sex) {
    switch (Sex) {
    case 'F':
        return 0;
    case 'O':
        return 1;
    case 'M':
        return 2;
    default:
        return 3;
    }
}

// Elo and experience are negated, so ascending order shows the highest value first. With Elo 1500
// the key is -1500 ascending and 1500 descending; for a member placed first these become -1001500
// and -998500. The bonus is subtracted after the direction is applied, which keeps members on top
// both ways.
double numericKey(const Tclient& client, const PlayerSortSettings& settings) {
    double base = 0;
    switch (settings.Mode) {
    case SortByElo:
        base = -client.Elo;
        break;
    case SortByExperience:
        base = -client.Experience;
        break;
    case SortByState:
        base = StateSortRank(client.State);
        break;
    case SortBySex:
        base = SexSortRank(client.sex());
        break;
    default:
        break;
    }
    double key = settings.Ascending ? base : -base;
    if (settings.MembersFirst && client.isMember()) key -= MemberBonus;
    return key;
}

// Builds the key as optional member letter, optional country code, then the upper-cased name, so
// the name decides only within one country. In descending order each byte after the member letter
// becomes 255 minus itself: 'A' (65) gives 190 and 'B' (66) gives 189, so B sorts before A.
void textKey(const std::string& name, const Tclient& client, const PlayerSortSettings& settings,
             std::string& key) {
    key.clear();
    if (settings.MembersFirst) key += client.isMember() ? 'a' : 'z';
    const std::size_t start = key.size();
    if (settings.Mode == SortByCountry) key += client.countryCode();
    for (char c : name)
        key += upperChar(c);
    // The member prefix is not inverted, so members stay first in both directions.
    if (!settings.Ascending)
        for (std::size_t k = start; k < key.size(); ++k)
            key[k] = static_cast<char>(255 - static_cast<unsigned char>(key[k]));
}

void SortPlayerRows(ModelList& rows, const PlayerSortSettings& settings) {
    switch (settings.Mode) {
    case SortByName:
    case SortByCountry:
        sortRows<std::string>(
            rows, settings.Ascending,
            [&](const ModelList::Line& row) {
                std::string key;
                textKey(row.text, recordOf(row), settings, key);
                return key;
            },
            [](const std::string& a, const std::string& b) { return compareKeys(a, b) < 0; });
        break;
    case SortByElo:
    case SortByExperience:
    case SortByState:
    case SortBySex:
        sortRows<double>(
            rows, settings.Ascending,
            [&](const ModelList::Line& row) { return numericKey(recordOf(row), settings); },
            std::less<double>());
        break;
    default:
        break;
    }
}

void SortDisplayPlayers(ModelList& rows, const PlayerSortSettings& settings) {
    // This test stands before the removal, so a mode that sorts nothing, such as -1 or SortNone,
    // also removes nothing.
    if (settings.Mode < SortByName || settings.Mode > SortBySex) return;
    // Runs from the end because a deletion shifts only the rows already visited.
    for (int i = rows.Count() - 1; i >= 0; --i)
        if (const Tclient* client = rows.Objects(i); client != nullptr && client->State == 4) rows.Delete(i);
    SortPlayerRows(rows, settings);
}

// The rating is read from the text after the first ']'. If that text parses as 1500 and both
// leading characters are '*', the key is -1500 - 2000000 = -2001500 with members first, and -1500
// without.
long long matchLineKey(const std::string& line, bool membersFirst) {
    const std::size_t close = line.find(']');
    int value = 0;
    if (close == std::string::npos || !core::parseInt(std::string_view(line).substr(close + 1), value))
        value = 0;
    long long key = -static_cast<long long>(value);
    if (membersFirst) {
        if (line.size() > 0 && line[0] == '*') key -= static_cast<long long>(MemberBonus);
        if (line.size() > 1 && line[1] == '*') key -= static_cast<long long>(MemberBonus);
    }
    return key;
}

// The direction is fixed to ascending, so lines with equal averages keep their order. These keys
// need only the row's text, so lines without a client record sort too.
void SortCurrentMatchLines(ModelList& lines, bool membersFirst) {
    sortRows<long long>(
        lines, true, [&](const ModelList::Line& row) { return matchLineKey(row.text, membersFirst); },
        std::less<long long>());
}

namespace {

// Column (1-based; 0 = no sort) -> mode. The chat window shows the state in its last column.
constexpr std::array<int, 7> LobbyColumnModes = {SortNone,    SortByName,    SortByElo, SortByExperience,
                                                 SortByState, SortByCountry, SortBySex};
constexpr std::array<int, 7> ChatColumnModes = {SortNone,      SortByName, SortByElo,  SortByExperience,
                                                SortByCountry, SortBySex,  SortByState};

// The sign is dropped here because it carries only the direction. Columns beyond the table give
// SortNone; for example -6 gives SortBySex in the lobby and SortByState in the chat window.
int columnMode(const std::array<int, 7>& modes, int sorted) {
    const int column = std::abs(sorted);
    return column < static_cast<int>(modes.size()) ? modes[static_cast<std::size_t>(column)] : SortNone;
}

} // namespace

int LobbyHeaderMode(int sorted) {
    return columnMode(LobbyColumnModes, sorted);
}

int ChatHeaderMode(int sorted) {
    return columnMode(ChatColumnModes, sorted);
}

} // namespace lobby
