/*
 * Builds the story screen and connects its parts: a card that pages through chapters, a map of
 * plot nodes over a blurred screen, and an info panel inside the map. BuildPlots makes the art,
 * LayOutPlots creates the objects from a wide and a tall plan, and WirePlots then attaches the
 * click handlers to what was created. Fades and page turns run in three animator controllers,
 * which the handlers drive by triggers. The handlers hold handles and test them before use,
 * because they stay attached after the building functions have returned. MapFit watches the
 * generated nodes and resizes the scrolled content when their extent changes.
 */
#include "scenes/Plots.h"

#include <algorithm>
#include <memory>
#include <string>

#include "effects/UIBlurPanel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/MainBackdrop.h"
#include "scenes/CoverImage.h"
#include "scenes/SceneList.h"
#include "scenes/SongChooseArt.h"
#include "scenes/TransitionCover.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"
#include "story/ArrayDetecter.h"
#include "story/GeneratePlots.h"
#include "story/PlotButtonController.h"
#include "story/PlotChapter.h"
#include "story/RedDot.h"
#include "story/UILineRenderer.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

/// The red of the dots that mark plots not looked at yet.
constexpr Color kRedDot{0.96f, 0.26f, 0.32f, 1};
// MapController listens for this trigger and the back control sets it, so both use the one
// constant.
constexpr const char* kDisableBlur = "DisableBlur";
constexpr float kMapFadeSeconds = 0.3f;
constexpr float kPanelOpenSeconds = 0.25f;
constexpr float kPageSeconds = 0.3f;
/// A map node's size, and the margin kept around the nodes when the map scrolls.
constexpr Vector2 kNodeSize{240, 96};
constexpr float kMapMargin = 80;

void SetGroup(engine::Animator& a, float alpha) {
    if (auto* group = a.gameObject().GetComponent<engine::CanvasGroup>()) {
        group->alpha = alpha;
        group->blocksRaycasts = alpha > 0.99f;
        group->interactable = alpha > 0.99f;
    }
}

/// The map's opacity, and the chapter screen's heading fading the other way so that it does not
/// show through the map's own.
void SetMapAlpha(engine::Animator& a, float alpha) {
    // The heading is a sibling of the map, found by name: at map alpha 0.3 it gets 0.7. Only its
    // alpha changes, and without a heading or its group this step is skipped.
    SetGroup(a, alpha);
    if (engine::Transform* canvas = a.transform().parent())
        if (engine::Transform* heading = canvas->Find("Heading"))
            if (auto* group = heading->gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = 1 - alpha;
}

/// The map over its blur: hidden, fading in on "EnableBlur", shown, fading out on "DisableBlur".
/// The blur itself ("Frost") runs only while the map is seen.
std::shared_ptr<const engine::AnimatorController> MapController() {
    // Built on first use and then shared by whichever animators ask for it. The callbacks
    // therefore work on the animator passed in and must not capture objects of one screen.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("PlotMap");
        auto frost = [](engine::Animator& a, bool on) {
            if (engine::Transform* f = a.transform().Find("Frost")) f->gameObject().SetActive(on);
        };
        // The blur is switched off here and not when closing starts, so it stays behind the map
        // until the fade has ended.
        c->AddState("Hidden", 0).Loop().OnEnter([frost](engine::Animator& a) {
            SetMapAlpha(a, 0);
            frost(a, false);
        });
        // The blur goes on at entry, before the first fade step makes the map visible.
        c->AddState("Open", kMapFadeSeconds).Next("Shown").OnEnter([frost](engine::Animator& a) { frost(a, true); }).OnUpdate(
            [](engine::Animator& a, float t) { SetMapAlpha(a, t); });
        // Sets exactly 1, so the map takes input even if the last fade step stopped just short of
        // it.
        c->AddState("Shown", 0).Loop().OnEnter([](engine::Animator& a) { SetMapAlpha(a, 1); });
        c->AddState("Close", kMapFadeSeconds).Next("Hidden").OnUpdate([](engine::Animator& a, float t) { SetMapAlpha(a, 1 - t); });
        c->AddTransition("Hidden", "Open").OnTrigger(PlotChapter::kBlurTrigger);
        // Closing is accepted during the fade in as well, so the back control need not wait for
        // the map to be fully shown.
        c->AddTransition("Open", "Close").OnTrigger(kDisableBlur);
        c->AddTransition("Shown", "Close").OnTrigger(kDisableBlur);
        return c;
    }();
    return controller;
}

