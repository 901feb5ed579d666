/*
 * Builds the menu screen and wires its clicks. BuildMain makes the shared state, then the
 * pictures, backdrop, canvas, cards and transition cover, and ends with a layout pass over what it
 * has placed. A click runs Navigate for the card's transition type, which finds "Load" and
 * "Canvas" by name at that moment and either starts the transition or hands over to ComingSoon.
 * The player's name and coins reach their labels through functions that read the static profile,
 * so no copy is kept here.
 */
#include "scenes/Main.h"

#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/MainBackdrop.h"
#include "scenes/MainLayout.h"
#include "scenes/SongChooseArt.h"
#include "scenes/SongChooseLayout.h"
#include "scenes/TransitionCover.h"
#include "scenes/UiBuild.h"
#include "shell/SceneTransitions.h"
#include "state/StaticThings.h"
#include "state/StringTable.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;

constexpr Color kGlass{0.05f, 0.07f, 0.15f, 0.84f};
constexpr Color kDim{0.72f, 0.78f, 0.9f, 1};
constexpr Color kBlue{0.16f, 0.52f, 0.96f, 1};
constexpr Color kViolet{0.62f, 0.42f, 0.98f, 1};
constexpr Color kTeal{0.25f, 0.78f, 0.78f, 1};

/// Keeps the pictures alive as long as the scene.
class MainAssets final : public engine::Component {
public:
    std::shared_ptr<const SongChooseArt> shared;
    std::shared_ptr<const MainArt> own;
};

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

/// The click of a control that leads to the scene of transition T: the transition, or the
/// toast while that scene is not in the build. Nothing while a transition runs.
template <class T>
void Navigate(Scene& s) {
    // Both the object and the transition component may be absent; the click then does nothing.
    GameObject* load = s.FindIncludingInactive("Load");
    auto* transition = load ? load->GetComponent<T>() : nullptr;
    // Asks about the whole "Load" object, not just T, so a second card cannot start its own
    // transition while another runs. Standing before the build check, it also keeps the toast away
    // during a transition.
    if (!transition || SceneTransition::AnyRunning(*load)) return;
    if (!engine::Engine::Current().scenes().BuildIndexOf(T::kRoute.scene)) {
        if (GameObject* canvas = s.FindIncludingInactive("Canvas"))
            if (auto* soon = canvas->GetComponent<ComingSoon>()) soon->Show();
        return;
    }
    transition->OnClick();
}

