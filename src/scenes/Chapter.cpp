#include "scenes/Chapter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/storage/ContentStore.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "judge/GraphicRaycasterBug.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/MainBackdrop.h"
#include "scenes/ScreenKit.h"
#include "scenes/SongChooseArt.h"
#include "scenes/TransitionCover.h"
#include "scenes/UiBuild.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "story/ChapterButton.h"
#include "story/ChapterChoose.h"
#include "story/ChapterDisplay.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;

using namespace palette;
/// The cards' glass, a little denser than the main menu's over the same backdrop.
constexpr Color kCardGlass = kGlass.WithAlpha(0.88f);
/// A card's design size; tall screens show the strip larger.
constexpr Vector2 kCardSize{340, 480};
constexpr float kCardSpacing = 36;
constexpr float kStripMargin = 60;
constexpr float kTallStripScale = 1.45f;
constexpr float kAppearSeconds = 0.45f;
/// The camera's push-in: how far it flies and how much the cards grow.
constexpr float kPushSeconds = 0.5f, kPushDistance = 9, kPushGrowth = 0.08f;

/// A card's entrance: it fades in and settles from slightly smaller.
std::shared_ptr<const engine::AnimatorController> AppearController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("ChapterCard");
        c->AddState("Appear", kAppearSeconds).Next("Shown").OnUpdate([](engine::Animator& a, float t) {
            const float e = 1 - (1 - t) * (1 - t) * (1 - t);
            if (auto* group = a.gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = e;
            const float s = 0.9f + 0.1f * e;
            a.transform().SetLocalScale({s, s, 1});
        });
        c->AddState("Shown", 0).Loop();
        return c;
    }();
    return controller;
}

/// The chapter card: picture (child 0), SmallName (1), BigName (2), the BigName again as a
/// faint watermark (3), then the shade over the picture and the "enter" bar.
std::shared_ptr<const engine::Template> CardTemplate(std::shared_ptr<const SongChooseArt> shared, std::shared_ptr<const MainArt> own) {
    auto t = std::make_shared<engine::Template>();
    t->name = "ChapterCard";
    t->build = [shared, own](GameObject& root) {
        Scene& s = root.scene();
        engine::EnsureRectTransform(root).SetSizeDelta(kCardSize);
        auto& element = root.AddComponent<engine::LayoutElement>();
        element.preferredWidth = kCardSize.x;
        element.preferredHeight = kCardSize.y;
        Picture(root, shared->panel, kCardGlass, Hits::Take);
        root.AddComponent<engine::CanvasGroup>().alpha = 0;
        auto& choose = root.AddComponent<ChapterChoose>();
        root.AddComponent<engine::Button>().onClick.AddListener(choose, [&choose] { choose.OnClick(); });
        root.AddComponent<engine::Animator>(AppearController());
        engine::Transform& c = root.transform();

        GameObject& picture = UIObject(s, "Picture", c, Row(1, 182).WithPivot(Anchor::Top).InsetX(8, 8).Moved({0, -8}));
        Picture(picture, nullptr, Color::White());
        Label(UIObject(s, "SmallName", c, Row(1, 26).WithPivot(Anchor::TopLeft).InsetX(24, 24).Moved({0, -206})), "", 18, TextAnchor::MiddleLeft, kDim);
        Label(UIObject(s, "BigName", c, Row(1, 52).WithPivot(Anchor::TopLeft).InsetX(22, 22).Moved({0, -240})), "", 42, TextAnchor::MiddleLeft).bold = true;
        auto& mark = Label(UIObject(s, "Watermark", c, Pinned(Anchor::BottomRight, {-18, 84}, {320, 90})), "", 68,
                           TextAnchor::MiddleRight, Color{1, 1, 1, 0.045f});
        mark.bold = true;
        Picture(UIObject(s, "Shade", c, Row(1, 60).WithPivot(Anchor::Top).InsetX(8, 8).Moved({0, -130})), own->shade, Color{0, 0, 0, 0.45f});
        Picture(UIObject(s, "Rule", c, Pinned(Anchor::TopLeft, {24, -300}, {120, 6})), own->glowLine, kBlue);

        GameObject& enter = UIObject(s, "Enter", c, Row(0, 60).WithPivot(Anchor::Bottom).InsetX(22, 22).Moved({0, 22}));
        Picture(enter, shared->segment, kBlue);
        Picture(UIObject(s, "Icon", enter.transform(), At({-62, 0}, {34, 34})), shared->playIcon, Color::White());
        Label(UIObject(s, "Label", enter.transform(), At({16, 0}, {160, 40})), "进入章节", 24, TextAnchor::MiddleCenter).bold = true;
    };
    return t;
}

