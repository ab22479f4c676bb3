// A test program that links heapcount.cpp has the global allocation functions of that file, which
// count the heap blocks taken through them (every thread's) and their bytes: what a piece of work
// takes from the heap is the difference of two counts.
#pragma once
#include <cstddef>

struct HeapCount
{
    size_t blocks = 0;
    size_t bytes = 0;
    // The blocks and bytes taken since the program started.
    static HeapCount Now();
    HeapCount operator-(const HeapCount& before) const { return {blocks - before.blocks, bytes - before.bytes}; }
};
