/*
 * The tests queue touch and mouse input in a UIWorld, run frames, and check what the event system
 * made of it: clicks, button states, pointer records and the ordered hit list from RaycastAll.
 * Touch and Send are followed by Frame before their effect is checked, while Tap is checked right
 * away. Press, move and release usually get a frame each, so the state between them can be
 * inspected. RaycastAll is a direct query and reflects changed flags or sibling order without a
 * frame in between. Rects are given as x, y, width, height, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIExecute.h"
#include "engine/ui/UIRaycaster.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// Keeps the order of the hits, so one comparison checks both which objects were hit and how they
// were sorted. A hit whose object is gone becomes "<dead>" instead of a null dereference, and the
// comparison then fails readably.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject ? h.gameObject->name : "<dead>");
    return out;
}

using Strings = std::vector<std::string>;

TEST(UIEvents, AButtonClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    int clicksA = 0, clicksB = 0;
    Button& a = w.AddButton("A", canvas.transform(), {100, 100, 200, 100}, &clicksA);
    w.AddButton("B", canvas.transform(), {400, 100, 200, 100}, &clicksB);
    // A covers x 100 to 300 and B covers x 400 to 600, both over y 100 to 200, so the first two
    // points are the buttons' centres and the third misses both.
    const Vector2 onA{200, 150}, onB{500, 150}, nowhere{900, 600};

    w.Tap(onA);
    EXPECT_EQ(clicksA, 1);

    // Down on A, up on B: neither clicks.
    w.Touch(0, TouchPhase::Began, onA);
    // Running a frame between press and release is what makes the Pressed state observable. With
    // both phases in one frame there would be no point at which to check it.
    w.Frame();
    EXPECT_TRUE(a.isPressed());
    EXPECT_EQ(a.currentState(), SelectionState::Pressed);
    w.Touch(0, TouchPhase::Moved, onB);
    w.Frame();
    w.Touch(0, TouchPhase::Ended, onB);
    w.Frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(a.isPressed());

    // Leaving and coming back before the release still clicks.
    w.Touch(0, TouchPhase::Began, onA);
    w.Frame();
    // This test adds no drag handler, unlike the DragList test below, so even a move this long
    // leaves the press with A and the return can complete the click.
    w.Touch(0, TouchPhase::Moved, nowhere);
    w.Frame();
    w.Touch(0, TouchPhase::Moved, onA);
    w.Frame();
    w.Touch(0, TouchPhase::Ended, onA);
    w.Frame();
    EXPECT_EQ(clicksA, 2);

    // A cancelled touch never clicks.
    w.Touch(0, TouchPhase::Began, onA);
    w.Frame();
    w.Touch(0, TouchPhase::Canceled, onA);
    w.Frame();
    EXPECT_EQ(clicksA, 2);
    EXPECT_FALSE(a.isPressed());

    // Not interactable (own switch, or a canvas group above): no click, no pressed state.
    a.SetInteractable(false);
    w.Tap(onA);
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(a.currentState(), SelectionState::Disabled);
    a.SetInteractable(true);
    // The group sits on the canvas object, an ancestor of A. A's own switch is back on by now, so
    // the refused tap can come only from the group, and the count reaches 3 once the group allows
    // interaction again.
    auto& group = canvas.gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    w.Tap(onA);
    EXPECT_EQ(clicksA, 2);
    group.interactable = true;
    w.Tap(onA);
    EXPECT_EQ(clicksA, 3);
}

TEST(UIEvents, ANonInteractableButtonBlocksWhatLiesBelowIt) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    int below = 0, above = 0;
    w.AddButton("Below", canvas.transform(), {100, 100, 300, 300}, &below);
    // Cover spans 150 to 250 on both axes, inside Below's 100 to 400, and as the later sibling it
    // lies on top. The point (200, 200) is therefore in both buttons and (350, 350) in Below
    // alone. Being non-interactable stops Cover's click but not its raycast, so it swallows the
    // first tap.
    Button& cover = w.AddButton("Cover", canvas.transform(), {150, 150, 100, 100}, &above);
    cover.SetInteractable(false);
    w.Tap({200, 200});
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(cover.targetGraphic->tint(), cover.colors.disabledColor);
    w.Tap({350, 350});  // beside the cover
    EXPECT_EQ(below, 1);
}

TEST(UIEvents, ALabelClicksItsButtonAndReleasingOnTheLabelCounts) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    int clicks = 0;
    Button& play = w.AddButton("Play", canvas.transform(), {100, 100, 200, 100}, &clicks);
    GameObject& label = CreateUIObject(w.scene(), "Label", &play.transform());
    // The label fills the whole button, so every press on the button lands on the text first. The
    // click works because the press is handed up to the nearest ancestor that handles it.
    label.GetComponent<RectTransform>()->StretchToParent();
    label.AddComponent<Text>().SetText("开始 Play");
    w.Touch(0, TouchPhase::Began, {150, 150});  // on the label
    w.Frame();
    // The two fields differ on purpose: rawPointerPress holds the object that was hit,
    // pointerPress the object that took the press.
    EXPECT_EQ(w.events.FindPointer(0)->rawPointerPress.Get(), &label);
    EXPECT_EQ(w.events.FindPointer(0)->pointerPress.Get(), &play.gameObject());
    // The release is 40 pixels from the press on both axes. What counts is that both points lead
    // to the same button, not that they are close together.
    w.Touch(0, TouchPhase::Ended, {110, 110});  // elsewhere on the label
    w.Frame();
    EXPECT_EQ(clicks, 1);
}

TEST(UIEvents, RaycastAllOrdersAcrossCanvasesAndSiblingsTopmostFirst) {
    UIWorld w;
    // Creation order is hierarchy order for roots.
    Canvas& high = w.AddCanvas("HighOrder", 5);
    // Base and LaterSameOrder tie at order 0, so the hierarchy has to decide: the later root is
    // drawn on top, which puts LaterImage ahead of everything sorted with Base.
    Canvas& base = w.AddCanvas("Base", 0);
    Canvas& later = w.AddCanvas("LaterSameOrder", 0);
    Canvas& layered = w.AddCanvas("HigherLayer", -100);
    // The layer is compared before the order. With order -100 this canvas would come last, yet
    // layer 1 puts LayerImage first.
    layered.sortingLayer = 1;
    const Rect full{0, 0, 400, 400};
    w.AddImage("HighImage", high.transform(), full);
    Image& back = w.AddImage("Back", base.transform(), full);
    w.AddImage("BackChild", back.transform(), {0, 0, 400, 400});
    w.AddImage("Front", base.transform(), full);
    w.AddImage("LaterImage", later.transform(), full);
    w.AddImage("LayerImage", layered.transform(), full);
    GameObject& nested = CreateUIObject(w.scene(), "Nested", &back.transform());
    nested.GetComponent<RectTransform>()->StretchToParent();
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    // Overriding takes the nested canvas out of Base's place in the sorting: with order 10 it
    // comes ahead of HighImage at 5, although its parent is an image on Base.
    nestedCanvas.overrideSorting = true;
    nestedCanvas.sortingOrder = 10;
    w.AddImage("NestedImage", nested.transform(), full);
    GameObject& plain = CreateUIObject(w.scene(), "NestedNoOverride", &back.transform());
    plain.GetComponent<RectTransform>()->StretchToParent();
    // Without overrideSorting a nested canvas stays in the order of the canvas around it.
    // InheritsBase is a later child of Back than BackChild, so it lies above that one, but still
    // under Front, which follows Back as a sibling.
    plain.AddComponent<Canvas>();
    w.AddImage("InheritsBase", plain.transform(), full);
    w.Frame();

    auto hits = w.events.RaycastAll({200, 200});
    EXPECT_EQ(Names(hits), (Strings{"LayerImage", "NestedImage", "HighImage", "LaterImage", "Front", "InheritsBase",
                                    "BackChild", "Back"}));
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(hits.size(), 8u);
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].index, static_cast<int>(i));
    EXPECT_EQ(hits[1].canvas.Get(), &nestedCanvas);
    // The nested canvas sorts by itself but still reports the outermost canvas as its root.
    EXPECT_EQ(hits[1].rootCanvas.Get(), &base);
    EXPECT_EQ(hits[1].sortingOrder, 10);
    EXPECT_EQ(hits[4].canvas.Get(), &base);
    // These are Front and BackChild, both sorted with Base. Depth grows in drawing order, so the
    // one drawn later has the larger value.
    EXPECT_GT(hits[4].depth, hits[6].depth);
    EXPECT_EQ(hits[0].screenPosition, (Vector2{200, 200}));
    EXPECT_NEAR(hits[0].worldPosition.x, 200, 1e-3f);
    EXPECT_NEAR(hits[0].localPosition.x, 200, 1e-3f) << "pivot at the lower-left corner";
    // An overlay canvas has no camera to measure from, so its hits are at distance zero.
    EXPECT_EQ(hits[0].distance, 0);

    // Re-ordering siblings re-orders the hits; the same query answers the same way each time.
    back.transform().SetAsLastSibling();
    // Back takes its children along, so Front drops to the end of the list. NestedImage stays
    // second because its own sorting order, not its place among the siblings, decides. No frame
    // has run since the move.
    hits = w.events.RaycastAll({200, 200});
    EXPECT_EQ(Names(hits), (Strings{"LayerImage", "NestedImage", "HighImage", "LaterImage", "InheritsBase",
                                    "BackChild", "Back", "Front"}));
    EXPECT_EQ(Names(w.events.RaycastAll({200, 200})), Names(hits));
    EXPECT_TRUE(w.events.RaycastAll({450, 200}).empty());
}

TEST(UIEvents, OnlyRaycastTargetsOnActiveEnabledCanvasesInBlockingGroupsAreHit) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    int under = 0, top = 0;
    w.AddButton("Under", canvas.transform(), {0, 0, 400, 400}, &under);
    GameObject& panel = CreateUIObject(w.scene(), "Panel", &canvas.transform());
    panel.GetComponent<RectTransform>()->StretchToParent();
    Button& topButton = w.AddButton("Top", panel.transform(), {0, 0, 400, 400}, &top);
    auto& group = panel.AddComponent<CanvasGroup>();
    w.Frame();
    // The lambda queries anew on each call, so every check below sees the flags as they stand at
    // that moment.
    auto topNames = [&] { return Names(w.events.RaycastAll({200, 200})); };
    EXPECT_EQ(topNames(), (Strings{"Top", "Under"}));

    group.blocksRaycasts = false;  // the pointer passes through the whole panel
    EXPECT_EQ(topNames(), (Strings{"Under"}));
    w.Tap({200, 200});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(top, 0);

    // This group sits on the Top button itself. Ignoring its parents cuts off the panel's
    // blocksRaycasts = false, so Top is hit again; once the group is disabled it no longer counts
    // and the panel's setting applies once more.
    auto& inner = topButton.gameObject().AddComponent<CanvasGroup>();
    inner.ignoreParentGroups = true;  // starts afresh below the panel's group
    EXPECT_EQ(topNames(), (Strings{"Top", "Under"}));
    inner.SetEnabled(false);
    EXPECT_EQ(topNames(), (Strings{"Under"}));
    // Each switch is put back before the next one is tried, so every miss that follows has a
    // single cause.
    group.blocksRaycasts = true;

    topButton.targetGraphic->raycastTarget = false;
    EXPECT_EQ(topNames(), (Strings{"Under"}));
    topButton.targetGraphic->raycastTarget = true;
    topButton.targetGraphic->SetEnabled(false);
    EXPECT_EQ(topNames(), (Strings{"Under"}));
    topButton.targetGraphic->SetEnabled(true);
    panel.SetActive(false);
    EXPECT_EQ(topNames(), (Strings{"Under"}));
    panel.SetActive(true);
    // Both buttons belong to this canvas, one directly and one through the panel, so switching it
    // off empties the list.
    canvas.SetEnabled(false);
    EXPECT_TRUE(topNames().empty());
    canvas.SetEnabled(true);
    EXPECT_EQ(topNames(), (Strings{"Top", "Under"}));

    // Alphas of nested groups multiply: 0.5 on the panel times 0.5 on the button gives 0.25. That
    // needs the inner group enabled and no longer ignoring its parents.
    group.alpha = 0.5f;
    inner.SetEnabled(true);
    inner.alpha = 0.5f;
    inner.ignoreParentGroups = false;
    EXPECT_FLOAT_EQ(topButton.targetGraphic->EffectiveColor().a, 0.25f);
}

TEST(UIEvents, RectMaskLimitsHitsToItsRect) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    Image& viewport = w.AddImage("Viewport", canvas.transform(), {100, 100, 200, 200});
    // With its own image out of the raycast, the viewport acts purely as a mask, and Item is the
    // one name that can appear.
    viewport.raycastTarget = false;
    viewport.gameObject().AddComponent<RectMask>();
    w.AddImage("Item", viewport.transform(), {0, 150, 200, 200});  // pokes out above the viewport
    // Item is placed relative to the viewport, so on screen it covers y 250 to 450, while the
    // viewport ends at 300. The point at y = 280 is in both; y = 350 is still in Item but cut off
    // by the mask.
    w.Frame();
    EXPECT_EQ(Names(w.events.RaycastAll({200, 280})), (Strings{"Item"}));
    EXPECT_TRUE(w.events.RaycastAll({200, 350}).empty());
}

// A world-space canvas seen by a camera, with a sprite and a collider between them.
TEST(UIEvents, SceneObjectsInFrontNeverBlockTheUI) {
    UIWorld w;
    GameObject& camObj = w.scene().CreateGameObject("Camera");
    // The canvas below is given no worldCamera. The tag marks this camera as the main one, whereas
    // the next test assigns its camera directly.
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition({0, 0, -10});
    Camera& cam = camObj.AddComponent<Camera>();
    Canvas& canvas = w.AddCanvas("WorldCanvas");
    canvas.renderMode = RenderMode::WorldSpace;
    RectTransform& crt = canvas.rectTransform();
    crt.SetSizeDelta({400, 400});
    canvas.transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 4 x 4 world units at z = 0
    int clicks = 0;
    w.AddButton("WorldButton", canvas.transform(), {0, 0, 400, 400}, &clicks);

    GameObject& blocker = w.scene().CreateGameObject("Blocker");
    // Halfway between the camera at z = -10 and the canvas at z = 0, and wide enough to cover the
    // middle of the view.
    blocker.transform().SetPosition({0, 0, -5});
    blocker.AddComponent<BoxCollider>().size = {3, 3, 0.1f};
    blocker.AddComponent<SpriteRenderer>().sprite = Sprite::Create(nullptr, Rect{0, 0, 300, 300});
    w.Frame();

    // The screen point the camera looks straight at, which is also the middle of the canvas.
    Vector2 centre{640, 360};
    auto worldHit = Physics::Raycast(cam.ScreenPointToRay(centre));
    // Without this check the test could pass with a misplaced blocker and show nothing about the
    // UI ignoring it.
    ASSERT_TRUE(worldHit.has_value()) << "the collider really is in front of the canvas";
    auto hits = w.events.RaycastAll(centre);
    ASSERT_EQ(Names(hits), (Strings{"WorldButton"}));
    EXPECT_NEAR(hits[0].worldPosition.z, 0, 1e-3f);
    // The distance runs from the near plane, not from the camera itself: the canvas is 10 units
    // away, less nearClipPlane.
    EXPECT_NEAR(hits[0].distance, 10 - cam.nearClipPlane, 1e-3f);
    // Local positions are in canvas units, not world units. The middle of the 400 wide button is
    // 200 from its lower-left corner, although that is just 2 world units.
    EXPECT_NEAR(hits[0].localPosition.x, 200, 1e-2f);
    w.Touch(0, TouchPhase::Began, centre);
    w.Frame();
    EXPECT_TRUE(w.events.IsPointerOverUI(0));
    w.Touch(0, TouchPhase::Ended, centre);
    w.Frame();
    EXPECT_EQ(clicks, 1);
}

TEST(UIEvents, NearerWorldCanvasesAndOverlaysComeFirst) {
    UIWorld w;
    GameObject& camObj = w.scene().CreateGameObject("Camera");
    camObj.transform().SetPosition({0, 0, -10});
    Camera& cam = camObj.AddComponent<Camera>();
    // The returned canvas is 4 by 4 world units, like the one in the test above, and its image
    // fills it, so both world canvases lie under the tested point.
    auto worldCanvas = [&](const std::string& name, float z) -> Canvas& {
        Canvas& c = w.AddCanvas(name);
        c.renderMode = RenderMode::WorldSpace;
        c.worldCamera = &cam;
        c.rectTransform().SetSizeDelta({400, 400});
        c.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        c.transform().SetPosition({0, 0, z});
        w.AddImage(name + "Image", c.transform(), {0, 0, 400, 400});
        return c;
    };
    worldCanvas("Far", 5);
    worldCanvas("Near", 0);
    Canvas& camCanvas = w.AddCanvas("CameraCanvas");
    camCanvas.renderMode = RenderMode::ScreenSpaceCamera;
    camCanvas.worldCamera = &cam;
    camCanvas.planeDistance = 12;  // between the two world canvases
    w.AddImage("CameraCanvasImage", camCanvas.transform(), {600, 300, 100, 100});
    Canvas& overlay = w.AddCanvas("Overlay");
    w.AddImage("OverlayImage", overlay.transform(), {600, 300, 100, 100});
    w.Frame();
    // From the camera at z = -10, Near is 10 away, CameraCanvas 12 and Far 15. CameraCanvas was
    // created after Near and would beat it on hierarchy order, so its place between the two shows
    // that distance decides first. The overlay precedes them all.
    EXPECT_EQ(Names(w.events.RaycastAll({640, 360})),
              (Strings{"OverlayImage", "NearImage", "CameraCanvasImage", "FarImage"}));
}

// Stands in for a scroll list: it drags, its children are buttons.
class DragList final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    int begins = 0, drags = 0, ends = 0;
    // Sum of the deltas of all drag events. It equals the finger's total travel only if no part of
    // the movement is lost or reported twice.
    Vector2 moved;
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData& e) override {
        ++drags;
        moved += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { ++ends; }
};

TEST(UIEvents, DraggingAListReleasesTheButtonUnderTheFingerWithoutAClick) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    Image& list = w.AddImage("List", canvas.transform(), {0, 0, 600, 600});
    auto& drag = list.gameObject().AddComponent<DragList>();
    int clicks = 0;
    // The button is a child of the list, so a press lands on the button while the drag handler
    // sits on its parent. Both want the same finger, and the distance moved decides who gets it.
    Button& item = w.AddButton("Item", list.transform(), {100, 100, 200, 100}, &clicks);

    // A small wobble stays a tap.
    w.Touch(0, TouchPhase::Began, {150, 150});
    w.Frame();
    // A move of 5 by 3 pixels, under 6 in length, stays below the drag threshold, so the release
    // is still a click.
    w.Touch(0, TouchPhase::Moved, {155, 153});
    w.Frame();
    w.Touch(0, TouchPhase::Ended, {155, 153});
    w.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drag.begins, 0);

    // Past the threshold the list takes over.
    w.Touch(0, TouchPhase::Began, {150, 150});
    w.Frame();
    EXPECT_TRUE(item.isPressed());
    // Thirty pixels are past the threshold: the list gets its begin event and the button loses its
    // press in the same frame.
    w.Touch(0, TouchPhase::Moved, {150, 180});
    w.Frame();
    EXPECT_EQ(drag.begins, 1);
    EXPECT_FALSE(item.isPressed()) << "the button was released when the drag began";
    w.Touch(0, TouchPhase::Moved, {150, 190});
    w.Frame();
    // The release comes 40 pixels below the last move, and that last step is delivered as a drag
    // too. It is also back over the button, yet gives no click, because the press was already
    // taken away.
    w.Touch(0, TouchPhase::Ended, {150, 150});
    w.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drag.ends, 1);
    // The three drags are +30, +10 and -40 in y, which add up to zero. The first one includes the
    // distance covered before the threshold was passed.
    EXPECT_EQ(drag.drags, 3);
    EXPECT_EQ(drag.moved, (Vector2{0, 0}));
}

TEST(UIEvents, EveryTouchIsItsOwnPointer) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    int a = 0, b = 0;
    Button& left = w.AddButton("Left", canvas.transform(), {0, 0, 300, 300}, &a);
    w.AddButton("Right", canvas.transform(), {600, 0, 300, 300}, &b);
    // The finger ids are neither consecutive nor start at zero, so pointers must be looked up by
    // id and not by position.
    w.Touch(3, TouchPhase::Began, {100, 100});
    w.Touch(7, TouchPhase::Began, {700, 100});
    w.Touch(9, TouchPhase::Began, {150, 150});  // a second finger on the same button
    w.Frame();
    EXPECT_TRUE(w.events.IsPointerOverUI(3));
    EXPECT_TRUE(w.events.IsPointerOverUI(7));
    EXPECT_FALSE(w.events.IsPointerOverUI(5)) << "no such finger";
    w.Touch(3, TouchPhase::Ended, {100, 100});
    w.Touch(7, TouchPhase::Ended, {700, 100});
    w.Frame();
    // Finger 3 clicks on its own release although finger 9 is still down on the same button. The
    // button stays pressed until the last finger holding it leaves, and that release is a second
    // click.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(left.isPressed()) << "finger 9 still holds it";
    w.Touch(9, TouchPhase::Ended, {150, 150});
    w.Frame();
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(left.isPressed());

    // The point lies to the right of Left, which ends at 300, and to the left of Right, which
    // begins at 600.
    w.Touch(1, TouchPhase::Began, {450, 450});  // empty screen
    w.Frame();
    EXPECT_FALSE(w.events.IsPointerOverUI(1));
}

TEST(UIEvents, TheMouseClicksOnceWhetherOrNotItDrivesFingerZero) {
    for (bool mouseDrivesTouch : {true, false}) {
        // A fresh world for each setting, so no pointer or click count carries over.
        UIWorld w;
        w.engine.input().mouseDrivesTouch = mouseDrivesTouch;
        Canvas& canvas = w.AddCanvas("Canvas");
        int clicks = 0;
        w.AddButton("B", canvas.transform(), {0, 0, 200, 200}, &clicks);
        w.Send(MouseMoveEvent{{100, 100}});
        w.Frame();
        EXPECT_TRUE(w.events.IsPointerOverUI(kMousePointerId));
        w.Send(MouseButtonEvent{0, true, {100, 100}});
        w.Frame();
        w.Send(MouseButtonEvent{0, false, {100, 100}});
        w.Frame();
        // One more frame after the release, so that a duplicate click arriving late, through the
        // mouse or through finger 0, would still be counted.
        w.Frame();
        EXPECT_EQ(clicks, 1) << "mouseDrivesTouch " << mouseDrivesTouch;
    }
}

TEST(UIEvents, ClickCountGrowsForQuickRepeatsOfTheSameObject) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    // Records the count carried by each click event. A plain click counter could not tell a repeat
    // from the start of a new series.
    struct Counter final : Component, IPointerClickHandler {
        std::vector<int> counts;
        void OnPointerClick(PointerEventData& e) override { counts.push_back(e.clickCount); }
    };
    Image& img = w.AddImage("Target", canvas.transform(), {0, 0, 100, 100});
    auto& counter = img.gameObject().AddComponent<Counter>();
    w.Tap({50, 50});
    w.Tap({50, 50});
    w.engine.RunFrames(30);  // half a second: the series ends
    w.Tap({50, 50});
    EXPECT_EQ(counter.counts, (std::vector<int>{1, 2, 1}));
}

TEST(UIEvents, AHandlerDestroyingItsObjectOrLoadingASceneIsSafe) {
    UIWorld w;
    w.engine.scenes().Register("Menu", [](Scene&) {});
    w.engine.scenes().Register("Next", [](Scene&) {});
    // The canvas must be built after this load so that it belongs to Menu, the scene the click
    // handler leaves.
    w.engine.scenes().LoadNow("Menu");
    Canvas& canvas = w.AddCanvas("Canvas");
    Button& b = w.AddButton("Go", canvas.transform(), {0, 0, 100, 100});
    GameObject* self = &b.gameObject();
    // The handler destroys the very button whose click is being delivered and asks for another
    // scene, so the event system has to finish the click without relying on that object.
    b.onClick.AddListener([&w, self] {
        w.scene().Destroy(*self);
        w.engine.scenes().LoadScene("Next");
    });
    w.Touch(0, TouchPhase::Began, {50, 50});
    w.Frame();
    w.Touch(0, TouchPhase::Ended, {50, 50});
    w.Frame();
    EXPECT_EQ(w.scene().name(), "Next");
    ASSERT_EQ(w.events.lastClicks().size(), 1u);
    // The click record keeps the name as text, so it can still be read after the object is gone,
    // while the reference to the target tests as empty.
    EXPECT_EQ(w.events.lastClicks()[0].targetName, "Go");
    EXPECT_FALSE(w.events.lastClicks()[0].target);
    w.Frame();
    EXPECT_EQ(w.events.FindPointer(0), nullptr);
}

TEST(UIEvents, ExecuteHierarchyFindsTheNearestHandlerUpwards) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    int clicks = 0;
    Button& b = w.AddButton("Button", canvas.transform(), {0, 0, 100, 100}, &clicks);
    // The icon has no click handler of its own, so the search has to climb one level to the
    // button.
    GameObject& icon = CreateUIObject(w.scene(), "Icon", &b.transform());
    PointerEventData e;
    EXPECT_EQ(ExecuteHierarchy<IPointerClickHandler>(&icon, [&e](IPointerClickHandler& h) { h.OnPointerClick(e); }),
              &b.gameObject());
    EXPECT_EQ(clicks, 1);
    // A disabled component does not count as a handler. Nothing else above the icon handles
    // clicks, so the search reaches the root and returns null.
    b.SetEnabled(false);
    EXPECT_EQ(FindEventHandler<IPointerClickHandler>(&icon), nullptr);
}

}  // namespace
