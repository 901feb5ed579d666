/*
 * Builds the settings screen in two passes: LayOut creates the cards, switches and hidden dialogs
 * and returns references to those needed later, then Wire adds the listeners, the sounds and the
 * offset check. PlanSettings gives the boxes for the wide and the tall shape, which the
 * ShapeLayout applies once building is done and again when the screen size changes. The offset
 * check plays on a stage of its own, seen by its own camera, and is set going and torn down with
 * its panel. Both passes look objects up by name, so LayOut has to finish before Wire starts. The
 * three public builders differ just in where the back control leads.
 */
#include "scenes/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "chart/LaneModel.h"
#include "effects/CameraRender.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LayerMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/pool/ObjectPool.h"
#include "engine/storage/ContentStore.h"
#include "engine/storage/DataPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/MainBackdrop.h"
#include "scenes/SceneList.h"
#include "scenes/SettingsArt.h"
#include "scenes/SongChooseArt.h"
#include "scenes/SongChooseLayout.h"
#include "scenes/TransitionCover.h"
#include "settings/ButtonController.h"
#include "settings/CheckOffset.h"
#include "settings/InvokeGuide.h"
#include "settings/Setable.h"
#include "settings/TapPad.h"
#include "settings/ToggleAnim.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "state/SettingsRanges.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Scene;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace palette;

/// Where the player goes back to.
enum class Return { Main, SongChoose, Title };

/// The check's world, drawn by its own camera into a picture on the check panel: a layer no
/// other camera draws, far from the menu backdrop.
constexpr int kCheckLayer = 9;
constexpr Vector3 kStageAt{5000, 0, 0};
/// Width over height of the check's picture.
constexpr float kCheckAspect = 16.0f / 9.0f;
/// Lane units below the line that stay in view.
constexpr float kBelowLine = 0.12f;

// Rows stack downwards from kCardTitle: the four rows of the display card end at 58 + 4 * 86 =
// 402, inside its 424 units when tall and 430 when wide. Changing either constant means checking
// those boxes in PlanSettings.
constexpr float kRowHeight = 86;
constexpr float kCardTitle = 58;
constexpr float kFeedbackSwitchHeight = 92;
constexpr const char* kToastClearSave = "存档已清除：玩家资料与成绩将在下次读取时重新开始";

// Owns nothing; BuildScreen's asset keeper holds the pictures. Code that runs after building, such
// as a template or a listener, has to capture a shared sprite instead of reading this.
const SettingsArt* g_art = nullptr;  // only while a scene is being built

// ---------------------------------------------------------------------------------------------
// Components of the screen

/// Keeps the check's camera framing the visible stretch of the current settings (a sixth of
/// the lane length, or its accelerated height) and the note pictures a constant size on it.
class CheckFraming final : public engine::Component {
public:
    Handle<engine::Camera> camera;
    // LateUpdate picks the stage's children by name, so a sprite renamed in CheckStage drops out
    // of the scaling until it is renamed there too.
    Handle<GameObject> stage;
    Handle<engine::RawImage> view;  ///< the panel's picture of the camera's target

    void LateUpdate() override {
        FitToTarget();
        const int n = StaticThings::noteDistance;
        // A whole-number division: a distance of 100 gives 16, not 16.67.
        float top = static_cast<float>(n / 6);
        // With acceleration on, the sixth is converted using the full distance and then multiplied
        // by the speed. A distance of zero skips this and ends at the minimum below.
        if (StaticThings::isADNS && n != 0)
            top = tovarin::AcceleratedDistance(top, static_cast<float>(n)) * static_cast<float>(StaticThings::speed);
        // Distances under 6 divide to 0, which would give the camera a height of zero and shrink
        // the pictures to nothing.
        top = std::max(top, 1.0f);
        // kBelowLine is a share of `top`, added at both ends. With top = 100 the height is 124 and
        // the camera sits at 50, so it sees from -12 to 112 with the line at 0.
        const float height = top * (1 + kBelowLine * 2);
        if (camera) {
            camera->orthographicSize = height / 2;
            transform().SetPosition({kStageAt.x, 50, kStageAt.z + top / 2});
        }
        // Pictures scaled with the view, so a note looks the same at every lane length.
        const float unit = height;
        if (stage)
            for (Transform* t : stage->transform().children()) {
                // The "OffsetCheck" child is there just while the check runs; its own children are
                // the spawned notes and rings. They are rescaled every frame, so ones spawned
                // since the last frame get the right size too.
                if (t->gameObject().name == "OffsetCheck")
                    for (Transform* note : t->children()) note->SetLocalScale({unit * 0.5f, unit * 0.5f, unit * 0.5f});
                else if (t->gameObject().name == "JudgeLine")
                    t->SetLocalScale({unit * kCheckAspect, unit, unit});
                else if (t->gameObject().name == "Capsule") {
                    // The lane, from the line to the top of the view (the band is a quarter unit long).
                    t->SetLocalScale({unit * 0.62f, top * 4, 1});
                    // The band is `top` units long, so moving it up by half of that puts its lower
                    // end on the line. It lies 0.1 below kLineY, the same depth CheckStage gave
                    // it.
                    t->SetLocalPosition({0, CheckOffset::kLineY - 0.1f, top / 2});
                }
            }
    }

private:
    /// The camera draws the largest centred part of its (screen-sized) target that has the
    /// picture's shape, in whole pixels, and the picture shows just that part: the check looks
    /// the same on a wide, a tall and a turned screen.
    void FitToTarget() {
        if (!camera) return;
        const Vector2 target = camera->targetSize();
        // One side keeps the target's full size and the other is cut to 16:9. A 720 × 1280 target
        // gives 720 × 405 starting at y = floor(437.5) = 437; a 2400 × 1080 target gives 1920 ×
        // 1080 starting at x = 240.
        const float width = std::min(target.x, std::round(target.y * kCheckAspect));
        const float height = std::min(target.y, std::round(target.x / kCheckAspect));
        const engine::Rect part{std::floor((target.x - width) / 2), std::floor((target.y - height) / 2), width, height};
        camera->SetPixelRect(part);
        // Both rectangles come from `part`, one in pixels and one as shares of the target. Change
        // them together, or the panel shows a strip the camera did not draw.
        if (view) view->uvRect = {part.x / target.x, part.y / target.y, part.width / target.x, part.height / target.y};
    }
};

/// A hit ring that grows and fades, then goes back to the pool.
class CheckHit final : public engine::Component, public engine::PoolListener {
public:
    // The pool reuses rings, so the clock has to restart; a ring still holding its old time would
    // go back to the pool in its first Update.
    void OnSpawned() override { t_ = 0; }
    void Update() override {
        t_ += engine::Time::deltaTime();
        const float k = std::min(t_ / kSeconds, 1.0f);
        if (auto* sr = GetComponentInChildren<engine::SpriteRenderer>()) sr->color = kCyan.WithAlpha(1 - k);
        // Begins at the 0.3 that the ring's template gives its body. Halfway, at 0.175 s, k is
        // 0.5, so the scale is 0.45 and the alpha 0.5; at the end they are 0.6 and 0.
        if (Transform* body = transform().Find("Body")) body->SetLocalScale(Vector3{0.3f, 0.3f, 0.3f} * (1 + k));
        // Comes last, because from here on the ring belongs to the pool and may be handed out
        // again.
        if (t_ >= kSeconds) engine::ObjectPool::Of(scene()).Despawn(gameObject());
    }

private:
    static constexpr float kSeconds = 0.35f;
    float t_ = 0;
};

