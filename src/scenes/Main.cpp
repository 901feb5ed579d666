#include "scenes/Main.h"

#include <limits>
#include <string>

#include "effects/AnimateExecutor.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/MainBackdrop.h"
#include "scenes/MainProfile.h"
#include "scenes/SongChooseArt.h"
#include "scenes/SongChooseLayout.h"
#include "scenes/TransitionCover.h"
#include "shell/SceneTransitions.h"
#include "state/StaticThings.h"
#include "state/StringTable.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

/// Shows the "coming soon" toast, at most one at a time.
class ComingSoon final : public engine::Component {
public:
    void Show() {
        const double now = engine::Time::time();
        // With a 2 second toast shown at 10.0, a click at 11.5 is dropped and one at 12.0 shows it
        // again.
        if (now < shownAt_ + kComingSoonSeconds) return;
        GameObject* controller = scene().FindIncludingInactive(kGameControllerName);
        auto* state = controller ? controller->GetComponent<StaticThings>() : nullptr;
        if (!state) return;
        // Set after the state has been found, so a click that could show nothing does not start
        // the waiting time.
        shownAt_ = now;
        state->SendMessage(StringTable::Load(StaticThings::profile.Language).Line(kComingSoonLine), kComingSoonSeconds);
    }

private:
    // Minus infinity plus the toast time is still minus infinity, so the first click passes even
    // at time 0.
    double shownAt_ = -std::numeric_limits<double>::infinity();
};

/// What the main menu's layout made and its wiring uses.
struct MainScreen {
    ShapeLayout& layout;
    ComingSoon& soon;
    engine::Text& logo;
    engine::Text& tagline;
    GameObject& toChapter;
    GameObject& toPlots;
    GameObject& toSettings;
    GameObject& load;
};

/// A menu control: a glass card with an accent edge, an icon in a tinted hexagon, a title and
/// a subtitle, and a chevron at the right.
GameObject& MenuCard(Scene& s, engine::Transform& parent, const std::string& name, const SongChooseArt& shared,
                     const MainArt& own, const SpritePtr& icon, Color accent, const std::string& title,
                     const std::string& subtitle) {
    GameObject& card = UIObject(s, name, parent, At({}, {560, 150}));
    Picture(card, shared.panel, kGlass, Hits::Take);
    engine::Transform& c = card.transform();
    Picture(UIObject(s, "Accent", c, Column(0, 8).WithPivot(Anchor::Left).InsetY(18, 18).Moved({10, 0})), shared.segment, accent);
    GameObject& badge = UIObject(s, "Badge", c, Pinned(Anchor::Left, {36, 0}, {100, 100}));
    Picture(badge, shared.badge, accent.WithAlpha(0.9f));
    Picture(UIObject(s, "Icon", badge.transform(), At({}, {54, 54})), icon);
    // The texts run from just right of the badge to just left of the chevron: the longest
    // subtitle needs all of that on the narrow wide-screen cards.
    const UIBox titleBox = Row(0.5f, 50).WithPivot(Anchor::BottomLeft).InsetX(150, 60).Moved({0, 2});
    Label(UIObject(s, "Title", c, titleBox), title, 40, TextAnchor::LowerLeft).bold = true;
    const UIBox subtitleBox = Row(0.5f, 28).WithPivot(Anchor::TopLeft).InsetX(152, 58).Moved({0, -6});
    Label(UIObject(s, "Subtitle", c, subtitleBox), subtitle, 18, TextAnchor::UpperLeft, kDim);
    // Pivoted at its centre, so the mirroring that turns the back arrow round keeps it in place.
    GameObject& chevron = UIObject(s, "Chevron", c, CentredAt(Anchor::Right, {-30, 0}, {44, 44}));
    chevron.transform().SetLocalScale({-1, 1, 1});
    Picture(chevron, own.backIcon, Color{1, 1, 1, 0.55f});
    return card;
}

