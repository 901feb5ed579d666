/*
 * Builds the title screen's object tree and wires its controls to the components that act on them.
 * BuildStart makes the shared state, the pictures, the camera and one StartLayout, then the
 * canvases in layers: background at order 0, title at 10, policy at 50, exit panel at 60. The
 * builders hand that layout their canvas scalers and, for objects that differ by screen shape, a
 * wide and a tall box; Apply() at the end puts these into effect, so it has to follow the last
 * builder. The policy and login components receive the panels and buttons they control while these
 * are being made.
 */
#include "scenes/Start.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "scenes/GameController.h"
#include "scenes/SceneList.h"
#include "scenes/StartArt.h"
#include "scenes/StartKeys.h"
#include "scenes/StartLayout.h"
#include "scenes/StartPolicy.h"
#include "scenes/TransitionCover.h"
#include "scenes/UiBuild.h"
#include "shell/AccountPlatform.h"
#include "shell/BootIntroduction.h"
#include "shell/ExitButton.h"
#include "shell/LoadLogo.h"
#include "shell/OpenForFirstTime.h"
#include "shell/PrivatePolicy.h"
#include "shell/SceneTransitions.h"
#include "shell/ScreenInit.h"
#include "shell/StartGame.h"
#include "shell/TapTapLogin.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;

// One colour serves the camera, the Ink picture, the shades and the labels on filled buttons. The
// shades blend into the surroundings only while they share it with the Ink picture.
constexpr Color kInk{0.03f, 0.02f, 0.09f, 1};
constexpr Color kCard{0.07f, 0.06f, 0.16f, 0.96f};
constexpr Color kText{0.93f, 0.94f, 1.0f, 1};
constexpr Color kDim{0.7f, 0.72f, 0.86f, 1};
constexpr Color kAccent{0.96f, 0.29f, 0.58f, 1};   // the background's magenta
constexpr Color kCyan{0.36f, 0.78f, 0.95f, 1};     // and its cyan
constexpr Color kGold{0.96f, 0.76f, 0.36f, 1};

/// Keeps the pictures alive as long as the scene.
class StartAssets final : public engine::Component {
public:
    std::shared_ptr<const StartArt> art;
};

// A null sprite gives a plain coloured rectangle. Touches are ignored unless `hit` is true, so
// decorations do not block the controls beneath them. The border picks the drawing mode: the
// pill's 32 on each side makes it sliced, while the glow has none and keeps the image's default
// mode.
engine::Image& Picture(GameObject& g, const StartArt::SpritePtr& sprite, Color color = Color::White(), bool hit = false) {
    auto& image = g.AddComponent<engine::Image>();
    if (sprite) {
        image.sprite = *sprite;
        const engine::Vector4 b = sprite->border;
        if (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) image.type = engine::Image::Type::Sliced;
    }
    image.color = color;
    image.raycastTarget = hit;
    return image;
}

/// A screen-space canvas at `order` whose scaler the layout sets.
GameObject& LayerCanvas(Scene& s, const char* name, int order, StartLayout& layout) {
    GameObject& g = engine::CreateUIObject(s, name);
    g.AddComponent<engine::Canvas>().sortingOrder = order;
    // Apply() sets the reference resolution only on the scalers in this list. A canvas left out
    // would not follow the switch between wide and tall screens.
    layout.scalers.emplace_back(&g.AddComponent<engine::CanvasScaler>());
    return g;
}

// Measures from the middle of the parent's lower edge to the box's own centre: Bottom(40, {800,
// 36}) covers heights 22 to 58.
UIBox Bottom(float y, Vector2 size) { return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, y}, size}; }
UIBox Centre(float y, Vector2 size) { return At({0, y}, size); }

/// A pill button with a label; `outline` draws only its edge.
GameObject& PillButton(Scene& s, const StartArt& art, const char* name, engine::Transform& parent, const char* text,
                       Color color, bool outline = false) {
    // The size is only a start for buttons that also get an entry in layout.placed. Refuse, Agree
    // and QuitNow have none and keep 240 × 64, a height that just holds the pill's two 32-unit
    // borders.
    GameObject& g = UIObject(s, name, parent, At({}, {240, 64}));
    Picture(g, outline ? art.pillOutline : art.pill, color, true);
    auto& label = Label(UIObject(s, "Label", g.transform(), Fill()), text, 26, TextAnchor::MiddleCenter, outline ? color : kInk);
    label.bold = true;
    g.AddComponent<engine::Button>();
    return g;
}

