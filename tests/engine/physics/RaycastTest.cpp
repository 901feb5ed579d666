/*
 * Casts rays at box colliders in an engine without graphics and checks which boxes are hit, at
 * what distance and with what normal. AddBox places colliders in the fixture's scene, and the
 * casts go through that scene's PhysicsWorld, for either the nearest hit or a list sorted by
 * distance. Moves, resizes and switching on or off must show in the next cast without a frame in
 * between, while Destroy takes effect once a frame has run. The last test uses the static Physics
 * calls, which follow the active scene.
 */
#include <gtest/gtest.h>

#include "support/VectorExpect.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// An object called like a function, with a tolerance of 0.0001 that a call can widen through a
// third argument.
constexpr test::VectorNear ExpectNear{1e-4f};

// The tests fill this by position, as in {position, euler, scale, size, center, layer}, so the
// order of the fields matters. An empty {} in the middle leaves that field at zero.
struct BoxSetup {
    Vector3 position;
    Vector3 euler{};
    Vector3 scale{1, 1, 1};
    // Size belongs to the collider and scale to the transform. They multiply, and some tests
    // flatten a box through one and some through the other.
    Vector3 size{1, 1, 1};
    Vector3 center{};
    int layer = 0;
};

class RaycastTest : public ::testing::Test {
protected:
    // The three members are initialised in this order because each needs the one before. `scene`
    // and `world` stay tied to the scene that was active at the start, so the test that loads
    // other scenes does not use them.
    Engine eng{std::make_unique<HeadlessBackend>()};
    Scene& scene = eng.activeScene();
    PhysicsWorld& world = PhysicsWorld::Of(scene);

    // Position, angles and scale are local, so they are relative to `parent` when one is given.
    // The size is set after the component has been added, so the collider has to pick up later
    // changes.
    BoxCollider& AddBox(const std::string& name, const BoxSetup& s, Transform* parent = nullptr) {
        GameObject& g = scene.CreateGameObject(name, parent);
        g.layer = s.layer;
        g.transform().SetLocalPosition(s.position);
        g.transform().SetLocalEulerAngles(s.euler);
        g.transform().SetLocalScale(s.scale);
        auto& box = g.AddComponent<BoxCollider>();
        box.size = s.size;
        box.center = s.center;
        return box;
    }

    // A miss gives an empty string, which lets a test compare hits and misses in the same way.
    std::string NearestName(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity, int mask = LayerMask::Everything) {
        auto hit = world.Raycast(ray, maxDistance, mask);
        return hit ? hit->gameObject().name : "";
    }

    // Keeps the order in which RaycastAll returns the hits, so comparing the list checks the
    // sorting too.
    std::vector<std::string> AllNames(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity,
                                      int mask = LayerMask::Everything) {
        std::vector<std::string> out;
        for (const RaycastHit& h : world.RaycastAll(ray, maxDistance, mask)) out.push_back(h.gameObject().name);
        return out;
    }
};

TEST_F(RaycastTest, NearestHitAndAllHitsSortedByDistanceWithinMaxDistance) {
    // The boxes are added out of order, so the sorted result cannot come from the order of
    // creation.
    AddBox("far", {{0, 0, 15}});
    AddBox("near", {{0, 0, 5}});
    AddBox("mid", {{0, 0, 10}});
    // Spans x from 2.5 to 3.5 and so stays clear of the ray at x = 0, although its depth is the
    // same as that of "mid".
    AddBox("aside", {{3, 0, 10}});
    Ray ray({0, 0, 0}, {0, 0, 2});  // the length of the direction does not matter
    auto hit = world.Raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "near");
    EXPECT_EQ(&hit->transform(), &hit->collider->transform());
    // The front face is at 5 - 0.5. The distance is in world units: counted in lengths of the
    // direction, which is 2 long, it would be 2.25.
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);
    ExpectNear(hit->point, {0, 0, 4.5f});
    ExpectNear(hit->normal, {0, 0, -1});

    auto all = world.RaycastAll(ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(AllNames(ray), (std::vector<std::string>{"near", "mid", "far"}));
    EXPECT_FLOAT_EQ(all[2].distance, 14.5f);

    // The front face of "mid" is at exactly 10 - 0.5 = 9.5, so the limit itself still counts and
    // 9.49 does not.
    EXPECT_EQ(AllNames(ray, 9.5f), (std::vector<std::string>{"near", "mid"})) << "maxDistance is inclusive";
    EXPECT_EQ(AllNames(ray, 9.49f), (std::vector<std::string>{"near"}));
    EXPECT_EQ(NearestName(ray, 4.0f), "");
    EXPECT_EQ(NearestName(Ray({0, 0, 0}, {0, 0, -1})), "") << "boxes behind the origin";
}

