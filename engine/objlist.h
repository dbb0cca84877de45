#pragma once

// A doubly linked list that owns its elements: the engine's move lists and the game record are built
// on it. An element sits in at most one list; removing it from the list destroys it, and the list's
// destructor destroys whatever it still holds.

#include <iterator>
#include <memory>

class TElementObj {
public:
    TElementObj() = default;
    virtual ~TElementObj() = default;
    TElementObj(const TElementObj&) = delete;
    TElementObj& operator=(const TElementObj&) = delete;

    TElementObj* Next() const { return m_next; }
    TElementObj* Prev() const { return m_prev; }

private:
    friend class TListeObj;
    TElementObj* m_next = nullptr;
    TElementObj* m_prev = nullptr;
};

class TListeObj {
public:
    TListeObj() = default;
    ~TListeObj() { Clear(); }
    TListeObj(const TListeObj&) = delete;
    TListeObj& operator=(const TListeObj&) = delete;
    TListeObj(TListeObj&& other) noexcept;
    TListeObj& operator=(TListeObj&& other) noexcept;

    TElementObj* First() const { return m_first; }
    TElementObj* Last() const { return m_last; }
    bool empty() const { return m_first == nullptr; }
    std::size_t size() const;

    // Links the element at the end and returns it.
    TElementObj* Append(std::unique_ptr<TElementObj> E);
    // Links the element after `After`; a null `After` puts it at the head. Returns it.
    TElementObj* InsertAfter(TElementObj* After, std::unique_ptr<TElementObj> E);
    // Unlinks and destroys the element, which must belong to this list.
    void Remove(TElementObj* E);
    void Clear();

private:
    bool contains(const TElementObj* E) const;

    TElementObj* m_first = nullptr;
    TElementObj* m_last = nullptr;
};

// A list whose elements are all of one type, with typed access and range-for.
template <typename Node>
class ObjList : public TListeObj {
public:
    Node* First() const { return static_cast<Node*>(TListeObj::First()); }
    Node* Last() const { return static_cast<Node*>(TListeObj::Last()); }
    static Node* NextOf(const Node* node) { return static_cast<Node*>(node->Next()); }
    static Node* PrevOf(const Node* node) { return static_cast<Node*>(node->Prev()); }

    Node* Append(std::unique_ptr<Node> E) { return static_cast<Node*>(TListeObj::Append(std::move(E))); }
    Node* InsertAfter(Node* After, std::unique_ptr<Node> E) {
        return static_cast<Node*>(TListeObj::InsertAfter(After, std::move(E)));
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        explicit iterator(Node* node = nullptr) : m_node(node) {}
        Node& operator*() const { return *m_node; }
        Node* operator->() const { return m_node; }
        iterator& operator++() {
            m_node = NextOf(m_node);
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        Node* m_node;
    };

    iterator begin() const { return iterator(First()); }
    iterator end() const { return iterator(); }
};