/// The info panel: hidden, opening on "IsOn" (again for each node tapped), shown; "Close"
/// hides it.
std::shared_ptr<const engine::AnimatorController> PanelController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("PlotInfo");
        c->AddState("Hidden", 0).Loop().OnEnter([](engine::Animator& a) { SetGroup(a, 0); });
        c->AddState("Open", kPanelOpenSeconds).Next("Shown").OnUpdate([](engine::Animator& a, float t) {
            SetGroup(a, t);
            // The panel grows slightly while it fades in: 0.96 at the start, 0.98 halfway, 1 at
            // the end.
            const float s = 0.96f + 0.04f * t;
            a.transform().SetLocalScale({s, s, 1});
        });
        c->AddState("Shown", 0).Loop().OnEnter([](engine::Animator& a) {
            SetGroup(a, 1);
            a.transform().SetLocalScale({1, 1, 1});
        });
        // AllowSelf lets a second tap during the opening start it again from the beginning.
        c->AddAnyStateTransition("Open").OnTrigger(PlotButtonController::kPanelTrigger).AllowSelf();
        // Hiding has no fade of its own: the Hidden state sets the alpha to 0 on entry.
        c->AddAnyStateTransition("Hidden").OnTrigger("Close");
        return c;
    }();
    return controller;
}

/// A page turn of the chapter shown: a short fade in.
std::shared_ptr<const engine::AnimatorController> PageController() {
    // Changes only the alpha and not the group's input flags, so the card can still be pressed
    // during a page turn.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("ChapAnim");
        c->AddState("Shown", 0).Loop().OnEnter([](engine::Animator& a) {
            if (auto* g = a.gameObject().GetComponent<engine::CanvasGroup>()) g->alpha = 1;
        });
        c->AddState("Turn", kPageSeconds).Next("Shown").OnUpdate([](engine::Animator& a, float t) {
            if (auto* g = a.gameObject().GetComponent<engine::CanvasGroup>()) g->alpha = t;
        });
        // AllowSelf restarts the fade when pages are turned faster than one fade lasts.
        c->AddAnyStateTransition("Turn").OnTrigger("Turn").AllowSelf();
        return c;
    }();
    return controller;
}

/// Sizes the map's content to hold its nodes with a margin, so the map scrolls exactly as far
/// as it reaches; the nodes keep their places. A new map opens at its left end (the first
/// plots), centred vertically.
class MapFit final : public engine::Component {
public:
    // Set by LayOutPlots. While it is empty the content is still fitted to the nodes, but neither
    // widened to the viewport nor scrolled.
    Handle<engine::ScrollRect> scroll;

