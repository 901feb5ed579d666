#include "scenes/SongChoose.h"

#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/storage/ContentStore.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "effects/BlurMaskedImage.h"
#include "judge/GraphicRaycasterBug.h"
#include "scenes/Berry.h"
#include "scenes/GameController.h"
#include "scenes/PlayingAnimations.h"
#include "scenes/SongChooseArt.h"
#include "scenes/MainArt.h"
#include "scenes/SongChooseLayout.h"
#include "scenes/SongChooseReplay.h"
#include "scenes/ScreenKit.h"
#include "select/Chosen.h"
#include "select/ChosenChange.h"
#include "select/ChosenTriangle.h"
#include "select/DiffColor.h"
#include "select/DifficulttiesSegments.h"
#include "select/HollowTriangleProgress.h"
#include "select/ReadChartList.h"
#include "state/SelectionRules.h"
#include "select/TileTap.h"
#include "select/WheelKeys.h"
#include "scenes/TransitionCover.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;
using Art = SongChooseArt;

using namespace palette;
/// The information panel's card, a little clearer than the other screens' over the backdrop.
constexpr Color kPanelCard = kCard.WithAlpha(0.82f);
/// The layer of the backdrop, drawn by its own camera.
constexpr int kBackdropLayer = 8;
constexpr std::array<const char*, 5> kDifficultyNames{"EASY", "NORMAL", "ULTRA", "EXTREME", "NEO"};

/// A one-line name that shrinks to `minSize` when longer than its box, then ends with "…".
void FitToBox(engine::Text& text, int minSize) {
    text.minFontSize = minSize;
    text.horizontalOverflow = engine::HorizontalWrapMode::Ellipsis;
}

/// A box of `size` whose left edge's middle is `at` from the parent's centre (a left-aligned line).
UIBox LeftAt(Vector2 at, Vector2 size) { return At(at, size).WithPivot(Anchor::Left); }

engine::SpriteRenderer& SpriteChild(Scene& s, GameObject& parent, const std::string& name, const Art::SpritePtr& sprite,
                                    Color color, int order) {
    GameObject& g = s.CreateGameObject(name, &parent.transform());
    auto& r = g.AddComponent<engine::SpriteRenderer>();
    if (sprite) r.sprite = *sprite;
    r.color = color;
    r.sortingOrder = order;
    return r;
}

engine::CanvasScaler& OverlayScaler(GameObject& canvas) {
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = kSongChooseReference;
    scaler.matchWidthOrHeight = 1;
    return scaler;
}

