/*
 * Assembles the results screen and keeps it fitted to the window. BuildScore creates the shared
 * state, the backdrop, the card, the panel and the return control, then adds the components that
 * move and fill them. PlanScore is plain arithmetic from pixels to canvas places; ScoreLayout
 * applies it at build time and again after a size change. ScoreIntro drives the opacity of the
 * card, the panel and the rank picture, and the scale of the rank picture alone, so it does not
 * compete with the layout. Many labels start empty under fixed object names, because the result
 * components look them up by name.
 */
#include "scenes/Score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/BlurMaskedImage.h"
#include "effects/quhuiSelect.h"
#include "engine/audio/AudioClip.h"
#include "engine/storage/ContentStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/GraphicRaycasterBug.h"
#include "judge/ReadLastMark.h"
#include "scenes/GameController.h"
#include "scenes/PlayingHud.h"
#include "scenes/ScoreArt.h"
#include "scenes/ScoreReplay.h"
#include "scenes/ScoreTiming.h"
#include "scenes/SongChooseArt.h"
#include "scenes/SongChooseLayout.h"
#include "scenes/TransitionCover.h"
#include "scenes/ScreenKit.h"
#include "select/BackToChoose.h"
#include "select/BootChart.h"
#include "select/Chosen.h"
#include "state/SelectionRules.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;

using namespace palette;
// Indexed by the difficulty after BuildCard clamps it to 0..4, so the list and that clamp must
// change together.
constexpr std::array<const char*, 5> kDifficultyNames{"EASY", "NORMAL", "ULTRA", "EXTREME", "NEO"};


/// Places the card, the panel and the return control by PlanScore whenever the screen size
/// changes.
class ScoreLayout final : public engine::Component {
public:
    engine::Handle<engine::CanvasScaler> scaler;
    engine::Handle<engine::RectTransform> card, panel, back;

    // The stored size starts at -1, so the plan is applied on the first pass even if nobody called
    // Apply before. Later passes cost two comparisons until the window changes.
    void LateUpdate() override {
        if (engine::Screen::width() != width_ || engine::Screen::height() != height_) Apply();
    }

    // The scaler's match value and the places come from one plan and belong together: the centres
    // are in units of the canvas that this match value produces. Parts whose handle is empty are
    // skipped.
    void Apply() {
        width_ = engine::Screen::width();
        height_ = engine::Screen::height();
        const ScorePlan plan = PlanScore(width_, height_);
        if (auto* s = scaler.Get()) s->matchWidthOrHeight = plan.matchWidthOrHeight;
        auto place = [](engine::Handle<engine::RectTransform>& rt, const ScorePlan::Place& at) {
            if (auto* r = rt.Get()) {
                // PlanScore measures centres from the canvas's lower left corner, so both anchors
                // go there first.
                r->SetAnchors({0, 0}, {0, 0});
                r->SetAnchoredPosition(at.centre);
                r->transform().SetLocalScale({at.scale, at.scale, 1});
            }
        };
        place(card, plan.card);
        place(panel, plan.panel);
        place(back, plan.back);
    }

private:
    int width_ = -1, height_ = -1;
};

/// The entrance: the card and then the panel fade in, then the rank picture settles from a
/// larger size. Only opacity groups and the rank's own scale move, never a label.
class ScoreIntro final : public engine::Component {
public:
    // One fade: it begins `delay` seconds after the start and lasts `seconds`, which is a divisor
    // and must not be zero. A `fromScale` of 1 means the scale is left alone.
    struct Step {
        engine::Handle<engine::CanvasGroup> group;
        float delay = 0, seconds = 0.4f;
        float fromScale = 1;
    };
    std::vector<Step> steps;

