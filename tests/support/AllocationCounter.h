#pragma once
// Heap allocations of this test or benchmark program, counted by its replaced global operator
// new (every form, so new and delete always pair up, sanitizers included). Link the
// sd_allocation_counter target to use it; a program must not replace operator new itself.
namespace sd::alloc {

// Every allocation made so far, by any thread. A steady frame's cost is the difference
// between two readings around it.
long Count();

// The next `n` allocations print their call stack on standard error (0 stops it): how a
// benchmark shows where a frame that should not allocate still does.
void TraceNext(long n);

}  // namespace sd::alloc