    // Measures the nodes' centres on each frame and changes the content only when the result
    // differs. Nodes at (0, 0) and (400, 0) span x -200 to 600 and y -128 to 128 with half a node
    // and the margin added. In a viewport of 1000 by 600 that grows to x -300 to 700 and y -300 to
    // 300, so the size is 1000 by 600 and the pivot (0.3, 0.5).
    void LateUpdate() override {
        GeneratePlots* map = GeneratePlots::gp;
        auto* rect = gameObject().GetComponent<engine::RectTransform>();
        if (!map || !rect) return;
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        bool any = false;
        for (const auto& node : map->buttonList) {
            if (!node) continue;
            const engine::Vector3 p = node->transform().localPosition();
            // The first node replaces the zeros instead of being compared with them; otherwise a
            // lone node at x 500 would stretch the map back to 0.
            xMin = any ? std::min(xMin, p.x) : p.x, xMax = any ? std::max(xMax, p.x) : p.x;
            yMin = any ? std::min(yMin, p.y) : p.y, yMax = any ? std::max(yMax, p.y) : p.y;
            any = true;
        }
        // With no nodes the content keeps its last size and position.
        if (!any) return;
        xMin -= kNodeSize.x / 2 + kMapMargin, xMax += kNodeSize.x / 2 + kMapMargin;
        yMin -= kNodeSize.y / 2 + kMapMargin, yMax += kNodeSize.y / 2 + kMapMargin;
        // At least the viewport's size, so that a small map stands in the middle of it. A map
        // no taller than its viewport scrolls sideways only, so the mouse wheel moves it along.
        if (auto* view = scroll ? scroll->gameObject().GetComponent<engine::RectTransform>() : nullptr) {
            const engine::Rect v = view->rect();
            const float growX = std::max(0.0f, v.width - (xMax - xMin)) / 2, growY = std::max(0.0f, v.height - (yMax - yMin)) / 2;
            // Decided before the growth below is added, which would hide the map's own height. The
            // half unit of tolerance keeps rounding from turning vertical scrolling on: in a view
            // of 600, a map of 600.3 stays sideways only and one of 601 scrolls.
            scroll->vertical = growY <= 0 && yMax - yMin > v.height + 0.5f;
            xMin -= growX, xMax += growX, yMin -= growY, yMax += growY;
        }
        // Even one node gives at least 400 by 256, so the divisions for the pivot never meet zero.
        const Vector2 size{xMax - xMin, yMax - yMin};
        // Puts the pivot where the nodes' origin lies inside the content, so the edges fall at
        // xMin, xMax, yMin and yMax around it.
        const Vector2 pivot{-xMin / size.x, -yMin / size.y};
        // Unchanged nodes and viewport give exactly the same numbers, so plain equality is enough.
        // Without this return the scroll position would be reset below on each frame and the map
        // could not be dragged.
        if (rect->sizeDelta() == size && rect->pivot() == pivot) return;
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        // The nodes are anchored at the content's pivot (GeneratePlots): keep them there.
        for (const auto& node : map->buttonList)
            if (node)
                if (auto* r = node->GetComponent<engine::RectTransform>()) {
                    // Read before the anchors move and written back after, so the node keeps the
                    // same offset from the pivot whatever the anchor change does to it. A shifted
                    // node would also change the bounds measured on the next frame.
                    const engine::Vector2 at = r->anchoredPosition();
                    r->SetAnchors(pivot, pivot);
                    r->SetAnchoredPosition(at);
                }
        // An axis that does not scroll keeps the map's middle in the middle of the view.
        if (scroll && !scroll->vertical) rect->SetAnchoredPosition({rect->anchoredPosition().x, 0});
        // Reached only after a change of size or pivot, which is taken as a new map.
        if (scroll) scroll->SetNormalizedPosition({0, 0.5f});
    }
};

/// The node template "Plotbutton": a glass card with the plot's two names, its line under it
/// and its red dot at the upper right corner.
std::shared_ptr<const engine::Template> NodeTemplate(std::shared_ptr<const SongChooseArt> shared,
                                                     std::shared_ptr<const MainArt> own) {
    auto t = std::make_shared<engine::Template>();
    t->name = "Plotbutton";
    // The shared pointers are captured by value, so the art lives as long as this builder, which
    // may run long after LayOutPlots has returned.
    t->build = [shared, own](GameObject& root) {
        Scene& s = root.scene();
        engine::EnsureRectTransform(root);
        Place(root, At({}, kNodeSize));
        auto& controller = root.AddComponent<PlotButtonController>();
        engine::Transform& r = root.transform();
        // Created before the face, so it comes first in the child order and the card covers the
        // line's start.
        GameObject& line = UIObject(s, "Line", r, At({}, {2, 2}));
        // The map's line points lie at 1.5 times the distance; the line is drawn at 1 / 1.5 so
        // that it ends at the child.
        line.transform().SetLocalScale({1 / PlotButtonController::kLineScale, 1 / PlotButtonController::kLineScale, 1});
        auto& stroke = line.AddComponent<UILineRenderer>();
        // Multiplied by the scale that the object's own scaling takes away again: 6 becomes 9 here
        // and is drawn as 6.
        stroke.thickness = 6 * PlotButtonController::kLineScale;
        stroke.color = kViolet.WithAlpha(0.7f);
        // A line can cross the space between nodes, so it must not catch presses or drags meant
        // for the map.
        stroke.raycastTarget = false;
        Picture(UIObject(s, "Face", r, Fill()), shared->panel, kGlass.WithAlpha(0.94f), Hits::Take);
        Picture(UIObject(s, "Accent", r, Column(0, 8).WithPivot(Anchor::Left).InsetY(16, 16).Moved({10, 0})), shared->segment,
                kViolet);
        auto& title = Label(UIObject(s, "Text", r, Row(0.5f, 40).WithPivot(Anchor::BottomLeft).InsetX(30, 14).Moved({0, -2})),
                            "", 28, TextAnchor::LowerLeft, kText);
        title.bold = true;
        auto& name = Label(UIObject(s, "subText", r, Row(0.5f, 26).WithPivot(Anchor::TopLeft).InsetX(31, 14).Moved({0, -6})),
                           "", 19, TextAnchor::UpperLeft, kDim);
        GameObject& dot = UIObject(s, "RedDot", r, Pinned(Anchor::TopRight, {6, 6}, {26, 26}));
        Picture(dot, own->dot, kRedDot);
        dot.SetActive(false);
        controller.Text = &title;
        controller.subText = &name;
        controller.Line = &stroke;
        // The listener checks this handle, so a press does nothing once the controller is gone.
        Handle<PlotButtonController> self = &controller;
        root.AddComponent<engine::Button>().onClick.AddListener([self] {
            if (self) self->TogglePanel();
        });
    };
    return t;
}

