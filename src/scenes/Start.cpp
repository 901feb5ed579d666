/*
 * Builds the title scene and connects it to the login, privacy policy and scene change components.
 * BuildStart creates the shared state first, then the camera and the canvases, stacked by order
 * from the background at 0 to the quit question at 61. The LayOut functions record what they make
 * in a StartScreen, and WireStart turns those pointers into button listeners and component fields,
 * so it must run after all of them. Each placed control gives the ShapeLayout a wide and a tall
 * rectangle, and the closing Apply puts the current screen's placement into effect.
 */
#include "scenes/Start.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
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
#include "scenes/ScreenKit.h"
#include "scenes/TransitionCover.h"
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

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

/// Keeps its object shown only while the profile has no tag "New" (the introduction not yet offered).
class ShownBeforeFirstRun final : public engine::Component {
public:
    // The tags are read here and not watched afterwards, so a "New" tag added while the title
    // screen is up does not hide the object.
    void Start() override {
        const auto& tags = StaticThings::profile.Tags;
        gameObject().SetActive(std::find(tags.begin(), tags.end(), "New") == tags.end());
    }
};


/// A pill button with a label; `outline` draws only its edge.
GameObject& PillButton(Scene& s, const StartArt& art, const char* name, engine::Transform& parent, const char* text,
                       Color color, bool outline = false) {
    // The size is a default at the parent's centre: callers either give the button to the layout
    // with its own rectangles or only move it with SetAnchoredPosition, keeping 240 by 64.
    GameObject& g = UIObject(s, name, parent, At({}, {240, 64}));
    Picture(g, outline ? art.pillOutline : art.pill, color, Hits::Take);
    // A filled pill gets dark text, an outlined one text in its edge colour. Callers wanting light
    // text on a filled pill change the label's colour afterwards.
    auto& label = Label(UIObject(s, "Label", g.transform(), Fill()), text, 26, TextAnchor::MiddleCenter, outline ? color : kVioletInk);
    label.bold = true;
    g.AddComponent<Button>();
    return g;
}

// Does not check for a missing component, so pass only objects that were given a Button.
Button& ButtonOf(GameObject& g) { return *g.GetComponent<Button>(); }

/// What the title screen's layout made and its wiring uses.
struct StartScreen {
    // Each pointer stays null until the LayOut function that makes its object has run. WireStart
    // dereferences the button objects unchecked, so a new control must be recorded before the
    // wiring.
    engine::RectTransform* background = nullptr;
    GameObject* touch = nullptr;
    GameObject* enter = nullptr;
    GameObject* tapLogin = nullptr;
    GameObject* logout = nullptr;
    GameObject* pvc = nullptr;
    GameObject* agr = nullptr;
    GameObject* refuse = nullptr;
    GameObject* agree = nullptr;
    engine::RectTransform* policyContent = nullptr;
    engine::Text* policyText = nullptr;
    // This and quitConfirm are whole canvases, so hiding one removes its dim screen together with
    // its card.
    GameObject* exitPanel = nullptr;
    GameObject* quit = nullptr;
    GameObject* quitConfirm = nullptr;
    GameObject* quitCancel = nullptr;
};

void LayOutBackground(Scene& s, ShapeLayout& layout, const StartArt& art, StartScreen& out) {
    GameObject& canvas = LayerCanvas(s, "BackGround", 0, layout);
    // Fills the canvas behind the picture, so ink shows wherever the picture does not reach.
    Picture(UIObject(s, "Ink", canvas.transform(), Fill()), nullptr, kVioletInk);
    // 1280 by 720 is only the starting size; the onShape callback in WireStart sets the size and
    // offset for the real screen. The shades are children anchored by fractions of this rectangle,
    // so they follow it.
    GameObject& frames = UIObject(s, "StartBackGround", canvas.transform(), At({}, {1280, 720}));
    Picture(frames, nullptr);
    frames.AddComponent<LoadLogo>();
    out.background = frames.GetComponent<engine::RectTransform>();
    // Shades over the picture's lower and upper edges keep the texts legible over the
    // animation and, where the picture ends inside the screen, melt its edges into the ink.
    GameObject& bottom = UIObject(s, "ShadeBottom", frames.transform(), Span({0, 0}, {1, 0.5f}).WithPivot(Anchor::Bottom).Moved({0, -1}).Grown({0, 2}));
    Picture(bottom, art.shade, kVioletInk);
    GameObject& top = UIObject(s, "ShadeTop", frames.transform(), Span({0, 0.72f}, {1, 1}).Moved({0, 1}).Grown({0, 2}));
    Picture(top, art.shade, kVioletInk.WithAlpha(0.85f));
    // The same shade art serves both edges: a y scale of -1 turns it upside down for the upper
    // one.
    top.transform().SetLocalScale({1, -1, 1});
}

