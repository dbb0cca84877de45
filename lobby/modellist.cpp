/*
 * Keeps the lines in display order in m_lines, and beside them m_index, which counts the lines per
 * upper-case text. Each change of a line's text or presence must go through indexLine and
 * unindexLine, or the counts drift and look-ups fail. Find answers from the index when it can;
 * IndexOf and Remove need a position, so they scan, but only for texts the index knows.
 */
#include "lobby/modellist.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lobby {

const ModelList::Line& ModelList::at(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("list index out of bounds");
    return m_lines[static_cast<std::size_t>(index)];
}

// The last line indexed leaves its record in the entry. With several lines of one text that need
// not be the first line's, so readers use it only when count is 1.
void ModelList::indexLine(const Line& line) {
    Entry& entry = m_index[upperCase(line.text)];
    ++entry.count;
    entry.client = line.client;
}

// Call it while the line is still in m_lines with its old text: that text is the key, and the line
// is told from its equals by address.
void ModelList::unindexLine(const Line& line) {
    const auto found = m_index.find(upperCase(line.text));
    if (found == m_index.end()) return;
    if (--found->second.count == 0) {
        m_index.erase(found);
        return;
    }
    // Another line keeps the text: its record, found when a single one is left.
    if (found->second.count == 1) {
        for (const Line& other : m_lines)
            if (&other != &line && sameIgnoringCase(other.text, line.text))
                found->second.client = other.client;
    }
}

int ModelList::scanFor(std::string_view text, const std::string& upper) const {
    const auto found = m_index.find(upper);
    if (found == m_index.end()) return -1;
    // A single line with a record is found by its record, which is cheaper than comparing texts.
    auto line = m_lines.end();
    if (found->second.count == 1 && found->second.client != nullptr) {
        const Tclient* client = found->second.client;
        line = std::find_if(m_lines.begin(), m_lines.end(),
                            [client](const Line& l) { return l.client == client; });
        // One record may stand on several lines with different texts, so a hit by record counts
        // only if its text matches too; otherwise the texts are scanned.
        if (line != m_lines.end() && !sameIgnoringCase(line->text, text)) line = m_lines.end();
    }
    if (line == m_lines.end())
        line = std::find_if(m_lines.begin(), m_lines.end(),
                            [text](const Line& l) { return sameIgnoringCase(l.text, text); });
    return line == m_lines.end() ? -1 : static_cast<int>(line - m_lines.begin());
}

int ModelList::Add(const std::string& text, Tclient* client) {
    m_lines.push_back({text, client});
    indexLine(m_lines.back());
    return Count() - 1;
}

void ModelList::Insert(int index, const std::string& text, Tclient* client) {
    if (index < 0 || index > Count()) throw std::out_of_range("list index out of bounds");
    const auto placed = m_lines.insert(m_lines.begin() + index, {text, client});
    indexLine(*placed);
}

void ModelList::Delete(int index) {
    unindexLine(at(index));
    m_lines.erase(m_lines.begin() + index);
}

void ModelList::Clear() {
    m_lines.clear();
    m_index.clear();
}

void ModelList::setString(int index, const std::string& text) {
    Line& line = m_lines.at(static_cast<std::size_t>(index)); // a negative index is out of range too
    unindexLine(line);
    line.text = text;
    indexLine(line);
}

// With lines a, b, c the order {2, 0, 1} gives c, a, b. Each index must occur once, since its line
// is moved out. The index needs no update: it holds no positions.
void ModelList::Permute(const std::vector<int>& order) {
    if (order.size() != m_lines.size()) throw std::invalid_argument("not a permutation of the lines");
    std::deque<Line> reordered;
    for (int from : order)
        reordered.push_back(std::move(m_lines.at(static_cast<std::size_t>(from))));
    m_lines = std::move(reordered);
}

int ModelList::IndexOf(std::string_view text) const {
    return scanFor(text, upperCase(text));
}

Tclient* ModelList::Find(std::string_view text) const {
    const std::string upper = upperCase(text);
    const auto found = m_index.find(upper);
    if (found == m_index.end()) return nullptr;
    if (found->second.count == 1) return found->second.client;
    // Several lines share the text, so the first one is looked up; the entry proves that there is
    // one.
    return m_lines[static_cast<std::size_t>(scanFor(text, upper))].client;
}

bool ModelList::Remove(std::string_view text) {
    const int index = IndexOf(text);
    if (index < 0) return false;
    Delete(index);
    return true;
}

} // namespace lobby