TEST_F(RaycastTest, LayerMasksSelectColliders) {
    AddBox("default", {{0, 0, 5}});
    AddBox("notes", {{0, 0, 8}, {}, {1, 1, 1}, {1, 1, 1}, {}, 3});
    AddBox("ui", {{0, 0, 11}, {}, {1, 1, 1}, {1, 1, 1}, {}, 31});
    // The closest box of the four, so it would come first in the results if its layer were taken
    // for a valid one. Shifting a 32-bit mask by 40 is undefined in C++, so such a layer cannot
    // simply be turned into a bit.
    AddBox("bad layer", {{0, 0, 2}, {}, {1, 1, 1}, {1, 1, 1}, {}, 40});
    Ray ray({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(NearestName(ray, 100, LayerMask::Of(3)), "notes");
    EXPECT_EQ(NearestName(ray, 100, LayerMask::Of(31)), "ui");
    EXPECT_EQ(AllNames(ray, 100, LayerMask::Of({0, 31})), (std::vector<std::string>{"default", "ui"}));
    // Removing layer 0 from the full mask drops "default" and keeps the two others that have a
    // valid layer.
    EXPECT_EQ(AllNames(ray, 100, LayerMask::Everything & ~LayerMask::Of(0)), (std::vector<std::string>{"notes", "ui"}));
    EXPECT_EQ(NearestName(ray, 100, LayerMask::Nothing), "");
    EXPECT_EQ(AllNames(ray).size(), 3u) << "a layer outside 0..31 is in no mask";
}

TEST_F(RaycastTest, InactiveObjectsAndDisabledCollidersAreSkippedUntilTheyReturn) {
    BoxCollider& a = AddBox("a", {{0, 0, 5}});
    GameObject& parent = scene.CreateGameObject("parent");
    AddBox("b", {{0, 0, 10}}, &parent.transform());
    AddBox("c", {{0, 0, 15}});
    Ray ray({0, 0, 0}, {0, 0, 1});
    // One box is switched off directly and the other through its parent. Both have to leave the
    // world, as the collider count of 1 shows.
    a.SetEnabled(false);
    parent.SetActive(false);
    EXPECT_EQ(AllNames(ray), (std::vector<std::string>{"c"}));
    EXPECT_EQ(world.colliderCount(), 1u);
    a.SetEnabled(true);
    parent.SetActive(true);
    EXPECT_EQ(AllNames(ray), (std::vector<std::string>{"a", "b", "c"}));

    scene.Destroy(a.gameObject());
    EXPECT_EQ(NearestName(ray), "a") << "destruction is deferred to the end of the frame";
    // The frame carries out the pending destruction, after which "b" is the nearest box.
    eng.RunFrames(1);
    EXPECT_EQ(NearestName(ray), "b");

    GameObject& hidden = scene.CreateGameObject("hidden");
    // Switched off before the collider is added, so the collider first enters the world when the
    // object becomes active.
    hidden.SetActive(false);
    hidden.AddComponent<BoxCollider>();  // never active yet: not in the world
    // The hidden box sits at the origin, so the ray starts further back at z = -5 to meet its
    // front face from outside.
    EXPECT_EQ(NearestName(Ray({0, 0, -5}, {0, 0, 1})), "b");
    hidden.SetActive(true);
    EXPECT_EQ(NearestName(Ray({0, 0, -5}, {0, 0, 1})), "hidden");
}

TEST_F(RaycastTest, RotatedAndScaledBoxesAreOrientedBoxes) {
    // Turned 30 degrees about y: the ray along +z enters the face whose normal is turned too.
    AddBox("turned", {{0, 0, 10}, {0, 30, 0}, {1, 1, 1}, {2, 2, 2}});
    auto hit = world.Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    // The face lies 1 unit from the centre along its own normal. Measured along z that is 1 / cos
    // 30 = 1.155, so the hit comes at about 8.845.
    EXPECT_NEAR(hit->distance, 10 - 1 / std::cos(30 * Mathf::Deg2Rad), 1e-4f);
    ExpectNear(hit->normal, {-0.5f, 0, -std::cos(30 * Mathf::Deg2Rad)});
    // Clears the way for the second half without running a frame. `hit` refers to the destroyed
    // object and is not used again.
    scene.DestroyImmediate(hit->gameObject());

    // A parent scaled 3x along y stretches its child's box; the child's 90 degree roll turns its
    // local x (size 2) onto world y, so the box spans y -3..3 and x -0.25..0.25.
    GameObject& parent = scene.CreateGameObject("parent");
    parent.transform().SetLocalScale({1, 3, 1});
    AddBox("stretched", {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {2, 0.5f, 0.5f}}, &parent.transform());
    auto up = world.Raycast(Ray({0, -10, 0}, {0, 1, 0}));
    ASSERT_TRUE(up);
    // From y = -10 up to the bottom of the box at y = -3.
    EXPECT_NEAR(up->distance, 7, 1e-4f);
    ExpectNear(up->normal, {0, -1, 0});
    auto side = world.Raycast(Ray({-10, 2.9f, 0}, {1, 0, 0}));
    ASSERT_TRUE(side);
    // At y = 2.9 the ray is just below the top at 3, and it meets the side at x = -0.25 after 10 -
    // 0.25. At 3.1 it passes over.
    EXPECT_NEAR(side->distance, 9.75f, 1e-4f);
    EXPECT_FALSE(world.Raycast(Ray({-10, 3.1f, 0}, {1, 0, 0})));
    // The center offset is scaled along with the box.
    up->collider->center = {0.5f, 0, 0};
    // Local x points along world y and is stretched three times, so an offset of 0.5 becomes 1.5.
    // The box now spans y from -1.5 to 4.5 and is reached after 8.5.
    EXPECT_NEAR(world.Raycast(Ray({0, -10, 0}, {0, 1, 0}))->distance, 8.5f, 1e-4f);
}

TEST_F(RaycastTest, NormalsStayPerpendicularToFacesUnderSkew) {
    // A rotated child of a non-uniformly scaled parent is a parallelepiped, not a box.
    GameObject& parent = scene.CreateGameObject("parent");
    parent.transform().SetLocalScale({3, 1, 1});
    BoxCollider& box = AddBox("skewed", {{0, 0, 0}, {0, 0, 40}}, &parent.transform());
    // Used below to carry the local axes into the world, where they give the true directions of
    // the slanted edges.
    const Matrix4x4& m = box.transform().localToWorldMatrix();
    for (Vector3 dir : {Vector3{1, 0.2f, 0.1f}, Vector3{-1, -0.5f, 0}, Vector3{0.1f, 1, -0.3f}, Vector3{0.2f, 0.1f, 1}}) {
        // Starting ten units back along its own direction, each ray passes through the centre of
        // the box, so a hit is certain and the four directions can reach different faces.
        Ray ray(dir.Normalized() * -10, dir);
        auto hit = world.Raycast(ray);
        ASSERT_TRUE(hit);
        // In local space the box is still a unit cube, so a point on its surface has 0.5 as its
        // largest coordinate, whatever the skew.
        Vector3 local = box.transform().InverseTransformPoint(hit->point);
        float onFace = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
        EXPECT_NEAR(onFace, 0.5f, 1e-4f) << "the hit point lies on the surface";
        EXPECT_LT(Vector3::Dot(hit->normal, ray.direction), 0) << "faces the ray";
        // The face's edges are the images of the two local axes other than its own.
        int axis = std::fabs(local.x) > 0.4999f ? 0 : (std::fabs(local.y) > 0.4999f ? 1 : 2);
        for (int k = 0; k < 3; ++k) {
            if (k == axis) continue;
            Vector3 e{0, 0, 0};
            e[k] = 1;
            // A true normal is at right angles to both edges of its face. Under skew the image of
            // the local normal is not, so this fails if normals are transformed like ordinary
            // directions.
            EXPECT_NEAR(Vector3::Dot(hit->normal, m.MultiplyVector(e).Normalized()), 0, 1e-4f);
        }
    }
}

TEST_F(RaycastTest, FlatBoxesAreHitOnTheirFace) {
    // Two units wide and high with no depth, so the box is a plain square in the plane z = 5.
    AddBox("pad", {{0, 0, 5}, {}, {1, 1, 1}, {2, 2, 0}});
    // The table covers both sides of the square, a corner, a ray within its plane and a slanted
    // one. The slanted ray travels 5 * sqrt(1.02), about 5.05, to reach z = 5.
    struct Case {
        Ray ray;
        float distance;
        Vector3 normal;
    } hits[] = {
        {Ray({0, 0, 0}, {0, 0, 1}), 5, {0, 0, -1}},
        {Ray({0.5f, -0.5f, 10}, {0, 0, -1}), 5, {0, 0, 1}},          // from behind
        {Ray({1, 1, 0}, {0, 0, 1}), 5, {0, 0, -1}},                  // its corner
        {Ray({-10, 0, 5}, {1, 0, 0}), 9, {-1, 0, 0}},                // along its plane
        {Ray({0, 0, 0}, Vector3{0.1f, 0.1f, 1}), 5 * Vector3{0.1f, 0.1f, 1}.Magnitude(), {0, 0, -1}},
    };
    for (const auto& c : hits) {
        auto hit = world.Raycast(c.ray);
        ASSERT_TRUE(hit) << c.ray.origin.x << "," << c.ray.origin.y << "," << c.ray.origin.z;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        ExpectNear(hit->normal, c.normal);
    }
    // A ray parallel to the square has to lie in its plane to hit it. Being 0.01 off is already a
    // miss.
    EXPECT_FALSE(world.Raycast(Ray({-10, 0, 5.01f}, {1, 0, 0}))) << "parallel, off the plane";
    EXPECT_FALSE(world.Raycast(Ray({1.01f, 0, 0}, {0, 0, 1}))) << "past its edge";

    // Tilted, and flattened by the transform's scale instead of the size: still a face to hit.
    scene.DestroyImmediate(*scene.Find("pad"));
    // A scale of zero makes the local-to-world matrix impossible to invert, so the hit cannot be
    // found by taking the ray into local space.
    AddBox("tilted", {{0, 0, 5}, {30, 0, 0}, {1, 1, 0}, {2, 2, 2}});
    auto hit = world.Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5, 1e-4f);
    // The expected normal is the flat square's normal turned by the same 30 degrees, since the
    // scale leaves no direction of its own along z.
    ExpectNear(hit->normal, Quaternion::Euler(30, 0, 0) * Vector3{0, 0, -1});
    // The tilted face reaches up to y = cos 30 = 0.866.
    EXPECT_TRUE(world.Raycast(Ray({0, 0.85f, 0}, {0, 0, 1})));
    EXPECT_FALSE(world.Raycast(Ray({0, 0.9f, 0}, {0, 0, 1})));
}

TEST_F(RaycastTest, RaysStartingInsideHitAtDistanceZero) {
    // Turned by 45 degrees, so the start point has to be tested against the rotated box and not
    // against the axes.
    AddBox("around", {{0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {4, 4, 4}});
    AddBox("ahead", {{0, 0, 10}});
    Ray ray({0.5f, 0.5f, 0.5f}, {0, 0, 1});
    auto hit = world.Raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "around");
    EXPECT_EQ(hit->distance, 0);
    ExpectNear(hit->point, ray.origin);
    // No face is crossed on the way in, so the normal is the ray's direction reversed.
    ExpectNear(hit->normal, {0, 0, -1});
    auto all = world.RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    // The second box starts at z = 9.5 and the ray at 0.5, which leaves 9.
    EXPECT_NEAR(all[1].distance, 9.0f, 1e-4f);
    // On the surface counts as inside, whichever way the ray points.
    EXPECT_EQ(world.Raycast(Ray({0, 0, 9.5f}, {0, 0, -1}))->distance, 0);
}

TEST_F(RaycastTest, RaysAlongFacesAndEdgesHitAndParallelRaysBesideThemMiss) {
    AddBox("cube", {{0, 0, 0}});
    // The cosine of 90 degrees is not exactly zero in floats, so the faces are very slightly off
    // the axes. A ray along an edge must still hit.
    AddBox("quarter turned", {{0, 0, 10}, {0, 90, 0}});
    // `distance` is compared for expected hits alone, and the rows that miss leave it at 0.
    struct Case {
        Vector3 origin, direction;
        bool hits;
        float distance;
    } cases[] = {
        {{-5, 0.5f, 0}, {1, 0, 0}, true, 4.5f},       // along the top face
        {{-5, 0.5f, 0.5f}, {1, 0, 0}, true, 4.5f},    // along an edge
        {{-5, -0.5f, -0.5f}, {1, 0, 0}, true, 4.5f},  // along the opposite edge
        {{-5, 0.501f, 0}, {1, 0, 0}, false, 0},       // just above the face
        {{-5, 0, -0.51f}, {1, 0, 0}, false, 0},       // just beside it
        {{0.5f, 0.5f, -5}, {0, 0, 1}, true, 4.5f},    // along a vertical edge, then on to the turned cube
        {{0.5f, -5, 10.5f}, {0, 1, 0}, true, 4.5f},   // along the turned cube's edge (rounded rotation)
        {{0.51f, -5, 10}, {0, 1, 0}, false, 0},
    };
    for (const auto& c : cases) {
        auto hit = world.Raycast(Ray(c.origin, c.direction));
        EXPECT_EQ(hit.has_value(), c.hits) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (hit && c.hits) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        }
    }
    // The line x = y = 0.5 is an edge of both cubes, so one ray has to catch both despite the
    // rounded rotation of the second.
    EXPECT_EQ(world.RaycastAll(Ray({0.5f, 0.5f, -5}, {0, 0, 1})).size(), 2u);
}

