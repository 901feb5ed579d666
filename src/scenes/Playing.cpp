#include "scenes/Playing.h"

#include <string>
#include <tuple>

#include "chart/ChartLoader.h"
#include "chart/StopwatchTimer.h"
#include "effects/EffectLoader.h"
#include "story/TextReader.h"
#include "engine/audio/AudioClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "judge/Continue.h"
#include "engine/tween/TweenManager.h"
#include "judge/FingerTouches.h"
#include "judge/Hit.h"
#include "judge/HitEffectNeed.h"
#include "judge/Stats.h"
#include "scenes/PlayfieldCamera.h"
#include "scenes/PlayingAnimations.h"
#include "scenes/PlayingAssets.h"
#include "scenes/UiBuild.h"
#include "select/BackToChoose.h"
#include "select/ChangeClear.h"
#include "scenes/PlayingGeometry.h"
#include "scenes/PlayingHud.h"
#include "scenes/SceneList.h"
#include "scenes/SongChoose.h"
#include "scenes/TransitionCover.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace g = geometry;

/// Keeps the scene's assets alive as long as the scene (templates must outlive the pool).
class AssetKeeper final : public engine::Component {
public:
    explicit AssetKeeper(std::shared_ptr<const PlayingAssets> assets) : assets(std::move(assets)) {}
    std::shared_ptr<const PlayingAssets> assets;
};

GameObject& Stretched(engine::Scene& s, const std::string& name, engine::Transform& parent) {
    return UIObject(s, name, parent, Fill());
}

engine::Image& Picture(GameObject& g, const PlayingArt::SpritePtr& sprite, engine::Color color = engine::Color::White()) {
    auto& image = g.AddComponent<engine::Image>();
    if (sprite) image.sprite = *sprite;
    image.color = color;
    return image;
}

/// The scene change of the transition cover, or none in a test scene without one.
ToScene* CoverTransition() {
    GameObject* load = engine::Scenes::Active().FindIncludingInactive("Load");
    return load ? load->GetComponent<ToScene>() : nullptr;
}

/// Leaves the play the way the results screen does (BackToChoose on the cover: the story map
/// in story mode, else the song selection, after a pending redirection). A build without the
/// song selection ends the run.
void LeavePlay() {
    engine::Engine& e = engine::Engine::Current();
    GameObject* load = engine::Scenes::Active().FindIncludingInactive("Load");
    auto* back = load ? load->GetComponent<BackToChoose>() : nullptr;
    if (back && e.scenes().NameOf(kSongChooseBuildIndex)) back->Back();
    else e.RequestQuit();
}

/// Plays the same chart again from its start.
void RetryPlay() {
    if (ToScene* change = CoverTransition()) change->Goto(kPlayingBuildIndex);
    else engine::Scenes::LoadScene(kPlayingBuildIndex);
}

/// A round button of the pause panel with its caption under it.
GameObject& PanelButton(engine::Scene& s, const PlayingArt& art, GameObject& panel, const std::string& name,
                        float x, const std::string& caption) {
    GameObject& b = UIObject(s, name, panel.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -10}, {200, 200}});
    Picture(b, art.buttonRing);
    Label(UIObject(s, "Caption", panel.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -150}, {400, 44}}),
          caption, 30, engine::TextAnchor::MiddleCenter, engine::Color{1, 1, 1, 0.7f});
    return b;
}