/// The screen's own keys and panels: Escape closes the open panel, or leaves.
class SettingsScreen final : public engine::Component {
public:
    std::vector<Handle<GameObject>> panels;  ///< topmost first
    std::function<void()> leave;
    std::function<void(GameObject&)> onClose;

    void Update() override {
        // One press does one thing: the first open panel in the list closes and the method
        // returns, so `leave` runs just when no panel is open.
        if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
        for (const auto& p : panels)
            if (p && p->activeSelf()) return Close(*p);
        if (leave) leave();
    }
    // The panels' own close buttons come through here as well as Escape, so that onClose runs
    // either way. Hiding a panel with SetActive alone would leave the offset check running.
    void Close(GameObject& panel) {
        panel.SetActive(false);
        if (onClose) onClose(panel);
    }
};

// ---------------------------------------------------------------------------------------------
// Layout

struct SettingsScreenParts {
    // These references serve the wiring pass. Listeners outlive this struct, so Wire turns what
    // they need into handles before capturing it.
    ShapeLayout& layout;
    GameObject& back;
    GameObject& openCheck;
    GameObject& openGuide;
    GameObject& clearSave;
    GameObject& checkPanel;
    GameObject& guidePanel;
    GameObject& dialog;
    GameObject& openFeedback;
    GameObject& feedbackPanel;
    GameObject& load;
};

/// A push control: a glass face with a centred label.
GameObject& Control(Scene& s, const std::string& name, Transform& parent, const UIBox& box, const std::string& text,
                    Color face, int size = 24) {
    GameObject& g = UIObject(s, name, parent, box);
    Picture(g, SongChooseArt::Make()->panel, face, Hits::Take);
    // The child's name matters: the calibration's start control is given its changing text by
    // looking up "Label".
    Label(UIObject(s, "Label", g.transform(), Fill()), text, size, TextAnchor::MiddleCenter).bold = true;
    g.AddComponent<engine::Button>();
    return g;
}

/// A slider: the track takes the pointer; the fill and the knob show the value.
engine::Slider& SliderControl(Scene& s, const std::string& name, Transform& parent, const UIBox& box, const SettingRange& r,
                              Color accent) {
    GameObject& g = UIObject(s, name, parent, box);
    Picture(g, nullptr, Color{0, 0, 0, 0}, Hits::Take);  // the pointer's target: the whole row
    Picture(UIObject(s, "Track", g.transform(), Row(0.5f, 10)), SongChooseArt::Make()->segment, kText.WithAlpha(0.18f));
    // The slider stretches the fill and the knob across their areas: a thin bar, a round knob.
    GameObject& fill = UIObject(s, "Fill", UIObject(s, "Fill Area", g.transform(), Row(0.5f, 10)).transform(), Fill());
    Picture(fill, SongChooseArt::Make()->segment, accent);
    // The knob's area has no height of its own, so the 30-unit knob is centred on the track's
    // middle line.
    GameObject& handle = UIObject(s, "Handle", UIObject(s, "Handle Area", g.transform(), Row(0.5f, 0)).transform(),
                                  At({}, {30, 30}));
    Picture(handle, MainArt::Make()->dot, kText);
    auto& slider = g.AddComponent<engine::Slider>();
    slider.SetMinValue(r.min);
    slider.SetMaxValue(r.max);
    slider.SetWholeNumbers(r.wholeNumbers);
    slider.fillRect = engine::FindRectTransform(fill);
    slider.handleRect = engine::FindRectTransform(handle);
    return slider;
}

/// One setting: its name and value on the first line; the step buttons and the slider below.
/// `small` and `big` are the steps (whole units, or hundredths with `hundredths`).
engine::Slider& SliderRow(Scene& s, Transform& card, int row, const std::string& sliderName, const std::string& title,
                          const std::string& valueName, const SettingRange& range, int small, int big, bool hundredths,
                          Color accent) {
    // Row 0 starts 58 units below the card's top and row 3 starts at 58 + 3 * 86 = 316.
    const UIBox box = Row(1, kRowHeight).WithPivot(Anchor::Top).InsetX(22, 22).Moved({0, -kCardTitle - row * kRowHeight});
    GameObject& r = UIObject(s, sliderName + "Row", card, box);
    Transform& t = r.transform();
    Label(UIObject(s, "Title", t, Pinned(Anchor::TopLeft, {4, 0}, {300, 32})), title, 22, TextAnchor::MiddleLeft, kDim);
    // Starts empty. The two brightness rows get a LiveLabel on this object in LayOut, found by
    // `valueName` among the slider's siblings.
    Label(UIObject(s, valueName, t, Pinned(Anchor::TopRight, {-4, 0}, {200, 32})), "", 24, TextAnchor::MiddleRight).bold =
        true;
    // The inset of 128 on both sides leaves room for two step buttons: the inner one starts at 64
    // and is 58 wide, so it ends at 122.
    engine::Slider& slider =
        SliderControl(s, sliderName, t, Row(0, 44).WithPivot(Anchor::Bottom).InsetX(128, 128).Moved({0, 6}), range, accent);
    struct Step {
        const char* name;
        int number;
        UIBox box;
    };
    // Always writes the sign: 10 becomes "+10", and 5 in hundredths becomes "+0.05".
    auto fmt = [hundredths](int n) {
        char b[16];
        if (hundredths) std::snprintf(b, sizeof b, "%+.2f", n / 100.0);
        else std::snprintf(b, sizeof b, "%+d", n);
        return std::string(b);
    };
    // With one step each way, it takes the outer places.
    const float inner = big == 0 ? 0 : 64;
    const Step steps[] = {{"MinusBig", -big, Pinned(Anchor::BottomLeft, {0, 4}, {58, 44})},
                          {"MinusSmall", -small, Pinned(Anchor::BottomLeft, {inner, 4}, {58, 44})},
                          {"PlusSmall", small, Pinned(Anchor::BottomRight, {-inner, 4}, {58, 44})},
                          {"PlusBig", big, Pinned(Anchor::BottomRight, {0, 4}, {58, 44})}};
    for (const Step& st : steps) {
        // A step of 0 means no such button; the brightness rows pass 0 for `big` and get one
        // button on each side.
        if (st.number == 0) continue;
        GameObject& b = Control(s, st.name, t, st.box, fmt(st.number), kBlue.WithAlpha(0.22f), hundredths ? 15 : 18);
        auto& controller = b.AddComponent<ButtonController>();
        controller.sl = &slider;
        Handle<ButtonController> c = &controller;
        // Copied out because `steps` is a local array that is gone by the time the button is
        // pressed.
        const int n = st.number;
        b.GetComponent<engine::Button>()->onClick.AddListener([c, n, hundredths] {
            if (!c) return;
            // The count goes over undivided: a button marked "+0.05" passes 5, not 0.05.
            if (hundredths) c->AddFloat(static_cast<float>(n));
            else c->Add(n);
        });
    }
    return slider;
}