void LayOutTitle(Scene& s, ShapeLayout& layout, const StartArt& art, GameObject& canvas, StartScreen& out) {
    engine::Transform& c = canvas.transform();
    // Both plans are needed at once: objects are created with the wide rectangle, and Place
    // receives the pair so that the layout can switch when the shape changes.
    const StartPlan wide = PlanStart(ScreenShape::Wide), tall = PlanStart(ScreenShape::Tall);

    // The whole screen starts the game; its line breathes at the bottom.
    GameObject& touch = UIObject(s, "TouchToStart", c, Fill());
    // Fully transparent, yet it takes hits, which is what lets an empty area act as a button. It
    // is added before the other controls of this canvas, so they lie over it and get their own
    // taps.
    Picture(touch, nullptr, Color{0, 0, 0, 0}, Hits::Take);
    touch.AddComponent<Button>();
    // A child of the touch area, so the line disappears whenever that area is deactivated.
    GameObject& hint = UIObject(s, "Hint", touch.transform(), wide.hint);
    Label(hint, "— 轻触屏幕任意位置开始 —", 24, TextAnchor::MiddleCenter, kText);
    hint.AddComponent<Pulse>();
    layout.Place(hint, wide.hint, tall.hint);
    out.touch = &touch;

    // The wordmark with its glow, and the line under it.
    GameObject& title = UIObject(s, "Title", c, wide.title);
    layout.Place(title, wide.title, tall.title);
    Picture(UIObject(s, "Glow", title.transform(), At({0, 24}, {720, 160})), art.glow, Color{0.55f, 0.35f, 1.0f, 0.45f});
    // Created before the wordmark and so drawn beneath it. At (3, 24) against the wordmark's (0,
    // 28) it falls 3 units to the right and 4 below; text and size must stay the same in both, or
    // the shadow no longer fits.
    auto& shadow = Label(UIObject(s, "Shadow", title.transform(), At({3, 24}, {900, 100})), "TOVARIN", 92, TextAnchor::MiddleCenter,
                         Color{0.05f, 0.0f, 0.15f, 0.7f});
    shadow.bold = true;
    auto& word = Label(UIObject(s, "Wordmark", title.transform(), At({0, 28}, {900, 100})), "TOVARIN", 92, TextAnchor::MiddleCenter, kText);
    word.bold = true;
    Picture(UIObject(s, "Rule", title.transform(), At({0, -28}, {320, 3})), nullptr, kTitleCyan.WithAlpha(0.8f));
    Label(UIObject(s, "Subtitle", title.transform(), At({0, -56}, {900, 34})), "三角之间 · 节拍回响", 24, TextAnchor::MiddleCenter, kDim);

    // The enter button and, in its place while logged out, the login button.
    GameObject& enter = PillButton(s, art, "Enter", c, "开始游戏", kGold);
    Picture(UIObject(s, "Icon", enter.transform(), At({-84, 0}, {26, 26})), art.playIcon, kVioletInk);
    // Moves the label 12 units right to make room for the icon at -84. The icon has no Text, so
    // the search among the children finds the label.
    enter.GetComponentInChildren<engine::Text>()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({12, 0});
    layout.Place(enter, wide.enter, tall.enter);
    out.enter = &enter;

    GameObject& tapLogin = PillButton(s, art, "TapLoginButton", c, "账号登录", kTitleCyan);
    // Takes the enter button's rectangles. Both buttons are left active here, and TapTapLogin
    // receives both in WireStart, so which of them shows is not settled by the layout.
    layout.Place(tapLogin, wide.enter, tall.enter);
    out.tapLogin = &tapLogin;

    // Upper left: log out (only when logged in with the platform). Upper right: quit.
    GameObject& logout = PillButton(s, art, "Logout", c, "退出登录", kDim, true);
    layout.Place(logout, wide.logout, tall.logout);
    logout.GetComponentInChildren<engine::Text>()->fontSize = 20;
    // Hidden from the start, so that it does not appear before TapTapLogin, which gets it as its
    // Exit field, has shown it.
    logout.SetActive(false);
    out.logout = &logout;

    GameObject& quit = UIObject(s, "Quit", c, wide.quit);
    Picture(quit, art.pillOutline, kDim, Hits::Take);
    Picture(UIObject(s, "Icon", quit.transform(), At({}, {30, 30})), art.powerIcon, kDim);
    quit.AddComponent<Button>();
    layout.Place(quit, wide.quit, tall.quit);
    out.quit = &quit;

    // Upper right beside it, before the first run only: the settings, so that a new player can
    // calibrate before the introduction chart.
    GameObject& settings = PillButton(s, art, "FirstTimeSettings", c, "设置", kDim, true);
    settings.GetComponentInChildren<engine::Text>()->fontSize = 20;
    settings.AddComponent<ShownBeforeFirstRun>();
    settings.GetComponent<Button>()->onClick.AddListener(settings, [&s] {
        // Looked up at the tap, not now: the transition cover and its ToSetting_FirstTime are
        // added only after this function has returned. If none is found the tap does nothing.
        if (auto* change = OnTransitionCover<ToSetting_FirstTime>(s)) change->OnClick();
    });
    layout.Place(settings, Pinned(Anchor::TopRight, {-100, -28}, {130, 48}), Pinned(Anchor::TopRight, {-112, -44}, {150, 56}));

    GameObject& studio = UIObject(s, "Studio", c, wide.studio);
    Label(studio, "© 三棱工作室", 16, TextAnchor::LowerRight, kDim.WithAlpha(0.7f));
    layout.Place(studio, wide.studio, tall.studio);
}

