// The global allocation functions of a test program that counts what it takes from the heap (see
// heapcount.h): plain malloc and free, each block and its bytes counted as it is taken.
#include "heapcount.h"
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> s_blocks{0};
std::atomic<size_t> s_bytes{0};

void* Take(size_t n) noexcept
{
    s_blocks.fetch_add(1, std::memory_order_relaxed);
    s_bytes.fetch_add(n, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

void* TakeOrThrow(size_t n)
{
    if (void* p = Take(n))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t n) { return TakeOrThrow(n); }
void* operator new[](size_t n) { return TakeOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

HeapCount HeapCount::Now()
{
    return {s_blocks.load(std::memory_order_relaxed), s_bytes.load(std::memory_order_relaxed)};
}