/// What the story screen's layout made and its wiring uses.
struct PlotsScreen {
    // The members are filled by position in the return of LayOutPlots. Several share the type
    // GameObject&, so swapping two, such as left and right, would still compile and silently
    // change the wiring.
    ShapeLayout& layout;
    GameObject& back;
    PlotChapter& chapter;
    ArrayDetecter& pager;
    engine::Animator& page;
    GameObject& left;
    GameObject& right;
    engine::Button& boot;
    GameObject& map;
    engine::ScrollRect& scroll;
    engine::Text& mapHeading;
    engine::Animator& panel;
    engine::Button& plotBoot;
    GeneratePlots& plots;
    // The transition cover's object; WirePlots adds the components that change scenes to it.
    GameObject& load;
};

/// A round glass control with an icon.
GameObject& IconButton(Scene& s, engine::Transform& parent, const std::string& name, const SongChooseArt& shared,
                       const SpritePtr& icon, bool mirrored) {
    // The size is a starting value that the caller's layout.Place replaces. No Button is added
    // here: WirePlots adds it together with its listener.
    GameObject& g = UIObject(s, name, parent, At({}, {76, 76}));
    Picture(g, shared.panel, kGlass, Hits::Take);
    GameObject& i = UIObject(s, "Icon", g.transform(), At({mirrored ? 2.0f : -2.0f, 0}, {44, 44}));
    Picture(i, icon);
    // A negative x scale flips the icon, so the one back arrow also serves as the arrow to the
    // right.
    if (mirrored) i.transform().SetLocalScale({-1, 1, 1});
    return g;
}

/// A blue control with a play mark and a label.
engine::Button& BlueButton(Scene& s, GameObject& g, const SongChooseArt& shared, const std::string& text) {
    Picture(g, shared.panel, kBlue, Hits::Take);
    Picture(UIObject(s, "Icon", g.transform(), Pinned(Anchor::Left, {34, 0}, {34, 34})), shared.playIcon);
    // The icon ends at 34 + 34 = 68, so a label starting at 76 leaves 8 units between them.
    Label(UIObject(s, "Label", g.transform(), Fill().WithPivot(Anchor::Left).InsetX(76, 20)), text, 28, TextAnchor::MiddleLeft)
        .bold = true;
    return g.AddComponent<engine::Button>();
}

