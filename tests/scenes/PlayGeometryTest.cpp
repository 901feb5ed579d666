// The play field as the player sees it, on a wide and on a tall screen: the triangle and its
// lanes are in view, and a ray through the screen point of a note near its line meets the
// note's own touch target.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PlaySupport.h"
#include "chart/NoteStatus.h"
#include "chart/TriangleLoader.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "scenes/PlayfieldCamera.h"
#include "scenes/PlayingGeometry.h"

using namespace playtest;
namespace g = tovarin::scenes::geometry;

TEST(PlayGeometry, TouchTargetsLieUnderTheNotesOnWideAndTallScreens) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {1080, 1920}, {2340, 1080}};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        // Drills/Extreme moves, turns and scales its triangles and doubles its speed at 1.5 s;
        // Full has every kind of note.
        for (const char* chart : {"Full", "Drills"}) {
            auto runner = Runner(Scenario(chart, chart[0] == 'F' ? 2 : 3, {{"frameRate", 120}, {"until", {{"at", 3000}}}}),
                                 sc.width, sc.height);
            int checked = 0;
            while (runner->Step()) {
                engine::Scene& s = runner->engine().activeScene();
                engine::Camera* cam = engine::Camera::main(s);
                ASSERT_NE(cam, nullptr);
                for (TriangleLoader* t : s.FindObjectsOfType<TriangleLoader>()) {
                    if (!t->isBuilt() || t->transform().localPosition().x > 40) continue;  // parked off the field
                    for (NoteStatus* r : t->NoteStatus) {
                        if (!r->Note || !r->NoteCollider || r->leftTime > 150 || r->leftTime < -180) continue;
                        // A coming note is touched where it is seen; a late one (which flies on
                        // past the line towards the eye) where it should have been: on the line.
                        engine::Transform& holder = *r->Note->transform().parent();
                        engine::Vector3 at = r->leftTime >= 0 ? r->Note->transform().position()
                                                               : holder.TransformPoint({r->Note->transform().localPosition().x,
                                                                                        r->Note->transform().localPosition().y, 0});
                        engine::Vector3 screen = cam->WorldToScreenPoint(at);
                        ASSERT_GT(screen.z, 0);
                        EXPECT_GE(screen.x, 0);
                        EXPECT_LT(screen.x, sc.width);
                        EXPECT_GE(screen.y, 0);
                        EXPECT_LT(screen.y, sc.height);
                        auto hits = engine::Physics::RaycastAll(cam->ScreenPointToRay(engine::Vector2{screen.x, screen.y}));
                        bool own = std::any_of(hits.begin(), hits.end(), [&](const engine::RaycastHit& h) {
                            return &h.gameObject() == r->NoteCollider.Get();
                        });
                        EXPECT_TRUE(own) << chart << " note " << r->NoteID << " (" << r->noteType << ") at leftTime "
                                         << r->leftTime;
                        ++checked;
                    }
                }
            }
            EXPECT_GT(checked, 50) << chart;
        }
    }
}

TEST(PlayGeometry, TheTriangleAndItsLanesAreInViewOnEveryScreenShape) {
    // The share of the screen's width the triangle (11.54 units wide) takes: the box of 24 by
    // 16 units stands along the screen's longer side, so a tall screen shows 16 units across
    // and a wide one at least 24 (16 high).
    const std::map<std::pair<int, int>, float> widthShare = {
        {{1280, 720}, 11.536f / (16 * 1280.0f / 720)}, {{1080, 1920}, 11.536f / 16},
        {{2340, 1080}, 11.536f / (16 * 2340.0f / 1080)}, {{1024, 768}, 11.536f / 24}};
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1080, 1920}, std::pair{2340, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120}, {"until", {{"frames", 130}}}}), w, h);
        while (runner->Step()) {
        }
        engine::Scene& s = runner->engine().activeScene();
        engine::Camera* cam = engine::Camera::main(s);
        auto triangles = s.FindObjectsOfType<TriangleLoader>();
        ASSERT_EQ(triangles.size(), 1u);
        TriangleLoader& t = *triangles[0];
        // The corners of the judgment triangle, on the screen with a margin, and the triangle
        // about as wide on every screen (within the fitted box, 12 units across each way).
        float left = 1e9f, right = -1e9f;
        for (int side = 0; side < 3; ++side) {
            for (float x : {-7.21f, 7.21f}) {
                for (float depth : {0.0f, 400.0f}) {
                    engine::Vector3 p = cam->WorldToScreenPoint(t.Sides[side + 1]->TransformPoint({x, 0, depth}));
                    EXPECT_GT(p.x, 0.04f * w);
                    EXPECT_LT(p.x, 0.96f * w);
                    EXPECT_GT(p.y, 0.04f * h);
                    EXPECT_LT(p.y, 0.96f * h);
                    if (depth == 0) {
                        left = std::min(left, p.x);
                        right = std::max(right, p.x);
                    }
                }
            }
        }
        EXPECT_NEAR((right - left) / w, widthShare.at({w, h}), 0.01f);
        // A note far down the lane is drawn towards the middle, smaller: the lanes converge.
        engine::Vector3 nearPoint = cam->WorldToScreenPoint(t.Sides[2]->TransformPoint({0, 0, 0}));
        engine::Vector3 farPoint = cam->WorldToScreenPoint(t.Sides[2]->TransformPoint({0, 0, 400}));
        EXPECT_GT(farPoint.y, nearPoint.y + 0.05f * h);
    }
    EXPECT_NEAR(tovarin::scenes::PlayfieldCamera::FieldOfViewFor(16.0f / 9, 67.5f), 13.52f, 0.01f);
    EXPECT_NEAR(tovarin::scenes::PlayfieldCamera::FieldOfViewFor(1080.0f / 1920, 67.5f), 23.80f, 0.01f);
}
