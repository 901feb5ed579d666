// The canvas layout pass runs every frame, so it must cost no heap allocation once warm; and
// the hierarchy order it sorts canvases by is that of a depth-first walk.

#include <gtest/gtest.h>

#include "support/alloc/AllocationCounter.h"

#include "UITestWorld.h"


using namespace engine;
using engine::testing::UIWorld;

TEST(CanvasPass, HierarchyOrderIsADepthFirstWalk) {
    UIWorld w;
    Scene& s = w.scene();
    GameObject& a = s.CreateGameObject("A");
    GameObject& a0 = s.CreateGameObject("A0", &a.transform());
    GameObject& a00 = s.CreateGameObject("A00", &a0.transform());
    GameObject& a1 = s.CreateGameObject("A1", &a.transform());
    GameObject& b = s.CreateGameObject("B");
    GameObject& b0 = s.CreateGameObject("B0", &b.transform());
    // In walk order: A, A0, A00, A1, B, B0.
    GameObject* walk[] = {&a, &a0, &a00, &a1, &b, &b0};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(HierarchyBefore(*walk[i], *walk[j]), i < j) << walk[i]->name << " / " << walk[j]->name;
    a1.transform().SetAsFirstSibling();  // now A, A1, A0, A00
    EXPECT_TRUE(HierarchyBefore(a1, a00));
    EXPECT_FALSE(HierarchyBefore(a0, a1));
}

TEST(CanvasPass, TheLayoutPassAllocatesNothingOnceWarm) {
    UIWorld w(1080, 1920);
    Canvas& back = w.AddCanvas("Back");
    Canvas& front = w.AddCanvas("Front", 5);
    w.AddImage("Panel", front.transform(), {0, 0, 400, 300});
    w.AddImage("Picture", back.transform(), {0, 0, 1080, 1920});
    Canvas& nested = w.AddCanvas("Nested");
    nested.transform().SetParent(&front.transform());
    for (int i = 0; i < 3; ++i) Canvas::ForceUpdateCanvases(w.scene());
    long before = TestAllocationCount();
    for (int i = 0; i < 100; ++i) Canvas::ForceUpdateCanvases(w.scene());
    EXPECT_EQ(TestAllocationCount() - before, 0);
}
