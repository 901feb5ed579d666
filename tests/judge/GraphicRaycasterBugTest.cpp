// The UI canvases' hit-tester: world colliders never block it, and it answers only for
// pointers on its display and inside its viewport.

#include "judge/GraphicRaycasterBug.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UITestDriver.h"
#include "engine/core/HeadlessBackend.h"
#include "judge/NoteCollider.h"
#include "judge/Test_Touch.h"
#include "support/PlayWorld.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// Handles to what MakeUi builds. The canvas, raycaster and button belong to the scene, so a Ui is
// usable only while its world lives. The button's listener counts into clicks through a raw
// pointer to this struct, so the struct must stay at one address for as long as clicks can arrive.
struct Ui {
    engine::Canvas* canvas;
    GraphicRaycasterBug* raycaster;
    GameObject* button;
    int clicks = 0;
};

// A full-screen image with a 200 x 100 button in the middle of the screen, on a canvas with
// the raycaster; on the camera's view 100 units away when `camera` is given.
std::unique_ptr<Ui> MakeUi(engine::Scene& s, engine::Camera* camera) {
    // On the heap, so the address the click listener captures stays the same when the result is
    // handed to the caller.
    auto ui = std::make_unique<Ui>();
    GameObject& root = engine::CreateUIObject(s, "Canvas");
    ui->canvas = &root.AddComponent<engine::Canvas>();
    if (camera) {
        // The camera mode gives hits a distance from the camera, which the first test compares
        // with the colliders in front of the canvas.
        ui->canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        ui->canvas->worldCamera = camera;
    }
    ui->raycaster = &root.AddComponent<GraphicRaycasterBug>();
    GameObject& back = engine::CreateUIObject(s, "Back", &root.transform());
    back.AddComponent<engine::Image>();
    auto& backRect = *engine::FindRectTransform(back);
    backRect.SetAnchors({0, 0}, {1, 1});
    backRect.SetSizeDelta({400, 400});  // reaches 200 units past every edge of the screen
    // Created after the back image under the same parent, so it lies on top and comes first in the
    // hits.
    GameObject& button = engine::CreateUIObject(s, "Button", &root.transform());
    button.AddComponent<engine::Image>();
    Ui* raw = ui.get();
    button.AddComponent<engine::Button>().onClick.AddListener([raw] { ++raw->clicks; });
    engine::FindRectTransform(button)->SetSizeDelta({200, 100});
    ui->button = &button;
    return ui;
}

// Runs every listed blocking mode with and without a camera, six worlds in all, so neither
// colliders nor clicks carry over from one combination to the next.
TEST(GraphicRaycasterBug, AButtonOverNoteCollidersTakesTheTapWhateverTheBlockingMode) {
    for (auto mode : {GraphicRaycasterBug::BlockingObjects::None, GraphicRaycasterBug::BlockingObjects::ThreeD,
                      GraphicRaycasterBug::BlockingObjects::All}) {
        for (bool onCamera : {false, true}) {
            test::PlayWorld w;
            // Note touch targets between the camera and the canvas plane, across the middle.
            for (float x : {-1.0f, 0.0f, 1.0f}) {
                GameObject& target = w.scene().Instantiate(*w.collider);
                target.transform().SetPosition({x, 0, 0});
                target.GetComponent<engine::BoxCollider>()->size = {1, 1, 0.2f};
            }
            auto ui = MakeUi(w.scene(), onCamera ? &w.camera() : nullptr);
            ui->raycaster->blockingObjects = mode;
            w.Frame();
            // Guards the premise: with no collider on the ray through the screen's middle, the
            // checks below would pass without showing that colliders are ignored.
            ASSERT_TRUE(engine::Physics::Raycast(w.camera().ScreenPointToRay(Vector2{640, 360})))
                << "the fixture puts a collider under the button";

            const engine::UIClickReport click = engine::ClickUIObject(w.engine(), "Button");
            EXPECT_TRUE(click.clicked) << click.message;
            // The report tells whether the click was made; the count shows that the listener ran
            // exactly once.
            EXPECT_EQ(ui->clicks, 1);
            const auto hits = w.engine().GetService<engine::UIEventSystem>()->RaycastAll({640, 360});
            // The button and the image behind it, with no entry for a collider. It has to be an
            // ASSERT because hits[0] is read next.
            ASSERT_EQ(hits.size(), 2u);
            EXPECT_EQ(hits[0].gameObject.Get(), ui->button) << "the button above the image it lies on";
            EXPECT_EQ(hits[0].module.Get(), ui->raycaster) << "the canvas is hit-tested by its raycaster";
            if (onCamera) EXPECT_NEAR(hits[0].distance, 100, 0.5f) << "the canvas plane, beyond the colliders";
        }
    }
}