// The tile: the song picture cut to the triangle with its frame, a plate with the title,
// composer, level and rank picture to its right, and the focused highlight over the plate.
// World units; the texts are laid out by the world canvas on "Trianglespool" (1 unit = 100).
std::shared_ptr<const engine::Template> MakeTile(std::shared_ptr<const Art> art) {
    auto t = std::make_shared<engine::Template>();
    t->name = "Triangle";
    t->build = [art](GameObject& root) {
        Scene& s = root.scene();
        const TileTextPlan plan = PlanTileText();
        constexpr float plateWidth = TileTextPlan::plateWidth, plateHeight = TileTextPlan::plateHeight;
        const float plateX = plan.plateX;
        auto& collider = root.AddComponent<engine::BoxCollider>();
        const float left = -Art::kTileWidth / 2, right = plateX + plateWidth / 2 + 0.6f;
        collider.center = {(left + right) / 2, 0, 0};
        collider.size = {right - left, Art::kTileHeight, 0.05f};

        auto plateSprite = [&](engine::SpriteRenderer& r) {
            r.drawMode = engine::SpriteDrawMode::Sliced;
            r.size = {plateWidth, plateHeight};
            r.transform().SetLocalPosition({plateX, 0, 0.01f});
        };
        plateSprite(SpriteChild(s, root, "Plate", art->panel, kPlate, 0));
        plateSprite(SpriteChild(s, root, "SelectedSongsBackground", art->panel, kBlue.WithAlpha(0), 1));
        auto& picture = SpriteChild(s, root, "Images", nullptr, Color::White(), 2);
        picture.material = art->tilePictureMaterial;
        picture.drawMode = engine::SpriteDrawMode::Sliced;
        picture.size = {Art::kTileWidth, Art::kTileHeight};
        SpriteChild(s, root, "Frame", art->tileFrame, Color{0.85f, 0.95f, 1, 1}, 3);

        GameObject& text = engine::CreateUIObject(s, "Text", &root.transform());
        text.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        auto& title = Label(UIObject(s, "SongTitle", text.transform(), plan.title), "", 26, TextAnchor::LowerLeft, Color::Black());
        title.bold = true;
        FitToBox(title, 18);
        auto& composer = Label(UIObject(s, "Composer", text.transform(), plan.composer), "", 18, TextAnchor::UpperLeft, Color::Black());
        FitToBox(composer, 14);
        auto& level = Label(UIObject(s, "Level", text.transform(), plan.level), "", 28, TextAnchor::MiddleCenter,
                            Color{0.1f, 0.16f, 0.3f, 1});
        level.bold = true;
        auto& rank = Picture(UIObject(s, "Rank", text.transform(), plan.rank), art->rankD,
                             Color{1, 1, 1, 0});

        auto& tile = root.AddComponent<ChosenTriangle>();
        tile.comp = &composer;
        tile.difint = &level;
        tile.Judgement = &rank;
    };
    return t;
}

/// The purchase effect: the burst grows and fades over half a second over the illustration.
std::shared_ptr<const engine::Template> MakePurchaseEffect(std::shared_ptr<const Art> art) {
    auto controller = std::make_shared<engine::AnimatorController>("Purchase");
    controller->AddState("Burst", 0.5f).OnUpdate([](engine::Animator& a, float t) {
        const float s = 0.6f + 0.9f * (1 - (1 - t) * (1 - t));
        a.transform().SetLocalScale({s, s, 1});
        for (auto* g : a.gameObject().GetComponentsInChildren<engine::Graphic>(true)) g->color.a = 1 - t;
    });
    auto t = std::make_shared<engine::Template>();
    t->name = "BuyPanel";
    t->build = [art, controller](GameObject& root) {
        engine::RectTransform& rt = engine::EnsureRectTransform(root);
        rt.SetSizeDelta({320, 320});
        Picture(root, art->purchaseBurst);
        root.AddComponent<engine::Animator>(controller);
    };
    return t;
}

/// What the selection screen's layout made and its wiring uses.
struct SongScreen {
    GameObject* panel = nullptr;                  ///< "3dUI/backPanel"
    engine::RawImage* illustration = nullptr;     ///< the panel's picture of the focused song
    engine::Button* play = nullptr;
    engine::Button* back = nullptr;
    GameObject* loading = nullptr;                ///< "Canvas/Panel"
};