/// On "Chap": starts the cards when the screen opens, and keeps the strip centred while the
/// cards fit (the scroll view would otherwise hold them at its left edge) and scaled for the
/// screen's shape. When they do not fit, the first card starts in the middle, the hint to
/// swipe and a dot per card show (the card in the middle lit), and a drag that lets go
/// settles, once the flick has slowed, with the nearest card in the middle of the screen.
class ChapterStrip final : public engine::Component {
public:
    engine::Handle<engine::RectTransform> strip;
    engine::Handle<engine::HorizontalLayoutGroup> row;
    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<GameObject> hint;
    engine::Handle<GameObject> pages;  ///< the dots are made under it
    std::optional<engine::Sprite> dot;
    float scale = 1;

    void Start() override {
        if (auto* builder = GetComponent<ChapterButton>()) builder->CreateChapters();
    }
    void LateUpdate() override {
        auto* view = GetComponent<engine::RectTransform>();
        if (!strip || !row || !view) return;
        strip->transform().SetLocalScale({scale, scale, 1});
        // Centre for the whole set, so the strip does not shift as the cards arrive.
        const int n = ChapterDisplay::ChapterCount();
        const float inner = static_cast<float>(n) * kCardSize.x + static_cast<float>(std::max(n - 1, 0)) * kCardSpacing;
        const float available = view->rect().width / scale;
        // A strip that scrolls leaves room to bring its first and last cards to the middle too,
        // so card k is in the middle at the scroll position k / (n - 1).
        const bool scrolls = n > 1 && inner + 2 * kStripMargin > available + 1;
        const float margin = scrolls ? (available - kCardSize.x) / 2 : (available - inner) / 2;
        row->padding.left = row->padding.right = margin;
        if (hint) hint->SetActive(scrolls);
        if (pages) pages->SetActive(scrolls);
        if (!scrolls || !scroll) return;
        const float now = scroll->normalizedPosition().x;
        const int nearest = std::clamp(static_cast<int>(std::lround(now * static_cast<float>(n - 1))), 0, n - 1);
        Settle(now, static_cast<float>(nearest) / static_cast<float>(n - 1), static_cast<float>(n - 1) * (kCardSize.x + kCardSpacing));
        ShowPage(n, nearest);
    }

private:
    static constexpr float kSettleBelow = 400;  ///< flick speed (canvas units a second) below which it settles
    static constexpr float kSettleRate = 12;    ///< share of the way covered per second
    static constexpr float kDotSize = 12, kDotSpacing = 26;

    /// Moves from the scroll position `now` towards `target` (range: the scroll length in strip units).
    void Settle(float now, float target, float range) {
        if (scroll->isDragging()) {
            settling_ = true;
            return;
        }
        if (!settling_ || scroll->velocity().Magnitude() > kSettleBelow) return;
        scroll->StopMovement();
        const float step = std::min(1.0f, kSettleRate * engine::Time::unscaledDeltaTime());
        const float next = std::abs(target - now) * range < 0.5f ? target : now + (target - now) * step;
        scroll->SetHorizontalNormalizedPosition(next);
        if (next == target) settling_ = false;
    }