    // Enabling the component again replays the entrance from the start; applying at once puts the
    // groups in their opening state without waiting for Update.
    void OnEnable() override {
        t_ = 0;
        Apply();
    }
    void Update() override {
        t_ += engine::Time::deltaTime();
        Apply();
    }

private:
    // Sets every group from the elapsed time alone, so nothing accumulates between frames. After
    // its end a step keeps writing alpha 1, which would overwrite an alpha set elsewhere on the
    // same group.
    void Apply() {
        for (Step& step : steps) {
            auto* g = step.group.Get();
            if (!g) continue;
            // Clamping holds a step at 0 during its delay and at 1 once it is over.
            const float u = std::clamp((t_ - step.delay) / step.seconds, 0.0f, 1.0f);
            // A cubic ease-out, fast first and slow at the end: halfway through (u = 0.5) the
            // opacity is already 0.875, and a rank picture starting at 1.45 has come down to about
            // 1.06.
            const float eased = 1 - (1 - u) * (1 - u) * (1 - u);
            g->alpha = eased;
            if (step.fromScale == 1) continue;  // the layout scales the card and the panel
            const float s = step.fromScale + (1 - step.fromScale) * eased;
            g->transform().SetLocalScale({s, s, 1});
        }
    }
    float t_ = 0;
};

/// Shows its object only while `label` has text (the coin beside the reward).
class ShowWithLabel final : public engine::Component {
public:
    engine::Handle<engine::Text> label;
    engine::Handle<engine::Image> image;
    // Runs in LateUpdate, so a reward text set during the same frame's Update already counts. A
    // missing label is treated like an empty one.
    void LateUpdate() override {
        auto* l = label.Get();
        if (auto* i = image.Get()) i->color.a = l && !l->text().empty() ? 1.0f : 0.0f;
    }
};

/// A label placed by its left edge at `x`, centred on `y`.
engine::Text& LeftLabel(Scene& s, GameObject& parent, const std::string& name, const std::string& text, Vector2 at, float width,
                        int size, Color color = Color::White()) {
    // The box is 1.3 times the font size high, which leaves room around the glyphs: the score at
    // size 52 gets 67.6 units.
    return Label(UIObject(s, name, parent.transform(), At(at, {width, size * 1.3f}).WithPivot(Anchor::Left)), text, size,
                 TextAnchor::MiddleLeft, color);
}

// As LeftLabel, but `at` is the centre of the box, so the text stays centred as its length
// changes.
engine::Text& CentreLabel(Scene& s, GameObject& parent, const std::string& name, const std::string& text, Vector2 at, float width,
                          int size, Color color = Color::White()) {
    return Label(UIObject(s, name, parent.transform(), At(at, {width, size * 1.3f})), text, size, TextAnchor::MiddleCenter, color);
}

// Adds a group for fading, with pointer blocking switched off. A group created at alpha 0 stays
// invisible until something raises it; for the card, the panel and the rank picture that is
// ScoreIntro.
engine::CanvasGroup& Group(GameObject& g, float alpha) {
    auto& group = g.AddComponent<engine::CanvasGroup>();
    group.alpha = alpha;
    group.blocksRaycasts = false;
    return group;
}

/// On an image: shows the middle of its sprite's picture that fills the image's box (cut at
/// the sides or at the top and bottom), so a picture of any shape covers the box undistorted.
class CoverSprite final : public engine::Component {
public:
    // Checked each frame, because both the sprite and the size of the box can change after the
    // scene is built.
    void LateUpdate() override {
        auto* image = GetComponent<engine::Image>();
        if (!image || !image->sprite || !image->sprite->texture) return;
        const auto& texture = image->sprite->texture;
        const engine::Rect box = image->rectTransform().rect();
        // Both heights are divisors in the aspect ratios below.
        if (box.height <= 0 || texture->height() <= 0) return;
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // CoverUv works in fractions of the picture, which the next line turns into pixels. A 1000
        // × 1000 picture in the 560 × 315 cover keeps its full width and the middle 562.5 rows,
        // starting at 218.75.
        const engine::Rect uv = CoverUv(w / h, box.width / box.height);
        const engine::Rect area{uv.x * w, uv.y * h, uv.width * w, uv.height * h};
        const engine::Rect now = image->sprite->rect;
        // Once cropped, the sprite's own rect equals the wanted area, so the work stops here on
        // later frames. Without this test a new sprite would be created every frame; the
        // half-pixel tolerance absorbs rounding.
        if (std::abs(now.x - area.x) < 0.5f && std::abs(now.y - area.y) < 0.5f && std::abs(now.width - area.width) < 0.5f &&
            std::abs(now.height - area.height) < 0.5f)
            return;
        image->sprite = engine::Sprite::Create(texture, area, {0.5f, 0.5f});
    }
};