void BuildPanel(Scene& s, GameObject& ui, const Art& art, Chosen& chosen, SongScreen& out) {
    GameObject& panel = UIObject(s, "backPanel", ui.transform(), At({}, kPanelSize));
    Picture(panel, nullptr, kPanelCard);
    engine::Transform& p = panel.transform();

    // The chapter's name, and the quick difficulty badge (EASY, NORMAL, ULTRA on tap).
    GameObject& chapter = UIObject(s, "ChapterName", p, Pinned(Anchor::TopLeft, {22, -14}, {380, 30}));
    Label(chapter, "", 20, TextAnchor::UpperLeft, kDim);
    chapter.AddComponent<LiveLabel>().text = [] {
        const auto& chapters = StaticThings::ChapterList.Chapters;
        const int id = StaticThings::chosenChapterID;
        return id >= 0 && static_cast<std::size_t>(id) < chapters.size() ? chapters[static_cast<std::size_t>(id)].BigName : std::string();
    };
    GameObject& quick = UIObject(s, "DiffColor", p, Pinned(Anchor::TopRight, {-20, -12}, {150, 36}));
    Picture(quick, art.segment, Color::White(), Hits::Take);
    auto& quickLabel = Label(UIObject(s, "Label", quick.transform(), Fill()), "", 18, TextAnchor::MiddleCenter, kInk);
    quickLabel.bold = true;
    auto& badge = quick.AddComponent<DiffColor>();
    badge.DiffText = &quickLabel;
    quick.AddComponent<engine::Button>().onClick.AddListener(badge, [&badge] { badge.Add(); });

    // The illustration, with the lock cover and its notice.
    GameObject& mask = UIObject(s, "Mask", p, At({0, 130}, {560, 315}));
    GameObject& illustration = UIObject(s, "Illustration", mask.transform(), Fill());
    auto& picture = illustration.AddComponent<engine::RawImage>();
    picture.texture = art.backdrop;
    picture.raycastTarget = false;
    illustration.AddComponent<CoverPicture>();
    AddBerry(s, illustration, art.badge);
    out.panel = &panel;
    out.illustration = &picture;
    GameObject& locked = UIObject(s, "Locked", illustration.transform(), Fill());
    Picture(locked, nullptr, Color{0, 0, 0, 0.62f});
    Picture(UIObject(s, "LockIcon", locked.transform(), At({0, 62}, {72, 72})), art.lockIcon);
    auto& lockText = Label(UIObject(s, "ToUnlockIt", locked.transform(), At({0, -18}, {500, 80})), "", 20, TextAnchor::MiddleCenter);
    lockText.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    chosen.Unlocking = &locked;
    chosen.LockText = &lockText;
    locked.SetActive(false);

    // Title, composer and chart designer; the level badge beside them.
    auto& title = Label(UIObject(s, "SongName", p, LeftAt({-280, -52}, {420, 44})), "", 34,
                        TextAnchor::MiddleLeft);
    title.bold = true;
    FitToBox(title, 24);
    chosen.songText = &title;
    chosen.composerText = &Label(UIObject(s, "SongMusicians", p, LeftAt({-280, -90}, {420, 28})), "", 22,
          TextAnchor::MiddleLeft, kDim);
    FitToBox(*chosen.composerText, 16);
    chosen.ChartText = &Label(UIObject(s, "Mapper", p, LeftAt({-280, -120}, {420, 24})), "", 17,
          TextAnchor::MiddleLeft, kDim);
    FitToBox(*chosen.ChartText, 13);
    GameObject& diff = UIObject(s, "Difficulty", p, At({222, -84}, {116, 116}));
    chosen.Diff = &Picture(diff, art.badge);
    auto& level = Label(UIObject(s, "DiffiText", diff.transform(), At({0, 10}, {110, 34})), "", 25, TextAnchor::MiddleCenter);
    level.bold = true;
    chosen.diffText = &level;
    chosen.difClass = &Label(UIObject(s, "DifClass", diff.transform(), At({0, -20}, {110, 24})), "", 16, TextAnchor::MiddleCenter);

    // The difficulty strip: segments that are also the difficulty buttons. The strip is
    // mirrored so that harder difficulties stand to the right (segment i goes to
    // 120 × (chosen − i)), its labels mirrored back.
    // At 0.8 the chosen segment and two neighbours each side fit the panel; the strip clips
    // the rest, so a segment slid out of view can neither be seen nor pressed.
    GameObject& strip = UIObject(s, "DifficultyPanel", p, At({0, -196}, {560, 60}));
    strip.AddComponent<engine::RectMask>();
    GameObject& difficulties = UIObject(s, "Difficulties", strip.transform(), Fill());
    difficulties.transform().SetLocalScale({-0.8f, 0.8f, 1});
    auto& segments = difficulties.AddComponent<DifficulttiesSegments>();
    chosen.dSeg = &segments;
    for (int i = 0; i < 5; ++i) {
        GameObject& seg = UIObject(s, std::string(kDifficultyNames[static_cast<std::size_t>(i)]), difficulties.transform(),
                                   At({-120.0f * static_cast<float>(i), 0}, {112, 50}));
        const HueRgb hue = HueToRgb(static_cast<float>(Chosen::kHues[static_cast<std::size_t>(i)]));
        Picture(seg, art.segment, Color{hue.r, hue.g, hue.b, 1}, Hits::Take);
        GameObject& label = UIObject(s, "Label", seg.transform(), Fill());
        label.transform().SetLocalScale({-1, 1, 1});
        Label(label, kDifficultyNames[static_cast<std::size_t>(i)], 18, TextAnchor::MiddleCenter, kInk).bold = true;
        seg.AddComponent<engine::Button>().onClick.AddListener(segments, [&segments, i] { segments.Move(i); });
        segments.Content.push_back(&seg);
        segments.ButtonList.push_back(&seg);
    }
    difficulties.AddComponent<SegmentFade>();

    // The personal best: score, accuracy and rank picture (its frame takes the picture's size).
    Label(UIObject(s, "BestCaption", p, LeftAt({-280, -252}, {200, 22})), "BEST", 16,
          TextAnchor::MiddleLeft, kDim);
    auto& score = Label(UIObject(s, "ScoreText", p, LeftAt({-280, -290}, {260, 48})),
                        "00000000", 40, TextAnchor::MiddleLeft);
    score.bold = true;
    chosen.ScoreHis = &score;
    chosen.accHis = &Label(UIObject(s, "AccText", p, LeftAt({-280, -326}, {200, 26})), "0%", 20,
          TextAnchor::MiddleLeft, kDim);
    GameObject& ratingFrame = UIObject(s, "RatingFrame", p, At({20, -300}, {84, 84}));
    chosen.Rating = &Picture(UIObject(s, "Rating", ratingFrame.transform(), At({}, {84, 84})), art.rankD);
}