    void ShowPage(int n, int lit) {
        engine::Transform& p = pages->transform();
        while (p.childCount() < n) {
            const int k = p.childCount();
            auto& image = UIObject(scene(), "Dot" + std::to_string(k + 1), p, At({}, {kDotSize, kDotSize})).AddComponent<engine::Image>();
            image.sprite = dot;
            image.raycastTarget = false;
        }
        for (int k = 0; k < p.childCount(); ++k) {
            GameObject& g = p.GetChild(k)->gameObject();
            g.SetActive(k < n);
            if (auto* rect = g.GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition({(static_cast<float>(k) - static_cast<float>(n - 1) / 2) * kDotSpacing, 0});
            if (auto* image = g.GetComponent<engine::Image>()) image->color = k == lit ? kBlue : Color{1, 1, 1, 0.3f};
        }
    }

    bool settling_ = false;
};

/// On "Main Camera": the push-in that the trigger "tar" plays, flying the camera forward
/// through the floating triangles while the cards grow a little.
class CameraPush final : public engine::Component {
public:
    engine::Handle<engine::Transform> strip;

    void Apply(float t) {
        if (!captured_) {
            home_ = transform().localPosition();
            if (strip) stripScale_ = strip->localScale().x;
            captured_ = true;
        }
        const float e = t * t;
        transform().SetLocalPosition({home_.x, home_.y, home_.z + kPushDistance * e});
        if (strip) {
            const float s = stripScale_ * (1 + kPushGrowth * e);
            strip->SetLocalScale({s, s, 1});
            if (auto* layout = strip->gameObject().scene().FindObjectOfType<ChapterStrip>()) layout->SetEnabled(false);
        }
    }

private:
    bool captured_ = false;
    engine::Vector3 home_;
    float stripScale_ = 1;
};

/// On "Canvas": Escape goes back as the back control does.
class ChapterKeys final : public engine::Component {
public:
    void Update() override {
        if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
        if (GameObject* back = scene().Find("Canvas/Back"))
            if (auto* button = back->GetComponent<engine::Button>()) button->Press();
    }
};

std::shared_ptr<const engine::AnimatorController> PushController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("ChapterCamera");
        c->AddState("Idle", 0).Loop();
        c->AddState("Push", kPushSeconds).OnUpdate([](engine::Animator& a, float t) {
            if (auto* push = a.gameObject().GetComponent<CameraPush>()) push->Apply(t);
        });
        c->AddTransition("Idle", "Push").OnTrigger(ChapterChoose::kCameraTrigger);
        return c;
    }();
    return controller;
}

}  // namespace

ChapterPlan PlanChapter(ScreenShape shape) {
    if (shape == ScreenShape::Tall) {
        return {.back = Pinned(Anchor::TopLeft, {32, -60}, {84, 84}),
                .heading = Pinned(Anchor::TopLeft, {136, -64}, {540, 90}),
                .hint = Pinned(Anchor::Bottom, {0, 190}, {600, 30}),
                .pages = Pinned(Anchor::Bottom, {0, 250}, {300, 20}),
                .stripScale = kTallStripScale};
    }
    return {.back = Pinned(Anchor::TopLeft, {36, -34}, {76, 76}),
            .heading = Pinned(Anchor::TopLeft, {132, -36}, {600, 90}),
            .hint = Pinned(Anchor::Bottom, {0, 40}, {600, 30}),
            .pages = Pinned(Anchor::Bottom, {0, 76}, {300, 20}),
            .stripScale = 1};
}

