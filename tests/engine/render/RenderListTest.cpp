/*
 * Builds small scenes on a headless engine and checks which renderers RenderList::Build picks, in
 * what order, and what each item carries. AddSprite and AddMesh fill the scene, and Names rebuilds
 * the list and reduces it to object names, so an expected draw order reads as plain strings. Layer
 * decides first, then order within the layer, then opaque before transparent, then depth for
 * transparent items, with scene order breaking ties. The camera supplies the culling mask and the
 * view direction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class RenderListTest : public ::testing::Test {
protected:
    // The engine must stay the first member: members are initialised in order of declaration, and
    // scene and cam refer to objects that live inside it.
    Engine eng{std::make_unique<HeadlessBackend>()};
    Scene& scene = eng.activeScene();
    Camera& cam = scene.CreateGameObject("cam").AddComponent<Camera>();
    RenderList list;

    SpriteRenderer& AddSprite(const char* name, Vector3 pos, int layer = 0, int order = 0, Transform* parent = nullptr) {
        GameObject& g = scene.CreateGameObject(name, parent);
        g.transform().SetLocalPosition(pos);
        auto& sr = g.AddComponent<SpriteRenderer>();
        // A sprite without a texture still counts as content, and the explicit rect gives it a
        // size that no texture could supply.
        sr.sprite = Sprite::Create(nullptr, Rect{0, 0, 100, 100});
        sr.sortingLayer = layer;
        sr.sortingOrder = order;
        return sr;
    }

    MeshRenderer& AddMesh(const char* name, Vector3 pos, bool transparent, int order = 0) {
        GameObject& g = scene.CreateGameObject(name);
        g.transform().SetLocalPosition(pos);
        g.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::Quad());
        auto& mr = g.AddComponent<MeshRenderer>();
        // Each mesh gets its own material, so the transparent flag of one cannot change another.
        mr.material = Material::Create("Unlit");
        mr.material->transparent = transparent;
        mr.sortingOrder = order;
        return mr;
    }

    // The list is built anew on each call, so changes made to the scene or camera since the last
    // call count.
    std::vector<std::string> Names() {
        list.Build(scene, cam);
        std::vector<std::string> out;
        for (const RenderItem& item : list.items()) out.push_back(item.renderer->gameObject().name);
        return out;
    }
};

TEST_F(RenderListTest, OnlyActiveEnabledRenderersWithContentOnCulledInLayersAreListed) {
    AddSprite("shown", {0, 0, 5});
    AddSprite("inactive", {0, 0, 5}).gameObject().SetActive(false);
    AddSprite("disabled", {0, 0, 5}).SetEnabled(false);
    AddSprite("no sprite", {0, 0, 5}).sprite.reset();
    GameObject& parent = scene.CreateGameObject("hidden parent");
    AddSprite("under inactive parent", {0, 0, 5}, 0, 0, &parent.transform());
    parent.SetActive(false);
    AddSprite("ui layer", {0, 0, 5}).gameObject().layer = 5;
    // Layer 40 must be listed under neither mask below, not even the one that takes everything
    // except layer 5.
    AddSprite("bad layer", {0, 0, 5}).gameObject().layer = 40;
    scene.CreateGameObject("mesh without filter").AddComponent<MeshRenderer>();
    AddMesh("mesh", {0, 0, 5}, true);

    cam.cullingMask = LayerMask::Everything & ~LayerMask::Of(5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"shown", "mesh"}));
    cam.cullingMask = LayerMask::Of(5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ui layer"}));
}

TEST_F(RenderListTest, SortsByLayerThenOrderThenBackToFrontThenSceneOrder) {
    AddSprite("fg", {0, 0, 1}, 10, 0);
    AddSprite("near", {0, 0, 2});
    AddSprite("far", {0, 0, 9});
    AddSprite("tie a", {0, 0, 5});
    AddSprite("tie b", {0, 0, 5});
    AddSprite("bg", {0, 0, 1}, -10, 5);
    AddSprite("order 1", {0, 0, 50}, 0, 1);
    AddSprite("order -1", {0, 0, 1}, 0, -1);
    // Layer outranks order: "bg" comes first in spite of its order of 5. Within layer 0 and order
    // 0 the depths run 9, 5, 5, 2, and the two at 5 keep the order in which they were added.
    EXPECT_EQ(Names(), (std::vector<std::string>{"bg", "order -1", "far", "tie a", "tie b", "near", "order 1", "fg"}));

    // Moving the camera changes the back-to-front order; its orientation defines "depth".
    cam.transform().SetPosition({0, 0, 20});
    // Looking back from z = 20, depth is 20 - z: "near" is now 18 away, the ties 15 and "far" 11.
    // Near and far swap, while the ties keep their order.
    cam.transform().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(Names(), (std::vector<std::string>{"bg", "order -1", "near", "tie a", "tie b", "far", "order 1", "fg"}));
}

TEST_F(RenderListTest, OpaqueRenderersDrawBeforeTransparentOnesInTheirSlotInSceneOrder) {
    AddMesh("glass far", {0, 0, 9}, true);
    AddMesh("wall near", {0, 0, 2}, false);
    AddMesh("glass near", {0, 0, 3}, true);
    AddMesh("wall far", {0, 0, 8}, false);
    AddMesh("later slot", {0, 0, 1}, false, 1);
    // The walls keep scene order, although 2 before 8 is front to back; the glass sorts 9 before
    // 3. "later slot" is opaque but still comes last, because opacity decides only among items
    // with equal layer and order.
    EXPECT_EQ(Names(), (std::vector<std::string>{"wall near", "wall far", "glass far", "glass near", "later slot"}));
}

TEST_F(RenderListTest, SortingGroupsDrawTheirSubtreeAsOneUnit) {
    // A note made of three sprites; its members would interleave with "lane" without the group.
    GameObject& note = scene.CreateGameObject("note");
    note.transform().SetPosition({0, 0, 5});
    auto& group = note.AddComponent<SortingGroup>();
    // To the outside the whole note counts as order 2, between "lane" at 1 and "judge line" at 4.
    // The members' own orders -5, 0 and 3 sort them only among themselves.
    group.sortingOrder = 2;
    AddSprite("head", {0, 0, 0}, 0, 3, &note.transform());
    AddSprite("glow", {0, 0, 0}, 0, -5, &note.transform());
    AddSprite("tail", {0, 0, 1}, 0, 0, &note.transform());
    AddSprite("lane", {0, 0, 6}, 0, 1);
    AddSprite("judge line", {0, 0, 6}, 0, 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"lane", "glow", "tail", "head", "judge line"}));

    // The group's layer moves all three members ahead of layer 0 without changing their order
    // inside the group.
    group.sortingLayer = -1;
    EXPECT_EQ(Names(), (std::vector<std::string>{"glow", "tail", "head", "lane", "judge line"}));

    group.SetEnabled(false);  // members sort on their own again
    EXPECT_EQ(Names(), (std::vector<std::string>{"glow", "tail", "lane", "head", "judge line"}));
}

TEST_F(RenderListTest, ItemsCarryTheWorldMatrixAndTheRendererKind) {
    GameObject& parent = scene.CreateGameObject("parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetLocalScale({2, 2, 2});
    AddSprite("child", {1, 0, 0}, 0, 0, &parent.transform());
    AddMesh("mesh", {0, 0, 10}, false);
    list.Build(scene, cam);
    ASSERT_EQ(list.size(), 2u);
    // Opaque goes first in a shared slot, so the mesh leads although it was added last.
    const RenderItem& mesh = list.items()[0];
    ASSERT_NE(mesh.meshRenderer, nullptr);
    EXPECT_EQ(mesh.sprite, nullptr);
    ASSERT_NE(mesh.mesh, nullptr);
    EXPECT_EQ(mesh.mesh->triangleCount(), 2u);
    EXPECT_FALSE(mesh.transparent);
    const RenderItem& child = list.items()[1];
    ASSERT_NE(child.sprite, nullptr);
    // The child's local x of 1 is doubled by the parent's scale and moved by 1, giving 3. The
    // untouched camera looks along z from the origin, so the depth below is the world z.
    EXPECT_EQ(child.localToWorld.GetPosition(), (Vector3{3, 2, 3}));
    EXPECT_FLOAT_EQ(child.localToWorld.m[0][0], 2);
    EXPECT_FLOAT_EQ(child.viewDepth, 3);

    list.Build(scene, cam);  // rebuilding replaces, never appends
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