/// A card with a heading.
GameObject& Card(Scene& s, const std::string& name, Transform& parent, const std::string& title, Color accent) {
    // Filling the parent is a starting box; the caller hands the card to layout.Place, and Apply
    // then gives it its real one.
    GameObject& card = UIObject(s, name, parent, Fill());
    Picture(card, SongChooseArt::Make()->panel, kGlass, Hits::Take);
    Transform& c = card.transform();
    Picture(UIObject(s, "Accent", c, Column(0, 8).WithPivot(Anchor::Left).InsetY(18, 18).Moved({10, 0})),
            SongChooseArt::Make()->segment, accent);
    Label(UIObject(s, "Title", c, Row(1, 40).WithPivot(Anchor::Top).InsetX(30, 20).Moved({0, -12})), title, 24,
          TextAnchor::MiddleLeft)
        .bold = true;
    return card;
}

/// An on/off switch "name": the whole card toggles; the knob slides in its track.
GameObject& Switch(Scene& s, const std::string& name, Transform& parent, const std::string& title,
                   const std::string& hint) {
    GameObject& g = UIObject(s, name, parent, Fill());
    Picture(g, SongChooseArt::Make()->panel, kGlass, Hits::Take);
    Transform& t = g.transform();
    // Title and hint grow up and down from the card's middle line, so they keep together at any
    // card height. The right inset of 128 clears the track, which takes 20 + 92 = 112 units from
    // the edge.
    Label(UIObject(s, "Title", t, Row(0.5f, 34).WithPivot(Anchor::BottomLeft).InsetX(22, 128)), title, 24,
          TextAnchor::LowerLeft)
        .bold = true;
    Label(UIObject(s, "Hint", t, Row(0.5f, 24).WithPivot(Anchor::TopLeft).InsetX(22, 128).Moved({0, -4})), hint, 16,
          TextAnchor::UpperLeft, kDim);
    g.AddComponent<engine::Toggle>();
    GameObject& track = UIObject(s, "Switch", t, Pinned(Anchor::TopRight, {-20, -14}, {92, 40}));
    Picture(track, SongChooseArt::Make()->segment, kInk.WithAlpha(0.8f));
    Transform& k = track.transform();
    GameObject& off = UIObject(s, "Off", k, At({-24, 0}, {32, 32}));
    Picture(off, MainArt::Make()->dot, kDim);
    // Starts on top of the off knob and fully transparent, so the switch looks off until
    // ToggleAnim changes it.
    GameObject& on = UIObject(s, "On", k, At({-24, 0}, {32, 32}));
    Picture(on, MainArt::Make()->dot, kCyan.WithAlpha(0));
    // Under the track, as its child: ToggleAnim finds the label among the track's children.
    Label(UIObject(s, "Display", k, At({0, -36}, {92, 24})), "OFF", 15, TextAnchor::MiddleCenter, kDim).bold = true;
    auto& anim = track.AddComponent<ToggleAnim>();
    // The left place, then the right. The track reaches 46 units to either side of its centre and
    // a knob at 24 reaches 24 + 16 = 40, which leaves a rim of 6.
    anim.Positions = {Vector3{-24, 0, 0}, Vector3{24, 0, 0}};
    return g;
}

/// A dark cover over the whole screen and a card in the middle, placed by `wide` and `tall`;
/// hidden until opened.
GameObject& Dialog(Scene& s, const std::string& name, Transform& parent, ShapeLayout& layout, const UIBox& wide,
                   const UIBox& tall, const std::string& title, GameObject*& card) {
    // Comes back active. The callers fill the card first and then hide the dialog themselves, so a
    // new dialog needs its own SetActive(false).
    GameObject& d = UIObject(s, name, parent, Fill());
    Picture(d, nullptr, kInk.WithAlpha(0.9f), Hits::Take);
    // Wire reaches the controls inside by paths that begin with "Card/", so this name is part of
    // those paths.
    GameObject& c = UIObject(s, "Card", d.transform(), wide);
    Picture(c, SongChooseArt::Make()->panel, kCard.WithAlpha(1), Hits::Take);
    layout.Place(c, wide, tall);
    Label(UIObject(s, "Title", c.transform(), Row(1, 48).WithPivot(Anchor::Top).InsetX(36, 36).Moved({0, -22})), title, 30,
          TextAnchor::MiddleLeft)
        .bold = true;
    // Handed out separately because the content goes on the card, while opening and closing act on
    // the cover around it.
    card = &c;
    return d;
}

/// The check's world: the stage under its own camera, drawn into the check panel's picture.
GameObject& CheckStage(Scene& s, engine::RawImage& view) {
    GameObject& stage = s.CreateGameObject("CheckStage");
    stage.layer = kCheckLayer;
    stage.transform().SetPosition(kStageAt);
    auto sprite = [&](const std::string& name, const SettingsArt::SpritePtr& pic, Color color, Vector3 at) -> GameObject& {
        GameObject& g = s.CreateGameObject(name, &stage.transform());
        g.layer = kCheckLayer;
        g.transform().SetLocalPosition(at);
        g.transform().SetLocalEulerAngles({90, 0, 0});  // flat, facing the camera above
        auto& sr = g.AddComponent<engine::SpriteRenderer>();
        sr.sprite = *pic;
        sr.color = color;
        return g;
    };
    sprite("Capsule", g_art->band, Color{1, 1, 1, 0.5f}, {0, CheckOffset::kLineY - 0.1f, 0});
    sprite("JudgeLine", g_art->line, kCyan, {0, CheckOffset::kLineY + 0.1f, 0});

    // Not a child of the stage: CheckFraming places it in world coordinates and walks the stage's
    // children to scale them, which must not include the camera.
    GameObject& eye = s.CreateGameObject("CheckCamera");
    eye.transform().SetLocalEulerAngles({90, 0, 0});  // looking down: lane distance runs up the picture
    auto& cam = eye.AddComponent<engine::Camera>();
    cam.projection = engine::CameraProjection::Orthographic;
    // Half of a pair: BuildScreen takes this same layer out of the main camera's mask, so the
    // stage appears in the check's picture and not behind the menu.
    cam.cullingMask = engine::LayerMask::Of(kCheckLayer);
    cam.backgroundColor = kInk;
    cam.nearClipPlane = 1;
    cam.farClipPlane = 200;
    cam.SetEnabled(false);  // drawn by the picture's CameraRender, only while the panel is open
    auto& framing = eye.AddComponent<CheckFraming>();
    framing.camera = &cam;
    framing.stage = &stage;
    framing.view = &view;
    eye.SetActive(false);  // frames the stage only while the check is open
    // Added after the framing, so each frame's picture is taken once the stage is framed.
    view.gameObject().AddComponent<CameraRender>().camera = &cam;
    return stage;
}