// Objects are created with their wide box, and those whose box depends on the shape are also
// registered with the layout under both boxes. The order of creation is the child order on the
// canvas: heading, chapter, map, then the back control.
PlotsScreen LayOutPlots(Scene& s, std::shared_ptr<const SongChooseArt> sharedPtr, std::shared_ptr<const MainArt> ownPtr) {
    const SongChooseArt& shared = *sharedPtr;
    const MainArt& own = *ownPtr;
    ShapeLayout& layout = ScreenCanvas(s, "Canvas", 10);
    engine::Transform& c = layout.transform();
    const PlotsPlan wide = PlanPlots(ScreenShape::Wide), tall = PlanPlots(ScreenShape::Tall);

    GameObject& heading = UIObject(s, "Heading", c, wide.heading);
    // SetMapAlpha looks for this group on the object named "Heading"; without it the heading would
    // stay visible behind the map.
    heading.AddComponent<engine::CanvasGroup>();
    Label(UIObject(s, "Title", heading.transform(), Row(1, 52).WithPivot(Anchor::TopLeft)), "剧情模式", 44, TextAnchor::MiddleLeft)
        .bold = true;
    Label(UIObject(s, "Subtitle", heading.transform(), Row(1, 28).WithPivot(Anchor::TopLeft).Moved({2, -54})),
          "STORY  ·  选择章节", 19, TextAnchor::MiddleLeft, kDim);
    layout.Place(heading, wide.heading, tall.heading);

    // The chapter shown.
    GameObject& chapterRoot = UIObject(s, "PlotChapter", c, Fill());
    auto& chapter = chapterRoot.AddComponent<PlotChapter>();
    auto& pager = chapterRoot.AddComponent<ArrayDetecter>();
    engine::Transform& pc = chapterRoot.transform();
    GameObject& chapAnim = UIObject(s, "ChapAnim", pc, wide.chapter);
    Picture(chapAnim, shared.panel, kGlass);
    // PageController fades this group; without it a page turn would show no fade.
    chapAnim.AddComponent<engine::CanvasGroup>();
    auto& page = chapAnim.AddComponent<engine::Animator>(PageController());
    layout.Place(chapAnim, wide.chapter, tall.chapter);
    engine::Transform& ca = chapAnim.transform();
    GameObject& frame = UIObject(s, "Frame", ca, wide.picture);
    Picture(frame, shared.panel, kInk);
    layout.Place(frame, wide.picture, tall.picture);
    GameObject& headImage = UIObject(s, "HeadImage", frame.transform(), Inset(6, 6, 6, 6));
    auto& picture = headImage.AddComponent<engine::RawImage>();
    picture.raycastTarget = false;
    headImage.AddComponent<CoverImage>();
    auto& bigName = Label(UIObject(s, "BigName", ca, wide.bigName), "", 40, TextAnchor::LowerLeft, kText);
    bigName.bold = true;
    layout.Place(bigName.gameObject(), wide.bigName, tall.bigName);
    auto& smallName = Label(UIObject(s, "SmallName", ca, wide.smallName), "", 21, TextAnchor::UpperLeft, kDim);
    layout.Place(smallName.gameObject(), wide.smallName, tall.smallName);
    auto& summary = Label(UIObject(s, "Summary", ca, wide.summary), "", 23, TextAnchor::UpperLeft, kText);
    summary.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    summary.lineSpacing = 1.25f;
    layout.Place(summary.gameObject(), wide.summary, tall.summary);
    GameObject& bootObject = UIObject(s, "BootButton", ca, wide.boot);
    engine::Button& boot = BlueButton(s, bootObject, shared, "进入剧情");
    GameObject& startDot = UIObject(s, "Image", bootObject.transform(), Pinned(Anchor::TopRight, {8, 8}, {28, 28}));
    Picture(startDot, own.dot, kRedDot);
    startDot.SetActive(false);
    layout.Place(bootObject, wide.boot, tall.boot);
    GameObject& left = IconButton(s, pc, "Left", shared, own.backIcon, false);
    layout.Place(left, wide.left, tall.left);
    GameObject& right = IconButton(s, pc, "Right", shared, own.backIcon, true);
    layout.Place(right, wide.right, tall.right);
    chapter.Title = &bigName;
    chapter.Subtitle = &smallName;
    chapter.Summary = &summary;
    chapter.HeadImage = &picture;
    chapter.BootButton = &boot;
    chapter.AD = &pager;
    // The page-turn handler also reads whether these two objects are active to decide if a step is
    // allowed.
    pager.Left = &left;
    pager.Right = &right;

    // The map over the blurred screen.
    GameObject& map = UIObject(s, "PlotMap", c, Fill());
    // Added before the animator, so the group is already there when a state first sets its alpha.
    map.AddComponent<engine::CanvasGroup>();
    auto& blur = map.AddComponent<engine::Animator>(MapController());
    chapter.Blur = &blur;
    engine::Transform& m = map.transform();
    // MapController finds this child by the name "Frost" to switch the blur, so the name must stay
    // the same in both places.
    GameObject& frost = UIObject(s, "Frost", m, Fill());
    frost.AddComponent<engine::RawImage>().raycastTarget = false;
    frost.AddComponent<UIBlurPanel>().blurSize = 6;
    Picture(UIObject(s, "Shade", m, Fill()), nullptr, kInk.WithAlpha(0.82f));
    GameObject& viewport = UIObject(s, "Viewport", m, wide.mapView);
    layout.Place(viewport, wide.mapView, tall.mapView);
    Picture(viewport, nullptr, Color{0, 0, 0, 0}, Hits::Take);  // drags anywhere on the map scroll it
    viewport.AddComponent<engine::RectMask>();
    // The size is a placeholder until MapFit has nodes to measure.
    GameObject& content = UIObject(s, "Content", viewport.transform(), At({}, {10, 10}));
    auto& fit = content.AddComponent<MapFit>();
    auto& scroll = viewport.AddComponent<engine::ScrollRect>();
    // MapFit sits on the content and the ScrollRect on the viewport, so each is given the other
    // once both exist.
    fit.scroll = &scroll;
    scroll.content = content.GetComponent<engine::RectTransform>();
    scroll.scrollSensitivity = 60;
    auto& mapHeading = Label(UIObject(s, "MapHeading", m, wide.mapHeading), "", 30, TextAnchor::MiddleLeft, kText);
    mapHeading.bold = true;
    layout.Place(mapHeading.gameObject(), wide.mapHeading, tall.mapHeading);

    GameObject& info = UIObject(s, "PlotInfo", m, wide.plotInfo);
    // Takes hits, so a press or drag on the panel does not reach the map beneath it.
    Picture(info, shared.panel, kCard.WithAlpha(0.98f), Hits::Take);
    info.AddComponent<engine::CanvasGroup>();
    auto& panel = info.AddComponent<engine::Animator>(PanelController());
    layout.Place(info, wide.plotInfo, tall.plotInfo);
    engine::Transform& pi = info.transform();
    GameObject& illustFrame = UIObject(s, "IllustrationFrame", pi, Row(1, 218).WithPivot(Anchor::Top).InsetX(22, 22).Moved({0, -22}));
    GameObject& illust = UIObject(s, "PlotIllustration", illustFrame.transform(), Fill());
    illust.AddComponent<engine::RawImage>().raycastTarget = false;
    illust.AddComponent<CoverImage>();
    Label(UIObject(s, "Plot_Title", pi, Row(1, 46).WithPivot(Anchor::TopLeft).InsetX(26, 26).Moved({0, -256})), "", 34,
          TextAnchor::MiddleLeft, kText)
        .bold = true;
    Label(UIObject(s, "Plot_SubTitle", pi, Row(1, 28).WithPivot(Anchor::TopLeft).InsetX(28, 26).Moved({0, -304})), "", 21,
          TextAnchor::MiddleLeft, kViolet);
    // The text begins 350 below the top, under the subtitle that ends at 332, and stops 118 above
    // the bottom, 20 units over the start button, whose top is at 98.
    auto& plotSummary = Label(UIObject(s, "Plot_Summary", pi, Fill().WithPivot(Anchor::TopLeft).InsetX(28, 26).InsetY(118, 350)), "",
                              22, TextAnchor::UpperLeft, kDim);
    plotSummary.lineSpacing = 1.25f;
    plotSummary.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    // Longer text is cut off at the box instead of running down over the start button.
    plotSummary.verticalOverflow = engine::VerticalWrapMode::Truncate;
    GameObject& plotBootObject = UIObject(s, "PlotBootButton", pi, Pinned(Anchor::Bottom, {0, 26}, {300, 72}));
    engine::Button& plotBoot = BlueButton(s, plotBootObject, shared, "开始剧情");

    // Created after the map, so it follows it in the child order and can be pressed while the map
    // is open.
    GameObject& back = IconButton(s, c, "Back", shared, own.backIcon, false);
    layout.Place(back, wide.back, tall.back);

    GameObject& plotsObject = s.CreateGameObject("GeneratePlots");
    auto& plots = plotsObject.AddComponent<GeneratePlots>();
    // The content and the node template must be set before the chapter's start button calls
    // Generate.
    plots.Content = &content;
    plots.Prefab = NodeTemplate(sharedPtr, ownPtr);
    chapter.generatePlots = &plots;
    s.CreateGameObject("RedDot").AddComponent<RedDot>();

    return {layout, back, chapter, pager, page, left, right, boot, map, scroll, mapHeading, panel, plotBoot, plots,
            AddTransitionCover(s)};
}