TEST_F(RaycastTest, SmallBoxesFarFromTheOriginAreHitAlongTheirFacesButNotBesideThem) {
    // Float steps of the coordinates here are a sizeable share of the boxes: the tolerance
    // must follow the coordinates, not only the box size.
    const BoxSetup setups[] = {
        {{93.7f, -71.2f, 64.9f}, {17, 203, 41}, {0.07f, 0.3f, 0.11f}, {0.05f, 0.2f, 0.09f}},
        {{-88.1f, 45.5f, -99.3f}, {90, 0, 270}, {0.05f, 0.05f, 0.05f}, {0.3f, 0.06f, 0.08f}},
        {{51.3f, 97.9f, -12.4f}, {133, 71, 300}, {0.2f, 0.04f, 1}, {0.1f, 0.1f, 0}},
    };
    // Numbers the boxes, so a failure message names the setup it belongs to.
    int i = 0;
    for (const BoxSetup& setup : setups) {
        BoxCollider& box = AddBox("small" + std::to_string(i++), setup);
        const Transform& t = box.transform();
        // For each pair of opposite faces, one ray runs within the face itself and another beside
        // it. `along` is the next axis in turn, which lies in the face.
        for (int face = 0; face < 3; ++face) {
            int along = (face + 1) % 3;
            Vector3 onFace{}, beside{}, dir{};
            onFace[face] = 0.5f * setup.size[face];
            // The gap is a tenth of the largest side. Taking it from the face's own axis would
            // give no gap for the third setup, whose size along z is 0.
            beside[face] = 0.5f * setup.size[face] + 0.1f * std::max({setup.size.x, setup.size.y, setup.size.z});
            dir[along] = 1;
            // The direction goes through the full matrix, so the ray follows the face as it is
            // turned and scaled in the world.
            Vector3 d = t.localToWorldMatrix().MultiplyVector(dir).Normalized();
            Vector3 p = t.TransformPoint(onFace), q = t.TransformPoint(beside);
            // Starting 30 units away adds rounding from the long distance to that of the large
            // coordinates, and the ray still has to catch the face.
            auto hit = world.Raycast(Ray(p - d * 30, d));
            ASSERT_TRUE(hit) << box.gameObject().name << " face " << face;
            EXPECT_EQ(hit->collider, &box);
            EXPECT_FALSE(world.Raycast(Ray(q - d * 30, d))) << box.gameObject().name << " face " << face;
        }
        // Each setup is tested alone, so a miss beside one box cannot be hidden by another.
        scene.DestroyImmediate(box.gameObject());
    }
}