void LayOutPolicy(Scene& s, ShapeLayout& layout, const StartArt& art, StartScreen& out) {
    // Order 50 puts this canvas over the title at 10 and under the notices at 60 and 61.
    GameObject& canvas = LayerCanvas(s, "Policy", 50, layout);
    engine::Transform& c = canvas.transform();
    const StartPlan wide = PlanStart(ScreenShape::Wide), tall = PlanStart(ScreenShape::Tall);

    // The policy: a dim screen that takes every touch, and the card with the scrolling text.
    GameObject& pvc = UIObject(s, "pvc", c, Fill());
    Picture(pvc, nullptr, Color{0.01f, 0.0f, 0.04f, 0.84f}, Hits::Take);
    GameObject& card = UIObject(s, "Card", pvc.transform(), wide.policyCard);
    layout.Place(card, wide.policyCard, tall.policyCard);
    Picture(card, art.card, kVioletCard);
    Picture(UIObject(s, "Accent", card.transform(), Pinned(Anchor::Top, {0, -86}, {56, 3})), nullptr, kMagenta);
    auto& heading = Label(UIObject(s, "Heading", card.transform(), Row(1, 44).WithPivot(Anchor::Top).InsetX(40, 40).Moved({0, -46})),
                          kPrivacyPolicyTitle, 34, TextAnchor::MiddleCenter, kText);
    heading.bold = true;

    // The scrollbar's InsetY below repeats the 170 and 100, which keeps the bar exactly as tall as
    // the view. Change them together.
    GameObject& view = UIObject(s, "Scroll", card.transform(), Inset(40, 170, 52, 100));
    // Clips the text to the view; the content is taller than the card and would otherwise be drawn
    // over the heading and the card's foot.
    view.AddComponent<engine::RectMask>();
    Picture(view, nullptr, Color{1, 1, 1, 0.03f}, Hits::Take);  // a drag anywhere in the view scrolls
    // 1200 is a provisional height. WireStart gives this rectangle and the text to TextHeightFit.
    // The pivot at the top keeps the first line in place when the height changes.
    GameObject& content = UIObject(s, "Content", view.transform(), Row(1, 1200).WithPivot(Anchor::Top));
    auto& text = Label(UIObject(s, "Text", content.transform(), Row(1, 0).WithPivot(Anchor::Top).InsetX(20, 20).Moved({0, -12})),
                       kPrivacyPolicyText, 21, TextAnchor::UpperLeft, kText);
    // Lines must break at the view's width, since horizontal scrolling is turned off below and
    // anything wider could not be reached.
    text.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    text.lineSpacing = 1.25f;
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.content = content.GetComponent<engine::RectTransform>();
    scroll.horizontal = false;
    scroll.scrollSensitivity = 40;
    // A thin bar beside the text shows how much more there is; it can be dragged too.
    GameObject& track = UIObject(s, "Scrollbar", card.transform(), Column(1, 6).WithPivot(Anchor::Right).InsetY(170, 100).Moved({-30, 0}));
    Picture(track, art.pill, Color{1, 1, 1, 0.08f}, Hits::Take);
    GameObject& handle = UIObject(s, "Handle", track.transform(), Fill());
    Picture(handle, art.pill, kTitleCyan.WithAlpha(0.75f));
    auto& bar = track.AddComponent<engine::Scrollbar>();
    bar.direction = engine::SliderDirection::BottomToTop;
    bar.handleRect = handle.GetComponent<engine::RectTransform>();
    scroll.SetVerticalScrollbar(&bar);
    out.policyContent = content.GetComponent<engine::RectTransform>();
    out.policyText = &text;
    // The panel and the agreement are siblings with separate active flags, both off at first, so
    // PrivatePolicy can show the text with or without the question.
    pvc.SetActive(false);

    // The agreement, over the card's foot.
    GameObject& agr = UIObject(s, "agr", c, wide.agreement);
    layout.Place(agr, wide.agreement, tall.agreement);
    Picture(UIObject(s, "Rule", agr.transform(), Row(1, 1).WithPivot(Anchor::Top).InsetX(40, 40).Moved({0, -8})), nullptr,
            Color{1, 1, 1, 0.12f});
    Label(UIObject(s, "Prompt", agr.transform(), Row(1, 30).WithPivot(Anchor::Top).InsetX(40, 40).Moved({0, -30})),
          "请阅读并同意《隐私政策》后开始游戏", 20, TextAnchor::MiddleCenter, kDim);
    GameObject& refuse = PillButton(s, art, "Refuse", agr.transform(), "拒绝", kDim, true);
    // The buttons are 240 wide, so centres at -140 and 140 make them span -260 to -20 and 20 to
    // 260, leaving 40 units between them.
    refuse.GetComponent<engine::RectTransform>()->SetAnchoredPosition({-140, -24});
    GameObject& agree = PillButton(s, art, "Agree", agr.transform(), "同意", kMagenta);
    agree.GetComponent<engine::RectTransform>()->SetAnchoredPosition({140, -24});
    agree.GetComponentInChildren<engine::Text>()->color = kText;
    agr.SetActive(false);

    out.pvc = &pvc;
    out.agr = &agr;
    out.refuse = &refuse;
    out.agree = &agree;
}