/// The chart's picture, or the selection screen's backdrop for a chart without one.
std::shared_ptr<engine::Texture> ChartPictureOr(const SongChooseArt& art) {
    // Reads the chosen chart at the moment of the call, so the shared state has to be in place
    // before the backdrop is built.
    auto picture = BootChart::ChartPicture(StaticThings::choosedChart);
    return picture ? picture : art.backdrop;
}

// The backdrop has a canvas of its own at order -10, under the results (10) and the timing page
// (20). Its layers are created from back to front: picture, frost, shade, vignette.
void BuildBackdrop(Scene& s, const SongChooseArt& art, const ScoreArt& score) {
    GameObject& background = engine::CreateUIObject(s, "Background");
    background.AddComponent<engine::Canvas>().sortingOrder = -10;
    GameObject& picture = UIObject(s, "Backdrop", background.transform(), Fill());
    auto& image = picture.AddComponent<engine::RawImage>();
    image.texture = ChartPictureOr(art);
    image.color = Color{0.8f, 0.82f, 0.9f, 1};
    // The backdrop is decoration and must not catch pointer input.
    image.raycastTarget = false;
    picture.AddComponent<CoverPicture>();
    // Frosted, so the picture is a soft light behind the results rather than a second subject.
    AddFrost(s, background.transform());
    Picture(UIObject(s, "Shade", background.transform(), Fill()), nullptr, kShade.WithAlpha(0.5f));
    GameObject& vignette = UIObject(s, "Vignette", background.transform(), Fill());
    auto& v = vignette.AddComponent<engine::RawImage>();
    v.texture = score.vignette;
    v.raycastTarget = false;
}

/// The card: the chart's picture, its title, and the difficulty with the level.
GameObject& BuildCard(Scene& s, GameObject& canvas, const SongChooseArt& art) {
    // The card's own position is left at zero because ScoreLayout sets it. The children are placed
    // in design units around the card's centre and scale with it.
    GameObject& card = UIObject(s, "Jacket", canvas.transform(), At({}, kScoreCardSize));
    // Shares its centre with the cover and is 10 units larger both ways, so a rim of 5 units shows
    // on each side.
    Picture(UIObject(s, "Frame", card.transform(), At({0, 78}, {570, 325})), art.panel, Color{0.55f, 0.8f, 1, 0.6f});
    GameObject& cover = UIObject(s, "Cover", card.transform(), At({0, 78}, {560, 315}));
    auto& picture = cover.AddComponent<engine::Image>();
    picture.raycastTarget = false;
    // Set before the component that swaps in the chart's picture, so the cover has something to
    // show if that brings none. CoverSprite then crops whichever sprite is there.
    if (art.backdrop) picture.sprite = engine::Sprite::Create(art.backdrop);  // for a chart without a picture
    cover.AddComponent<quhuiSelect>();  // the chosen chart's picture
    cover.AddComponent<CoverSprite>();

    auto& title = CentreLabel(s, card, "SongName", "", {0, -126}, 560, 36);
    title.bold = true;

    // The value indexes both the hues and the names, so it is forced into their range first: a
    // stored 7 would show as NEO, a -1 as EASY.
    const int d = std::clamp(StaticThings::difficulty, 0, 4);
    const HueRgb hue = HueToRgb(static_cast<float>(Chosen::kHues[static_cast<std::size_t>(d)]));
    GameObject& row = UIObject(s, "DifficultyRow", card.transform(), At({0, -194}, {300, 52}));
    Picture(row, art.segment, Color{hue.r, hue.g, hue.b, 1});
    CentreLabel(s, row, "DifficultyName", kDifficultyNames[static_cast<std::size_t>(d)], {-48, 0}, 180, 22, kInk).bold = true;
    GameObject& chip = UIObject(s, "LevelChip", row.transform(), At({95, 0}, {96, 40}));
    Picture(chip, art.segment, kInk.WithAlpha(0.9f));
    CentreLabel(s, chip, "Level", "", {}, 96, 26).bold = true;
    return card;
}

