/*
 * Builds the dialogue screen in code and hands its labels, layers and templates to a PlotManager,
 * which receives the taps. BuildDialogue creates the parts at their wide placement, registers a
 * wide and a tall placement for those that differ, then wires the listeners and applies the layout
 * last. Three animator controllers answer the triggers "IsOn" and "tar" by changing a canvas
 * group's alpha or the stage's scale. Small components keep the name plate, the backlog's height
 * and the Escape key in step with what is on screen.
 */
#include "scenes/Dialogue.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "effects/VideoRender.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/video/VideoPlayer.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/CoverImage.h"
#include "scenes/SongChooseArt.h"
#include "scenes/TransitionCover.h"
#include "shell/ToScene.h"
#include "story/PlotManager.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

// One title shows for 0.4 + 2.2 + 0.4 = 3 seconds in total, since the fade time is used both going
// in and going out.
constexpr float kTitleFadeSeconds = 0.4f, kTitleHoldSeconds = 2.2f;
// Extra scale at the peak of the push: 0.05 means the stage swells to 1.05 times its size.
constexpr float kPushScale = 0.05f;

// Eases a progress from 0 to 1 with no speed at either end: 0.25 gives 0.15625, 0.5 gives 0.5 and
// 0.75 gives 0.84375. Outside that range the curve turns back, so t must be a normalised progress.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Looks the group up on the animator's own object, so an animator that uses these controllers
// needs a CanvasGroup beside it; without one the states still run but nothing fades.
void SetAlpha(engine::Animator& a, float alpha) {
    if (auto* group = a.gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

/// The title card: fades in on "IsOn", stays a while, fades out. A title fired again while
/// it shows starts it over.
std::shared_ptr<const engine::AnimatorController> TitleController() {
    // Built on the first call and shared by every later one, so the callbacks keep no state of
    // their own and reach their object only through the animator they are given.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("TextPanel");
        c->AddState("Hidden", 0).Loop().OnEnter([](engine::Animator& a) { SetAlpha(a, 0); });
        c->AddState("In", kTitleFadeSeconds).Next("Hold").OnUpdate([](engine::Animator& a, float t) { SetAlpha(a, Smooth(t)); });
        // Sets full alpha on entry, so the card is fully opaque even if the last update of the
        // fade came short of t = 1.
        c->AddState("Hold", kTitleHoldSeconds).Next("Out").OnEnter([](engine::Animator& a) { SetAlpha(a, 1); });
        c->AddState("Out", kTitleFadeSeconds).Next("Hidden").OnUpdate([](engine::Animator& a, float t) { SetAlpha(a, 1 - Smooth(t)); });
        // AllowSelf lets the trigger restart "In" from within "In" as well. A restart drops the
        // alpha back to Smooth(0) = 0, whatever it was before.
        c->AddAnyStateTransition("In").OnTrigger("IsOn").AllowSelf();
        return c;
    }();
    return controller;
}

/// The curtain between two curtains of a thread: black in over half the change, out over
/// the other half.
std::shared_ptr<const engine::AnimatorController> CurtainController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Curtain");
        // The two fades split the dialogue's own curtain time, so closing and opening together
        // last exactly kCurtainSeconds and the screen is fully black at the midpoint.
        const float half = PlotManager::kCurtainSeconds / 2;
        c->AddState("Open", 0).Loop().OnEnter([](engine::Animator& a) { SetAlpha(a, 0); });
        c->AddState("Closing", half).Next("Opening").OnUpdate([](engine::Animator& a, float t) { SetAlpha(a, Smooth(t)); });
        c->AddState("Opening", half).Next("Open").OnUpdate([](engine::Animator& a, float t) { SetAlpha(a, 1 - Smooth(t)); });
        // The only way into "Closing" is from "Open", so a trigger does not restart a change
        // already under way, unlike the title card's.
        c->AddTransition("Open", "Closing").OnTrigger("IsOn");
        return c;
    }();
    return controller;
}

/// On "Main Camera": the push-in of a curtain change, a slow swell of the stage and back.
class StagePush final : public engine::Component {
public:
    // Set by BuildDialogue once the stage exists; Apply does nothing while it is empty, because
    // the camera object is made before the stage.
    Handle<engine::Transform> stage;
    void Apply(float t) {
        if (!stage) return;
        // Half a sine wave: scale 1 at t = 0, 1.05 at t = 0.5 and back to 1 at t = 1, so the swell
        // starts and ends without a jump.
        const float s = 1 + kPushScale * std::sin(std::numbers::pi_v<float> * t);
        stage->SetLocalScale({s, s, 1});
    }
};