/// A template on the check's layer whose child "Body" shows `sprite` lying flat, facing the
/// check's camera above; `finish` adds what the template needs besides.
std::shared_ptr<const engine::Template> FlatSpriteTemplate(std::string name, SettingsArt::SpritePtr sprite, int order,
                                                           float scale, std::function<void(GameObject&)> finish = {}) {
    // The builder holds its own share of the sprite, so the template keeps working after g_art has
    // been cleared at the end of building.
    return std::make_shared<const engine::Template>(engine::Template{
        std::move(name), [sprite = std::move(sprite), order, scale, finish = std::move(finish)](GameObject& root) {
            root.layer = kCheckLayer;
            // The picture sits on a child so that two scales can work at once: CheckFraming sets
            // the root's from the view's height, while CheckHit grows the body inside it.
            GameObject& body = root.scene().CreateGameObject("Body", &root.transform());
            body.layer = kCheckLayer;
            body.transform().SetLocalEulerAngles({90, 0, 0});
            body.transform().SetLocalScale({scale, scale, scale});
            auto& sr = body.AddComponent<engine::SpriteRenderer>();
            sr.sprite = *sprite;
            // The check's notes use 2 and its hit rings 3, so a ring is drawn over the note it
            // belongs to.
            sr.sortingOrder = order;
            if (finish) finish(root);
        }});
}