/// A card over the title screen on its own canvas, whose dimmed screen takes every touch.
struct Notice {
    GameObject& panel;  ///< the canvas: hide it once the card is made
    GameObject& card;
};

/// A notice on the canvas `name` drawn at `order`, its card showing `heading`.
Notice NoticePanel(Scene& s, ShapeLayout& layout, const StartArt& art, const char* name, int order, const char* heading) {
    GameObject& panel = LayerCanvas(s, name, order, layout);
    Picture(UIObject(s, "Dim", panel.transform(), Fill()), nullptr, Color{0.01f, 0.0f, 0.04f, 0.8f}, Hits::Take);
    const StartPlan wide = PlanStart(ScreenShape::Wide), tall = PlanStart(ScreenShape::Tall);
    // Both notices share the exitCard plan, so a change to it moves the play time notice and the
    // quit question alike.
    GameObject& card = UIObject(s, "Card", panel.transform(), wide.exitCard);
    layout.Place(card, wide.exitCard, tall.exitCard);
    Picture(card, art.card, kVioletCard);
    Label(UIObject(s, "Heading", card.transform(), Row(1, 40).WithPivot(Anchor::Top).InsetX(30, 30).Moved({0, -52})), heading,
          30, TextAnchor::MiddleCenter, kText)
        .bold = true;
    return {panel, card};
}

/// The control on a notice card that ends the game, at `x` on the card's foot.
GameObject& QuitButton(Scene& s, const StartArt& art, const char* name, GameObject& card, const char* text, float x) {
    GameObject& quit = PillButton(s, art, name, card.transform(), text, kMagenta);
    quit.GetComponent<engine::RectTransform>()->SetAnchoredPosition({x, -94});
    quit.GetComponentInChildren<engine::Text>()->color = kText;
    // No click listener is added for this button, here or in WireStart: ending the game is left to
    // the ExitButton component on the same object.
    quit.AddComponent<ExitButton>();
    return quit;
}