// Dereferences without a test, so the object must already have a Button, as those from PillButton
// do.
engine::Button& ButtonOf(GameObject& g) { return *g.GetComponent<engine::Button>(); }

void BuildBackground(Scene& s, StartLayout& layout, const StartArt& art) {
    GameObject& canvas = LayerCanvas(s, "BackGround", 0, layout);
    // Fills the canvas behind the picture, which on tall screens does not reach the upper and
    // lower edges.
    Picture(UIObject(s, "Ink", canvas.transform(), Fill()), nullptr, kInk);
    // The shades below are children of this object with anchors given as fractions of it, so they
    // follow when Apply() resizes the picture.
    GameObject& frames = UIObject(s, "StartBackGround", canvas.transform(), At({}, {1280, 720}));
    Picture(frames, nullptr);
    frames.AddComponent<LoadLogo>();
    layout.background = frames.GetComponent<engine::RectTransform>();
    // Shades over the picture's lower and upper edges keep the texts legible over the
    // animation and, where the picture ends inside the screen, melt its edges into the ink.
    GameObject& bottom = UIObject(s, "ShadeBottom", frames.transform(), {{0, 0}, {1, 0.5f}, {0.5f, 0}, {0, -1}, {0, 2}});
    Picture(bottom, art.shade, kInk);
    // Covers the top 28 percent. At a height of 720 the anchors span 518.4 to 720, and the offset
    // and extra height move only the upper end, to 722.
    GameObject& top = UIObject(s, "ShadeTop", frames.transform(), {{0, 0.72f}, {1, 1}, {0.5f, 0.5f}, {0, 1}, {0, 2}});
    Picture(top, art.shade, kInk.WithAlpha(0.85f));
    // The shade is opaque at its bottom, so it is mirrored to be opaque at the top. The pivot at
    // half height keeps the mirrored strip in place; another pivot would swing it out of its area.
    top.transform().SetLocalScale({1, -1, 1});
}

