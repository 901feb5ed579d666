#include "scenes/Playing.h"

#include <string>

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
#include "judge/TimingAnalysis.h"
#include "scenes/ChartErrorText.h"
#include "scenes/PlayFeedback.h"
#include "scenes/PlayReplayBadge.h"
#include "scenes/PlayfieldCamera.h"
#include "scenes/PlayingAnimations.h"
#include "scenes/PlayingAssets.h"
#include "scenes/ScreenKit.h"
#include "select/BackToChoose.h"
#include "select/ChangeClear.h"
#include "scenes/PlayingGeometry.h"
#include "scenes/PlayingHud.h"
#include "scenes/SceneList.h"
#include "scenes/SongChoose.h"
#include "scenes/TransitionCover.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"
#include "state/StringTable.h"

namespace tovarin::scenes {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace g = geometry;

/// What the play screen's HUD layout made and its wiring uses.
struct PlayHud {
    engine::Button& retry;
    engine::Button& quit;
    GameObject& errorPanel;
    engine::Text& errorMessage;
    engine::Button& errorBack;
};

/// A round button of the pause panel with its caption under it.
GameObject& PanelButton(engine::Scene& s, const PlayingArt& art, GameObject& panel, const std::string& name,
                        float x, const std::string& caption) {
    GameObject& b = UIObject(s, name, panel.transform(), At({x, -10}, {200, 200}));
    Picture(b, art.buttonRing, engine::Color::White(), Hits::Take);
    Label(UIObject(s, "Caption", panel.transform(), At({x, -150}, {400, 44})), caption, 30, engine::TextAnchor::MiddleCenter,
          palette::kFaintWhite);
    return b;
}

/// Lines of the string table the pause and error panels show.
constexpr int kPausedLine = 8, kContinueLine = 9, kRetryLine = 10, kQuitLine = 11, kChartErrorLine = 12, kBackLine = 13;

PlayHud LayOutHud(engine::Scene& s, ShapeLayout& layout, const PlayingAssets& assets) {
    using namespace palette;
    const PlayingArt& art = *assets.art;
    engine::Transform& c = layout.transform();
    const PlayingHudPlan wide = PlanPlayingHud(ScreenShape::Wide), tall = PlanPlayingHud(ScreenShape::Tall);
    const auto placed = [&](const std::string& name, UIBox PlayingHudPlan::*box) -> GameObject& {
        GameObject& g = UIObject(s, name, c, wide.*box);
        layout.Place(g, wide.*box, tall.*box);
        return g;
    };

    // Progress along the top edge: the scroll bar's size is the music's progress.
    GameObject& bar = placed("jindutiao", &PlayingHudPlan::progress);
    Picture(bar, art.barFill, engine::Color{1, 1, 1, 0.12f});
    auto& scroll = bar.AddComponent<engine::Scrollbar>();
    scroll.SetInteractable(false);
    GameObject& handle = UIObject(s, "Handle", bar.transform(), Fill());
    Picture(handle, art.barFill, engine::Color{0.55f, 0.85f, 1, 0.9f});
    scroll.handleRect = handle.GetComponent<engine::RectTransform>();
    scroll.SetValueWithoutNotify(0);
    scroll.SetSize(0);

    // The song, its difficulty and level, upper left; the level follows the difficulty's name.
    // A title too long for its line shows as much of it as fits.
    auto& title = Label(placed("SongInfo", &PlayingHudPlan::songInfo), "", kSongInfoFont, engine::TextAnchor::UpperLeft);
    title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    title.verticalOverflow = engine::VerticalWrapMode::Truncate;
    Label(placed("DifficultyInfo", &PlayingHudPlan::difficultyInfo), "", kDifficultyFont, engine::TextAnchor::UpperLeft,
          kLightGold);
    GameObject& level = placed("DifficultyNumber", &PlayingHudPlan::difficultyNumber);
    Label(level, "", kDifficultyFont, engine::TextAnchor::UpperLeft, kLightGold).bold = true;
    level.AddComponent<DifficultyLine>();

    // Score, upper right beside the pause button.
    Label(placed("Score", &PlayingHudPlan::score), "00000000", kScoreFont, engine::TextAnchor::UpperRight).bold = true;

    // The pause button: a toggle whose image shows pause or continue.
    GameObject& onPause = placed("OnPause", &PlayingHudPlan::pause);
    Picture(onPause, nullptr, engine::Color{1, 1, 1, 0.0f}, Hits::Take);  // the hit area
    auto& toggle = onPause.AddComponent<engine::Toggle>();
    toggle.targetGraphic = &Picture(UIObject(s, "Pause", onPause.transform(), Fill()), art.pauseIcon, kFaintWhite);

    // The combo counter, clear of the play field; it pops on every judgment that counts.
    GameObject& combo = placed("ComboCount", &PlayingHudPlan::combo);
    Label(combo, "0", kComboFont, engine::TextAnchor::MiddleCenter).bold = true;
    combo.AddComponent<engine::Animator>(ComboController());
    Label(placed("ComboLabel", &PlayingHudPlan::comboLabel), "COMBO", kComboLabelFont, engine::TextAnchor::MiddleCenter,
          kFaintWhite);

    // Hit feedback: captions at the notes, the running accuracy, the hit-error bar.
    AddPlayFeedback(s, c, placed("Accuracy", &PlayingHudPlan::accuracy), placed("HitErrorBar", &PlayingHudPlan::errorBar));

    const StringTable strings = StringTable::Load(StaticThings::profile.Language);
    // The pause panel, shown while paused: the field dimmed, and the continue button.
    GameObject& panel = UIObject(s, "PausePanel", c, Fill());
    Picture(panel, art.panel, engine::Color::White(), Hits::Take);
    Label(UIObject(s, "Title", panel.transform(), At({0, 170}, {800, 106})), strings.Line(kPausedLine), 72,
          engine::TextAnchor::MiddleCenter)
        .bold = true;
    GameObject& cont = PanelButton(s, art, panel, "Continue", 0, strings.Line(kContinueLine));
    Picture(UIObject(s, "Icon", cont.transform(), At({6, 0}, {110, 110})), art.continueIcon);
    auto& resume = cont.AddComponent<Continue>();
    cont.AddComponent<engine::Button>().onClick.AddListener(resume, [&resume] { resume.ContinuePlay(); });
    // Beside it, play the chart again from the start, or leave it.
    GameObject& retry = PanelButton(s, art, panel, "Retry", -320, strings.Line(kRetryLine));
    Picture(UIObject(s, "Icon", retry.transform(), At({}, {110, 110})), art.retryIcon);
    auto& retryButton = retry.AddComponent<engine::Button>();
    GameObject& quit = PanelButton(s, art, panel, "Quit", 320, strings.Line(kQuitLine));
    Picture(UIObject(s, "Icon", quit.transform(), At({}, {110, 110})), art.quitIcon);
    auto& quitButton = quit.AddComponent<engine::Button>();
    panel.SetActive(false);

    // A chart that cannot be played: what is wrong and a way back.
    GameObject& error = UIObject(s, "ChartError", c, Fill());
    Picture(error, art.panel, engine::Color::White(), Hits::Take);
    Label(UIObject(s, "Title", error.transform(), At({0, 200}, {1000, 82})), strings.Line(kChartErrorLine), 56,
          engine::TextAnchor::MiddleCenter)
        .bold = true;
    auto& message = Label(UIObject(s, "Message", error.transform(), At({0, 40}, {1000, 220})), "", 30,
                          engine::TextAnchor::UpperCenter, kErrorText);
    message.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    message.verticalOverflow = engine::VerticalWrapMode::Overflow;
    GameObject& back = UIObject(s, "Back", error.transform(), At({0, -180}, {320, 96}));
    Picture(back, art.barFill, engine::Color{0.25f, 0.45f, 0.75f, 1}, Hits::Take);
    Label(UIObject(s, "Label", back.transform(), Fill()), strings.Line(kBackLine), 40, engine::TextAnchor::MiddleCenter);
    auto& backButton = back.AddComponent<engine::Button>();
    error.SetActive(false);

    return {retryButton, quitButton, error, message, backButton};
}

/// The pause panel's and the error panel's controls, through the transition cover: Retry plays
/// the same chart again from its start; Quit and Back leave the play the way the results
/// screen does (BackToChoose: the story map in story mode, else the song selection, after a
/// pending redirection), and end the run in a build without the song selection. A chart that
/// cannot be played shows the error panel with the loader's message in Chinese.
void WireHud(PlayHud& hud, ChartLoader& loader, ToScene& change, BackToChoose& leave) {
    engine::Handle<ToScene> changeScene = &change;
    hud.retry.onClick.AddListener([changeScene] {
        if (changeScene) changeScene->Goto(kPlayingBuildIndex);
        else engine::Scenes::LoadScene(kPlayingBuildIndex);
    });
    engine::Handle<BackToChoose> back = &leave;
    const auto leavePlay = [back] {
        engine::Engine& e = engine::Engine::Current();
        if (back && e.scenes().NameOf(kSongChooseBuildIndex)) back->Back();
        else e.RequestQuit();
    };
    hud.quit.onClick.AddListener(leavePlay);
    hud.errorBack.onClick.AddListener(leavePlay);
    engine::Handle<GameObject> panel = &hud.errorPanel;
    engine::Handle<engine::Text> message = &hud.errorMessage;
    engine::Handle<ChartLoader> source = &loader;
    loader.onLoadError = [panel, message, source](const std::string& text) {
        // The loader's sentence stays in the log; the panel says it in the interface's language.
        const int d = StaticThings::difficulty;
        const std::string chartPath = source && d >= 0 && d < static_cast<int>(source->diffList.size())
                                          ? "Charts/" + StaticThings::choosedChart + "/" + source->diffList[static_cast<std::size_t>(d)]
                                          : std::string();
        const std::string musicPath = "Charts/" + StaticThings::choosedChart + "/audio";
        if (message)
            message->SetText(ChartErrorLine(text, {.chartPath = chartPath,
                                                   .musicPath = musicPath,
                                                   .folder = StaticThings::choosedChart,
                                                   .difficulty = d}));
        if (panel) panel->SetActive(true);
    };
}

/// Most objects of one burst or marker template made in advance for a chart.
constexpr int kMostPrewarmedPerTemplate = 256;
/// Tween slots a triangle's motion events can hold at once (a replaced tween keeps its slot
/// until the end of the frame), and room for the HUD's and the effects' own.
constexpr int kTweensPerTriangle = 12;
constexpr int kTweenHeadroom = 64;

/// Bursts and markers for the chart's busiest moment (`need`, counted on the loading thread),
/// and tween room for the markers' flights, made when the chart is loaded: the play itself
/// then creates none.
void PrewarmHitEffects(engine::Scene& s, const PlayingAssets& assets, const tovarin::HitEffectNeed& need,
                       std::size_t triangles) {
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
                                 kTweensPerTriangle * triangles;
        tweens->Reserve(room);
    }
}

}  // namespace