TEST_F(RaycastTest, MovingObjectsBetweenCastsInOneFrameIsSeen) {
    GameObject& parent = scene.CreateGameObject("parent");
    BoxCollider& box = AddBox("box", {{0, 0, 5}}, &parent.transform());
    Ray ray({0, 0, 0}, {0, 0, 1});
    EXPECT_FLOAT_EQ(world.Raycast(ray)->distance, 4.5f);
    // Nothing but the transform is touched here. No frame runs in this test, so each cast has to
    // use the transforms as they are at that moment.
    box.transform().SetPosition({0, 0, 8});
    EXPECT_FLOAT_EQ(world.Raycast(ray)->distance, 7.5f);
    parent.transform().SetPosition({0, 0, 2});  // only the parent moved
    // The box keeps its local z of 8, so it is now at 2 + 8 = 10 and its front face at 9.5.
    EXPECT_FLOAT_EQ(world.Raycast(ray)->distance, 9.5f);
    parent.transform().SetLocalScale({1, 1, 0.5f});
    // The parent's scale halves both the local offset, from 8 to 4, and the half depth, from 0.5
    // to 0.25.
    EXPECT_FLOAT_EQ(world.Raycast(ray)->distance, 2 + 4 - 0.25f);
    box.size = {1, 1, 3};
    // The half depth is 1.5 in local units and 0.75 after the parent's scale.
    EXPECT_FLOAT_EQ(world.Raycast(ray)->distance, 2 + 4 - 0.75f);
    box.transform().SetLocalScale({0, 1, 1});  // collapsed onto the plane x = 0, which holds the ray
    auto inPlane = world.Raycast(ray);
    ASSERT_TRUE(inPlane);
    EXPECT_FLOAT_EQ(inPlane->distance, 2 + 4 - 0.75f);
    // With no width left in x, a ray 0.01 to the side misses.
    EXPECT_FALSE(world.Raycast(Ray({0.01f, 0, 0}, {0, 0, 1})));
}