void BuildChapter(Scene& s) {
    // The shared state first: its start-up load fills the catalogue the cards are made from.
    AddGameController(s);
    auto& keeper = KeepAssets(s, "ChapterAssets");
    const std::shared_ptr<const SongChooseArt> shared = keeper.Keep(SongChooseArt::Make());
    const std::shared_ptr<const MainArt> own = keeper.Keep(MainArt::Make());

    engine::Camera& cam = AddMenuBackdrop(s);
    cam.gameObject().AddComponent<engine::Animator>(PushController());
    auto& push = cam.gameObject().AddComponent<CameraPush>();

    // The scrolling strip of cards.
    GameObject& chap = engine::CreateUIObject(s, "Chap");
    chap.AddComponent<engine::Canvas>().sortingOrder = 5;
    auto& stripScaler = chap.AddComponent<engine::CanvasScaler>();
    Picture(UIObject(s, "DragArea", chap.transform(), Fill()), nullptr, Color{0, 0, 0, 0}, Hits::Take);
    GameObject& chapters = UIObject(s, "Chapters", chap.transform(), Pinned(Anchor::Left, {0, -24}, {0, kCardSize.y}));
    auto& row = chapters.AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = kCardSpacing;
    row.childAlignment = TextAnchor::MiddleLeft;
    row.fitToContent = true;
    auto& scroll = chap.AddComponent<engine::ScrollRect>();
    scroll.content = chapters.GetComponent<engine::RectTransform>();
    scroll.vertical = false;
    scroll.scrollSensitivity = 60;
    auto& builder = chap.AddComponent<ChapterButton>();
    builder.ChapterButtonPrefab = keeper.Keep(CardTemplate(shared, own));
    auto& strip = chap.AddComponent<ChapterStrip>();
    strip.strip = chapters.GetComponent<engine::RectTransform>();
    strip.row = &row;
    strip.scroll = &scroll;
    push.strip = &chapters.transform();

    // The heading, the way back and the hint to swipe.
    ShapeLayout& layout = ScreenCanvas(s, "Canvas", 10);
    layout.scalers.emplace_back(&stripScaler);
    layout.gameObject().AddComponent<ChapterKeys>();
    engine::Transform& c = layout.transform();
    const ChapterPlan wide = PlanChapter(ScreenShape::Wide), tall = PlanChapter(ScreenShape::Tall);

    GameObject& back = UIObject(s, "Back", c, wide.back);
    Picture(back, shared->panel, kCardGlass, Hits::Take);
    Picture(UIObject(s, "Icon", back.transform(), At({-2, 0}, {44, 44})), own->backIcon);
    auto& backButton = back.AddComponent<engine::Button>();
    layout.Place(back, wide.back, tall.back);

    GameObject& heading = UIObject(s, "Heading", c, wide.heading);
    Label(UIObject(s, "Title", heading.transform(), Row(1, 52).WithPivot(Anchor::TopLeft)), "选择章节", 44, TextAnchor::MiddleLeft).bold = true;
    Label(UIObject(s, "Subtitle", heading.transform(), Row(1, 28).WithPivot(Anchor::TopLeft).Moved({2, -54})), "CHAPTERS  ·  自由演奏", 19,
          TextAnchor::MiddleLeft, kDim);
    layout.Place(heading, wide.heading, tall.heading);

    GameObject& hint = UIObject(s, "Hint", c, wide.hint);
    Label(hint, "‹  左右滑动查看更多章节  ›", 20, TextAnchor::MiddleCenter, kDim);
    layout.Place(hint, wide.hint, tall.hint);
    strip.hint = &hint;
    GameObject& pages = UIObject(s, "Pages", c, wide.pages);
    layout.Place(pages, wide.pages, tall.pages);
    strip.pages = &pages;
    if (own->dot) strip.dot = *own->dot;
    layout.onShape = [&strip](ScreenShape shape) { strip.scale = PlanChapter(shape).stripScale; };

    GameObject& load = AddTransitionCover(s);
    load.AddComponent<ToScene>().FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");
    engine::Handle<ToMain> toMain = &load.AddComponent<ToMain>();
    backButton.onClick.AddListener([toMain] {
        if (toMain) toMain->OnClick();
    });

    layout.Apply();
}

}  // namespace tovarin::scenes
