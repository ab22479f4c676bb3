// Pools for the classes of the model that a map's load makes by the thousand.
#pragma once
#include "afxpool.h"
#include <deque>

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

// A list whose elements are held in blocks of one size (512 bytes at most, by the library's rule for
// a std::deque), which come from a pool that keeps them for the next map, as its list of them does
// while that is small. For lists that a damaged text may fill by the hundred thousand (the brushes
// kept as their text, the braces of a long line): in one array they would make a block of megabytes,
// which the system takes back when it is freed and gives again, page by page, to the next load.
template <class T> using CBlockList = std::deque<T, CPoolAllocator<T, 512>>;