/// The panel: score, "New Score" and "Best", rank picture and badge, accuracy, reward and the
/// counts. Returns the panel and fills `rank` with the group of the rank picture.
GameObject& BuildPanel(Scene& s, GameObject& canvas, const SongChooseArt& art, const ScoreArt& score, GameObject*& rank) {
    GameObject& panel = UIObject(s, "Results", canvas.transform(), At({}, kScorePanelSize));
    Picture(panel, art.panel, kCard);

    GameObject& rankGroup = UIObject(s, "Rank", panel.transform(), At({-205, 105}, {210, 270}));
    // The rank picture has its own group inside the panel, so it can appear later than the panel
    // that holds it.
    Group(rankGroup, 0);
    rank = &rankGroup;
    Picture(UIObject(s, "Pingji", rankGroup.transform(), At({0, 34}, {200, 200})), art.rankD);
    // Transparent until ReadLastMark gives it a badge.
    Picture(UIObject(s, "AllPerfect", rankGroup.transform(), At({0, -100}, {178, 78})), score.fullCombo, Color{1, 1, 1, 0});

    // Left edge shared by the score, the "New Score" line and the accuracy, so that they line up
    // to the right of the rank picture.
    constexpr float x = -78;
    LeftLabel(s, panel, "ScoreCaption", "SCORE", {x, 212}, 200, 18, kDim);
    LeftLabel(s, panel, "Score", "", {x, 166}, 400, 52).bold = true;
    LeftLabel(s, panel, "New Score", "", {x, 114}, 220, 26, kCyan).bold = true;
    GameObject& best = UIObject(s, "Best", panel.transform(), At({236, 114}, {132, 36}));
    Group(best, 0);
    Picture(best, art.segment, kGold);
    CentreLabel(s, best, "BestLabel", "NEW BEST", {}, 132, 17, kInk).bold = true;

    LeftLabel(s, panel, "AccCaption", "ACCURACY", {x, 60}, 200, 18, kDim);
    LeftLabel(s, panel, "Acc", "", {x, 22}, 200, 38).bold = true;
    GameObject& reward = UIObject(s, "Reward", panel.transform(), At({196, 22}, {200, 48}));
    auto& coin = Picture(UIObject(s, "Coin", reward.transform(), At({-62, 0}, {42, 42})), art.coinIcon, Color{1, 1, 1, 0});
    auto& coins = LeftLabel(s, reward, "NewCoin", "", {-34, 0}, 140, 30, kGold);
    coins.bold = true;
    // The coin starts transparent and the reward label empty, which is the state this component
    // keeps until a reward text arrives.
    auto& show = reward.AddComponent<ShowWithLabel>();
    show.label = &coins;
    show.image = &coin;

    Picture(UIObject(s, "Divider", panel.transform(), At({0, -50}, {600, 6})), score.divider, Color{0.6f, 0.8f, 1, 0.55f});

    // `caption` is what the player reads; `value` is the name of the number's object, by which the
    // result is filled in. Renaming a value breaks that lookup, while captions may be reworded
    // freely.
    struct Column {
        const char *caption, *value;
        Color color;
    };
    constexpr std::array<Column, 5> columns{Column{"PERFECT", "Perfect", kGold}, Column{"GOOD", "Good", kCyan},
                                            Column{"BAD", "Bad", kViolet}, Column{"MISS", "Miss", kRose},
                                            Column{"MAX COMBO", "Combo", kPale}};
    constexpr float kColumnStep = 124, kColumnWidth = 118;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Subtracting 2 centres the five columns: their centres are -248, -124, 0, 124 and 248.
        // With a width of 118, neighbours stay 6 units apart.
        const float cx = kColumnStep * (static_cast<float>(i) - 2);
        CentreLabel(s, panel, std::string(columns[i].value) + "Caption", columns[i].caption, {cx, -98}, kColumnWidth, 18,
                    columns[i].color)
            .bold = true;
        CentreLabel(s, panel, columns[i].value, "0", {cx, -144}, kColumnWidth, 42).bold = true;
    }
    // Sits under the PERFECT column by using the same offset, -248.
    CentreLabel(s, panel, "Pure Perfect", "", {-2 * kColumnStep, -192}, kColumnWidth, 21, kPaleGold);
    return panel;
}