/// On "Canvas": Escape does what the back control does.
class PlotsKeys final : public engine::Component {
public:
    Handle<engine::Button> back;
    void Update() override {
        // Goes through the button's own press, so the first Escape closes an open map and a later
        // one leaves the screen.
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && back) back->Press();
    }
};

// Counts the map as open from the moment its trigger is set, before the animator has left Hidden,
// until the closing fade has ended.
bool MapOpen(engine::Animator& blur) { return !blur.IsInState("Hidden") || blur.IsTriggerSet(PlotChapter::kBlurTrigger); }

void WirePlots(PlotsScreen& p) {
    Handle<ToScene> toScene = &p.load.AddComponent<ToScene>();
    toScene->FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");
    Handle<ToMain> toMain = &p.load.AddComponent<ToMain>();
    Handle<PlotChapter> chapter = &p.chapter;
    Handle<ArrayDetecter> pager = &p.pager;
    Handle<engine::Animator> page = &p.page, blur = p.chapter.Blur, panel = &p.panel;
    Handle<GeneratePlots> plots = &p.plots;
    Handle<engine::ScrollRect> scroll = &p.scroll;
    Handle<engine::Text> mapHeading = &p.mapHeading;

    auto turn = [chapter, pager, page](int step) {
        // An arrow that is switched off means there is no page on that side, so the step is
        // refused before anything changes.
        if (!chapter || !pager || (step < 0 ? !pager->Left->activeSelf() : !pager->Right->activeSelf())) return;
        // The direction is in the sign, so a step of -1 becomes Minus(1). The pager moves before
        // ChapterChange, which follows from the new position.
        if (step < 0) pager->Minus(-step);
        else pager->Add(step);
        chapter->ChapterChange();
        if (page) page->SetTrigger("Turn");
    };
    p.left.AddComponent<engine::Button>().onClick.AddListener([turn] { turn(-1); });
    p.right.AddComponent<engine::Button>().onClick.AddListener([turn] { turn(1); });

    // The start button opens the chapter's map over the blur.
    p.boot.onClick.AddListener([chapter, blur, plots, scroll, mapHeading, panel] {
        if (!chapter || !blur || !plots) return;
        // Asking again while the map is already opening could leave a trigger waiting that reopens
        // the map after it is closed.
        if (!MapOpen(*blur)) blur->SetTrigger(PlotChapter::kBlurTrigger);
        plots->Generate();
        // Hides a panel left over from the nodes shown before. It is skipped when already hidden,
        // since Close does not restart Hidden and a waiting trigger could shut the next panel that
        // opens.
        if (panel && !panel->IsInState("Hidden")) panel->SetTrigger("Close");
        // MapFit goes back to the left end only when the map's extent changes, so a map of the
        // same extent needs it here.
        if (scroll) scroll->SetNormalizedPosition({0, 0.5f});
        const auto& chapters = chapter->Chapters.Chapters;
        // The sign is tested before the cast, because a negative number would turn into a huge
        // index.
        if (mapHeading && chapter->ChosenNumber >= 0 && static_cast<std::size_t>(chapter->ChosenNumber) < chapters.size())
            mapHeading->SetText(chapters[static_cast<std::size_t>(chapter->ChosenNumber)].BigName);
    });
    // Starting a plot plays its chart in story mode, so that its results lead back here.
    p.plotBoot.onClick.AddListener([toScene] {
        // A press while a scene change is running leaves the flag as it is.
        if (toScene && !SceneTransition::AnyRunning(toScene->gameObject())) StaticThings::isPlotMode = true;
    });

    Handle<engine::Button> backButton = &p.back.AddComponent<engine::Button>();
    // Has two levels: with the map open it only closes the map, otherwise it returns to the main
    // screen.
    backButton->onClick.AddListener([blur, panel, toMain] {
        if (blur && MapOpen(*blur)) {
            // Drops a request to open that the animator has not taken up yet, so it cannot open
            // the map after this press.
            blur->ResetTrigger(PlotChapter::kBlurTrigger);
            blur->SetTrigger(kDisableBlur);
            if (panel && !panel->IsInState("Hidden")) panel->SetTrigger("Close");
            return;
        }
        // Tested before the flag is cleared, so pressing back while a plot is already starting
        // does not take it out of story mode.
        if (!toMain || SceneTransition::AnyRunning(toMain->gameObject())) return;
        StaticThings::isPlotMode = false;
        toMain->OnClick();
    });
    p.layout.gameObject().AddComponent<PlotsKeys>().back = backButton;
}

}  // namespace

