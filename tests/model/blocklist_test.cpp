#include "Pool.h"
#include "afx.h"
#include "heapcount.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Item
{
    int key;
    CString text; // longer than a string holds in itself: each copy takes its own heap block
};

Item MakeItem(int i)
{
    return {i % 7, CString(("an item's text, number " + std::to_string(i)).c_str())};
}

// Lists that hold nothing take nothing, from the heap or from the pool: an entity holds one for the
// brushes that a damaged text makes it keep, and a map holds entities by the hundred thousand. The
// only block that many of them take is the array that holds them.
TEST(BlockList, ListsThatHoldNothingTakeNothing)
{
    const HeapCount before = HeapCount::Now();
    {
        std::vector<CBlockList<Item>> lists(100000);
        std::vector<CBlockList<Item>> copies(lists);
        for (CBlockList<Item>& list : lists)
            list.clear();
        EXPECT_TRUE(std::all_of(copies.begin(), copies.end(), [](const CBlockList<Item>& l) { return l.empty(); }));
    }
    const HeapCount taken = HeapCount::Now() - before;
    EXPECT_EQ(taken.blocks, 2u);
    EXPECT_EQ(taken.bytes, 2 * 100000 * sizeof(CBlockList<Item>));
}

// Items go in at the end, across many blocks and index sizes, and read back in order through their
// index and the iterators; a copy holds the same items; the standard algorithms take the iterators
// (a stable sort keeps the items of one key in their order, a binary search finds a key's first
// item); a list emptied holds nothing and takes items again; a list moved takes the other's.
TEST(BlockList, ItemsStayInOrderAcrossBlocks)
{
    for (const int n : {1, 2, 10, 11, 700, 5000}) {
        SCOPED_TRACE(n);
        CBlockList<Item> list;
        for (int i = 0; i < n; ++i)
            list.push_back(MakeItem(i));
        ASSERT_EQ(list.size(), static_cast<size_t>(n));
        EXPECT_EQ(list.back().text, MakeItem(n - 1).text);
        int i = 0;
        for (const Item& item : list) {
            ASSERT_EQ(item.text, MakeItem(i).text);
            ASSERT_EQ(list[static_cast<size_t>(i)].text, item.text);
            ++i;
        }
        EXPECT_EQ(i, n);
        EXPECT_EQ(list.end() - list.begin(), n);

        CBlockList<Item> copy(list);
        CBlockList<Item> assigned;
        assigned.push_back(MakeItem(-1));
        assigned = copy;
        ASSERT_EQ(assigned.size(), list.size());
        for (size_t k = 0; k < list.size(); ++k)
            ASSERT_EQ(assigned[k].text, list[k].text);

        std::stable_sort(copy.begin(), copy.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        std::vector<Item> expected;
        for (int k = 0; k < n; ++k)
            expected.push_back(MakeItem(k));
        std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(copy[k].text, expected[k].text);
        const CBlockList<Item>& sorted = copy;
        const auto three = std::lower_bound(sorted.begin(), sorted.end(), 3,
                                            [](const Item& item, int key) { return item.key < key; });
        EXPECT_EQ(three - sorted.begin(),
                  std::count_if(expected.begin(), expected.end(), [](const Item& item) { return item.key < 3; }));

        CBlockList<Item> moved(std::move(list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(moved.size(), static_cast<size_t>(n));
        moved.clear();
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(moved.begin(), moved.end());
        moved.push_back(MakeItem(42));
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].text, MakeItem(42).text);
    }
}

} // namespace