TEST_F(RaycastTest, EqualDistancesKeepTheOrderCollidersWereEnabledIn) {
    // The three boxes coincide, so distance cannot decide and the result shows how ties are
    // broken.
    BoxCollider& first = AddBox("first", {{0, 0, 5}});
    AddBox("second", {{0, 0, 5}});
    AddBox("third", {{0, 0, 5}});
    Ray ray({0, 0, 0}, {0, 0, 1});
    // If a collider went to the end of the list on being enabled again, "first" would come out
    // last.
    first.SetEnabled(false);  // re-enabling keeps its place
    first.SetEnabled(true);
    EXPECT_EQ(NearestName(ray), "first");
    EXPECT_EQ(AllNames(ray), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RaycastTest, UnusableRaysFindNothingAndSayWhy) {
    AddBox("box", {{0, 0, 5}});
    Log::ResetOnce();
    // One capture serves the whole test, so each check looks for words that belong to its own
    // case.
    LogCapture log;
    EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 0})));
    EXPECT_TRUE(log.Contains("direction is zero"));
    EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 1}), -1));
    // NaN fails every ordered comparison, so a plain test for a value below zero would let it
    // through.
    EXPECT_TRUE(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), std::nanf("")).empty());
    EXPECT_TRUE(log.Contains("maxDistance"));
    EXPECT_FALSE(world.Raycast(Ray({std::nanf(""), 0, 0}, {0, 0, 1})));
    EXPECT_TRUE(log.Contains("not finite"));
    // A negative size is used by its magnitude: the box is still two units deep, and its front
    // face is at 5 - 1 = 4.
    scene.Find("box")->GetComponent<BoxCollider>()->size = {-2, -2, -2};
    EXPECT_FLOAT_EQ(world.Raycast(Ray({0, 0, 0}, {0, 0, 1}))->distance, 4);
    EXPECT_TRUE(log.Contains("negative size") && log.Contains("\"box\""));
}