void BuildTitle(Scene& s, StartLayout& layout, const StartArt& art, GameObject& canvas, PrivatePolicy& policy,
                TapTapLogin& login) {
    engine::Transform& c = canvas.transform();

    // The whole screen starts the game; its line breathes at the bottom.
    GameObject& touch = UIObject(s, "TouchToStart", c, Fill());
    // Fully transparent, yet needed: the image is what receives the touch for the button.
    Picture(touch, nullptr, Color{0, 0, 0, 0}, true);
    // The lambda holds a plain reference, so the policy component must live as long as this
    // control. It sits on the canvas that is this object's parent.
    touch.AddComponent<engine::Button>().onClick.AddListener(policy, [&policy] { policy.CheckBeforeLoad(); });
    GameObject& hint = UIObject(s, "Hint", touch.transform(), Bottom(40, {800, 36}));
    Label(hint, "— 轻触屏幕任意位置开始 —", 24, TextAnchor::MiddleCenter, kText);
    hint.AddComponent<Pulse>();
    // Each entry pairs the wide box with the tall one, and Apply() picks between them. On wide
    // screens the hint ends at 58 and the enter button starts at 74, so the two do not touch.
    layout.placed.push_back({hint.GetComponent<engine::RectTransform>(), Bottom(40, {800, 36}), Bottom(160, {700, 40})});
    login.Touchto = &touch;

    // The wordmark with its glow, and the line under it.
    GameObject& title = UIObject(s, "Title", c, Bottom(230, {900, 200}));
    layout.placed.push_back({title.GetComponent<engine::RectTransform>(), Bottom(232, {900, 200}), Bottom(470, {700, 200})});
    Picture(UIObject(s, "Glow", title.transform(), At({0, 24}, {720, 160})), art.glow, Color{0.55f, 0.35f, 1.0f, 0.45f});
    // Made before the wordmark so that it is drawn beneath it, and set 3 units right and 4 down
    // from it. A change to the wordmark's text, size or place has to be made here too.
    auto& shadow = Label(UIObject(s, "Shadow", title.transform(), At({3, 24}, {900, 100})), "TOVARIN", 92, TextAnchor::MiddleCenter,
                         Color{0.05f, 0.0f, 0.15f, 0.7f});
    shadow.bold = true;
    auto& word = Label(UIObject(s, "Wordmark", title.transform(), At({0, 28}, {900, 100})), "TOVARIN", 92, TextAnchor::MiddleCenter, kText);
    word.bold = true;
    Picture(UIObject(s, "Rule", title.transform(), At({0, -28}, {320, 3})), nullptr, Color{kCyan.r, kCyan.g, kCyan.b, 0.8f});
    Label(UIObject(s, "Subtitle", title.transform(), At({0, -56}, {900, 34})), "三角之间 · 节拍回响", 24, TextAnchor::MiddleCenter, kDim);

    // The enter button and, in its place while logged out, the login button.
    GameObject& enter = PillButton(s, art, "Enter", c, "开始游戏", kGold);
    ButtonOf(enter).onClick.AddListener(policy, [&policy] { policy.CheckBeforeLoad(); });
    Picture(UIObject(s, "Icon", enter.transform(), At({-84, 0}, {26, 26})), art.playIcon, kInk);
    // Moves the label right to balance the icon, whose 26 units around -84 reach from -97 to -71.
    // The button's only Text is its label, so the search cannot pick another.
    enter.GetComponentInChildren<engine::Text>()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({12, 0});
    layout.placed.push_back({enter.GetComponent<engine::RectTransform>(), Bottom(104, {230, 60}), Bottom(290, {300, 76})});
    login.Enter = &enter;

    GameObject& tapLogin = PillButton(s, art, "TapLoginButton", c, "账号登录", kCyan);
    ButtonOf(tapLogin).onClick.AddListener(login, [&login] { login.TapLogin(); });
    // The same two boxes as the enter button, so the login component has to show only one of the
    // pair at a time. Change both entries together.
    layout.placed.push_back({tapLogin.GetComponent<engine::RectTransform>(), Bottom(104, {230, 60}), Bottom(290, {300, 76})});
    login.TapLoginButton = &tapLogin;

    // Upper left: log out (only when logged in with the platform). Upper right: quit.
    GameObject& logout = PillButton(s, art, "Logout", c, "退出登录", kDim, true);
    ButtonOf(logout).onClick.AddListener(login, [&login] { login.TapLogout(); });
    // Anchor and pivot are both the upper left corner, so the offsets are plain margins: 28 from
    // the side and 24 from the top, or 40 from the top on tall screens.
    const UIBox logoutWide{{0, 1}, {0, 1}, {0, 1}, {28, -24}, {150, 48}}, logoutTall{{0, 1}, {0, 1}, {0, 1}, {28, -40}, {170, 56}};
    layout.placed.push_back({logout.GetComponent<engine::RectTransform>(), logoutWide, logoutTall});
    logout.GetComponentInChildren<engine::Text>()->fontSize = 20;
    // Starts hidden; the login component holds the handle with which to show it.
    logout.SetActive(false);
    // In the login component `Exit` is this log-out button. The quit control below is not handed
    // to it.
    login.Exit = &logout;

    GameObject& quit = UIObject(s, "Quit", c, {{1, 1}, {1, 1}, {1, 1}, {-28, -24}, {56, 56}});
    Picture(quit, art.pillOutline, kDim, true);
    Picture(UIObject(s, "Icon", quit.transform(), At({}, {30, 30})), art.powerIcon, kDim);
    // No listener is added here, unlike on the buttons above; the ExitButton on the same object
    // stands for the action.
    quit.AddComponent<engine::Button>();
    quit.AddComponent<ExitButton>();
    layout.placed.push_back({quit.GetComponent<engine::RectTransform>(), {{1, 1}, {1, 1}, {1, 1}, {-28, -24}, {56, 56}},
                             {{1, 1}, {1, 1}, {1, 1}, {-28, -40}, {64, 64}}});

    GameObject& studio = UIObject(s, "Studio", c, {{1, 0}, {1, 0}, {1, 0}, {-24, 14}, {300, 24}});
    Label(studio, "© 三棱工作室", 16, TextAnchor::LowerRight, Color{kDim.r, kDim.g, kDim.b, 0.7f});
    layout.placed.push_back({studio.GetComponent<engine::RectTransform>(), {{1, 0}, {1, 0}, {1, 0}, {-24, 14}, {300, 24}},
                             {{1, 0}, {1, 0}, {1, 0}, {-28, 40}, {300, 24}}});
}

