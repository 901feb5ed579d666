// Scenes registered at given build indices: free indices between them hold no scene.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"

using namespace engine;

TEST(SceneIndex, ScenesKeepTheirIndicesAndFreeIndicesLoadNothing) {
    Engine eng(std::make_unique<HeadlessBackend>());
    SceneManager& scenes = eng.scenes();
    scenes.Register(0, "Zero", [](Scene& s) { s.CreateGameObject("zero"); });
    scenes.Register(1, "One", [](Scene& s) { s.CreateGameObject("one"); });
    scenes.Register(4, "Four", [](Scene& s) { s.CreateGameObject("four"); });

    EXPECT_EQ(scenes.sceneCount(), 5);  // highest index + 1
    EXPECT_EQ(scenes.BuildIndexOf("Four"), 4);
    EXPECT_EQ(scenes.NameOf(4), "Four");
    EXPECT_EQ(scenes.NameOf(2), std::nullopt);
    EXPECT_EQ(scenes.BuildIndexOf(""), std::nullopt);  // a free index has no name to find it by

    ASSERT_TRUE(scenes.LoadNow("One"));
    EXPECT_FALSE(scenes.LoadScene(3));  // free: warned, nothing pending
    EXPECT_FALSE(scenes.hasPendingLoad());
    eng.Frame();
    EXPECT_EQ(scenes.active().name(), "One");

    EXPECT_TRUE(scenes.LoadScene(4));
    eng.Frame();
    EXPECT_EQ(scenes.active().name(), "Four");
    EXPECT_EQ(scenes.active().buildIndex(), 4);
    EXPECT_NE(scenes.active().Find("four"), nullptr);
}

TEST(SceneIndex, TakenIndicesAndNamesAreRefusedAndUnindexedScenesFollowTheHighest) {
    Engine eng(std::make_unique<HeadlessBackend>());
    SceneManager& scenes = eng.scenes();
    scenes.Register(2, "Two", {});
    scenes.Register(2, "Other", {});   // index taken
    scenes.Register(5, "Two", {});     // name taken
    scenes.Register(-1, "Negative", {});
    scenes.Register("Next", {});       // after the highest index
    EXPECT_EQ(scenes.NameOf(2), "Two");
    EXPECT_EQ(scenes.BuildIndexOf("Other"), std::nullopt);
    EXPECT_EQ(scenes.BuildIndexOf("Negative"), std::nullopt);
    EXPECT_EQ(scenes.BuildIndexOf("Next"), 3);
    EXPECT_EQ(scenes.sceneCount(), 4);
}