std::shared_ptr<const engine::AnimatorController> CameraController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("DialogueCamera");
        // Entering "Idle" puts the stage back to scale 1, so no remainder of the swell stays
        // behind when the last update of "Push" falls short of t = 1.
        c->AddState("Idle", 0).Loop().OnEnter([](engine::Animator& a) {
            if (auto* push = a.gameObject().GetComponent<StagePush>()) push->Apply(0);
        });
        // Lasts as long as the whole curtain change, so when both triggers fire together the swell
        // peaks at the moment the curtain is fully black.
        c->AddState("Push", PlotManager::kCurtainSeconds).Next("Idle").OnUpdate([](engine::Animator& a, float t) {
            if (auto* push = a.gameObject().GetComponent<StagePush>()) push->Apply(t);
        });
        c->AddTransition("Idle", "Push").OnTrigger("tar");
        return c;
    }();
    return controller;
}

/// Hides the speaker's plate while the line is narration (no name).
class NamePlate final : public engine::Component {
public:
    Handle<engine::Text> name;
    Handle<engine::Image> plate;
    void LateUpdate() override {
        // Enabled and empty being equal means the plate is in the wrong state: a visible plate
        // with no name is hidden, a hidden one with a name is shown. In the other two cases
        // nothing is written.
        if (name && plate && plate->enabled() == name->text().empty()) plate->SetEnabled(!name->text().empty());
    }
};

/// Keeps the backlog's text as tall as its lines, so the backlog scrolls over all of them, and
/// shows its newest lines when it opens.
class BacklogFit final : public engine::Component {
public:
    Handle<engine::Text> replay;
    Handle<engine::ScrollRect> scroll;
    // Asks for the jump to the newest lines each time the backlog is opened; the jump itself waits
    // for LateUpdate, when the height is known.
    void OnEnable() override { toBottom_ = true; }
    void LateUpdate() override {
        auto* rect = gameObject().GetComponent<engine::RectTransform>();
        if (!replay || !rect) return;
        // The 40 covers the label's own vertical inset of 20 and leaves some room to spare: text
        // 500 high gives a strip of 540.
        const float height = replay->preferredHeight() + 40;
        // Resizes only for a difference above half a unit, so tiny changes in the measured height
        // do not touch the layout every frame. The width is kept.
        if (std::fabs(rect->sizeDelta().y - height) > 0.5f) rect->SetSizeDelta({rect->sizeDelta().x, height});
        // Must come after the resize, since the position is a fraction of the scrollable height; 0
        // is the bottom end. Clearing the flag afterwards leaves the user free to scroll while the
        // backlog stays open.
        if (toBottom_ && scroll) {
            scroll->SetVerticalNormalizedPosition(0);
            toBottom_ = false;
        }
    }

private:
    bool toBottom_ = true;
};

/// On "Canvas": Escape closes the backlog.
class DialogueKeys final : public engine::Component {
public:
    Handle<GameObject> backlog;
    void Update() override {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && backlog && backlog->activeSelf()) backlog->SetActive(false);
    }
};

/// The character picture template: a raw image sized by the dialogue to its picture.
std::shared_ptr<const engine::Template> CharacterTemplate() {
    auto t = std::make_shared<engine::Template>();
    t->name = "Character";
    t->build = [](GameObject& root) {
        engine::EnsureRectTransform(root);
        root.AddComponent<engine::RawImage>().raycastTarget = false;
    };
    return t;
}