// Adds an image to `g`. A null sprite leaves the image without a picture but still tinted. A
// border on any side switches to slicing, so the corners keep their shape when the box is
// stretched. `hit` is off by default so that decorations do not catch clicks meant for the card
// below them.
engine::Image& Picture(GameObject& g, const SongChooseArt::SpritePtr& sprite, Color color, bool hit = false) {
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

/// A box anchored at `anchor` of its parent with the pivot there too.
UIBox Anchored(Vector2 anchor, Vector2 position, Vector2 size) { return {anchor, anchor, anchor, position, size}; }

/// A menu control: a glass card with an accent edge, an icon in a tinted hexagon, a title and
/// a subtitle, and a chevron at the right.
GameObject& MenuCard(Scene& s, engine::Transform& parent, const std::string& name, const MainAssets& art,
                     const SongChooseArt::SpritePtr& icon, Color accent, const std::string& title, const std::string& subtitle) {
    // This size is provisional: BuildMain hands the layout a wide and a tall box for the card. The
    // parts inside are therefore tied to the card's edges and middle line, not to fixed places.
    GameObject& card = UIObject(s, name, parent, At({}, {560, 150}));
    Picture(card, art.shared->panel, kGlass, true);
    engine::Transform& c = card.transform();
    // Stretched over the card's height, where a negative size is an inset: a card 200 high gets a
    // bar of 200 - 36 = 164.
    Picture(UIObject(s, "Accent", c, {{0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {8, -36}}), art.shared->segment, accent);
    GameObject& badge = UIObject(s, "Badge", c, Anchored({0, 0.5f}, {36, 0}, {100, 100}));
    Picture(badge, art.shared->badge, accent.WithAlpha(0.9f));
    Picture(UIObject(s, "Icon", badge.transform(), At({}, {54, 54})), icon, Color::White());
    // Starts at 160, clear of the badge that ends at 36 + 100 = 136. The title's pivot is at its
    // bottom and the subtitle's at its top, so the two grow away from the card's middle line.
    auto& heading = Label(UIObject(s, "Title", c, {{0, 0.5f}, {1, 0.5f}, {0, 0}, {160, 2}, {-220, 50}}), title, 40,
                          TextAnchor::LowerLeft);
    heading.bold = true;
    Label(UIObject(s, "Subtitle", c, {{0, 0.5f}, {1, 0.5f}, {0, 1}, {162, -6}, {-220, 28}}), subtitle, 19,
          TextAnchor::UpperLeft, kDim);
    GameObject& chevron = UIObject(s, "Chevron", c, Anchored({1, 0.5f}, {-28, 0}, {44, 44}));
    // The shared back icon points left; the negative x scale mirrors it to point right.
    chevron.transform().SetLocalScale({-1, 1, 1});
    Picture(chevron, art.own->backIcon, Color{1, 1, 1, 0.55f});
    return card;
}

void BuildPlayerInfo(Scene& s, GameObject& info, const MainAssets& art) {
    Picture(info, art.shared->panel, kGlass);
    engine::Transform& p = info.transform();
    Picture(UIObject(s, "Avatar", p, Anchored({0, 0.5f}, {18, 0}, {88, 88})), art.own->avatarIcon, Color{0.8f, 0.9f, 1, 1});
    GameObject& name = UIObject(s, "Username", p, {{0, 0.5f}, {1, 0.5f}, {0, 0}, {124, 2}, {-140, 40}});
    Label(name, "", 30, TextAnchor::LowerLeft).bold = true;
    // The label is created empty and gets its text from this function. It captures nothing and
    // reads the static profile, so it stays valid after the builder returns; the coins below work
    // the same way.
    name.AddComponent<LiveLabel>().text = [] { return StaticThings::profile.username; };
    GameObject& coins = UIObject(s, "Coins", p, {{0, 0.5f}, {1, 0.5f}, {0, 1}, {124, -6}, {-140, 34}});
    Picture(UIObject(s, "Icon", coins.transform(), Anchored({0, 0.5f}, {0, 0}, {30, 30})), art.shared->coinIcon, Color::White());
    GameObject& amount = UIObject(s, "Amount", coins.transform(), {{0, 0}, {1, 1}, {0, 0.5f}, {40, 0}, {-40, 0}});
    Label(amount, "", 24, TextAnchor::MiddleLeft, Color{1.0f, 0.85f, 0.45f, 1}).bold = true;
    amount.AddComponent<LiveLabel>().text = [] { return std::to_string(StaticThings::profile.coins); };
}

}  // namespace

void BuildMain(Scene& s) {
    // The shared state first: its start-up load runs before the labels read the profile.
    AddGameController(s);
    auto& assets = s.CreateGameObject("MainAssets").AddComponent<MainAssets>();
    assets.shared = SongChooseArt::Make();
    assets.own = MainArt::Make();
    AddMenuBackdrop(s);

    GameObject& canvas = engine::CreateUIObject(s, "Canvas");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    auto& layout = canvas.AddComponent<MainLayout>();
    layout.scalers = {&scaler};
    // Has to sit on "Canvas", because Navigate looks for it there.
    canvas.AddComponent<ComingSoon>();
    engine::Transform& c = canvas.transform();

    // The title, upper left on wide screens and centred at the top of tall ones.
    GameObject& titleBlock = UIObject(s, "Title", c, Fill());
    // As wide as the title block, so changing the alignment alone is enough to centre the text;
    // the tagline is built the same way.
    auto& logo = Label(UIObject(s, "Logo", titleBlock.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 100}}), "TOVARIN", 88,
                       TextAnchor::MiddleLeft);
    logo.bold = true;
    // Has a fixed width of 420, so centring it takes a change of anchor and pivot, done in onShape
    // below.
    GameObject& line = UIObject(s, "Line", titleBlock.transform(), {{0, 1}, {0, 1}, {0, 1}, {0, -104}, {420, 12}});
    Picture(line, assets.own->glowLine, kBlue.WithAlpha(0.9f));
    auto& tagline = Label(UIObject(s, "Tagline", titleBlock.transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {0, 30}}),
                          "三角形的节拍  ·  TRIANGLE RHYTHM", 22, TextAnchor::MiddleLeft, kDim);
    layout.Place(titleBlock, Anchored({0, 1}, {84, -70}, {520, 160}), Anchored({0.5f, 1}, {0, -150}, {620, 160}));

    GameObject& info = UIObject(s, "PlayerInfo", c, Fill());
    BuildPlayerInfo(s, info, assets);
    // On tall screens the title block ends at 150 + 160 = 310 below the top edge, so starting at
    // 360 leaves a gap of 50.
    layout.Place(info, Anchored({0, 0}, {84, 72}, {440, 120}), Anchored({0.5f, 1}, {0, -360}, {620, 120}));

    // One menu card: its look, its box for either screen shape, and the click handler. A new row
    // also needs its transition component on "Load" below, or Navigate finds none and the click
    // does nothing.
    struct Control {
        const char* name;
        SongChooseArt::SpritePtr icon;
        Color accent;
        const char* title;
        const char* subtitle;
        UIBox wide, tall;
        void (*click)(Scene&);
    };
    const Control controls[] = {
        {"ToChapter", assets.shared->playIcon, kBlue, "自由演奏", "FREE PLAY  ·  选择章节与曲目", At({320, 150}, {580, 200}),
         At({0, 0}, {620, 260}), Navigate<ToChapter>},
        {"ToPlots", assets.own->bookIcon, kViolet, "剧情模式", "STORY  ·  追随三角的故事", At({320, -50}, {580, 140}),
         At({0, -250}, {620, 180}), Navigate<ToPlots>},
        {"ToSettings", assets.own->gearIcon, kTeal, "设置", "SETTINGS  ·  延迟、速度与显示", At({320, -210}, {580, 120}),
         At({0, -460}, {620, 170}), Navigate<ToSettings>},
    };
    for (const Control& ctl : controls) {
        GameObject& card = MenuCard(s, c, ctl.name, assets, ctl.icon, ctl.accent, ctl.title, ctl.subtitle);
        // Copied out of the row because `controls` is gone by the time a button is clicked. The
        // scene is captured by reference and must outlive the button, which belongs to it.
        auto click = ctl.click;
        card.AddComponent<engine::Button>().onClick.AddListener([&s, click] { click(s); });
        layout.Place(card, ctl.wide, ctl.tall);
    }

    // The captured references point to objects of the same scene as the layout; removing one of
    // them while the layout still calls this would leave a dangling reference.
    layout.onShape = [&logo, &tagline, &line](bool tall) {
        const TextAnchor a = tall ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
        logo.alignment = a;
        tagline.alignment = a;
        auto* r = line.GetComponent<engine::RectTransform>();
        const Vector2 anchor = tall ? Vector2{0.5f, 1} : Vector2{0, 1};
        // Anchor and pivot move together, so the line's own middle lands on the block's middle: in
        // the tall block of 620 it spans 100 to 520, while in the wide one it starts at 0.
        r->SetAnchors(anchor, anchor);
        r->SetPivot(anchor);
        r->SetAnchoredPosition({0, -104});
    };

    GameObject& load = AddTransitionCover(s);
    // Navigate fetches these by type from "Load", so each card's transition has to be added here.
    load.AddComponent<ToChapter>();
    load.AddComponent<ToPlots>();
    load.AddComponent<ToSettings>();

    // Comes last, when the boxes are registered and onShape is set; anything placed after it would
    // miss this pass.
    layout.Apply();
}

}  // namespace tovarin::scenes