void BuildHud(engine::Scene& s, GameObject& canvas, const PlayingAssets& assets) {
    const PlayingArt& art = *assets.art;
    engine::Transform& c = canvas.transform();
    const engine::Color dim{1, 1, 1, 0.7f};

    // Progress along the top edge: the scroll bar's size is the music's progress.
    GameObject& bar = UIObject(s, "jindutiao", c, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 8}});
    Picture(bar, art.barFill, engine::Color{1, 1, 1, 0.12f}).raycastTarget = false;
    auto& scroll = bar.AddComponent<engine::Scrollbar>();
    scroll.SetInteractable(false);
    GameObject& handle = Stretched(s, "Handle", bar.transform());
    Picture(handle, art.barFill, engine::Color{0.55f, 0.85f, 1, 0.9f}).raycastTarget = false;
    scroll.handleRect = handle.GetComponent<engine::RectTransform>();
    scroll.SetValueWithoutNotify(0);
    scroll.SetSize(0);

    // The song, its difficulty and level, upper left; the level follows the difficulty's name.
    Label(UIObject(s, "SongInfo", c, {{0, 1}, {0, 1}, {0, 1}, {40, -28}, {640, 48}}), "", 34,
          engine::TextAnchor::UpperLeft);
    Label(UIObject(s, "DifficultyInfo", c, {{0, 1}, {0, 1}, {0, 1}, {40, -80}, {220, 36}}), "", 26,
          engine::TextAnchor::UpperLeft, engine::Color{1, 0.85f, 0.45f});
    GameObject& level = UIObject(s, "DifficultyNumber", c, {{0, 1}, {0, 1}, {0, 1}, {200, -80}, {120, 36}});
    Label(level, "", 26, engine::TextAnchor::UpperLeft, engine::Color{1, 0.85f, 0.45f}).bold = true;
    level.AddComponent<DifficultyLine>();

    // Score, upper right beside the pause button.
    auto& score = Label(UIObject(s, "Score", c, {{1, 1}, {1, 1}, {1, 1}, {-150, -26}, {460, 64}}), "00000000", 56,
                        engine::TextAnchor::UpperRight);
    score.bold = true;

    // The pause button: a toggle whose image shows pause or continue.
    GameObject& onPause = UIObject(s, "OnPause", c, {{1, 1}, {1, 1}, {1, 1}, {-36, -24}, {96, 96}});
    Picture(onPause, nullptr, engine::Color{1, 1, 1, 0.0f});  // the hit area
    auto& toggle = onPause.AddComponent<engine::Toggle>();
    GameObject& pauseImage = Stretched(s, "Pause", onPause.transform());
    auto& icon = Picture(pauseImage, art.pauseIcon, dim);
    icon.raycastTarget = false;
    toggle.targetGraphic = &icon;

    // Combo at the middle of the top edge, small enough to stay clear of a triangle's top
    // corner on a wide screen; it pops on every judgment that counts.
    GameObject& combo = UIObject(s, "ComboCount", c, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {420, 92}});
    Label(combo, "0", 64, engine::TextAnchor::MiddleCenter).bold = true;
    combo.AddComponent<engine::Animator>(ComboController());
    combo.AddComponent<ComboPlace>();
    Label(UIObject(s, "ComboLabel", c, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -92}, {420, 32}}), "COMBO", 22,
          engine::TextAnchor::MiddleCenter, dim);

    // The pause panel, shown while paused: the field dimmed, and the continue button.
    GameObject& panel = Stretched(s, "PausePanel", c);
    Picture(panel, art.panel);
    Label(UIObject(s, "Title", panel.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {800, 90}}),
          "PAUSED", 72, engine::TextAnchor::MiddleCenter)
        .bold = true;
    GameObject& cont = PanelButton(s, art, panel, "Continue", 0, "Continue");
    Picture(UIObject(s, "Icon", cont.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {6, 0}, {110, 110}}),
            art.continueIcon)
        .raycastTarget = false;
    auto& resume = cont.AddComponent<Continue>();
    cont.AddComponent<engine::Button>().onClick.AddListener(resume, [&resume] { resume.ContinuePlay(); });
    // Beside it, play the chart again from the start, or leave it.
    for (auto [name, x, icon, action] : {std::tuple{"Retry", -320.0f, art.retryIcon, &RetryPlay},
                                         std::tuple{"Quit", 320.0f, art.quitIcon, &LeavePlay}}) {
        GameObject& b = PanelButton(s, art, panel, name, x, name);
        Picture(UIObject(s, "Icon", b.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}}), icon)
            .raycastTarget = false;
        b.AddComponent<engine::Button>().onClick.AddListener(action);
    }
    panel.SetActive(false);

    // A chart that cannot be played: what is wrong and a way back.
    GameObject& error = Stretched(s, "ChartError", c);
    Picture(error, art.panel);
    Label(UIObject(s, "Title", error.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {1400, 80}}),
          "This chart cannot be played", 56, engine::TextAnchor::MiddleCenter)
        .bold = true;
    auto& message = Label(UIObject(s, "Message", error.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1000, 220}}),
                          "", 30, engine::TextAnchor::UpperCenter, engine::Color{1, 0.8f, 0.75f});
    message.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    message.verticalOverflow = engine::VerticalWrapMode::Overflow;
    GameObject& back = UIObject(s, "Back", error.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -180}, {320, 96}});
    Picture(back, art.barFill, engine::Color{0.25f, 0.45f, 0.75f, 1});
    Label(Stretched(s, "Label", back.transform()), "Back", 40, engine::TextAnchor::MiddleCenter);
    back.AddComponent<engine::Button>().onClick.AddListener(LeavePlay);
    error.SetActive(false);

    // The transition cover, above everything; its "Out" fade is the scene change's.
}

