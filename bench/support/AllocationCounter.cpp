// Replaces the global allocation functions with counting ones, so benchmarks can show how many
// heap allocations a frame makes. Kept in its own file so the replacements are never inlined
// into their callers; every benchmark that counts links this one file.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
thread_local std::size_t t_allocations = 0;
}

std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
/// The calling thread's allocations only (work of the main thread while others load).
std::size_t ThreadAllocationCount() { return t_allocations; }

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