void LayOutExitPanel(Scene& s, ShapeLayout& layout, const StartArt& art, StartScreen& out) {
    // The card offers a single control, which quits, so it stands at the card's centre instead of
    // beside a cancel button.
    auto [panel, card] = NoticePanel(s, layout, art, "ExitPanel", 60, "今日游戏时间已用完");
    auto& body = Label(UIObject(s, "Body", card.transform(), At({0, 6}, {520, 70})),
                       "根据防沉迷的相关规定，今天的游戏时间已经结束。请注意休息，明天再见。", 20, TextAnchor::MiddleCenter, kDim);
    // The message has 34 full-width characters, at size 20 about 680 units, while the box is 520
    // wide. It needs two lines, for which the box is 70 high.
    body.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    QuitButton(s, art, "QuitNow", card, "退出游戏", 0);
    panel.SetActive(false);
    out.exitPanel = &panel;
}

/// The question the quit control asks first: quitting ends the game, cancelling (or Escape)
/// closes the question.
void LayOutQuitConfirm(Scene& s, ShapeLayout& layout, const StartArt& art, StartScreen& out) {
    // One order above the play time notice at 60, so the question is on top if both are showing.
    auto [panel, card] = NoticePanel(s, layout, art, "QuitConfirm", 61, "退出游戏");
    Label(UIObject(s, "Body", card.transform(), At({0, 6}, {520, 40})), "确定要退出游戏吗？", 22, TextAnchor::MiddleCenter, kDim);
    GameObject& cancel = PillButton(s, art, "Cancel", card.transform(), "取消", kDim, true);
    // At the same height as the quit button that QuitButton places at -94. With centres at -130
    // and 130 the two pills are 20 units apart.
    cancel.GetComponent<engine::RectTransform>()->SetAnchoredPosition({-130, -94});
    QuitButton(s, art, "QuitConfirmed", card, "退出", 130);
    panel.SetActive(false);
    out.quitConfirm = &panel;
    out.quitCancel = &cancel;
}

/// The controls' listeners and the components' fields, from what the layout made.
void WireStart(const StartScreen& screen, ShapeLayout& layout, PrivatePolicy& policy, TapTapLogin& login, StartKeys& keys,
               TextHeightFit& fit) {
    // The touch area and the enter button share one path, so the policy check cannot be bypassed
    // by choosing the other control.
    ButtonOf(*screen.touch).onClick.AddListener(policy, [&policy] { policy.CheckBeforeLoad(); });
    ButtonOf(*screen.enter).onClick.AddListener(policy, [&policy] { policy.CheckBeforeLoad(); });
    ButtonOf(*screen.tapLogin).onClick.AddListener(login, [&login] { login.TapLogin(); });
    ButtonOf(*screen.logout).onClick.AddListener(login, [&login] { login.TapLogout(); });
    ButtonOf(*screen.refuse).onClick.AddListener(policy, [&policy] { policy.Refuse(); });
    ButtonOf(*screen.agree).onClick.AddListener(policy, [&policy] { policy.Agree(); });
    // The two listeners below keep a handle by value, not the StartScreen, which is gone once
    // BuildStart returns. They test it before use, in case the canvas no longer exists.
    engine::Handle<GameObject> question = screen.quitConfirm;
    // Only opens the question. The control that ends the game is the confirming button on its
    // card.
    ButtonOf(*screen.quit).onClick.AddListener([question] {
        if (question) question->SetActive(true);
    });
    ButtonOf(*screen.quitCancel).onClick.AddListener([question] {
        if (question) question->SetActive(false);
    });

    login.Touchto = screen.touch;
    login.Enter = screen.enter;
    login.TapLoginButton = screen.tapLogin;
    // Exit is the logout button; the play time notice goes into ExitPanel on the next line. The
    // two names are easily confused.
    login.Exit = screen.logout;
    login.ExitPanel = screen.exitPanel;
    policy.pvc = screen.pvc;
    policy.agr = screen.agr;
    // StartKeys gets the same objects that the policy, the login and the quit listeners switch on
    // and off, so it can tell from them which panel is open.
    keys.touch = screen.touch;
    keys.policyPanel = screen.pvc;
    keys.exitPanel = screen.exitPanel;
    keys.quitPanel = screen.quitConfirm;
    fit.rect = screen.policyContent;
    fit.text = screen.policyText;

    // The background covers the canvas the scalers have just been given.
    engine::Handle<engine::RectTransform> background = screen.background;
    engine::Handle<ShapeLayout> self = &layout;
    // Assigned before BuildStart's closing Apply, so the first placement can already use it. The
    // layout stores a callback that refers back to the layout, hence the handle instead of a plain
    // reference.
    layout.onShape = [background, self](ScreenShape shape) {
        const int w = engine::Screen::width(), h = engine::Screen::height();
        // Without a background, a scaler or a real screen size there is nothing to compute, and
        // the background keeps its last size. The size test also keeps zero dimensions out of the
        // scale used as a divisor below.
        if (!background || !self || self->scalers.empty() || !self->scalers.back() || w <= 0 || h <= 0) return;
        const float scale = self->scalers.back()->ComputeScaleFactor({static_cast<float>(w), static_cast<float>(h)});
        // Dividing pixels by the scale gives canvas units, in which the background is sized: a
        // 1920 by 1080 screen at scale 1.5 is 1280 by 720 units.
        const StartBackground fit = PlanStartBackground(shape, {static_cast<float>(w) / scale, static_cast<float>(h) / scale});
        background->SetSizeDelta(fit.size);
        background->SetAnchoredPosition(fit.offset);
    };
}

}  // namespace