void BuildOverlay(Scene& s, GameObject& canvas, const Art& art, SongChooseLayout& layout, Chosen& chosen, SongScreen& out) {
    engine::Transform& c = canvas.transform();

    // The play button, at the panel's lower right.
    GameObject& play = UIObject(s, "ToPlay", c, At({}, {170, 76}));
    Picture(play, art.segment, kBlue, Hits::Take);
    Picture(UIObject(s, "Icon", play.transform(), At({-44, 0}, {44, 44})), art.playIcon);
    Label(UIObject(s, "Label", play.transform(), At({18, 0}, {100, 40})), "PLAY", 28, TextAnchor::MiddleCenter).bold = true;
    out.play = &play.AddComponent<engine::Button>();
    chosen.ToPlay = out.play;
    layout.panelFollowers.push_back({play.GetComponent<engine::RectTransform>(), {195, -300}});

    // The best kept replay of the chart in focus, on the picture's lower left corner.
    GameObject& best = AddBestReplayControl(s, canvas, *out.play);
    layout.panelFollowers.push_back({best.GetComponent<engine::RectTransform>(), kBestReplayAt});

    // The buy button over the lock notice.
    GameObject& purse = UIObject(s, "Purse", c, At({}, {220, 64}));
    GameObject& buy = UIObject(s, "Buy", purse.transform(), Fill());
    Picture(buy, art.segment, kGold, Hits::Take);
    Picture(UIObject(s, "Coin", buy.transform(), At({-70, 0}, {44, 44})), art.coinIcon);
    Label(UIObject(s, "Price", buy.transform(), At({20, 0}, {140, 40})), std::to_string(Chosen::kSongPrice), 28,
          TextAnchor::MiddleCenter, kInk)
        .bold = true;
    buy.AddComponent<engine::Button>().onClick.AddListener([] {
        if (Chosen::chosen) Chosen::chosen->BuyNewSong();
    });
    purse.SetActive(false);
    chosen.Purse = &purse;
    layout.panelFollowers.push_back({purse.GetComponent<engine::RectTransform>(), {0, 40}});

    // The arrows beside the focused tile: "Left" steps back, "Right" (mirrored) forward.
    for (const char* name : {"Left", "Right"}) {
        const bool forward = std::string(name) == "Right";
        GameObject& arrow = UIObject(s, name, c, At({}, {kArrowSize, kArrowSize}));
        Picture(arrow, art.arrowUp, Color{1, 1, 1, 0.85f}, Hits::Take);
        if (forward) arrow.transform().SetLocalScale({-1, -1, 1});
        auto& step = arrow.AddComponent<ChosenChange>();
        arrow.AddComponent<engine::Button>().onClick.AddListener(step, [&step] { step.ChangeChosenNumber(); });
        layout.focusFollowers.push_back({arrow.GetComponent<engine::RectTransform>(), {kArrowX, forward ? -40.0f : 40.0f}});
        (forward ? chosen.Right : chosen.Left) = &arrow;
    }

    // On wide screens a bar behind the corner controls over the wheel's half, so tiles at the
    // top of the wheel pass under it instead of under the coins and the settings. It takes
    // taps, so a tap on it does not pick the tile hidden below.
    GameObject& bar = UIObject(s, "TopBar", c, UIBox{{0.5f, 1}, {1, 1}, Anchor::Top, {}, {0, 64}});
    Picture(bar, nullptr, kGlass.WithAlpha(1), Hits::Take);
    layout.wideOnly.emplace_back(&bar);

    // The way back to the chapters, in the upper right corner: a chevron pointing left.
    GameObject& back = UIObject(s, "Back", c, Pinned(Anchor::TopRight, {-14, -8}, {52, 52}));
    Picture(back, nullptr, Color{1, 1, 1, 0}, Hits::Take);  // the hit area
    GameObject& chevron = UIObject(s, "Icon", back.transform(), Fill());
    Picture(chevron, art.arrowUp, Color{1, 1, 1, 0.85f});
    chevron.transform().SetLocalEulerAngles({0, 0, 90});
    out.back = &back.AddComponent<engine::Button>();
    layout.corners.push_back(back.GetComponent<engine::RectTransform>());

    // The player's coins, upper right beside it.
    GameObject& coins = UIObject(s, "Coins", c, Pinned(Anchor::TopRight, {-100, -14}, {200, 40}));
    Picture(UIObject(s, "Icon", coins.transform(), Pinned(Anchor::Left, {}, {34, 34})), art.coinIcon);
    GameObject& amount = UIObject(s, "Amount", coins.transform(), Pinned(Anchor::Left, {44, 0}, {150, 34}));
    Label(amount, "", 24, TextAnchor::MiddleLeft).bold = true;
    amount.AddComponent<LiveLabel>().text = [] { return std::to_string(StaticThings::profile.coins); };
    layout.corners.push_back(coins.GetComponent<engine::RectTransform>());

    // The settings, left of the coins and scaled with them: the song in focus and the wheel
    // position are stored first, so the screen comes back to them.
    GameObject& settings = UIObject(s, "Settings", coins.transform(), Pinned(Anchor::Left, {-12, 0}, {52, 52}).WithPivot(Anchor::Right));
    Picture(settings, nullptr, Color{1, 1, 1, 0}, Hits::Take);  // the hit area
    Picture(UIObject(s, "Icon", settings.transform(), At({}, {40, 40})), MainArt::Make()->gearIcon, Color{1, 1, 1, 0.85f});
    settings.AddComponent<engine::Button>().onClick.AddListener([&s] {
        auto* change = OnTransitionCover<ToSetting_SongChoose>(s);
        if (!change || SceneTransition::AnyRunning(change->gameObject())) return;
        if (GameObject* gc = s.FindIncludingInactive(kGameControllerName))
            if (auto* state = gc->GetComponent<StaticThings>()) state->SaveSettings();
        change->OnClick();
    });

    // The loading panel shown while the chart starts.
    GameObject& loading = UIObject(s, "Panel", c, Fill());
    Picture(loading, nullptr, kShade, Hits::Take);
    GameObject& blur = UIObject(s, "Illustration_blur", loading.transform(), Fill());
    auto& blurImage = blur.AddComponent<engine::RawImage>();
    blurImage.color = Color{0.3f, 0.32f, 0.4f, 1};
    blurImage.raycastTarget = false;
    blur.AddComponent<CoverPicture>();
    // Frosted glass over the enlarged picture, so the backdrop is a soft blur of it.
    AddFrost(s, loading.transform());
    GameObject& mask = UIObject(s, "Mask", loading.transform(), At({0, 60}, {640, 360}));
    GameObject& picture = UIObject(s, "Illustration", mask.transform(), Fill());
    picture.AddComponent<engine::RawImage>().raycastTarget = false;
    picture.AddComponent<CoverPicture>();
    chosen.PanelTitle = &Label(UIObject(s, "TitleOfSong", loading.transform(), At({0, -165}, {900, 56})), "", 44, TextAnchor::MiddleCenter);
    chosen.PanelTitle->bold = true;
    FitToBox(*chosen.PanelTitle, 30);
    chosen.PanelIlluster = &Label(UIObject(s, "Illuster", loading.transform(), At({0, -210}, {900, 30})), "", 22, TextAnchor::MiddleCenter, kDim);
    FitToBox(*chosen.PanelIlluster, 16);
    GameObject& ring = UIObject(s, "Ring", loading.transform(), Pinned(Anchor::BottomRight, {-40, 40}, {72, 72}));
    auto& progress = ring.AddComponent<HollowTriangleProgress>();
    progress.raycastTarget = false;
    ring.AddComponent<LoadingRing>();
    loading.SetActive(false);
    out.loading = &loading;
}