GameObject& BuildBack(Scene& s, GameObject& canvas, const SongChooseArt& art) {
    GameObject& back = UIObject(s, "Back", canvas.transform(), At({}, kScoreBackSize));
    Picture(back, art.segment, kBlue, Hits::Take);
    GameObject& icon = UIObject(s, "Icon", back.transform(), At({-62, 0}, {40, 40}));
    Picture(icon, art.arrowUp);
    icon.transform().SetLocalEulerAngles({0, 0, 90});  // the chevron points left
    CentreLabel(s, back, "Label", "BACK", {16, 0}, 120, 26).bold = true;
    // The listener captures this component by reference; the button is on the same object, so the
    // two share a lifetime.
    auto& way = back.AddComponent<BackToChoose>();
    back.AddComponent<engine::Button>().onClick.AddListener(way, [&way] { way.Back(); });
    return back;
}

}  // namespace

// Example, 1920 × 1080: the canvas is 1280 × 720, the bottom band 96 and the split 576. The scale
// is the smallest of 528/560, 656/660 and 560/520, about 0.943. The card's centre is (296, 408),
// the panel's (920, 408) and the return control's (1148, 64).
ScorePlan PlanScore(int width, int height) {
    // A window of zero size counts as one pixel, which keeps the divisions below defined.
    const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
    const bool wide = w >= h;
    // The canvas: 720 units high on wide screens, 1280 wide on tall ones.
    const float cw = wide ? w * kScoreReference.y / h : kScoreReference.x;
    const float ch = wide ? kScoreReference.y : h * kScoreReference.x / w;
    ScorePlan plan;
    plan.canvas = {cw, ch};
    plan.matchWidthOrHeight = wide ? 1.0f : 0.0f;
    if (wide) {
        const float band = kScoreBackSize.y + kScoreMargin;  // the return control's strip at the bottom
        const float split = cw * 0.45f;
        // Each half loses a full margin at the screen edge and half a margin at the split, hence
        // 1.5. One scale serves both parts, so the tightest limit wins. For the height the panel
        // alone is tested, as it is taller than the card (520 against 480).
        const float s = std::min({(split - 1.5f * kScoreMargin) / kScoreCardSize.x,
                                  (cw - split - 1.5f * kScoreMargin) / kScorePanelSize.x,
                                  (ch - 2 * kScoreMargin - band) / kScorePanelSize.y});
        const float y = band + (ch - band) / 2;
        plan.card = {{kScoreMargin + (split - 1.5f * kScoreMargin) / 2, y}, s};
        plan.panel = {{split + kScoreMargin / 2 + (cw - split - 1.5f * kScoreMargin) / 2, y}, s};
        plan.back = {{cw - kScoreMargin - kScoreBackSize.x / 2, kScoreMargin + kScoreBackSize.y / 2}, 1};
    } else {
        // Card, panel and return control stacked and centred as one column.
        const float backScale = 1.6f, gap = 48;
        const float backHeight = kScoreBackSize.y * backScale;
        // Here the panel decides the width, being wider than the card (660 against 560), while the
        // heights of both add up. At 1080 × 1920 the width limits: 1216/660, about 1.84.
        const float s = std::min((cw - 2 * kScoreMargin) / kScorePanelSize.x,
                                 (ch - 2 * kScoreMargin - backHeight - 2 * gap) / (kScoreCardSize.y + kScorePanelSize.y));
        const float stack = (kScoreCardSize.y + kScorePanelSize.y) * s + 2 * gap + backHeight;
        // Heights count upwards, so the column is filled from `top` downwards by subtracting.
        const float top = (ch + stack) / 2;
        plan.card = {{cw / 2, top - kScoreCardSize.y * s / 2}, s};
        const float panelTop = top - kScoreCardSize.y * s - gap;
        plan.panel = {{cw / 2, panelTop - kScorePanelSize.y * s / 2}, s};
        plan.back = {{cw / 2, panelTop - kScorePanelSize.y * s - gap - backHeight / 2}, backScale};
    }
    return plan;
}