void BuildPlaying(engine::Scene& s) {
    std::shared_ptr<const PlayingAssets> assets = PlayingAssets::Get();
    const PlayingArt& art = *assets->art;
    KeepAssets(s, "PlayingAssets").Keep(assets);

    // Scene order is frame order: the camera fits itself, the loader moves the play clock,
    // the touch input hits targets, the statistics read the counters; the triangles, made at
    // the loader's frame 120, judge last.
    auto& cam = AddMainCamera(s);
    GameObject& camera = cam.gameObject();
    camera.transform().SetPosition(g::kCameraPosition);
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
    loader.prepareForChart = [&s, assets](const ChartsParent& chart) -> std::function<void()> {
        const tovarin::HitEffectNeed need = tovarin::PeakHitEffects(
            chart, {kBurstFlashSeconds, Hit::kLifetime, Hit::kFlickLifetime}, kMostPrewarmedPerTemplate);
        return [&s, assets, need, triangles = chart.charts.size()] { PrewarmHitEffects(s, *assets, need, triangles); };
    };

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
    GameObject& picture = UIObject(s, "Picture", background.transform(), Fill());
    auto& raw = picture.AddComponent<engine::RawImage>();
    raw.texture = art.backdrop;  // until the chart's own picture replaces it
    raw.raycastTarget = false;
    picture.AddComponent<ChartBackground>();
    // Dims the picture by the background-brightness setting.
    GameObject& cover = UIObject(s, "Cover", background.transform(), Fill());
    Picture(cover, nullptr, engine::Color{0, 0, 0, 0.8f});
    cover.AddComponent<ChangeClear>();

    ShapeLayout& layout = ScreenCanvas(s, "Canvas", 0, kPlayingReference);
    PlayHud hud = LayOutHud(s, layout, *assets);
    layout.Apply();
    if (ReplayWatch::active) AddReplayBadge(s);

    // The transition cover: the results follow the end of the music; the pause panel's and
    // the error panel's controls leave through it too.
    GameObject& load = AddTransitionCover(s);
    auto& change = load.AddComponent<ToScene>();
    change.FX = engine::Resources::Load<engine::AudioClip>("Sounds/Click");
    load.AddComponent<ToScore>();
    WireHud(hud, loader, change, load.AddComponent<BackToChoose>());

    GameObject& statsObject = s.CreateGameObject("PlayStats");
    auto& stats = statsObject.AddComponent<Stats>();
    statsObject.AddComponent<JudgedHitRecorder>();  // the results screen's timing analysis reads the play's judgments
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