/// The play button freezes the choice, keeps the settings (the wheel position and the song
/// survive the play), shows the loading panel, fades the preview out and starts the
/// transition; the back control leads to the chapters.
void WireSongChoose(const SongScreen& screen, StaticThings& state, engine::AudioSource& preview, ToPlaying& toPlaying,
                    ToChapter& toChapter) {
    engine::Handle<StaticThings> shared = &state;
    engine::Handle<GameObject> loading = screen.loading;
    engine::Handle<engine::AudioSource> music = &preview;
    engine::Handle<ToPlaying> play = &toPlaying;
    screen.play->onClick.AddListener([shared, loading, music, play] {
        Chosen::SetStore(false);
        if (shared) shared->SaveSettings();
        if (loading) loading->SetActive(true);
        if (auto* source = music.Get())
            engine::Tweens::Value(
                *source, [source] { return source->volume(); }, [source](float v) { source->SetVolume(v); }, 0.0f, 1.0f);
        if (play) play->OnClick();
    });
    engine::Handle<ToChapter> back = &toChapter;
    screen.back->onClick.AddListener([back] {
        if (back) back->OnClick();
    });
}

}  // namespace

void BuildSongChoose(Scene& s) {
    // The shared state first: its start-up load runs before the wheel reads the profile.
    StaticThings& state = AddGameController(s);

    auto& keeper = KeepAssets(s, "SongChooseAssets");
    const std::shared_ptr<const Art> shared = keeper.Keep(Art::Make());
    const Art& art = *shared;
    const std::shared_ptr<const engine::Template> tile = keeper.Keep(MakeTile(shared));
    const std::shared_ptr<const engine::Template> purchase = keeper.Keep(MakePurchaseEffect(shared));

    // The camera with the screen's controllers: taps before the wheel, the wheel before the
    // controller, so a tap's focus is committed by the wheel in the same frame.
    auto& cam = AddMainCamera(s);
    GameObject& camera = cam.gameObject();
    cam.fieldOfView = 40;
    cam.nearClipPlane = 0.3f;
    cam.farClipPlane = 400;
    cam.backgroundColor = kInk;
    cam.clearFlags = engine::CameraClearFlags::DepthOnly;  // over the backdrop's camera
    cam.cullingMask = ~(1 << kBackdropLayer);
    camera.AddComponent<TileTap>();
    camera.AddComponent<WheelKeys>();
    camera.AddComponent<ReadChartList>().Triangle = tile;
    auto& chosen = camera.AddComponent<Chosen>();
    chosen.A = art.rankA;
    chosen.B = art.rankB;
    chosen.C = art.rankC;
    chosen.D = art.rankD;
    chosen.Gamma = art.rankGamma;
    chosen.Sigma = art.rankSigma;
    chosen.C_Sigma = art.rankCSigma;
    chosen.BuyPanel = purchase;

    // The wheel: the tiles' texts are drawn by its world canvas, above the tiles' pictures.
    GameObject& pool = engine::CreateUIObject(s, "Trianglespool");
    auto& poolCanvas = pool.AddComponent<engine::Canvas>();
    poolCanvas.renderMode = engine::RenderMode::WorldSpace;
    poolCanvas.worldCamera = &cam;
    poolCanvas.sortingLayer = 1;

    // The backdrop: the focused song's picture, dimmed, on a camera of its own under the whole
    // screen (the wheel's camera may cover only part of it).
    GameObject& background = BackdropLayer(s, kBackdropLayer, kInk, 300);
    GameObject& backdrop = UIObject(s, "Backdrop", background.transform(), Fill());
    auto& backdropImage = backdrop.AddComponent<engine::RawImage>();
    backdropImage.texture = art.backdrop;
    backdropImage.raycastTarget = false;
    Picture(UIObject(s, "Cover", background.transform(), Fill()), nullptr, kShade.WithAlpha(0.78f));

    // The information panel.
    GameObject& ui = engine::CreateUIObject(s, "3dUI");
    ui.AddComponent<engine::Canvas>();
    auto& uiScaler = OverlayScaler(ui);
    SongScreen screen;
    BuildPanel(s, ui, art, chosen, screen);
    backdrop.AddComponent<CoverPicture>().source = screen.illustration;

    // The overlay controls and the loading panel.
    GameObject& canvas = engine::CreateUIObject(s, "Canvas");
    auto& overlay = canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<GraphicRaycasterBug>();
    overlay.sortingOrder = 10;
    auto& scaler = OverlayScaler(canvas);
    auto& layout = canvas.AddComponent<SongChooseLayout>();
    layout.scalers = {&uiScaler, &scaler};
    layout.panel = screen.panel->GetComponent<engine::RectTransform>();
    layout.wheel = &pool.transform();
    layout.camera = &cam;
    BuildOverlay(s, canvas, art, layout, chosen, screen);

    // The transition cover, above everything; its "Out" fade is the transition's.
    GameObject& load = AddTransitionCover(s);
    auto& toPlaying = load.AddComponent<ToPlaying>();
    auto& toChapter = load.AddComponent<ToChapter>();
    load.AddComponent<ToSetting_SongChoose>();
    load.AddComponent<ToScene>().FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");

    // The preview of the focused song.
    GameObject& music = s.CreateGameObject("PreviewMusic");
    auto& preview = music.AddComponent<engine::AudioSource>();
    preview.SetPlayOnAwake(false);
    preview.SetLoop(true);
    chosen.PlayingMusic = &preview;

    WireSongChoose(screen, state, preview, toPlaying, toChapter);

    layout.Apply();
}

}  // namespace tovarin::scenes