TEST(GraphicRaycasterBug, AnswersNothingForAPointerOnAnotherDisplayOrOutsideTheViewport) {
    struct Case {
        const char* what;
        Vector2 position;
        int display;
        bool onCamera;
        std::size_t hits;
    };
    // The middle meets the button and the image, (100, 100) only the image. The outside points lie
    // within the image's 200 unit overhang: 50 left of the screen, 80 above its 720 and 50 right
    // of its 1280.
    const Case cases[] = {
        {"on the display, on the button", {640, 360}, 0, false, 2},
        {"on the display, beside the button", {100, 100}, 0, false, 1},
        {"another display", {640, 360}, 1, false, 0},
        {"left of the screen", {-50, 360}, 0, false, 0},
        {"above the screen", {640, 800}, 0, false, 0},
        {"camera canvas, another display", {640, 360}, 1, true, 0},
        {"camera canvas, right of the view", {1330, 360}, 0, true, 0},
    };
    for (const Case& c : cases) {
        test::PlayWorld w;
        auto ui = MakeUi(w.scene(), c.onCamera ? &w.camera() : nullptr);
        w.Frame();
        // The event is filled by hand and given straight to the raycaster, so that a row can
        // choose its display.
        engine::PointerEventData e;
        e.position = c.position;
        e.displayIndex = c.display;
        std::vector<engine::RaycastResult> results;
        ui->raycaster->Raycast(e, results);
        EXPECT_EQ(results.size(), c.hits) << c.what;
        for (std::size_t i = 0; i < results.size(); ++i) {
            // Results are numbered from 0 in the order they are returned.
            EXPECT_EQ(results[i].index, static_cast<int>(i)) << c.what;
            EXPECT_EQ(results[i].displayIndex, 0) << c.what;
        }
        // A control for the rows refused by position alone; rows on another display are left out
        // because there the display decides.
        if (c.display == 0 && c.hits == 0)
            EXPECT_FALSE(engine::UIRaycastCanvas(*ui->canvas, c.position).empty())
                << c.what << ": the image reaches there, only the viewport test refuses it";
    }
}

TEST(GraphicRaycasterBug, IgnoresReversedGraphicsOnlyWhenAsked) {
    for (bool ignore : {true, false}) {
        test::PlayWorld w;
        auto ui = MakeUi(w.scene(), nullptr);
        ui->raycaster->ignoreReversedGraphics = ignore;
        // Half a turn about the vertical axis makes the button face away while its centre stays
        // under the pointer.
        ui->button->transform().SetLocalEulerAngles({0, 180, 0});
        w.Frame();
        engine::PointerEventData e;
        e.position = {640, 360};
        std::vector<engine::RaycastResult> results;
        ui->raycaster->Raycast(e, results);
        // The unturned back image is hit either way, so front() is valid: it is the image when
        // reversed graphics are ignored, the button otherwise.
        ASSERT_FALSE(results.empty());
        const bool buttonHit = results.front().gameObject.Get() == ui->button;
        EXPECT_EQ(buttonHit, !ignore);
        EXPECT_TRUE(GraphicRaycasterBug::s_SortedGraphics2.empty()) << "the shared list is emptied after a query";
    }
}


TEST(Test_Touch, FollowsTheFingerAndTellsWhetherAButtonLiesThere) {
    test::PlayWorld w;
    // At 100 frames a second, the 25 frames given to each step make a quarter of a second.
    w.engine().SetTargetFrameRate(100);
    auto ui = MakeUi(w.scene(), nullptr);
    GameObject& top = engine::CreateUIObject(w.scene(), "Marker Canvas");
    top.AddComponent<engine::Canvas>().sortingOrder = 100;
    GameObject& marker = engine::CreateUIObject(w.scene(), "Marker", &top.transform());
    auto& image = marker.AddComponent<engine::Image>();
    // The marker follows the finger on a canvas sorted above the button's, so as a raycast target
    // it would lie over whatever the probe is asked about.
    image.raycastTarget = false;
    auto& probe = marker.AddComponent<Test_Touch>();
    struct Step {
        Vector2 at;
        const char* answer;
        engine::Color tint;
    };
    // Going back to the button at the end shows that both the answer and the tint recover after a
    // "No".
    const Step steps[] = {
        {{640, 360}, "Yes", {1, 1, 0, 1}}, {{100, 100}, "No", engine::Color::White()}, {{640, 360}, "Yes", {1, 1, 0, 1}}};
    // The finger goes down once and is never lifted, so every later step is a move of the same
    // touch.
    w.backend().Inject(engine::TouchEvent{0, engine::TouchPhase::Began, steps[0].at});
    for (const Step& step : steps) {
        w.backend().Inject(engine::TouchEvent{0, engine::TouchPhase::Moved, step.at});
        for (int i = 0; i < 25; ++i) w.Frame();
        EXPECT_EQ(probe.lastAnswer, step.answer);
        EXPECT_EQ(image.color, step.tint);
        // The marker's position counts from the screen's middle: a finger at (100, 100) puts it at
        // (-540, -260).
        EXPECT_EQ(engine::FindRectTransform(marker)->anchoredPosition(), (step.at - Vector2{640, 360}));
    }
    // The finger still rests where the button was, but with this canvas off only the marker's own
    // remains, and its image takes no raycasts.
    ui->canvas->SetEnabled(false);
    for (int i = 0; i < 25; ++i) w.Frame();
    EXPECT_EQ(probe.lastAnswer, "External");
}

}  // namespace