// Makes two sibling objects, pvc with the text and agr with the choice, so that PrivatePolicy can
// switch each on its own. agr comes second in order to lie over the card. Both start hidden.
void BuildPolicy(Scene& s, StartLayout& layout, const StartArt& art, PrivatePolicy& policy) {
    GameObject& canvas = LayerCanvas(s, "Policy", 50, layout);
    engine::Transform& c = canvas.transform();
    const UIBox cardWide = Centre(0, {1040, 640}), cardTall = Centre(0, {660, 1180});

    // The policy: a dim screen that takes every touch, and the card with the scrolling text.
    GameObject& pvc = UIObject(s, "pvc", c, Fill());
    Picture(pvc, nullptr, Color{0.01f, 0.0f, 0.04f, 0.84f}, true);
    GameObject& card = UIObject(s, "Card", pvc.transform(), cardWide);
    layout.placed.push_back({card.GetComponent<engine::RectTransform>(), cardWide, cardTall});
    Picture(card, art.card, kCard);
    Picture(UIObject(s, "Accent", card.transform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -86}, {56, 3}}), nullptr, kAccent);
    auto& heading = Label(UIObject(s, "Heading", card.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -46}, {-80, 44}}),
                          kPrivacyPolicyTitle, 34, TextAnchor::MiddleCenter, kText);
    heading.bold = true;

    // The offsets leave 100 units above for the heading and 170 below for the 160-unit agreement.
    // On the wide card of 1040 × 640 the view is 948 × 370, on the tall one of 660 × 1180 it is
    // 568 × 910.
    GameObject& view = UIObject(s, "Scroll", card.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-6, 35}, {-92, -270}});
    view.AddComponent<engine::RectMask>();
    Picture(view, nullptr, Color{1, 1, 1, 0.03f}, true);  // a drag anywhere in the view scrolls
    // The height of 1200 is provisional; StartLayout::LateUpdate() replaces it with the text's
    // own. Anchors and pivot at the top make the content grow downwards, so the first line stays
    // where it is.
    GameObject& content = UIObject(s, "Content", view.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 1200}});
    auto& text = Label(UIObject(s, "Text", content.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-40, 0}}),
                       kPrivacyPolicyText, 21, TextAnchor::UpperLeft, kText);
    // Lines have to break at the view's width, since the content's height is taken from the height
    // the text then needs.
    text.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    text.lineSpacing = 1.25f;
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.content = content.GetComponent<engine::RectTransform>();
    scroll.horizontal = false;
    scroll.scrollSensitivity = 40;
    // A thin bar beside the text shows how much more there is; it can be dragged too.
    GameObject& track = UIObject(s, "Scrollbar", card.transform(), {{1, 0}, {1, 1}, {1, 0.5f}, {-30, 35}, {6, -270}});
    Picture(track, art.pill, Color{1, 1, 1, 0.08f}, true);
    GameObject& handle = UIObject(s, "Handle", track.transform(), Fill());
    Picture(handle, art.pill, Color{kCyan.r, kCyan.g, kCyan.b, 0.75f});
    auto& bar = track.AddComponent<engine::Scrollbar>();
    bar.direction = engine::SliderDirection::BottomToTop;
    bar.handleRect = handle.GetComponent<engine::RectTransform>();
    scroll.SetVerticalScrollbar(&bar);
    layout.policyContent = content.GetComponent<engine::RectTransform>();
    layout.policyText = &text;
    pvc.SetActive(false);

    // The agreement, over the card's foot.
    const UIBox agrWide = Centre(-240, {1040, 160}), agrTall = Centre(-510, {660, 160});
    GameObject& agr = UIObject(s, "agr", c, agrWide);
    layout.placed.push_back({agr.GetComponent<engine::RectTransform>(), agrWide, agrTall});
    Picture(UIObject(s, "Rule", agr.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-80, 1}}), nullptr, Color{1, 1, 1, 0.12f});
    Label(UIObject(s, "Prompt", agr.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-80, 30}}),
          "请阅读并同意《隐私政策》后开始游戏", 20, TextAnchor::MiddleCenter, kDim);
    GameObject& refuse = PillButton(s, art, "Refuse", agr.transform(), "拒绝", kDim, true);
    // Each button is 240 wide, so centres at -140 and 140 leave a gap of 40 between them.
    refuse.GetComponent<engine::RectTransform>()->SetAnchoredPosition({-140, -24});
    ButtonOf(refuse).onClick.AddListener(policy, [&policy] { policy.Refuse(); });
    GameObject& agree = PillButton(s, art, "Agree", agr.transform(), "同意", kAccent);
    agree.GetComponent<engine::RectTransform>()->SetAnchoredPosition({140, -24});
    agree.GetComponentInChildren<engine::Text>()->color = kText;
    ButtonOf(agree).onClick.AddListener(policy, [&policy] { policy.Agree(); });
    agr.SetActive(false);

    policy.pvc = &pvc;
    policy.agr = &agr;
}

