// The leak check at exit survives a dynamic TLS block that starts 16 bytes past a page: the
// sanitizer runtime used to read the allocator's chunk header in front of such a block as the
// block's extent, and its tracer crashed on the nonsense range (programs now carry a default
// that stops the guess). The test passes in its body; the fault shows as a crash at exit.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEST(ExitLeakCheck, SurvivesADynamicTlsBlockJustPastAPage) {
    void* library = dlopen(TOVARIN_TLS_LIBRARY, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using BlockFn = char* (*)();
    auto block = reinterpret_cast<BlockFn>(dlsym(library, "TlsBlock"));
    ASSERT_NE(block, nullptr) << dlerror();

    // glibc mallocs the 40-byte block on first use; allocations of the same size come one after
    // the other, so allocate until the next one would start 16 bytes past a page.
    std::vector<void*> spacers;
    spacers.reserve(1024);
    void* last = nullptr;
    for (int i = 0; i < 1000; ++i) {
        last = std::malloc(40);
        spacers.push_back(last);
        if ((reinterpret_cast<std::uintptr_t>(last) + 64) % 4096 == 16) break;
    }
    const auto where = reinterpret_cast<std::uintptr_t>(block());
    for (void* p : spacers) std::free(p);
    if (where % 4096 != 16)
        GTEST_SKIP() << "this allocator placed the block elsewhere (" << where % 4096 << " past a page)";
    SUCCEED() << "block at " << where;
}

}  // namespace
