/*
 * Counts heap allocations by replacing the global operator new. Each form of new goes through
 * Allocate or AllocateAligned, which call Counted() before asking the C heap for memory, and each
 * form of delete is a plain free. Counted() also prints a call stack while the budget set by
 * TraceNext lasts. Direct calls to malloc are not counted.
 */
#include "tests/support/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_traceLeft{0};
thread_local bool t_inTrace = false;  // backtrace() may allocate itself

void Counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // The plain read keeps the usual untraced case from writing to the budget. A nested allocation
    // from the trace itself is counted but not traced, which stops the recursion.
    if (g_traceLeft.load(std::memory_order_relaxed) <= 0 || t_inTrace) return;
    // fetch_sub returns the value before the subtraction. If two threads both saw 1 above, one
    // gets 1 and traces, the other gets 0 and leaves.
    if (g_traceLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
    t_inTrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char kLine[] = "---- allocation traced\n";
    // write and backtrace_symbols_fd go straight to the descriptor without calling malloc. The
    // empty if only uses up the result of write.
    if (write(2, kLine, sizeof kLine - 1) < 0) {}
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
}

void* Allocate(std::size_t n) {
    Counted();
    // malloc(0) may return null, which the throwing forms would take for a failure.
    return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    Counted();
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment: 40 bytes at 32 become 64, and 0 bytes
    // become 32.
    return std::aligned_alloc(a, (n + a - 1) / a * a + (n == 0 ? a : 0));
}
}  // namespace

long sd::alloc::Count() { return g_allocations.load(std::memory_order_relaxed); }
void sd::alloc::TraceNext(long n) {
    static bool warm = false;
    if (n > 0 && !warm) {
        warm = true;
        void* frame[1];
        backtrace(frame, 1);  // its first call loads libgcc, which allocates: not in the window
    }
    // Replaces what was left of an earlier budget and does not add to it.
    g_traceLeft.store(n, std::memory_order_relaxed);
}

// GCC pairs the malloc here with the free below as if they were a new and a free of user code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
// free takes memory from malloc and aligned_alloc alike, so the size and alignment arguments below
// go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