// Gives the boxes for one shape. In both, the map view keeps clear of the info panel: tall, the
// view stops 600 above the bottom and the panel's top is at 590; wide, the view stops 480 from the
// right and the panel reaches 460. Change the two together.
PlotsPlan PlanPlots(ScreenShape shape) {
    if (shape == ScreenShape::Tall) {
        // Down the tall card of 790, the picture ends at 334, the names cover 372 to 432 and 436
        // to 466, the summary 492 to 640, and the button starts at 670.
        return {.back = Pinned(Anchor::TopLeft, {32, -60}, {84, 84}),
                .heading = Pinned(Anchor::TopLeft, {136, -64}, {540, 90}),
                .chapter = At({0, -40}, {580, 790}),  // leaves room for the arrows beside it
                .picture = Pinned(Anchor::Top, {0, -24}, {532, 310}),
                .bigName = Row(1, 60).WithPivot(Anchor::TopLeft).InsetX(34, 30).Moved({0, -372}),
                .smallName = Row(1, 30).WithPivot(Anchor::TopLeft).InsetX(36, 30).Moved({0, -436}),
                .summary = Fill().WithPivot(Anchor::TopLeft).InsetX(36, 30).InsetY(150, 492),
                .boot = Pinned(Anchor::Bottom, {0, 36}, {360, 84}),
                .left = Pinned(Anchor::Left, {6, 246}, {56, 64}),
                .right = Pinned(Anchor::Right, {-6, 246}, {56, 64}),
                .mapHeading = Pinned(Anchor::TopLeft, {136, -80}, {540, 50}),
                .mapView = Inset(0, 600, 0, 170),
                .plotInfo = Pinned(Anchor::Bottom, {0, 30}, {660, 560})};
    }
    // In the wide card the picture ends at 564 and the text column starts at 600. Down its height
    // of 420, the names cover 46 to 120 and 126 to 150, the summary 170 to 300, and the button
    // starts at 302. The card's edge is 520 from the centre and an arrow begins at 568 - 28 = 540,
    // which leaves 20 units.
    return {.back = Pinned(Anchor::TopLeft, {36, -34}, {76, 76}),
            .heading = Pinned(Anchor::TopLeft, {132, -36}, {600, 90}),
            .chapter = At({0, -40}, {1040, 420}),
            .picture = Pinned(Anchor::Left, {24, 0}, {540, 315}),
            .bigName = Fill().WithPivot(Anchor::TopLeft).InsetX(600, 24).InsetY(300, 46),
            .smallName = Fill().WithPivot(Anchor::TopLeft).InsetX(602, 24).InsetY(270, 126),
            .summary = Fill().WithPivot(Anchor::TopLeft).InsetX(602, 24).InsetY(120, 170),
            .boot = Pinned(Anchor::BottomLeft, {600, 46}, {300, 72}),
            .left = At({-568, -40}, {56, 64}),  // beside the card, whatever the screen's width
            .right = At({568, -40}, {56, 64}),
            .mapHeading = Pinned(Anchor::TopLeft, {132, -48}, {600, 50}),
            .mapView = Inset(0, 0, 480, 0),
            .plotInfo = Pinned(Anchor::Right, {-30, -20}, {430, 620})};
}

void BuildPlots(Scene& s) {
    // The shared state first: its start-up load fills the profile the map unlocks from.
    AddGameController(s);
    // The keeper belongs to the scene and holds the art that the layout uses by plain reference.
    auto& keeper = KeepAssets(s, "PlotsAssets");
    auto shared = keeper.Keep(SongChooseArt::Make());
    auto own = keeper.Keep(MainArt::Make());
    AddMenuBackdrop(s);

    PlotsScreen screen = LayOutPlots(s, shared, own);
    WirePlots(screen);
    // Comes last, when the boxes of both shapes have been registered, so the objects get the one
    // for the current screen.
    screen.layout.Apply();
}

}  // namespace tovarin::scenes