void BuildScore(Scene& s) {
    // The shared state first: the start-up load runs before the results are read.
    AddGameController(s);

    // The keeper holds the pictures for the scene; `art` and `score` are plain references to what
    // it keeps.
    auto& keeper = KeepAssets(s, "ScoreAssets");
    const SongChooseArt& art = *keeper.Keep(SongChooseArt::Make());
    const ScoreArt& score = *keeper.Keep(ScoreArt::Make());

    BuildBackdrop(s, art, score);

    GameObject& canvas = engine::CreateUIObject(s, "Canvas");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    canvas.AddComponent<GraphicRaycasterBug>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = kScoreReference;
    scaler.matchWidthOrHeight = 1;
    GameObject& card = BuildCard(s, canvas, art);
    GameObject* rank = nullptr;
    GameObject& panel = BuildPanel(s, canvas, art, score, rank);
    GameObject& back = BuildBack(s, canvas, art);

    auto& layout = canvas.AddComponent<ScoreLayout>();
    layout.scaler = &scaler;
    layout.card = card.GetComponent<engine::RectTransform>();
    layout.panel = panel.GetComponent<engine::RectTransform>();
    layout.back = back.GetComponent<engine::RectTransform>();
    // Applied right away so the parts are in place before the first LateUpdate; this also replaces
    // the match value set above.
    layout.Apply();

    auto& intro = canvas.AddComponent<ScoreIntro>();
    // The steps overlap: card 0.1 to 0.55 s, panel 0.25 to 0.7 s, rank picture 0.6 to 1.0 s. This
    // line also creates the panel's opacity group, which the timing and replay controls look up
    // when they are added, so it has to run before them.
    intro.steps = {{&Group(card, 0), 0.1f, 0.45f, 1}, {&Group(panel, 0), 0.25f, 0.45f, 1},
                   {rank->GetComponent<engine::CanvasGroup>(), 0.6f, 0.4f, 1.45f}};

    AddTimingAnalysis(s, canvas, panel);
    AddReplayControl(s, canvas, panel);

    // Added after the objects it fills, which it finds by name, and given the pictures for the
    // ranks and the two badges.
    auto& results = canvas.AddComponent<ReadLastMark>();
    results.C_sigma = art.rankCSigma;
    results.sigma = art.rankSigma;
    results.gamma = art.rankGamma;
    results.A = art.rankA;
    results.B = art.rankB;
    results.C = art.rankC;
    results.D = art.rankD;
    results.FC = score.fullCombo;
    results.AP = score.allPerfect;

    AddTransitionCover(s).AddComponent<ToScene>().FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");
}

}  // namespace tovarin::scenes
