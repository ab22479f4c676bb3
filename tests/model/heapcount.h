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

// The pools (model/Pool.h, framework/afxpool.h) give the blocks that earlier work freed to the next
// objects without a heap call: a count of the heap sees what a piece of work takes from them only in
// a program whose pools hold nothing yet. Runs the current test again, alone, in a program of its
// own (this one started anew), and fails it here with that program's output when it fails there.
// True in that program, where the test goes on to count; false in this one, where it ends.
bool CountInAProgramOfItsOwn();
