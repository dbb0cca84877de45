#include "lobby/playersort.h"

#include "foundation/core/strings.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace lobby {

namespace {

constexpr double MemberBonus = 1000000;

// The quicksort of the lists: Hoare partitioning around the key of the middle row, taken once, with
// keys read from the rows' current positions at every comparison. Because a numeric key moves with
// its row, a scan can in principle run off the list; reading past the end throws, which ends the
// sort with the order reached.
template <typename Key>
class RowSorter {
public:
    RowSorter(ModelList& rows, Key key) : m_rows(rows), m_key(std::move(key)) {}

    void sort(int L, int R) {
        const auto pivot = keyAt((L + R) / 2);
        int i = L;
        int j = R;
        do {
            while (m_key.less(keyAt(i), pivot))
                ++i;
            while (m_key.less(pivot, keyAt(j)))
                --j;
            if (i <= j) {
                m_rows.Exchange(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j) sort(L, j);
        if (i < R) sort(i, R);
    }

private:
    typename Key::Value keyAt(int p) {
        if (p < 0 || p >= m_rows.Count()) throw std::out_of_range("sort ran off the list");
        return m_key(m_rows.lines()[static_cast<std::size_t>(p)], p);
    }

    ModelList& m_rows;
    Key m_key;
};

template <typename Key>
void sortRows(ModelList& rows, Key key) {
    if (rows.Count() < 2) return;
    try {
        RowSorter<Key>(rows, std::move(key)).sort(0, rows.Count() - 1);
    } catch (const std::exception&) {
        // The list keeps whatever order the sort reached.
    }
}

struct NumericKey {
    using Value = double;
    const PlayerSortSettings& settings;
    Value operator()(const ModelList::Line& row, int p) const {
        if (row.client == nullptr) throw std::invalid_argument("row without a record");
        return numericKey(*row.client, p, settings);
    }
    static bool less(Value a, Value b) { return a < b; }
};

// Text keys are built into a reused buffer: the pivot keeps its own copy.
struct TextKey {
    using Value = std::string;
    const PlayerSortSettings& settings;
    Value operator()(const ModelList::Line& row, int) const {
        if (row.client == nullptr) throw std::invalid_argument("row without a record");
        Value key;
        textKey(row.text, *row.client, settings, key);
        return key;
    }
    // Byte comparison: the descending inversion and the accented letters rely on unsigned order.
    static bool less(const Value& a, const Value& b) { return compareKeys(a, b) < 0; }
};

struct MatchKey {
    using Value = long long;
    bool membersFirst;
    Value operator()(const ModelList::Line& row, int) const { return matchLineKey(row.text, membersFirst); }
    static bool less(Value a, Value b) { return a < b; }
};

} // namespace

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

double numericKey(const Tclient& client, int p, const PlayerSortSettings& settings) {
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
    double key = base + settings.PositionStep * p;
    if (!settings.Ascending) key = -key;
    if (settings.MembersFirst && client.isMember()) key -= MemberBonus;
    return key;
}

int compareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(a[k]);
        const auto y = static_cast<unsigned char>(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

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
        sortRows(rows, TextKey{settings});
        break;
    case SortByElo:
    case SortByExperience:
    case SortByState:
    case SortBySex:
        sortRows(rows, NumericKey{settings});
        break;
    default:
        break;
    }
}

void SortDisplayPlayers(ModelList& rows, const PlayerSortSettings& settings) {
    if (settings.Mode < SortByName || settings.Mode > SortBySex) return;
    for (int i = rows.Count() - 1; i >= 0; --i)
        if (const Tclient* client = rows.Objects(i); client != nullptr && client->State == 4) rows.Delete(i);
    SortPlayerRows(rows, settings);
}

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

void SortCurrentMatchLines(ModelList& lines, bool membersFirst) {
    sortRows(lines, MatchKey{membersFirst});
}

int LobbyHeaderMode(int sorted) {
    switch (std::abs(sorted)) {
    case 1:
        return SortByName;
    case 2:
        return SortByElo;
    case 3:
        return SortByExperience;
    case 4:
        return SortByState;
    case 5:
        return SortByCountry;
    case 6:
        return SortBySex;
    default:
        return SortNone;
    }
}

int ChatHeaderMode(int sorted) {
    switch (std::abs(sorted)) {
    case 1:
        return SortByName;
    case 2:
        return SortByElo;
    case 3:
        return SortByExperience;
    case 4:
        return SortByCountry;
    case 5:
        return SortBySex;
    case 6:
        return SortByState;
    default:
        return SortNone;
    }
}

} // namespace lobby