TEST_F(RaycastTest, StaticCastsUseTheActiveSceneAndATappedObjectIsHit) {
    // The scene is built by this function when it is loaded by name. The camera looks down by 20
    // degrees on a tile without height, much as a player would see a lane from above.
    eng.scenes().Register("Play", [](Scene& s) {
        GameObject& camObj = s.CreateGameObject("Main Camera");
        camObj.tag = "MainCamera";
        camObj.transform().SetPosition({0, 5, -10});
        camObj.transform().SetEulerAngles({20, 0, 0});
        camObj.AddComponent<Camera>();
        GameObject& note = s.CreateGameObject("note");
        note.transform().SetPosition({1.5f, 0, 6});
        note.transform().SetLocalScale({1, 1, 0.3f});
        // With the scale, the tile spans x from 1 to 2 and z from 5.85 to 6.15, so the tapped
        // point lies inside but off its centre.
        note.AddComponent<BoxCollider>().size = {1, 0, 1};  // a flat tile lying on the lane
    });
    ASSERT_TRUE(eng.scenes().LoadNow("Play"));
    eng.RunFrames(1);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Takes a point on the tile to the screen, and the ray takes it back. The depth is dropped on
    // the way, as a real tap has none, so the cast must find it again.
    Vector3 tap = cam->WorldToScreenPoint({1.6f, 0, 6.05f});
    auto hit = Physics::Raycast(cam->ScreenPointToRay(Vector2{tap.x, tap.y}), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "note");
    ExpectNear(hit->normal, {0, 1, 0});
    // The tolerance is ten times wider than usual, because the point has gone through the
    // projection and back.
    ExpectNear(hit->point, {1.6f, 0, 6.05f}, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(cam->ScreenPointToRay(Vector2{tap.x, tap.y})).size(), 1u);

    eng.scenes().Register("Empty", [](Scene&) {});
    ASSERT_TRUE(eng.scenes().LoadNow("Empty"));
    // The ray drops straight onto the place where the tile was. A miss shows that colliders of the
    // earlier scene are no longer consulted.
    EXPECT_FALSE(Physics::Raycast(Ray({1.6f, 10, 6.05f}, {0, -1, 0})));
}

}  // namespace
