/*
 * Checks that replacing a running tween through its handle causes no heap allocation once warmed
 * up, by comparing an allocation counter before and after 50 replacements.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "support/alloc/AllocationCounter.h"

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
    // These four unmeasured rounds let first-use allocations happen before the count is taken. The
    // first one also calls Kill on an empty handle.
    for (int i = 0; i < 4; ++i) replace(static_cast<float>(i));
    const long before = TestAllocationCount();
    for (int i = 0; i < 50; ++i) replace(static_cast<float>(i));
    EXPECT_EQ(TestAllocationCount() - before, 0);
    EXPECT_TRUE(running.IsActive());
}

}  // namespace