/// Most objects of one burst or marker template made in advance for a chart.
constexpr int kMostPrewarmedPerTemplate = 256;
/// Tween slots a triangle's motion events can hold at once (a replaced tween keeps its slot
/// until the end of the frame), and room for the HUD's and the effects' own.
constexpr int kTweensPerTriangle = 12;
constexpr int kTweenHeadroom = 64;

/// Bursts and markers for the chart's busiest moment, and tween room for the markers' flights,
/// made when the chart is loaded: the play itself then creates none.
void PrewarmHitEffects(engine::Scene& s, const PlayingAssets& assets, const ChartsParent& chart) {
    const tovarin::HitEffectNeed need = tovarin::PeakHitEffects(
        chart, {kBurstFlashSeconds, Hit::kLifetime, Hit::kFlickLifetime}, kMostPrewarmedPerTemplate);
    engine::ObjectPool& pool = engine::ObjectPool::Of(s);
    pool.Prewarm(s, *assets.burstTapPerfect, need.tapPerfect);
    pool.Prewarm(s, *assets.burstTapGood, need.tapGood);
    pool.Prewarm(s, *assets.burstTapDoublePerfect, need.tapDoublePerfect);
    pool.Prewarm(s, *assets.burstTapDoubleGood, need.tapDoubleGood);
    pool.Prewarm(s, *assets.burstFlick, need.flick);
    pool.Prewarm(s, *assets.markerTap, need.markerTap);
    pool.Prewarm(s, *assets.markerFlick, need.markerFlick);
    if (auto* tweens = engine::Engine::Current().GetService<engine::TweenManager>()) {
        const std::size_t room = static_cast<std::size_t>(tweens->activeCount() + need.markerTap + need.markerFlick +
                                                          kTweenHeadroom) +
                                 kTweensPerTriangle * chart.charts.size();
        tweens->Reserve(room);
    }
}

void ShowChartError(engine::Scene& s, const std::string& message) {
    GameObject* panel = s.FindIncludingInactive("ChartError");
    if (!panel) return;
    if (engine::Transform* m = panel->transform().Find("Message"))
        if (auto* text = m->gameObject().GetComponent<engine::Text>()) text->SetText(message);
    panel->SetActive(true);
}

}  // namespace

