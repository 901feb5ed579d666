// Frames per second and draw calls of the GL ES renderer at 1280 x 720, offscreen (on a machine
// without a GPU: Mesa's software renderer). A frame is the whole engine frame (UI layout, the
// sprites moved, drawing) and waits for the GPU to finish.
//
//   build/bench/bench/gl/bench_gl --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Scenes: 2,000 sprites in four textures, either each texture on its own sorting order (how
// notes of one kind are drawn) or all on one order, mixed in depth (the worst case for
// batching); both with a UI canvas of labels (Chinese and Latin), images and a radial fill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/font/Font.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// Renders a fixed scene through the real SDL and GL ES backend and times whole frames, GPU work
// included. MakeWorld builds the engine, sprites and canvas once per sorting mode, and Frames
// keeps the result in a static slot, so repeated runs skip the setup. World's engine owns the
// backend and the scene, so the raw backend and sprite pointers beside it are valid only as long
// as that engine lives. In each iteration Frames moves every sprite, runs a frame and waits for
// the GPU.
struct World {
    std::unique_ptr<Engine> engine;
    SdlBackend* backend = nullptr;
    std::vector<Transform*> sprites;
};

std::shared_ptr<Texture> Disc(Color c) {
    auto t = Texture::Create("disc", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance from the disc's centre in units of its radius; 31.5 is the midpoint of
            // pixels 0 to 63. Alpha falls as 1 - d²: pixel (0, 31) has d = 0.98 and alpha 0.03,
            // while corner (0, 0) has d = 1.39 and is fully transparent. The soft edge makes the
            // sprites depend on blending.
            float d = std::hypot(x - 31.5f, y - 31.5f) / 32;
            t->SetPixel(x, y, c.WithAlpha(d < 1 ? 1 - d * d : 0));
        }
    return t;
}