SettingsScreenParts LayOut(Scene& s) {
    ShapeLayout& layout = ScreenCanvas(s, "Canvas", 10);
    Transform& c = layout.transform();
    // Objects are created with their wide box and registered with both. Apply picks the right one
    // later, so a control that is created but not placed here would keep its wide box on a tall
    // screen.
    const SettingsPlan wide = PlanSettings(ScreenShape::Wide), tall = PlanSettings(ScreenShape::Tall);

    GameObject& back = UIObject(s, "Back", c, wide.back);
    Picture(back, SongChooseArt::Make()->panel, kGlass, Hits::Take);
    Picture(UIObject(s, "Icon", back.transform(), At({-2, 0}, {44, 44})), MainArt::Make()->backIcon);
    back.AddComponent<engine::Button>();
    layout.Place(back, wide.back, tall.back);

    GameObject& heading = UIObject(s, "Heading", c, wide.heading);
    Label(UIObject(s, "Title", heading.transform(), Row(1, 52).WithPivot(Anchor::TopLeft)), "设置", 44, TextAnchor::MiddleLeft)
        .bold = true;
    Label(UIObject(s, "Subtitle", heading.transform(), Row(1, 28).WithPivot(Anchor::TopLeft).Moved({2, -54})),
          "SETTINGS  ·  延迟、速度与显示", 19, TextAnchor::MiddleLeft, kDim);
    layout.Place(heading, wide.heading, tall.heading);

    // Timing: the two offsets, the check and the calibration.
    GameObject& timing = Card(s, "TimingCard", c, "时间  TIMING", kCyan);
    layout.Place(timing, wide.timing, tall.timing);
    Transform& tt = timing.transform();
    SliderRow(s, tt, 0, "OffSlider", "音频延迟  ·  晚于节拍为正", "ms", SettingsRanges::kOffset, 1, 10, false, kCyan);
    SliderRow(s, tt, 1, "SNOSlider", "音符显示偏移", "SNOms", SettingsRanges::kShowNotesOffset, 1, 10, false, kCyan);
    // Below the two slider rows: -58 - 172 - 20 = -250.
    const float buttonsY = -kCardTitle - 2 * kRowHeight - 20;
    GameObject& openCheck = Control(s, "OpenCheck", tt, Row(1, 60).WithPivot(Anchor::TopLeft).InsetX(22, 0).Moved({0, buttonsY}),
                                    "偏移检测", kBlue.WithAlpha(0.85f));
    GameObject& openGuide = Control(s, "OpenGuide", tt, Row(1, 60).WithPivot(Anchor::TopLeft).InsetX(22, 0).Moved({0, buttonsY}),
                                    "延迟校准", kViolet.WithAlpha(0.85f));
    // Side by side, each half of the card's inner width.
    for (auto [g, from, to] : {std::tuple{&openCheck, 0.0f, 0.5f}, std::tuple{&openGuide, 0.5f, 1.0f}}) {
        engine::RectTransform* rt = engine::FindRectTransform(*g);
        rt->SetAnchors({from, 1}, {to, 1});
        rt->SetPivot({0.5f, 1});
        // The anchors span half the card and the negative width trims it. On a card 580 wide each
        // button is 290 - 33 = 257: the left one runs from 22 to 279 and the right one from 301 to
        // 558, with margins and gap of 22.
        rt->SetSizeDelta({-(22 + 11), 60});
        rt->SetAnchoredPosition({from == 0 ? (22 - 11) / 2.0f : -(22 - 11) / 2.0f, buttonsY});
    }

    Label(UIObject(s, "Tip", tt, Row(0, 60).WithPivot(Anchor::Bottom).InsetX(36, 30).Moved({0, 18})),
          "耳机与蓝牙音箱常有延迟：先用“延迟校准”测出，再在“偏移检测”里看、听是否同步。", 17, TextAnchor::UpperLeft, kDim)
        .horizontalOverflow = engine::HorizontalWrapMode::Wrap;

    // Display: speed, lane length, the two brightness levels.
    GameObject& display = Card(s, "DisplayCard", c, "显示  DISPLAY", kTeal);
    layout.Place(display, wide.display, tall.display);
    Transform& dt = display.transform();
    SliderRow(s, dt, 0, "SpeedSlider", "音符速度", "sp", SettingsRanges::kSpeed, 1, 10, false, kTeal);
    SliderRow(s, dt, 1, "DisSlider", "轨道长度", "ms2", SettingsRanges::kNoteDistance, 10, 100, false, kTeal);
    engine::Slider& light =
        SliderRow(s, dt, 2, "LightSlider", "背景亮度", "LightValue", SettingsRanges::kBackGroundLight, 5, 0, true, kTeal);
    engine::Slider& tempo = SliderRow(s, dt, 3, "TempoLineLightSlider", "节拍线亮度", "TempoLineLightValue",
                                      SettingsRanges::kTempoLineLight, 5, 0, true, kTeal);
    for (auto [slider, label] : {std::pair{&light, "LightValue"}, std::pair{&tempo, "TempoLineLightValue"}}) {
        Handle<engine::Slider> h = slider;
        // The value text is a sibling of the slider inside its row, hence the search from the
        // parent.
        if (Transform* t = slider->transform().parent()->Find(label))
            t->gameObject().AddComponent<LiveLabel>().text = [h] {
                // Rounded rather than cut off, because a float such as 0.29 times 100 can come out
                // just under 29.
                return h ? std::to_string(static_cast<int>(std::lround(h->value() * 100))) + "%" : std::string();
            };
    }

    GameObject& autoPlay = Switch(s, "Auto", c, "自动演奏", "AUTO  ·  不计成绩");
    layout.Place(autoPlay, wide.autoPlay, tall.autoPlay);
    GameObject& hitSounds = Switch(s, "SE", c, "打击音效", "HIT SOUNDS");
    layout.Place(hitSounds, wide.hitSounds, tall.hitSounds);
    GameObject& accelerate = Switch(s, "AddNoteSpeed", c, "音符加速", "ACCELERATE  ·  渐快");
    layout.Place(accelerate, wide.accelerate, tall.accelerate);
    GameObject& clearSave = Control(s, "ClearSave", c, wide.clearSave, "清除存档", kMagenta.WithAlpha(0.55f));
    layout.Place(clearSave, wide.clearSave, tall.clearSave);
    GameObject& openFeedback = Control(s, "OpenFeedback", c, wide.openFeedback, "打击反馈", kTeal.WithAlpha(0.6f));
    layout.Place(openFeedback, wide.openFeedback, tall.openFeedback);

    // The offset check.
    GameObject* checkCard = nullptr;
    GameObject& checkPanel = Dialog(s, "CheckPanel", c, layout, wide.dialog, tall.dialog, "偏移检测  OFFSET CHECK", checkCard);
    Transform& ck = checkCard->transform();
    GameObject& viewObject = UIObject(s, "CheckView", ck, wide.checkView);
    auto& view = viewObject.AddComponent<engine::RawImage>();
    view.raycastTarget = false;
    layout.Place(viewObject, wide.checkView, tall.checkView);
    Label(UIObject(s, "Hint", ck, Row(1, 30).WithPivot(Anchor::Top).InsetX(36, 36).Moved({0, -72})),
          "音符落到线上时应正好听到重拍；不同步时调整音频延迟", 18, TextAnchor::MiddleLeft, kDim);
    GameObject& offsetRow = UIObject(s, "CheckOffsetRow", ck, Row(0, 64).WithPivot(Anchor::Bottom).InsetX(36, 36).Moved({0, 104}));
    {
        Transform& o = offsetRow.transform();
        GameObject& value = UIObject(s, "CheckOffsetValue", o, Fill().InsetX(140, 140));
        Label(value, "", 26, TextAnchor::MiddleCenter).bold = true;
        // Reads the offset in the shared state rather than the slider, so the text shows the value
        // in force.
        value.AddComponent<LiveLabel>().text = [] { return "音频延迟  " + std::to_string(StaticThings::offset) + " ms"; };
        // Steps of the offset slider itself, so the check follows them on the next frame.
        engine::Slider* offset = s.FindIncludingInactive("OffSlider")->GetComponent<engine::Slider>();
        const std::pair<const char*, int> steps[] = {{"Minus10", -10}, {"Minus1", -1}, {"Plus1", 1}, {"Plus10", 10}};
        // Positions from the nearer edge, giving -10, -1 on the left and +1, +10 on the right. Two
        // buttons of 60 with a gap of 6 take 126 units, inside the 140 kept free beside the value.
        const float xs[] = {0, 66, -66, 0};
        for (int i = 0; i < 4; ++i) {
            const char* name = steps[i].first;
            const int n = steps[i].second;
            const UIBox box = Pinned(i < 2 ? Anchor::Left : Anchor::Right, {xs[i], 0}, {60, 48});
            // std::to_string writes the minus itself, so just the plus has to be added.
            GameObject& b = Control(s, name, o, box, (n > 0 ? "+" : "") + std::to_string(n), kBlue.WithAlpha(0.22f), 18);
            auto& controller = b.AddComponent<ButtonController>();
            controller.sl = offset;
            Handle<ButtonController> c = &controller;
            b.GetComponent<engine::Button>()->onClick.AddListener([c, n] {
                if (c) c->Add(n);
            });
        }
    }
    Control(s, "CloseCheck", ck, Pinned(Anchor::Bottom, {0, 26}, {240, 64}), "返回", kBlue.WithAlpha(0.85f));
    checkPanel.SetActive(false);
    // The stage stands outside the canvas, so hiding the panel does not hide it or stop it; the
    // close handling in Wire does that.
    CheckStage(s, view);

    // The calibration.
    GameObject* guideCard = nullptr;
    GameObject& guidePanel = Dialog(s, "GuidePanel", c, layout, wide.dialog, tall.dialog, "延迟校准  CALIBRATION", guideCard);
    Transform& gk = guideCard->transform();
    Label(UIObject(s, "Hint", gk, Row(1, 30).WithPivot(Anchor::Top).InsetX(36, 36).Moved({0, -72})),
          "点击开始，跟着每一声重拍点击中间区域（或按空格），共 8 拍", 18, TextAnchor::MiddleLeft, kDim);
    GameObject& tap = UIObject(s, "GuideTap", gk, Inset(36, 190, 36, 120));
    Picture(tap, SongChooseArt::Make()->panel, kViolet.WithAlpha(0.22f), Hits::Take);
    Label(UIObject(s, "Label", tap.transform(), At({0, 20}, {500, 60})), "点击", 44, TextAnchor::MiddleCenter).bold = true;
    Label(UIObject(s, "Shower", tap.transform(), At({0, -40}, {500, 40})), "Current Offset: 0", 24, TextAnchor::MiddleCenter,
          kDim);
    tap.AddComponent<TapPad>();
    GameObject& progress = UIObject(s, "Progress", gk, Row(0, 14).WithPivot(Anchor::Bottom).InsetX(36, 36).Moved({0, 160}));
    Picture(progress, SongChooseArt::Make()->segment, kText.WithAlpha(0.15f));
    GameObject& progressHandle = UIObject(s, "Handle", progress.transform(), Fill());
    Picture(progressHandle, SongChooseArt::Make()->segment, kViolet);
    auto& bar = progress.AddComponent<engine::Scrollbar>();
    bar.handleRect = engine::FindRectTransform(progressHandle);
    // One beat's share of the track, so the handle's length follows kBeats.
    bar.SetSize(1.0f / InvokeGuide::kBeats);
    // The bar just reports progress; a touch on it must not drag the handle.
    bar.SetInteractable(false);
    Label(UIObject(s, "GuideResult", gk, Row(0, 40).WithPivot(Anchor::Bottom).InsetX(36, 36).Moved({0, 104})), "", 22,
          TextAnchor::MiddleCenter, kGold);
    GameObject& start = Control(s, "GuideStart", gk, Pinned(Anchor::Bottom, {-140, 26}, {240, 64}), "开始", kViolet.WithAlpha(0.9f));
    Handle<GameObject> gp = &guidePanel;
    start.transform().Find("Label")->gameObject().AddComponent<LiveLabel>().text = [gp] {
        // Looked up at every refresh, because the InvokeGuide is added to the panel later, in
        // Wire. Until then the label reads as not started.
        auto* g = gp ? gp->GetComponent<InvokeGuide>() : nullptr;
        return g && g->running() ? std::string("重新开始") : std::string("开始");
    };
    Control(s, "CloseGuide", gk, Pinned(Anchor::Bottom, {140, 26}, {240, 64}), "返回", kBlue.WithAlpha(0.85f));
    guidePanel.SetActive(false);

    // Erasing the records asks first.
    GameObject* dialogCard = nullptr;
    GameObject& dialog = Dialog(s, "ClearSaveDialog", c, layout, wide.confirm, tall.confirm, "清除存档", dialogCard);
    Transform& dk = dialogCard->transform();
    auto& warning = Label(UIObject(s, "Text", dk, Inset(36, 120, 36, 90)),
                          "玩家资料、金币、解锁的曲目与全部成绩将被删除，设置会保留。此操作无法撤销。", 24,
                          TextAnchor::UpperLeft, kText);
    warning.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    Control(s, "ClearSaveConfirm", dk, Pinned(Anchor::Bottom, {-140, 26}, {240, 64}), "清除", kMagenta.WithAlpha(0.8f));
    Control(s, "ClearSaveCancel", dk, Pinned(Anchor::Bottom, {140, 26}, {240, 64}), "取消", kBlue.WithAlpha(0.85f));
    dialog.SetActive(false);

    // What play shows of each hit: three switches.
    GameObject* feedbackCard = nullptr;
    GameObject& feedbackPanel = Dialog(s, "FeedbackPanel", c, layout, wide.feedback, tall.feedback, "打击反馈  HIT FEEDBACK", feedbackCard);
    Transform& fk = feedbackCard->transform();
    Label(UIObject(s, "Hint", fk, Row(1, 30).WithPivot(Anchor::Top).InsetX(36, 36).Moved({0, -72})),
          "游玩时显示每次击打的判定与时机", 18, TextAnchor::MiddleLeft, kDim);
    const struct {
        const char* name;
        const char* title;
        const char* hint;
    } feedbackSwitches[] = {{"JudgeText", "判定文字", "PURE PERFECT … MISS  ·  EARLY / LATE"},
                            {"ShowAccuracy", "实时准确率", "ACCURACY  ·  分数旁"},
                            {"HitErrorBar", "误差条", "HIT ERROR BAR  ·  轨道下方"}};
    for (int i = 0; i < 3; ++i) {
        // The switches start 120, 228 and 336 units down. The last ends at 428 on a card 560 high,
        // above the close button, which starts at 560 - 26 - 64 = 470. A fourth switch would not
        // fit.
        const UIBox box = Row(1, kFeedbackSwitchHeight).WithPivot(Anchor::Top).InsetX(36, 36).Moved(
            {0, -120 - i * (kFeedbackSwitchHeight + 16)});
        GameObject& sw = Switch(s, feedbackSwitches[i].name, fk, feedbackSwitches[i].title, feedbackSwitches[i].hint);
        // Set once instead of going through layout.Place, since the box is the same in both shapes
        // and follows the card's width.
        Place(sw, box);
    }
    Control(s, "CloseFeedback", fk, Pinned(Anchor::Bottom, {0, 26}, {240, 64}), "返回", kBlue.WithAlpha(0.85f));
    feedbackPanel.SetActive(false);

    // Made after the sliders and switches, so they exist when this component starts. The
    // clear-save confirmation finds it again by the name "Settings".
    s.CreateGameObject("Settings").AddComponent<Setable>();
    // Filled by position, so the order has to match the fields of SettingsScreenParts; most are
    // GameObject references, and the compiler would accept two swapped ones. The initialisers run
    // left to right, so the transition cover is created after the rest of the screen.
    return {layout,    back,   openCheck,    openGuide,     clearSave,
            checkPanel, guidePanel, dialog, openFeedback, feedbackPanel, AddTransitionCover(s)};
}