void BuildPlaying(engine::Scene& s) {
    std::shared_ptr<const PlayingAssets> assets = PlayingAssets::Get();
    const PlayingArt& art = *assets->art;
    s.CreateGameObject("PlayingAssets").AddComponent<AssetKeeper>(assets);

    // Scene order is frame order: the camera fits itself, the loader moves the play clock,
    // the touch input hits targets, the statistics read the counters; the triangles, made at
    // the loader's frame 120, judge last.
    GameObject& camera = s.CreateGameObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition(g::kCameraPosition);
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.nearClipPlane = g::kCameraNear;
    cam.farClipPlane = g::kCameraFar;
    cam.backgroundColor = engine::Color{0.02f, 0.025f, 0.05f, 1};
    camera.AddComponent<PlayfieldCamera>();

    GameObject& loaderObject = s.CreateGameObject("ChartLoader");
    loaderObject.transform().SetPosition(g::kChartLoaderPosition);
    auto& music = loaderObject.AddComponent<engine::AudioSource>();
    music.SetPlayOnAwake(false);
    loaderObject.AddComponent<StopwatchTimer>();
    // The chart's timed messages, shown as toasts from the play stopwatch beside it.
    loaderObject.AddComponent<TextReader>();
    auto& loader = loaderObject.AddComponent<ChartLoader>();
    loader.Triangle = assets->triangle;
    loader.musicSelected = &music;
    loader.onLoadError = [&s](const std::string& message) { ShowChartError(s, message); };
    loader.onChartLoaded = [&s, assets](const ChartsParent& chart) { PrewarmHitEffects(s, *assets, chart); };

    // The chart's screen-effect timeline (story mode only): passes on the main camera, driven
    // by the clock the loader has just moved.
    s.CreateGameObject("EffectLoader").AddComponent<EffectLoader>();

    s.CreateGameObject("FingerTouches").AddComponent<FingerTouches>();

    for (auto [name, clip] : {std::pair{"TapPlayer", art.tapSound}, std::pair{"FlickPlayer", art.flickSound},
                              std::pair{"DragPlayer", art.dragSound}})
        s.CreateGameObject(name).AddComponent<engine::AudioSource>(clip, false);

    // The chart's picture far behind the play field, darkened by its cover.
    GameObject& background = engine::CreateUIObject(s, "Background");
    auto& bgCanvas = background.AddComponent<engine::Canvas>();
    bgCanvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
    bgCanvas.worldCamera = &cam;
    bgCanvas.planeDistance = g::kCameraFar - 100;
    bgCanvas.sortingLayer = -100;
    GameObject& picture = Stretched(s, "Picture", background.transform());
    auto& raw = picture.AddComponent<engine::RawImage>();
    raw.texture = art.backdrop;  // until the chart's own picture replaces it
    raw.raycastTarget = false;
    picture.AddComponent<ChartBackground>();
    // Dims the picture by the background-brightness setting.
    GameObject& cover = Stretched(s, "Cover", background.transform());
    Picture(cover, nullptr, engine::Color{0, 0, 0, 0.8f}).raycastTarget = false;
    cover.AddComponent<ChangeClear>();

    GameObject& canvas = engine::CreateUIObject(s, "Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;
    BuildHud(s, canvas, *assets);

    // The transition cover: the results follow the end of the music; the pause panel's and
    // the error panel's controls leave through it too.
    GameObject& load = AddTransitionCover(s);
    load.AddComponent<ToScene>().FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");
    load.AddComponent<ToScore>();
    load.AddComponent<BackToChoose>();

    GameObject& statsObject = s.CreateGameObject("PlayStats");
    auto& stats = statsObject.AddComponent<Stats>();
    stats.Pause_ToPause = art.pauseIcon;
    stats.Pause_ContinuePlaying = art.continueIcon;
    stats.AP = assets->bannerAP;
    stats.FC = assets->bannerFC;
    stats.APClip = art.allPerfectJingle;
    stats.FCClip = art.fullComboJingle;

    // Ready-made pooled objects, so the first notes of a chart make nothing new.
    engine::ObjectPool& pool = engine::ObjectPool::Of(s);
    pool.Prewarm(s, *assets->note, 96);
    pool.Prewarm(s, *assets->target, 48);
    pool.Prewarm(s, *assets->tempoLine, 32);
    for (const auto& burst : {assets->burstTapPerfect, assets->burstTapGood, assets->burstTapDoublePerfect,
                              assets->burstTapDoubleGood, assets->burstFlick})
        pool.Prewarm(s, *burst, 12);
    pool.Prewarm(s, *assets->markerTap, 24);
    pool.Prewarm(s, *assets->markerFlick, 24);
}

}  // namespace tovarin::scenes
