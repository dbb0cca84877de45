/*
 * Links and unlinks heap elements through their m_prev and m_next, keeping m_first and m_last in
 * step; both are null when the list is empty. Insertion releases the caller's unique_ptr, so from
 * then on Remove and Clear do the deleting. A move hands over the two end pointers and leaves the
 * source empty.
 */
#include "engine/objlist.h"

#include <cassert>
#include <utility>

TListeObj::TListeObj(TListeObj&& other) noexcept
    : m_first(std::exchange(other.m_first, nullptr)), m_last(std::exchange(other.m_last, nullptr)) {}

TListeObj& TListeObj::operator=(TListeObj&& other) noexcept {
    // Self-assignment must skip Clear, which would delete the very elements being moved.
    if (this != &other) {
        Clear();
        m_first = std::exchange(other.m_first, nullptr);
        m_last = std::exchange(other.m_last, nullptr);
    }
    return *this;
}

std::size_t TListeObj::size() const {
    std::size_t count = 0;
    for (const TElementObj* e = m_first; e; e = e->m_next)
        ++count;
    return count;
}

TElementObj* TListeObj::Append(std::unique_ptr<TElementObj> E) {
    TElementObj* element = E.release();
    element->m_prev = m_last;
    element->m_next = nullptr;
    if (m_last)
        m_last->m_next = element;
    else
        m_first = element;
    m_last = element;
    return element;
}

TElementObj* TListeObj::InsertAfter(TElementObj* After, std::unique_ptr<TElementObj> E) {
    // Past this test the list is not empty, and a non-null After has a successor, so the links
    // below need no null checks.
    if (After == m_last || (!After && !m_first)) return Append(std::move(E));
    TElementObj* element = E.release();
    if (!After) {
        element->m_prev = nullptr;
        element->m_next = m_first;
        m_first->m_prev = element;
        m_first = element;
        return element;
    }
    element->m_prev = After;
    element->m_next = After->m_next;
    After->m_next->m_prev = element;
    After->m_next = element;
    return element;
}

bool TListeObj::contains(const TElementObj* E) const {
    for (const TElementObj* e = m_first; e; e = e->m_next)
        if (e == E) return true;
    return false;
}

void TListeObj::Remove(TElementObj* E) {
    if (!E) return;
    assert(contains(E));
    if (E->m_prev)
        E->m_prev->m_next = E->m_next;
    else
        m_first = E->m_next;
    if (E->m_next)
        E->m_next->m_prev = E->m_prev;
    else
        m_last = E->m_prev;
    delete E;
}

void TListeObj::Clear() {
    while (m_first) {
        // The link is read before delete destroys the element holding it.
        TElementObj* next = m_first->m_next;
        delete m_first;
        m_first = next;
    }
    m_last = nullptr;
}
