#pragma once
// Heap allocations made so far by this test program; link tests/support/alloc/AllocationCounter.cpp
// into it.
long TestAllocationCount();