std::unique_ptr<World> MakeWorld(bool orderPerTexture) {
    // The final 0 keeps a value that is already set, so another video driver can be chosen from
    // the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendOptions o;
    o.window.width = 1280;
    o.window.height = 720;
    o.window.hidden = true;
    o.window.allowOffscreen = true;
    o.virtualClock = true;
    o.offscreenScreen = true;
    auto backend = SdlBackend::Create(o);
    // A null world tells Frames to report the benchmark as skipped.
    if (!backend.ok()) return nullptr;
    // Static, so both worlds share one opened font. A failure is not fatal here: the world is then
    // built without setting a font.
    static auto font = Font::OpenDefault();
    if (font.ok()) {
        (*backend)->SetFont(*font);
        SetDefaultFontMetrics(*font);
    }
    auto w = std::make_unique<World>();
    // The raw pointer has to be taken before the next line moves the backend into the engine. The
    // move transfers ownership only, so the address stays valid.
    w->backend = backend->get();
    w->engine = std::make_unique<Engine>(std::move(backend).value());
    Scene& scene = w->engine->activeScene();

    GameObject& camObject = scene.CreateGameObject("Main Camera");
    camObject.transform().SetPosition({0, 0, -10});
    camObject.AddComponent<Camera>().backgroundColor = Color{0.05f, 0.05f, 0.1f};
    const std::shared_ptr<Texture> textures[4] = {Disc({1, 0.3f, 0.3f}), Disc({0.3f, 1, 0.3f}), Disc({0.3f, 0.5f, 1}),
                                                  Disc({1, 1, 0.4f})};
    for (int i = 0; i < 2000; ++i) {
        GameObject& g = scene.CreateGameObject("note");
        // Sines of the index scatter the sprites over ±9 by ±5 without a random generator, so
        // every run gets the same layout. Depth cycles through 13 values and texture through 4; as
        // 13 and 4 share no factor, every texture occurs at every depth.
        g.transform().SetPosition({std::sin(i * 0.37f) * 9, std::cos(i * 0.91f) * 5, static_cast<float>(i % 13)});
        auto& r = g.AddComponent<SpriteRenderer>();
        r.sprite = Sprite::Create(textures[i % 4], std::nullopt, {0.5f, 0.5f}, 128);
        // With i % 4 the order equals the texture index, so each order holds a single texture.
        // With 0 the order no longer separates them and the textures interleave by depth.
        r.sortingOrder = orderPerTexture ? i % 4 : 0;
        w->sprites.push_back(&g.transform());
    }

    GameObject& canvasObject = CreateUIObject(scene, "Canvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<CanvasScaler>();  // 1920 x 1080 reference
    const char* labels[] = {"Score 0123456", "连击 128", "<b>PURE PERFECT</b>", "EXTREME 13+",
                            "<color=#FFD040>星之海</color> - Tovarin", "暂停", "Accuracy 99.87%", "继续 / 重试 / 退出"};
    for (int i = 0; i < 12; ++i) {
        GameObject& label = CreateUIObject(scene, "Label", &canvasObject.transform());
        RectTransform& rt = EnsureRectTransform(label);
        rt.SetAnchors({0, 1}, {0, 1});
        rt.SetPivot({0, 1});
        // Three columns and four rows from the top left corner, where negative y goes down. The
        // last label, i = 11, sits at x = 40 + 2 * 620 = 1280 and y = -40 - 3 * 90 = -310, and its
        // right edge at 1880 still fits the 1920 reference width.
        rt.SetAnchoredPosition({40.0f + (i % 3) * 620, -40.0f - (i / 3) * 90});
        rt.SetSizeDelta({600, 80});
        auto& t = label.AddComponent<Text>();
        t.fontSize = 44;
        t.SetText(labels[i % 8]);
        GameObject& icon = CreateUIObject(scene, "Icon", &canvasObject.transform());
        RectTransform& irt = EnsureRectTransform(icon);
        irt.SetAnchors({1, 0}, {1, 0});
        // A row running leftwards from the bottom right corner: 90 wide at steps of 110 leaves
        // gaps of 20.
        irt.SetAnchoredPosition({-80.0f - i * 110, 80});
        irt.SetSizeDelta({90, 90});
        auto& image = icon.AddComponent<Image>();
        image.color = Color{1, 1, 1, 0.6f};
        if (i == 0) {
            image.type = ImageType::Filled;
            image.fillMethod = FillMethod::Radial360;
            image.SetFillAmount(0.7f);
        }
    }
    w->engine->Frame();  // glyphs and textures uploaded before measuring
    return w;
}

void Frames(benchmark::State& state, bool orderPerTexture) {
    // The library may call a benchmark function several times, for calibration and repetitions.
    // The static slots keep each world across those calls; a world that could not be made stays
    // null and is tried again.
    static std::unique_ptr<World> worlds[2];
    auto& w = worlds[orderPerTexture ? 1 : 0];
    if (!w) w = MakeWorld(orderPerTexture);
    if (!w) {
        state.SkipWithError("no GL ES 3.0 context offscreen");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (std::size_t i = 0; i < w->sprites.size(); ++i) {
            Vector3 p = w->sprites[i]->localPosition();
            // Changes every transform in every frame, so no sprite's position can be reused from
            // the frame before. The small sine steps largely cancel out: within one call a sprite
            // strays at most about 2 * 0.01 / 0.016 = 1.25 units.
            p.x += std::sin(t + static_cast<float>(i)) * 0.01f;
            w->sprites[i]->SetLocalPosition(p);
        }
        w->engine->Frame();
        // Without this wait the loop would time only the submission of commands and not the
        // drawing.
        w->backend->device().Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The count of the last frame alone, not a sum or an average.
    state.counters["draw_calls"] = Graphics::lastFrameStats().drawCalls;
}

void BM_Frame_2000Sprites4Textures_UI_OrderPerTexture(benchmark::State& state) { Frames(state, true); }
void BM_Frame_2000Sprites4Textures_UI_MixedInDepth(benchmark::State& state) { Frames(state, false); }

// Wall time is used because waiting for the GPU, or for a software renderer's threads, uses little
// CPU time on this thread. The fps counter follows the same clock.
BENCHMARK(BM_Frame_2000Sprites4Textures_UI_OrderPerTexture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Frame_2000Sprites4Textures_UI_MixedInDepth)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
