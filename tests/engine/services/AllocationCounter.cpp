/*
 * Replaces the global new and delete operators with malloc and free, so that each new, array and
 * nothrow forms included, raises one counter read through AllocationCount.
 */
#include "tests/engine/services/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every plain form is replaced, so that new and delete always pair up, sanitizers included.
namespace {
// Frees are not subtracted, so this is a running total; atomic because threads may allocate at
// once.
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t n) {
    ++g_allocations;
    // malloc(0) may return null, which operator new would take for failure.
    return std::malloc(n ? n : 1);
}
}  // namespace

long engine::testing::AllocationCount() { return g_allocations.load(); }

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
