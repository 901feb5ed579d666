// Render runs on the audio thread, where taking the allocator's lock or running a clip's
// destructor can miss a deadline. This counts global allocations and frees while it renders.
// (Replacing operator new applies to the whole test program; it only counts.)

#include "engine/audio/Mixer.h"

#include "AudioTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_news{0};
std::atomic<long> g_deletes{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Kept out of line: once inlined into a delete-expression, GCC flags the free() as mismatched.
namespace {
[[gnu::noinline]] void CountedFree(void* p) noexcept {
    if (p) g_deletes.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}
}  // namespace
[[gnu::noinline]] void operator delete(void* p) noexcept { CountedFree(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

TEST(MixerRender, NeitherAllocatesNorFrees) {
    engine::Mixer m(engine::MixerSettings{48000, 16});
    engine::VoiceParams loop;
    loop.loop = true;
    engine::VoiceParams later;
    later.startSample = 700;
    engine::VoiceParams paused;
    paused.paused = true;
    // The mixer's voices are the only owners of these clips, so a voice ending inside Render
    // would free its clip there if the mixer let it.
    m.Play(audiotest::Ramp(100), {});                  // ends in the first block
    m.Play(audiotest::Ramp(300, 2, 44100), {});        // resampled, ends in the first block
    m.Play(audiotest::Ramp(7, 2), loop);               // wraps many times
    m.Play(audiotest::Ramp(50, 1, 22050), loop);       // resampled loop
    m.Play(audiotest::Ramp(2000, 1), later);           // starts in the second block, ends in the sixth
    m.Play(audiotest::Ramp(10), paused);
    std::vector<float> out(2 * 480);

    const long news = g_news.load();
    const long deletes = g_deletes.load();
    for (int i = 0; i < 10; ++i) m.Render(out.data(), 480);
    EXPECT_EQ(g_news.load() - news, 0);
    EXPECT_EQ(g_deletes.load() - deletes, 0);
    EXPECT_EQ(m.activeVoices(), 3);  // the two loops and the paused voice

    // The counters do see the game-thread side releasing the finished clips.
    m.ReleaseFinished();
    EXPECT_GE(g_deletes.load() - deletes, 2);
}

}  // namespace