void BuildExitPanel(Scene& s, StartLayout& layout, const StartArt& art, TapTapLogin& login) {
    // The panel is the whole canvas, so one SetActive shows or hides it. Its scaler and card are
    // registered with the layout like the others, and Apply() reaches them while the panel is
    // hidden.
    GameObject& panel = LayerCanvas(s, "ExitPanel", 60, layout);
    // Takes touches over the whole screen, so the layers below cannot be used while the panel is
    // shown.
    Picture(UIObject(s, "Dim", panel.transform(), Fill()), nullptr, Color{0.01f, 0.0f, 0.04f, 0.8f}, true);
    const UIBox wide = Centre(0, {620, 300}), tall = Centre(0, {600, 340});
    GameObject& card = UIObject(s, "Card", panel.transform(), wide);
    layout.placed.push_back({card.GetComponent<engine::RectTransform>(), wide, tall});
    Picture(card, art.card, kCard);
    auto& heading = Label(UIObject(s, "Heading", card.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -52}, {-60, 40}}),
                          "今日游戏时间已用完", 30, TextAnchor::MiddleCenter, kText);
    heading.bold = true;
    auto& body = Label(UIObject(s, "Body", card.transform(), At({0, 6}, {520, 70})),
                       "根据防沉迷的相关规定，今天的游戏时间已经结束。请注意休息，明天再见。", 20, TextAnchor::MiddleCenter, kDim);
    body.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    GameObject& quit = PillButton(s, art, "QuitNow", card.transform(), "退出游戏", kAccent);
    quit.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -94});
    quit.GetComponentInChildren<engine::Text>()->color = kText;
    quit.AddComponent<ExitButton>();
    panel.SetActive(false);
    login.ExitPanel = &panel;
}

}  // namespace

void BuildStart(Scene& s) {
    // The shared state first: its start-up load runs before the others wake.
    StaticThings& state = AddGameController(s);
    GameObject& controller = state.gameObject();
    auto& start = controller.AddComponent<OpenForFirstTime>();
    controller.AddComponent<BootIntroduction>();

    auto& assets = s.CreateGameObject("StartAssets").AddComponent<StartAssets>();
    assets.art = StartArt::Make();
    // Refers into the set that the component holds, so the component's pointer must not be
    // replaced while the builders run.
    const StartArt& art = *assets.art;

    GameObject& camera = s.CreateGameObject("Main Camera");
    camera.tag = "MainCamera";
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = 60;
    cam.backgroundColor = kInk;
    camera.AddComponent<ScreenInit>();
    camera.AddComponent<StartGame>();

    GameObject& ui = s.CreateGameObject("Layout");
    // Needed before the first canvas, because LayerCanvas and the builders add to its lists.
    auto& layout = ui.AddComponent<StartLayout>();
    BuildBackground(s, layout, art);

    GameObject& canvas = LayerCanvas(s, "Canvas", 10, layout);
    auto& policy = canvas.AddComponent<PrivatePolicy>();
    policy.oftft = &start;
    auto& login = canvas.AddComponent<TapTapLogin>();
    login.platform = AccountPlatform::Installed();
    // Follows from the platform: with none installed, the pointer is null and this is false.
    login.isTapTapLogin = login.platform != nullptr;
    BuildTitle(s, layout, art, canvas, policy, login);
    BuildPolicy(s, layout, art, policy);
    BuildExitPanel(s, layout, art, login);

    auto& keys = ui.AddComponent<StartKeys>();
    // The lookups come after the builders because they go by path, and they include inactive
    // objects because pvc and ExitPanel are hidden by now. Renaming one of these objects means
    // changing its path here.
    keys.touch = s.FindIncludingInactive("Canvas/TouchToStart");
    keys.policyPanel = s.FindIncludingInactive("Policy/pvc");
    keys.exitPanel = s.FindIncludingInactive("ExitPanel");

    GameObject& load = AddTransitionCover(s);
    auto& toScene = load.AddComponent<ToScene>();
    toScene.FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click2");
    load.AddComponent<ToMain>();

    // Sets the scale and boxes for the current screen at once. Without it the provisional boxes
    // would stand until the first LateUpdate().
    layout.Apply();
}

}  // namespace tovarin::scenes
