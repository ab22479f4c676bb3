// Pools for the classes of the model that a map's load makes by the thousand.
#pragma once
#include "afxpool.h"
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

// Gives a class its own pool: objects of exactly its size come from the pool, anything else (a
// derived class) from the heap. The pool is never destroyed, so an object deleted late in the
// program's exit still has somewhere to go.
template <class T> class CPooled
{
public:
    static void* operator new(size_t n)
    {
        CBlockPool& pool = Pool();
        return n <= pool.GetBlockSize() ? pool.Allocate() : ::operator new(n);
    }
    static void operator delete(void* p, size_t n)
    {
        CBlockPool& pool = Pool();
        if (n <= pool.GetBlockSize())
            pool.Free(p);
        else
            ::operator delete(p);
    }

private:
    static CBlockPool& Pool()
    {
        static CBlockPool* pool = new CBlockPool(sizeof(T));
        return *pool;
    }
};

// The pool of the blocks of one size that the allocators below share.
template <size_t Size> CBlockPool& SharedBlockPool()
{
    static CBlockPool* pool = new CBlockPool(Size);
    return *pool;
}

// An allocator that takes single objects from a pool of their size (lists of more from the heap):
// for std::allocate_shared, whose one block of count and object then comes from the pool too. With a
// block size, whatever fits a block comes from the pool of blocks of that size that all such
// allocators share (see CBlockList), anything larger from the heap.
template <class T, size_t BlockSize = 0> class CPoolAllocator
{
public:
    using value_type = T;
    template <class U> struct rebind
    {
        using other = CPoolAllocator<U, BlockSize>;
    };
    CPoolAllocator() = default;
    template <class U> CPoolAllocator(const CPoolAllocator<U, BlockSize>&) {}
    T* allocate(size_t n) { return static_cast<T*>(Fits(n) ? Pool().Allocate() : ::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n)
    {
        if (Fits(n))
            Pool().Free(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const CPoolAllocator<U, BlockSize>&) const { return true; }
    template <class U> bool operator!=(const CPoolAllocator<U, BlockSize>&) const { return false; }

private:
    static bool Fits(size_t n) { return BlockSize ? n * sizeof(T) <= BlockSize : n == 1; }
    static CBlockPool& Pool()
    {
        if constexpr (BlockSize != 0) {
            return SharedBlockPool<BlockSize>();
        } else {
            static CBlockPool* pool = new CBlockPool(sizeof(T));
            return *pool;
        }
    }
};

// A list whose elements are held in blocks of 512 bytes, which come from a pool that keeps them for
// the next map, as its index of them does while that is small (through CPoolAllocator). For lists
// that a damaged text may fill by the hundred thousand (the brushes kept as their text, the braces of
// a long line): in one array they would make a block of megabytes, which the system takes back when
// it is freed and gives again, page by page, to the next load. A list that holds nothing takes
// nothing: every entity has one, and an entity that keeps no brush costs no more for it. Its first
// block and its index are taken when the first element goes in, and clear() gives them back.
// Elements go in at the end only, and stay where they are while they are in.
template <class T> class CBlockList
{
    static constexpr size_t kBlockBytes = 512;
    static_assert(sizeof(T) <= kBlockBytes, "an element fits a block");
    static constexpr size_t kPerBlock = kBlockBytes / sizeof(T);
    // The index's room while it comes from the pool, in blocks.
    static constexpr size_t kSmallIndex = kBlockBytes / sizeof(T*);
    using BlockAllocator = CPoolAllocator<T, kBlockBytes>;
    using IndexAllocator = CPoolAllocator<T*, kBlockBytes>;

    template <bool Const> class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using List = std::conditional_t<Const, const CBlockList, CBlockList>;

        Iterator() = default;
        Iterator(List* list, size_t i) : m_list(list), m_i(i) {}
        // An iterator converts to its const form.
        template <bool C = Const, class = std::enable_if_t<C>>
        Iterator(const Iterator<false>& other) : m_list(other.m_list), m_i(other.m_i)
        {
        }

        reference operator*() const { return (*m_list)[m_i]; }
        pointer operator->() const { return &(*m_list)[m_i]; }
        reference operator[](difference_type n) const { return (*m_list)[m_i + n]; }
        Iterator& operator++() { ++m_i; return *this; }
        Iterator& operator--() { --m_i; return *this; }
        Iterator operator++(int) { Iterator was = *this; ++m_i; return was; }
        Iterator operator--(int) { Iterator was = *this; --m_i; return was; }
        Iterator& operator+=(difference_type n) { m_i += n; return *this; }
        Iterator& operator-=(difference_type n) { m_i -= n; return *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return static_cast<difference_type>(a.m_i) - static_cast<difference_type>(b.m_i);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_i == b.m_i; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.m_i != b.m_i; }
        friend bool operator<(const Iterator& a, const Iterator& b) { return a.m_i < b.m_i; }
        friend bool operator>(const Iterator& a, const Iterator& b) { return a.m_i > b.m_i; }
        friend bool operator<=(const Iterator& a, const Iterator& b) { return a.m_i <= b.m_i; }
        friend bool operator>=(const Iterator& a, const Iterator& b) { return a.m_i >= b.m_i; }

    private:
        friend class Iterator<!Const>;
        List* m_list = nullptr;
        size_t m_i = 0;
    };

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    CBlockList() = default;
    // An element whose copy throws leaves nothing behind: no destructor runs for a constructor that
    // throws, so the elements already copied, and their blocks, go here.
    CBlockList(const CBlockList& other)
    {
        try {
            for (const T& v : other)
                push_back(v);
        } catch (...) {
            clear();
            throw;
        }
    }
    CBlockList(CBlockList&& other) noexcept { swap(other); }
    CBlockList& operator=(const CBlockList& other)
    {
        if (this != &other) {
            CBlockList copy(other);
            swap(copy);
        }
        return *this;
    }
    CBlockList& operator=(CBlockList&& other) noexcept
    {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }
    ~CBlockList() { clear(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_t i) { return m_blocks[i / kPerBlock][i % kPerBlock]; }
    const T& operator[](size_t i) const { return m_blocks[i / kPerBlock][i % kPerBlock]; }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_size); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }

    void push_back(const T& value) { Append(value); }
    void push_back(T&& value) { Append(std::move(value)); }
    // The elements go, and with them every block and the index.
    void clear()
    {
        for (size_t i = m_size; i-- > 0;)
            (*this)[i].~T();
        const size_t blocks = BlockCount(m_size);
        for (size_t b = 0; b < blocks; ++b)
            BlockAllocator().deallocate(m_blocks[b], kPerBlock);
        if (m_blocks)
            IndexAllocator().deallocate(m_blocks, IndexRoom(blocks));
        m_blocks = nullptr;
        m_size = 0;
    }
    void swap(CBlockList& other) noexcept
    {
        std::swap(m_blocks, other.m_blocks);
        std::swap(m_size, other.m_size);
    }

private:
    static size_t BlockCount(size_t size) { return (size + kPerBlock - 1) / kPerBlock; }
    // The room of the index of that many blocks (one at least): the pool's block while they fit
    // it, then twice the room each time the blocks fill it.
    static size_t IndexRoom(size_t blocks)
    {
        size_t room = kSmallIndex;
        while (room < blocks)
            room *= 2;
        return room;
    }
    template <class V> void Append(V&& value)
    {
        const size_t at = m_size % kPerBlock;
        const size_t blocks = BlockCount(m_size);
        if (at) {
            new (m_blocks[blocks - 1] + at) T(std::forward<V>(value));
            ++m_size;
            return;
        }
        // The first element of a new block, made before the index changes: the list stays as it was
        // when the element, the block or a larger index cannot be made.
        T* block = BlockAllocator().allocate(kPerBlock);
        try {
            new (block) T(std::forward<V>(value));
        } catch (...) {
            BlockAllocator().deallocate(block, kPerBlock);
            throw;
        }
        if (!m_blocks || IndexRoom(blocks) == blocks) {
            T** index;
            try {
                index = IndexAllocator().allocate(IndexRoom(blocks + 1));
            } catch (...) {
                block->~T();
                BlockAllocator().deallocate(block, kPerBlock);
                throw;
            }
            if (m_blocks) {
                std::copy(m_blocks, m_blocks + blocks, index);
                IndexAllocator().deallocate(m_blocks, IndexRoom(blocks));
            }
            m_blocks = index;
        }
        m_blocks[blocks] = block;
        ++m_size;
    }

    T** m_blocks = nullptr; // the index of the blocks, null while the list is empty
    size_t m_size = 0;
};
