#include "Pool.h"
#include "afx.h"
#include "heapcount.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CopyRefused
{
};

// An element of 64 bytes (eight to a block, so that the index outgrows the pool's block past 512)
// that counts the live ones, and whose copy throws once the copies allowed have been made.
struct Fragile
{
    static int live;
    static int copiesLeft;
    explicit Fragile(int v) : value(v) { ++live; }
    Fragile(const Fragile& other) : value(other.value)
    {
        if (copiesLeft-- <= 0)
            throw CopyRefused();
        ++live;
    }
    Fragile(Fragile&& other) noexcept : value(other.value) { ++live; }
    ~Fragile() { --live; }
    int value;
    char room[60] = {};
};
int Fragile::live = 0;
int Fragile::copiesLeft = 0;

// What the lists of Fragile hold of their blocks and index, in bytes, counted as they take and give
// back through the allocators below: their own, whatever the pools hold.
size_t g_fragileBytesHeld = 0;
template <class T> struct CountingAllocator
{
    using value_type = T;
    T* allocate(size_t n)
    {
        T* p = std::allocator<T>().allocate(n);
        g_fragileBytesHeld += n * sizeof(T);
        return p;
    }
    void deallocate(T* p, size_t n)
    {
        g_fragileBytesHeld -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
};

} // namespace

// A list of Fragile takes its blocks and its index through these.
template <size_t BlockSize> class CPoolAllocator<Fragile, BlockSize> : public CountingAllocator<Fragile>
{
};
template <size_t BlockSize> class CPoolAllocator<Fragile*, BlockSize> : public CountingAllocator<Fragile*>
{
};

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
// only block that many of them take is the array that holds them. Counted in a program of its own:
// blocks that tests before it gave back to the pool would hide a list that takes one.
TEST(BlockList, ListsThatHoldNothingTakeNothing)
{
    if (!CountInAProgramOfItsOwn())
        return;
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

// A copy of a list that throws at an element's copy leaves nothing behind: the elements copied
// before it are destroyed and their blocks and index given back (at the first element, within a
// block, at the first element of a block, past the index's growth out of the pool's block); a copy
// assigned that throws so leaves the list assigned to as it was.
TEST(BlockList, ACopyThatThrowsLeavesNothingBehind)
{
    const struct
    {
        int size;
        int throwsAt; // the copy of this element throws
    } cases[] = {{20, 0}, {20, 5}, {20, 8}, {600, 580}};
    for (const auto& c : cases) {
        SCOPED_TRACE("the copy of element " + std::to_string(c.throwsAt) + " of " + std::to_string(c.size));
        {
            CBlockList<Fragile> source, target;
            for (int i = 0; i < c.size; ++i)
                source.push_back(Fragile(i));
            for (int i = 0; i < 3; ++i)
                target.push_back(Fragile(-1 - i));
            const int live = Fragile::live;
            const size_t held = g_fragileBytesHeld;

            Fragile::copiesLeft = c.throwsAt;
            EXPECT_THROW(CBlockList<Fragile> copy(source), CopyRefused);
            EXPECT_EQ(Fragile::live, live);
            EXPECT_EQ(g_fragileBytesHeld, held);

            Fragile::copiesLeft = c.throwsAt;
            EXPECT_THROW(target = source, CopyRefused);
            EXPECT_EQ(Fragile::live, live);
            EXPECT_EQ(g_fragileBytesHeld, held);
            ASSERT_EQ(target.size(), 3u);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(target[static_cast<size_t>(i)].value, -1 - i);
            EXPECT_EQ(source.size(), static_cast<size_t>(c.size));
        }
        EXPECT_EQ(Fragile::live, 0);
        EXPECT_EQ(g_fragileBytesHeld, 0u);
    }
}

} // namespace