MainScreen LayOutMain(Scene& s, const SongChooseArt& shared, const MainArt& own) {
    ShapeLayout& layout = ScreenCanvas(s, "Canvas", 10);
    auto& soon = layout.gameObject().AddComponent<ComingSoon>();
    engine::Transform& c = layout.transform();
    const MainPlan wide = PlanMain(ScreenShape::Wide), tall = PlanMain(ScreenShape::Tall);

    // The title, upper left on wide screens and centred at the top of tall ones.
    GameObject& titleBlock = UIObject(s, "Title", c, Fill());
    engine::Transform& t = titleBlock.transform();
    auto& logo = Label(UIObject(s, "Logo", t, Row(1, 100).WithPivot(Anchor::Top)), "TOVARIN", 88, TextAnchor::MiddleLeft);
    logo.bold = true;
    GameObject& line = UIObject(s, "Line", t, wide.titleLine);
    Picture(line, own.glowLine, kBlue.WithAlpha(0.9f));
    auto& tagline = Label(UIObject(s, "Tagline", t, Row(1, 30).WithPivot(Anchor::Top).Moved({0, -120})),
                          "三角形的节拍  ·  TRIANGLE RHYTHM", 22, TextAnchor::MiddleLeft, kDim);
    layout.Place(titleBlock, wide.title, tall.title);
    layout.Place(line, wide.titleLine, tall.titleLine);

    GameObject& companion = BuildCompanion(s, c);
    layout.Place(companion, wide.companion, tall.companion);
    GameObject& info = UIObject(s, "PlayerInfo", c, Fill());
    BuildPlayerArea(s, info, companion, shared, own);
    layout.Place(info, wide.playerInfo, tall.playerInfo);

    GameObject& toChapter = MenuCard(s, c, "ToChapter", shared, own, shared.playIcon, kBlue, "自由演奏", "FREE PLAY  ·  选择章节与曲目");
    layout.Place(toChapter, wide.toChapter, tall.toChapter);
    GameObject& toPlots = MenuCard(s, c, "ToPlots", shared, own, own.bookIcon, kViolet, "剧情模式", "STORY  ·  追随三角的故事");
    layout.Place(toPlots, wide.toPlots, tall.toPlots);
    GameObject& toSettings = MenuCard(s, c, "ToSettings", shared, own, own.gearIcon, kTeal, "设置", "SETTINGS  ·  延迟、速度与显示");
    layout.Place(toSettings, wide.toSettings, tall.toSettings);

    return {layout, soon, logo, tagline, toChapter, toPlots, toSettings, AddTransitionCover(s)};
}

/// Makes `control` lead to the scene of transition T: the transition, or the toast while that
/// scene is not in the build. Nothing while a transition runs.
template <class T>
void LeadTo(GameObject& control, GameObject& load, ComingSoon& soon) {
    Handle<T> transition = &load.AddComponent<T>();
    Handle<ComingSoon> toast = &soon;
    control.AddComponent<engine::Button>().onClick.AddListener([transition, toast] {
        if (!transition || SceneTransition::AnyRunning(transition->gameObject())) return;
        if (!engine::Engine::Current().scenes().BuildIndexOf(T::kRoute.scene)) {
            if (toast) toast->Show();
            return;
        }
        transition->OnClick();
    });
}

void WireMain(MainScreen& m) {
    // The controls rise into place and flicker as the menu opens.
    for (GameObject* card : {&m.toChapter, &m.toPlots, &m.toSettings}) {
        auto& entrance = card->AddComponent<AnimateExecutor>();
        entrance.Anims = {{0, 0, {0, -30, 0}}, {0.35f, 1, {0, 30, 0}}};
        entrance.SplashTime = 3;
    }
    LeadTo<ToChapter>(m.toChapter, m.load, m.soon);
    LeadTo<ToPlots>(m.toPlots, m.load, m.soon);
    LeadTo<ToSettings>(m.toSettings, m.load, m.soon);
    m.layout.onShape = [&logo = m.logo, &tagline = m.tagline](ScreenShape shape) {
        const TextAnchor a = PlanMain(shape).titleAlignment;
        logo.alignment = a;
        tagline.alignment = a;
    };
}

}  // namespace

// The companion's box is pivoted at its centre: the character list's height offset (a little
// below the middle for most characters) counts from there.
MainPlan PlanMain(ScreenShape shape) {
    if (shape == ScreenShape::Tall) {
        return {.title = Pinned(Anchor::Top, {0, -150}, {620, 160}),
                .titleLine = Pinned(Anchor::Top, {0, -104}, {420, 12}),
                .titleAlignment = TextAnchor::MiddleCenter,
                .playerInfo = Pinned(Anchor::TopLeft, {40, -345}, {430, 210}),
                .companion = Pinned(Anchor::TopRight, {-140, -445}, {200, 260}).WithPivot(Anchor::Centre),
                .toChapter = Pinned(Anchor::Bottom, {0, 420}, {620, 210}),
                .toPlots = Pinned(Anchor::Bottom, {0, 245}, {620, 160}),
                .toSettings = Pinned(Anchor::Bottom, {0, 75}, {620, 150})};
    }
    return {.title = Pinned(Anchor::TopLeft, {84, -70}, {520, 160}),
            .titleLine = Pinned(Anchor::TopLeft, {0, -104}, {420, 12}),
            .titleAlignment = TextAnchor::MiddleLeft,
            .playerInfo = Pinned(Anchor::BottomLeft, {60, 44}, {430, 220}),
            .companion = Pinned(Anchor::BottomLeft, {625, 269}, {250, 390}).WithPivot(Anchor::Centre),
            .toChapter = At({370, 150}, {480, 200}),
            .toPlots = At({370, -50}, {480, 140}),
            .toSettings = At({370, -220}, {480, 140})};
}

void BuildMain(Scene& s) {
    // The shared state first: its start-up load runs before the labels read the profile.
    AddGameController(s);
    auto& keeper = KeepAssets(s, "MainAssets");
    const SongChooseArt& shared = *keeper.Keep(SongChooseArt::Make());
    const MainArt& own = *keeper.Keep(MainArt::Make());
    AddCaptureBackdrop(s, AddMenuBackdrop(s), shared);

    MainScreen screen = LayOutMain(s, shared, own);
    WireMain(screen);
    screen.layout.Apply();
}

}  // namespace tovarin::scenes
