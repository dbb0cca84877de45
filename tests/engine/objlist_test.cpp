/*
 * Checks a doubly linked list that owns its elements: insertion at each position, removal,
 * clearing and destruction. Nodes add to a counter when they die, so the tests can tell an element
 * that was destroyed from one merely unlinked, and a helper compares the order in both directions.
 */
#include "engine/objlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Node : TElementObj {
    Node(int v, int* destroyed) : value(v), counter(destroyed) {}
    // The counter is written through a pointer, so the int must outlive the list; the tests
    // declare it first for that reason.
    ~Node() override { ++*counter; }
    int value;
    int* counter;
};

std::vector<int> values(const ObjList<Node>& list) {
    std::vector<int> result;
    for (const Node& node : list)
        result.push_back(node.value);
    // Walking back must give the same elements in reverse order.
    std::vector<int> backward;
    for (const Node* node = list.Last(); node; node = ObjList<Node>::PrevOf(node))
        backward.insert(backward.begin(), node->value);
    // An insert or removal that mends only one of the two links shows up here as a mismatch.
    EXPECT_EQ(result, backward);
    return result;
}

} // namespace

TEST(TListeObj, InsertAfterNullOnAnEmptyListGivesOneElement) {
    int destroyed = 0;
    ObjList<Node> list;
    list.InsertAfter(nullptr, std::make_unique<Node>(1, &destroyed));
    EXPECT_EQ(values(list), std::vector<int>{1});
    EXPECT_EQ(list.First(), list.Last());
}

TEST(TListeObj, InsertsAtTheHeadAfterTheLastAndInTheMiddle) {
    int destroyed = 0;
    ObjList<Node> list;
    // The list keeps ownership; the returned pointer serves only as a position for the inserts
    // below.
    Node* two = list.Append(std::make_unique<Node>(2, &destroyed));
    list.InsertAfter(nullptr, std::make_unique<Node>(0, &destroyed));
    list.InsertAfter(two, std::make_unique<Node>(4, &destroyed));
    // Goes between 2 and 4, so both neighbours need new links.
    list.InsertAfter(two, std::make_unique<Node>(3, &destroyed));
    EXPECT_EQ(values(list), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(list.First()->Prev(), nullptr);
    EXPECT_EQ(list.Last()->Next(), nullptr);
}

TEST(TListeObj, RemoveAtBothEndsAndInTheMiddleDestroysTheElement) {
    int destroyed = 0;
    ObjList<Node> list;
    for (int i = 1; i <= 5; ++i)
        list.Append(std::make_unique<Node>(i, &destroyed));
    list.Remove(list.First());
    EXPECT_EQ(list.First()->Prev(), nullptr);
    list.Remove(list.Last());
    // 2, 3 and 4 are left at this point, so the element after the first is 3.
    list.Remove(ObjList<Node>::NextOf(list.First()));
    EXPECT_EQ(values(list), (std::vector<int>{2, 4}));
    EXPECT_EQ(destroyed, 3);
}

TEST(TListeObj, RemovingTheOnlyElementEmptiesTheList) {
    int destroyed = 0;
    ObjList<Node> list;
    list.Append(std::make_unique<Node>(1, &destroyed));
    list.Remove(list.First());
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(TListeObj, ClearAndTheDestructorDestroyEveryElement) {
    // The inner block ends the list's life before the last check: three nodes die in Clear, the
    // fourth in the destructor.
    int destroyed = 0;
    {
        ObjList<Node> list;
        for (int i = 0; i < 3; ++i)
            list.Append(std::make_unique<Node>(i, &destroyed));
        list.Clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(destroyed, 3);
        list.Append(std::make_unique<Node>(9, &destroyed));
    }
    EXPECT_EQ(destroyed, 4);
}
