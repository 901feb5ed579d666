#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

// The replacement operators pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations of this test program so steady-state tests can check for none.
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

TEST(TweenAllocation, ReplacingARunningTweenThroughItsHandleAllocatesNothing) {
    Engine eng(std::make_unique<HeadlessBackend>());
    eng.AddService<TweenManager>(eng).Reserve(16);
    Transform& t = eng.activeScene().CreateGameObject("Triangle").transform();
    Tween running;
    auto replace = [&](float x) {
        running.Kill(false);  // the chart's motion events stop the last tween of their kind
        running = Tweens::LocalMoveX(t, x, 1.0f).SetEase(Ease::OutBack);
        eng.Frame();
    };
    for (int i = 0; i < 4; ++i) replace(static_cast<float>(i));
    const long before = g_allocations.load();
    for (int i = 0; i < 50; ++i) replace(static_cast<float>(i));
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(running.IsActive());
}

}  // namespace