/// The choice template: a glass bar with a violet edge and the option's text.
std::shared_ptr<const engine::Template> OptionTemplate(std::shared_ptr<const SongChooseArt> shared) {
    auto t = std::make_shared<engine::Template>();
    t->name = "Option";
    // Captures the shared pointer by value, because the template is used after BuildDialogue has
    // returned and must keep the art alive until then.
    t->build = [shared](GameObject& root) {
        Scene& s = root.scene();
        engine::EnsureRectTransform(root);
        Place(root, At({}, kDialogueOptionSize));
        Picture(root, shared->panel, kGlass.WithAlpha(0.94f), Hits::Take);
        Picture(UIObject(s, "Accent", root.transform(), Column(0, 10).WithPivot(Anchor::Left).InsetY(18, 18).Moved({14, 0})),
                shared->segment, kViolet);
        Label(UIObject(s, "Text", root.transform(), Inset(48, 0, 32, 0)), "", 36, TextAnchor::MiddleCenter, kText);
        // The label starts empty and the button has no listener, so whoever creates a choice from
        // this template has to supply both.
        root.AddComponent<engine::Button>();
    };
    return t;
}

/// A glass control with a label.
engine::Button& TextButton(Scene& s, GameObject& g, const SongChooseArt& shared, const std::string& text) {
    Picture(g, shared.panel, kGlass, Hits::Take);
    Label(UIObject(s, "Label", g.transform(), Fill()), text, 30, TextAnchor::MiddleCenter, kText).bold = true;
    return g.AddComponent<engine::Button>();
}

}  // namespace

// Depends on nothing but the shape, so BuildDialogue can ask for both plans up front and the shape
// callback can ask again later. Any shape other than Tall gets the wide plan. The options box has
// zero height in both because its layout group sets it.
DialoguePlan PlanDialogue(ScreenShape shape) {
    if (shape == ScreenShape::Tall) {
        return {.box = Pinned(Anchor::Bottom, {0, 60}, {1000, 420}),
                .name = Pinned(Anchor::TopLeft, {40, 34}, {380, 72}),
                .content = Inset(48, 40, 48, 70),
                .title = Row(0.62f, 220),
                .options = At({0, -240}, {kDialogueOptionSize.x, 0}),
                .backlogButton = Pinned(Anchor::TopRight, {-40, -80}, {200, 84}),
                .backlogHeading = Pinned(Anchor::TopLeft, {60, -84}, {600, 84}),
                .backlogView = Inset(60, 140, 60, 220),
                .backlogClose = Pinned(Anchor::TopRight, {-40, -80}, {200, 84}),
                .characterScale = 0.72f};
    }
    return {.box = Pinned(Anchor::Bottom, {0, 40}, {1760, 300}),
            .name = Pinned(Anchor::TopLeft, {48, 30}, {380, 72}),
            .content = Inset(56, 36, 56, 64),
            .title = Row(0.58f, 220),
            .options = At({0, -90}, {kDialogueOptionSize.x, 0}),
            .backlogButton = Pinned(Anchor::TopRight, {-48, -40}, {200, 76}),
            .backlogHeading = Pinned(Anchor::TopLeft, {220, -40}, {700, 76}),
            .backlogView = Inset(220, 90, 220, 160),
            .backlogClose = Pinned(Anchor::TopRight, {-48, -40}, {200, 76}),
            .characterScale = 1};
}

