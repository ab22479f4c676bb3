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

// An allocator that takes single objects from a pool of their size (lists of more from the heap):
// for std::allocate_shared, whose one block of count and object then comes from the pool too.
template <class T> class CPoolAllocator
{
public:
    using value_type = T;
    CPoolAllocator() = default;
    template <class U> CPoolAllocator(const CPoolAllocator<U>&) {}
    T* allocate(size_t n)
    {
        return static_cast<T*>(n == 1 ? Pool().Allocate() : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
            Pool().Free(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const CPoolAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const CPoolAllocator<U>&) const { return false; }

private:
    static CBlockPool& Pool()
    {
        static CBlockPool* pool = new CBlockPool(sizeof(T));
        return *pool;
    }
};

// The pool of the blocks of the lists below: one size for all of them.
inline CBlockPool& ListBlockPool()
{
    static CBlockPool* pool = new CBlockPool(512);
    return *pool;
}

// An allocator for a std::deque, whose elements come in blocks of one size (512 bytes at most, by
// the library's rule): its blocks, and its list of them while that is small, come from a pool that
// keeps them for the next map; anything larger from the heap. For lists that a damaged text may
// fill by the hundred thousand (the brushes kept as their text, the braces of a long line): in one
// array they would make a block of megabytes, which the system takes back when it is freed and
// gives again, page by page, to the next load.
template <class T> class CListBlockAllocator
{
public:
    using value_type = T;
    CListBlockAllocator() = default;
    template <class U> CListBlockAllocator(const CListBlockAllocator<U>&) {}
    T* allocate(size_t n)
    {
        return static_cast<T*>(n * sizeof(T) <= ListBlockPool().GetBlockSize() ? ListBlockPool().Allocate()
                                                                                : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) <= ListBlockPool().GetBlockSize())
            ListBlockPool().Free(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const CListBlockAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const CListBlockAllocator<U>&) const { return false; }
};

// A list of such blocks.
template <class T> using CBlockList = std::deque<T, CListBlockAllocator<T>>;
