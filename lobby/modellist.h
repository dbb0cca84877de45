#pragma once

// A model list of the lobby: text lines, each with the player record it stands for (none for match
// lines), in the order the list shows them. Names are compared ignoring case in the program's
// character set, as the list boxes compare them; a look-up of a text that no line holds is answered
// from a hash index, so a burst of arrivals and departures costs no scan of the whole list.

#include "foundation/core/codepage.h"
#include "lobby/tclient.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <deque>
#include <vector>

namespace lobby {

// Names compare and sort in Windows-1252 upper case, accented letters included.
inline char upperChar(char c) {
    return core::cp1252Upper(c);
}
inline std::string upperCase(std::string_view text) {
    return core::cp1252Uppercased(text);
}
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return core::equalsIgnoringCp1252Case(a, b);
}

class ModelList {
public:
    struct Line {
        std::string text;
        Tclient* client = nullptr;
    };

    int Count() const { return static_cast<int>(m_lines.size()); }
    bool empty() const { return m_lines.empty(); }
    // Bad indexes throw std::out_of_range, as the platform's lists do.
    const std::string& Strings(int index) const { return at(index).text; }
    Tclient* Objects(int index) const { return at(index).client; }
    const std::deque<Line>& lines() const { return m_lines; }

    int Add(const std::string& text, Tclient* client = nullptr);
    void Insert(int index, const std::string& text, Tclient* client = nullptr);
    void Delete(int index);
    void Clear();
    void setString(int index, const std::string& text);
    // The lines in a new order: line i becomes the line that was at order[i] (a permutation).
    void Permute(const std::vector<int>& order);
    // The first line equal to text ignoring case, or -1.
    int IndexOf(std::string_view text) const;
    // The record of the first line equal to text ignoring case, or none.
    Tclient* Find(std::string_view text) const;
    // Removes the first line equal to text ignoring case; false when there is none.
    bool Remove(std::string_view text);

private:
    const Line& at(int index) const;
    void indexLine(const Line& line);
    void unindexLine(const Line& line);
    // The first line equal to text; `upper` is its upper case.
    int scanFor(std::string_view text, const std::string& upper) const;

    // A deque: arrivals go to the head of the list of every player.
    std::deque<Line> m_lines;
    struct Entry {
        int count = 0;
        Tclient* client = nullptr; // the record of a line holding the text: the only one when count is 1
    };
    // Upper-case text -> the lines holding it.
    std::unordered_map<std::string, Entry> m_index;
};

} // namespace lobby