void BuildDialogue(Scene& s) {
    // Comes before everything else so that the shared state's component exists ahead of the parts
    // that may need it.
    AddGameController(s);
    auto& keeper = KeepAssets(s, "DialogueAssets");
    auto shared = keeper.Keep(SongChooseArt::Make());
    // Both plans are needed at once: parts are created at the wide placement, and the layout is
    // given the pair to choose from.
    const DialoguePlan wide = PlanDialogue(ScreenShape::Wide), tall = PlanDialogue(ScreenShape::Tall);

    GameObject& cameraObject = s.CreateGameObject("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.backgroundColor = kInk;
    auto& push = cameraObject.AddComponent<StagePush>();
    cameraObject.AddComponent<engine::Animator>(CameraController());

    ShapeLayout& layout = ScreenCanvas(s, "Canvas", 10, kDialogueReference);
    // Children of the canvas are drawn in the order they are created, later ones on top and first
    // to take a tap. The order of the blocks below is therefore the stacking order, and moving one
    // changes what covers what.
    engine::Transform& c = layout.transform();

    // The picture: background, video over it, characters before both.
    GameObject& stage = UIObject(s, "Stage", c, Fill());
    push.stage = &stage.transform();
    GameObject& background = UIObject(s, "BackGround", stage.transform(), Fill());
    background.AddComponent<engine::RawImage>().raycastTarget = false;
    background.AddComponent<CoverImage>();
    GameObject& video = UIObject(s, "Video", stage.transform(), Fill());
    video.AddComponent<engine::RawImage>().raycastTarget = false;
    video.AddComponent<CoverImage>();
    // The player sits on an object of its own, so it stays active while the "Video" picture is
    // inactive.
    GameObject& playerObject = s.CreateGameObject("Video Player");
    auto& player = playerObject.AddComponent<engine::VideoPlayer>();
    video.AddComponent<VideoRender>().videoPlayer = &player;
    video.SetActive(false);
    // Being a child of the stage, the layer takes on the push as well as its own shape scale: on a
    // tall screen the pictures peak at 0.72 * 1.05 = 0.756.
    GameObject& pool = UIObject(s, "CharaPool", stage.transform(), At({}, {0, 0}));

    GameObject& tap = UIObject(s, "TapArea", c, Fill());
    // Fully transparent, but it takes hits: this picture is the surface that lets the button
    // receive taps across the whole canvas.
    Picture(tap, nullptr, Color{0, 0, 0, 0}, Hits::Take);
    auto& tapButton = tap.AddComponent<engine::Button>();

    GameObject& titlePanel = UIObject(s, "TextPanel", c, wide.title);
    Picture(titlePanel, nullptr, kInk.WithAlpha(0.72f));
    titlePanel.AddComponent<engine::CanvasGroup>().alpha = 0;
    titlePanel.AddComponent<engine::Animator>(TitleController());
    layout.Place(titlePanel, wide.title, tall.title);
    auto& titleLabel = Label(UIObject(s, "TitleTMP", titlePanel.transform(), Inset(40, 0, 40, 0)), "", 64,
                             TextAnchor::MiddleCenter, kText);
    titleLabel.bold = true;

    GameObject& box = UIObject(s, "TextContent", c, wide.box);
    auto& group = box.AddComponent<engine::CanvasGroup>();
    Picture(box, shared->panel, kCard.WithAlpha(0.9f));
    layout.Place(box, wide.box, tall.box);
    GameObject& plate = UIObject(s, "NamePlate", box.transform(), wide.name);
    auto& plateImage = Picture(plate, shared->panel, kViolet.WithAlpha(0.92f));
    layout.Place(plate, wide.name, tall.name);
    auto& name = Label(UIObject(s, "Name", plate.transform(), Inset(24, 0, 24, 0)), "", 36, TextAnchor::MiddleLeft, kText);
    name.bold = true;
    // Placed on the box and switching only the plate's image, so it keeps running while the plate
    // is hidden and can show it again.
    auto& namePlate = box.AddComponent<NamePlate>();
    namePlate.name = &name;
    namePlate.plate = &plateImage;
    GameObject& contentObject = UIObject(s, "Content", box.transform(), wide.content);
    auto& content = Label(contentObject, "", 40, TextAnchor::UpperLeft, kText);
    content.lineSpacing = 1.3f;
    content.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    content.verticalOverflow = engine::VerticalWrapMode::Overflow;
    layout.Place(contentObject, wide.content, tall.content);

    GameObject& options = UIObject(s, "OptionGroup", c, wide.options);
    auto& column = options.AddComponent<engine::VerticalLayoutGroup>();
    column.spacing = kDialogueOptionSpacing;
    column.childAlignment = TextAnchor::MiddleCenter;
    // Gives the zero-height group the height of its bars: two choices need 80 + 16 + 80 = 176.
    column.fitToContent = true;
    layout.Place(options, wide.options, tall.options);

    GameObject& backlogButton = UIObject(s, "BacklogButton", c, wide.backlogButton);
    auto& openBacklog = TextButton(s, backlogButton, *shared, "记录");
    layout.Place(backlogButton, wide.backlogButton, tall.backlogButton);

    GameObject& backlog = UIObject(s, "Backlog", c, Fill());
    // Takes hits over the full canvas, so a tap on the open backlog does not reach the tap area
    // below and advance the dialogue.
    Picture(backlog, nullptr, kInk.WithAlpha(0.97f), Hits::Take);
    GameObject& heading = UIObject(s, "Heading", backlog.transform(), wide.backlogHeading);
    Label(heading, "对话记录  ·  BACKLOG", 40, TextAnchor::MiddleLeft, kText).bold = true;
    layout.Place(heading, wide.backlogHeading, tall.backlogHeading);
    GameObject& view = UIObject(s, "BacklogView", backlog.transform(), wide.backlogView);
    // An invisible surface for dragging, so the list can also be scrolled from the gaps between
    // its lines.
    Picture(view, nullptr, Color{0, 0, 0, 0}, Hits::Take);
    view.AddComponent<engine::RectMask>();
    layout.Place(view, wide.backlogView, tall.backlogView);
    // The top pivot keeps the first line in place while BacklogFit changes the height, so the
    // strip grows downwards; the 100 is only a starting height.
    GameObject& lines = UIObject(s, "Lines", view.transform(), Row(1, 100).WithPivot(Anchor::Top));
    auto& replay = Label(UIObject(s, "Replay", lines.transform(), Inset(0, 0, 0, 20)), "", 34, TextAnchor::UpperLeft, kText);
    replay.lineSpacing = 1.35f;
    replay.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    replay.verticalOverflow = engine::VerticalWrapMode::Overflow;
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.content = lines.GetComponent<engine::RectTransform>();
    scroll.horizontal = false;
    scroll.scrollSensitivity = 60;
    auto& fit = lines.AddComponent<BacklogFit>();
    fit.replay = &replay;
    fit.scroll = &scroll;
    GameObject& closeObject = UIObject(s, "BacklogClose", backlog.transform(), wide.backlogClose);
    auto& closeBacklog = TextButton(s, closeObject, *shared, "关闭");
    layout.Place(closeObject, wide.backlogClose, tall.backlogClose);
    // Switched off after its children are built. Opening it later runs BacklogFit's OnEnable,
    // which brings the newest lines into view.
    backlog.SetActive(false);

    GameObject& curtain = UIObject(s, "Curtain", c, Fill());
    Picture(curtain, nullptr, Color::Black());
    auto& curtainGroup = curtain.AddComponent<engine::CanvasGroup>();
    curtainGroup.alpha = 0;
    // The curtain lies over the whole canvas even at alpha 0, so without this it would swallow
    // every tap meant for the parts below.
    curtainGroup.blocksRaycasts = false;
    curtain.AddComponent<engine::Animator>(CurtainController());

    GameObject& load = AddTransitionCover(s);
    load.AddComponent<ToScene>().FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");

    // Wiring.
    GameObject& managerObject = s.CreateGameObject("PlotManager");
    auto& music = managerObject.AddComponent<engine::AudioSource>();
    // The source has no clip yet, so it must not start by itself; whatever is played on it later
    // loops.
    music.SetPlayOnAwake(false);
    music.SetLoop(true);
    auto& manager = managerObject.AddComponent<PlotManager>();
    manager.CharaPool = &pool;
    manager.PresetChara = CharacterTemplate();
    manager.Name = &name;
    manager.Content = &content;
    manager.TitleTMP = &titleLabel;
    manager.Replay = &replay;
    manager.OptionPrefab = OptionTemplate(shared);
    manager.OptionGroup = &options;
    manager.Load = &load;
    // Despite the field's name, this is the canvas group of the dialogue box, so its alpha fades
    // the box with the name and the text.
    manager.WhiteScreen = &group;
    // The listeners hold handles and test them before use, so a click after the object is gone
    // does nothing.
    Handle<PlotManager> dialogue = &manager;
    tapButton.onClick.AddListener([dialogue] {
        if (dialogue) dialogue->ContinueDialog();
    });
    Handle<GameObject> backlogPanel = &backlog;
    openBacklog.onClick.AddListener([backlogPanel] {
        if (backlogPanel) backlogPanel->SetActive(true);
    });
    closeBacklog.onClick.AddListener([backlogPanel] {
        if (backlogPanel) backlogPanel->SetActive(false);
    });
    layout.gameObject().AddComponent<DialogueKeys>().backlog = backlogPanel;
    Handle<engine::Transform> characters = &pool.transform();
    // Positions come from the registered pairs, but the character scale is not one of them and has
    // to be set here on each change of shape.
    layout.onShape = [characters](ScreenShape shape) {
        const float k = PlanDialogue(shape).characterScale;
        if (characters) characters->SetLocalScale({k, k, 1});
    };
    // Has to stay last: it needs all placement pairs registered and onShape set, or the first
    // frame would keep wide values on a tall screen.
    layout.Apply();
}

}  // namespace tovarin::scenes