// ---------------------------------------------------------------------------------------------
// Wiring

template <class F>
void OnClick(GameObject& g, F&& f) {
    // The object must already have a Button, as those made by Control do; there is no check.
    g.GetComponent<engine::Button>()->onClick.AddListener(std::forward<F>(f));
}

// The path has to exist, since the result is used without a check. A child renamed in LayOut has
// to be renamed in the paths here as well.
GameObject& ChildOf(GameObject& g, const char* path) { return g.transform().Find(path)->gameObject(); }

engine::ClipPtr Sound(const char* path) { return engine::Resources::Load<engine::AudioClip>(path); }

void Wire(Scene& s, SettingsScreenParts& p, Return back) {
    // Leaving stores the settings, then goes back where the player came from.
    std::function<void()> go;
    // Each case puts its scene changer on the transition cover's object and wraps it in `go`, so
    // the leaving code below need not know the destination.
    switch (back) {
        case Return::Main: {
            Handle<ToMain> t = &p.load.AddComponent<ToMain>();
            go = [t] {
                if (t) t->OnClick();
            };
            break;
        }
        case Return::SongChoose: {
            Handle<ToSongSelect> t = &p.load.AddComponent<ToSongSelect>();
            go = [t] {
                if (t) t->OnClick();
            };
            break;
        }
        case Return::Title: {
            auto& to = p.load.AddComponent<ToScene>();
            to.FX = Sound("Sounds/Click");
            to.CanRecord = false;
            Handle<ToScene> t = &to;
            go = [t] {
                if (t) t->Goto(kStartBuildIndex);
            };
            break;
        }
    }
    Handle<GameObject> load = &p.load;
    const bool toSelection = back == Return::SongChoose;
    auto leave = [go, load, toSelection] {
        // Once a transition is running, another press of Back or Escape is ignored, so the
        // settings are not stored again and no second transition starts.
        if (!load || SceneTransition::AnyRunning(*load)) return;
        // Looked up at the moment of leaving. If the controller is missing, storing is skipped but
        // the player still gets out.
        if (GameObject* gc = load->scene().FindIncludingInactive(kGameControllerName))
            if (auto* state = gc->GetComponent<StaticThings>()) {
                state->SaveSettings();
                // The selection screen takes its difficulty from the file, where SaveSettings
                // keeps at most ULTRA; coming back from here it finds EXTREME and NEO too.
                const std::string folder = engine::DataPaths::persistentDataPath();
                // Has to follow SaveSettings, whose file this one replaces: with difficulty 3 the
                // file ends up with Chart = 3. An empty folder is skipped, as the path would
                // otherwise become just "/".
                if (toSelection && StaticThings::difficulty > 2 && !folder.empty()) {
                    Settings kept = tovarin::SettingsFromState();
                    kept.Chart = StaticThings::difficulty;
                    state->CreateJsonFile(kept, folder + "/");
                }
            }
        // Last, so the file is written before the next scene begins to load and read it.
        go();
    };
    OnClick(p.back, leave);

    auto& screen = p.layout.gameObject().AddComponent<SettingsScreen>();
    screen.leave = leave;
    // Escape closes the first open one in this order. A new panel has to be added here, or Escape
    // would leave the screen while it is open.
    screen.panels = {&p.dialog, &p.feedbackPanel, &p.guidePanel, &p.checkPanel};
    Handle<SettingsScreen> scr = &screen;

    // Sounds: the calibration's guide, the check's test and hit sounds.
    auto source = [&s](const char* name, const char* clip) -> engine::AudioSource& {
        return s.CreateGameObject(name).AddComponent<engine::AudioSource>(Sound(clip), false);
    };
    engine::AudioSource& guideSound = source("GuideSound", "Sounds/Guide");
    engine::AudioSource& checkSound = source("CheckSound", "Sounds/OffsetCheck");
    engine::AudioSource& hitSound = source("HitSound", "Sounds/HitTap");

    // The offset check runs while its panel is open: made when it opens, gone when it closes.
    GameObject* stage = s.FindIncludingInactive("CheckStage");
    Handle<GameObject> stageH = stage;
    // Handles rather than references, because the template and the listeners below use the sources
    // long after this function has returned.
    Handle<engine::AudioSource> checkH = &checkSound, hitH = &hitSound;
    auto noteTemplate = FlatSpriteTemplate("CheckNote", SettingsArt::Make()->note, 2, 1);
    auto hitTemplate = FlatSpriteTemplate("CheckHit", SettingsArt::Make()->hitRing, 3, 0.3f,
                                          [](GameObject& root) { root.AddComponent<CheckHit>(); });
    // The builder runs anew for each opening, so every check begins with a fresh stopwatch and a
    // fresh CheckOffset, and nothing has to be reset between two runs.
    auto checkTemplate = std::make_shared<const engine::Template>(
        engine::Template{"OffsetCheck", [noteTemplate, hitTemplate, checkH, hitH](GameObject& root) {
                             root.layer = kCheckLayer;
                             root.AddComponent<StopwatchTimer>();
                             auto& check = root.AddComponent<CheckOffset>();
                             check.co_Note = noteTemplate;
                             check.HitEffect = hitTemplate;
                             check.testAudio = checkH.Get();
                             check.audioResource = hitH.Get();
                         }});
    Handle<GameObject> checkPanel = &p.checkPanel;
    Handle<GameObject> eye = s.FindIncludingInactive("CheckCamera");
    OnClick(p.openCheck, [checkPanel, stageH, checkTemplate, eye] {
        if (!checkPanel || !stageH) return;
        // The panel and the camera are switched on before the check is created. The camera's
        // framing then handles the new check from its first LateUpdate.
        checkPanel->SetActive(true);
        if (eye) eye->SetActive(true);
        stageH->scene().Instantiate(*checkTemplate, &stageH->transform());
    });
    auto stopCheck = [stageH, checkH, hitH, eye] {
        if (!stageH) return;
        // Stops the framing, which sits on the camera's object; the stage itself stays for the
        // next opening.
        if (eye) eye->SetActive(false);
        if (Transform* t = stageH->transform().Find("OffsetCheck")) {
            // Its notes and rings go back to the pool first, which keeps them for the next check.
            engine::ObjectPool& pool = engine::ObjectPool::Of(stageH->scene());
            // A copy, because despawning may take a child off its parent and so change the list
            // during the loop.
            const std::vector<Transform*> spawned = t->children();
            for (Transform* c : spawned) pool.Despawn(c->gameObject());
            // Renamed first, so a search for "OffsetCheck" no longer finds this one, even if the
            // object lives on until the end of the frame. A quick reopening then deals with the
            // new check alone.
            t->gameObject().name = "OffsetCheck (closed)";
            stageH->scene().Destroy(t->gameObject());
        }
        // The sources are objects of their own and would play on after the check is destroyed.
        if (checkH) checkH->Stop();
        if (hitH) hitH->Stop();
    };
    // Goes through the screen's Close, not SetActive, so that stopCheck runs.
    OnClick(ChildOf(p.checkPanel, "Card/CloseCheck"), [scr, checkPanel] {
        if (scr && checkPanel) scr->Close(*checkPanel);
    });

    // The calibration: its routine stops when the panel closes.
    auto& guide = p.guidePanel.AddComponent<InvokeGuide>();
    p.guidePanel.AddComponent<OffsetGuide>();
    guide.AudioComp = &guideSound;
    // This source and the next are shared with the offset check, so a different clip or volume
    // would be heard in both panels.
    guide.Camera = &checkSound;
    guide.Note = &hitSound;
    guide.scb = p.guidePanel.transform().Find("Card/Progress")->gameObject().GetComponent<engine::Scrollbar>();
    // A calibration result goes to the same slider that the timing card and the check's step
    // buttons move.
    guide.OffsetSlider = s.FindIncludingInactive("OffSlider")->GetComponent<engine::Slider>();
    GameObject& tap = ChildOf(p.guidePanel, "Card/GuideTap");
    guide.Shower = tap.transform().Find("Shower")->gameObject().GetComponent<engine::Text>();
    auto controller = std::make_shared<engine::AnimatorController>("GuideTap");
    controller->AddTrigger("Nima");
    controller->AddState("Idle", 0).Loop();
    // The scale is 1.04 at t = 0 and back to 1 at t = 1, so the pad ends at its normal size before
    // "Idle" takes over.
    controller->AddState("Pulse", 0.18f).Next("Idle").OnUpdate([](engine::Animator& a, float t) {
        const float k = 1 + 0.04f * (1 - t);
        a.transform().SetLocalScale({k, k, 1});
    });
    // AllowSelf lets a tap during a pulse start it again, so quick taps each give a visible
    // answer.
    controller->AddAnyStateTransition("Pulse").OnTrigger("Nima").AllowSelf();
    controller->SetDefaultState("Idle");
    guide.anim = &tap.AddComponent<engine::Animator>(controller);
    Handle<InvokeGuide> g = &guide;
    Handle<engine::Animator> pulse = guide.anim;
    // Shared by the pad on the card and the one around it, so both count a tap in the same way.
    auto tapped = [g, pulse] {
        if (!g) return;
        g->UpdateOffset();
        if (pulse) pulse->SetTrigger("Nima");
    };
    tap.GetComponent<TapPad>()->onTap.AddListener(tapped);
    // A tap anywhere else on the panel but its buttons taps too: the cover around the card
    // takes the pointer, the card lets it through.
    auto& around = p.guidePanel.AddComponent<TapPad>();
    // The inner pad already answers the space key; if both did, one press would count as two taps.
    around.takesSpace = false;
    around.onTap.AddListener(tapped);
    if (auto* face = ChildOf(p.guidePanel, "Card").GetComponent<engine::Image>()) face->raycastTarget = false;
    // The same call serves the first start and a restart; the button's text alone tells them
    // apart.
    OnClick(ChildOf(p.guidePanel, "Card/GuideStart"), [g] {
        if (g) g->Resetable();
    });
    GameObject& result = ChildOf(p.guidePanel, "Card/GuideResult");
    result.AddComponent<LiveLabel>().text = [g] {
        if (!g) return std::string();
        // `stage` counts from 0, so 0 reads as beat 1. The 8 is written into this text and into
        // the panel's hint, while the progress bar uses kBeats, so a new beat count has to be
        // changed in all three places.
        if (g->running()) return "第 " + std::to_string(g->stage + 1) + " / 8 拍  ·  已点击 " + std::to_string(g->time) + " 次";
        // No taps and no stored offsets means nothing has been measured yet, so the prompt stands
        // here instead of a result of 0.
        if (g->time == 0 && g->hitOffset.empty()) return std::string("准备好后点击“开始”");
        return "校准结果 " + std::to_string(g->CalibratedOffset()) + " ms，已填入音频延迟";
    };
    Handle<GameObject> guidePanel = &p.guidePanel;
    OnClick(p.openGuide, [guidePanel] {
        if (guidePanel) guidePanel->SetActive(true);
    });
    OnClick(ChildOf(p.guidePanel, "Card/CloseGuide"), [scr, guidePanel] {
        if (scr && guidePanel) scr->Close(*guidePanel);
    });

    // Clearing the records: only through the confirmation.
    Handle<GameObject> dialog = &p.dialog;
    OnClick(p.clearSave, [dialog] {
        if (dialog) dialog->SetActive(true);
    });
    OnClick(ChildOf(p.dialog, "Card/ClearSaveCancel"), [scr, dialog] {
        if (scr && dialog) scr->Close(*dialog);
    });
    OnClick(ChildOf(p.dialog, "Card/ClearSaveConfirm"), [scr, dialog] {
        if (!scr || !dialog) return;
        Scene& sc = scr->scene();
        // Stays false when the settings object or its component is missing, so the success message
        // appears just after a clearing that reported success.
        bool cleared = false;
        if (GameObject* settings = sc.FindIncludingInactive("Settings"))
            if (auto* setable = settings->GetComponent<Setable>()) cleared = setable->ClearSave();
        // A failed write is told by the save-failure notice instead.
        if (GameObject* gc = sc.FindIncludingInactive(kGameControllerName); gc && cleared)
            if (auto* state = gc->GetComponent<StaticThings>()) state->SendMessage(kToastClearSave, 3);
        // The question closes whether or not the clearing worked.
        scr->Close(*dialog);
    });

    Handle<GameObject> feedbackPanel = &p.feedbackPanel;
    OnClick(p.openFeedback, [feedbackPanel] {
        if (feedbackPanel) feedbackPanel->SetActive(true);
    });
    OnClick(ChildOf(p.feedbackPanel, "Card/CloseFeedback"), [scr, feedbackPanel] {
        if (scr && feedbackPanel) scr->Close(*feedbackPanel);
    });

    // Runs after any panel closes, by button or by Escape, but just the offset check has something
    // to tear down here.
    screen.onClose = [stopCheck, checkPanel](GameObject& panel) {
        if (checkPanel && &panel == checkPanel.Get()) stopCheck();
    };
}