void BuildStart(Scene& s) {
    // The shared state first: its start-up load runs before the others wake.
    StaticThings& state = AddGameController(s);
    GameObject& controller = state.gameObject();
    auto& start = controller.AddComponent<OpenForFirstTime>();
    controller.AddComponent<BootIntroduction>();

    // The art is handed to an asset keeper in the scene, and the reference points at the kept
    // object. The LayOut functions can therefore borrow it without owning it.
    const StartArt& art = *KeepAssets(s, "StartAssets").Keep(StartArt::Make());

    auto& cam = AddMainCamera(s);
    GameObject& camera = cam.gameObject();
    cam.fieldOfView = 60;
    cam.backgroundColor = kVioletInk;
    camera.AddComponent<ScreenInit>();
    camera.AddComponent<StartGame>();

    GameObject& ui = s.CreateGameObject("Layout");
    auto& layout = ui.AddComponent<ShapeLayout>();
    // Set before the first LayerCanvas call, as every canvas of this screen is created with this
    // layout.
    layout.reference = kStartReference;
    auto& fit = ui.AddComponent<TextHeightFit>();
    // Needed only during the build: WireStart copies its pointers into fields and handles, and no
    // listener refers to the struct itself.
    StartScreen screen;
    LayOutBackground(s, layout, art, screen);

    GameObject& canvas = LayerCanvas(s, "Canvas", 10, layout);
    // The policy and login components sit on the title canvas, not on the panels they control, so
    // hiding a panel does not deactivate them.
    auto& policy = canvas.AddComponent<PrivatePolicy>();
    policy.oftft = &start;
    auto& login = canvas.AddComponent<TapTapLogin>();
    login.platform = AccountPlatform::Installed();
    // With no platform installed the pointer is null and platform login is marked as off.
    login.isTapTapLogin = login.platform != nullptr;
    LayOutTitle(s, layout, art, canvas, screen);
    LayOutPolicy(s, layout, art, screen);
    LayOutExitPanel(s, layout, art, screen);
    LayOutQuitConfirm(s, layout, art, screen);

    auto& keys = ui.AddComponent<StartKeys>();
    // Runs after the four LayOut calls, which between them fill every StartScreen pointer.
    WireStart(screen, layout, policy, login, keys, fit);

    GameObject& load = AddTransitionCover(s);
    auto& toScene = load.AddComponent<ToScene>();
    toScene.FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click2");
    load.AddComponent<ToMain>();
    // The component the first-time settings button looks for on the cover; without it that button
    // would do nothing.
    load.AddComponent<ToSetting_FirstTime>();

    // Comes last because the rectangles must have been registered and onShape assigned before the
    // placement is applied.
    layout.Apply();
}

}  // namespace tovarin::scenes
