#pragma once
// Heap allocations made by this test program so far (operator new is replaced to count them).
namespace engine::testing {
long AllocationCount();
}