void BuildScreen(Scene& s, Return back) {
    // Comes first, so the shared state's object is there before the controls that work on it are
    // built.
    AddGameController(s);
    auto& keeper = KeepAssets(s, "SettingsAssets");
    keeper.Keep(SongChooseArt::Make());
    keeper.Keep(MainArt::Make());
    auto art = keeper.Keep(SettingsArt::Make());
    // Has to be set before LayOut, because CheckStage reads the band and line pictures through it.
    g_art = art.get();
    engine::Camera& main = AddMenuBackdrop(s);
    // Clears this one bit and leaves the rest of the mask as the backdrop set it up.
    main.cullingMask &= ~engine::LayerMask::Of(kCheckLayer);

    SettingsScreenParts parts = LayOut(s);
    Wire(s, parts, back);
    // Lays the screen out at once, after the wiring. Without it the wide boxes would stand until
    // the first LateUpdate, even on a tall screen.
    parts.layout.Apply();
    g_art = nullptr;
}

}  // namespace

SettingsPlan PlanSettings(ScreenShape shape) {
    if (shape == ScreenShape::Tall) {
        // Two switches of 312 centred 172 to either side of the middle run from 16 to 328, which
        // leaves a gap of 32 and, on the 720-wide reference, margins of 32. The lower pair ends at
        // 1150 + 88 = 1238 of 1280.
        const Vector2 sw{312, 88};
        return {.back = Pinned(Anchor::TopLeft, {32, -56}, {84, 84}),
                .heading = Pinned(Anchor::TopLeft, {136, -50}, {340, 96}),
                .timing = Pinned(Anchor::Top, {0, -170}, {656, 420}),
                .display = Pinned(Anchor::Top, {0, -606}, {656, 424}),
                .autoPlay = Pinned(Anchor::Top, {-172, -1048}, sw),
                .hitSounds = Pinned(Anchor::Top, {172, -1048}, sw),
                .accelerate = Pinned(Anchor::Top, {-172, -1150}, sw),
                .clearSave = Pinned(Anchor::Top, {172, -1150}, sw),
                .openFeedback = Pinned(Anchor::TopRight, {-32, -62}, {196, 72}),
                .dialog = At({0, 0}, {660, 760}),
                .confirm = At({0, 0}, {660, 300}),
                .feedback = At({0, 0}, {660, 560}),
                .checkView = Pinned(Anchor::Top, {0, -150}, {588, 588 / kCheckAspect})};
    }
    // The bottom row runs from -592 to 592 with gaps of 18: switches at -592, -274 and 44, then
    // the 230-wide clear control from 362. Its ends line up with the two cards, which stand 48 in
    // from the edges of the 1280-wide reference.
    const Vector2 sw{300, 92};
    return {.back = Pinned(Anchor::TopLeft, {36, -30}, {76, 76}),
            .heading = Pinned(Anchor::TopLeft, {132, -26}, {600, 90}),
            .timing = Pinned(Anchor::TopLeft, {48, -128}, {580, 430}),
            .display = Pinned(Anchor::TopRight, {-48, -128}, {580, 430}),
            .autoPlay = Pinned(Anchor::Bottom, {-442, 24}, sw),
            .hitSounds = Pinned(Anchor::Bottom, {-124, 24}, sw),
            .accelerate = Pinned(Anchor::Bottom, {194, 24}, sw),
            .clearSave = Pinned(Anchor::Bottom, {477, 24}, {230, 92}),
            .openFeedback = Pinned(Anchor::TopRight, {-48, -34}, {230, 72}),
            .dialog = At({0, 0}, {900, 640}),
            .confirm = At({0, 0}, {760, 300}),
            .feedback = At({0, 0}, {900, 560}),
            .checkView = Pinned(Anchor::Top, {0, -110}, {600, 600 / kCheckAspect})};
}

void BuildSettings(Scene& s) { BuildScreen(s, Return::Main); }
// The one return for which leaving may write the settings file a second time, to keep a difficulty
// above 2.
void BuildSettingsSongSelect(Scene& s) { BuildScreen(s, Return::SongChoose); }
void BuildSettingFirstTime(Scene& s) { BuildScreen(s, Return::Title); }

}  // namespace tovarin::scenes
