// The song-selection screen on a large catalogue: 216 songs in one chapter, made from the
// build's content by an overlay whose "ChapterList" repeats the packaged songs (their charts,
// previews and pictures are the packaged ones), with every song unlocked to ULTRA.
//
//  - BM_OpenSelection: loading "SongChoose" (the start-up load, building the wheel's 216 tiles,
//    every component's start) until its first frame has run.
//  - BM_WheelFrame: one frame while a finger held on the right half keeps the wheel three songs
//    away from where the touch began, so the preview is reloaded and restarted and every tile
//    retargets its move each frame; with the heap allocations such a frame makes.
//  - BM_OpenSelectionDrawn: the same opening drawn by the real renderer at 1280 x 720
//    offscreen (Mesa's software renderer without a GPU), waiting for the GPU, with 216
//    distinct song pictures (each song its own folder and its own 768 x 768 picture, made
//    from a packaged one in another tint). The first opening of a runtime and the later ones
//    (the screen left for an empty scene and opened again) are timed apart: first_ms and the
//    benchmark's own time; draw_calls is the first frame's.
//
//   build/bench/bench/select/bench_select --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "OffscreenBackend.h"
#include "app/GameStatics.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Graphics.h"
#include "engine/render/PngImage.h"
#include "engine/runtime/Runtime.h"
#include "scenes/SceneList.h"
#include "select/Chosen.h"
#include "state/StaticThings.h"

std::size_t AllocationCount();

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSongs = 216;
constexpr int kWidth = 1280, kHeight = 720;

/// The overlay folder (its "ChapterList") and a data folder whose profile opens every song.
struct Catalogue {
    fs::path overlay, data;
};

/// `cover` with its colours turned `k` steps of 216 round the colour wheel (a distinct picture
/// of the same size and kind).
std::vector<std::uint8_t> TintedCover(const engine::Texture& cover, int k) {
    auto t = engine::Texture::Create("cover", cover.width(), cover.height());
    const float a = 6.2831853f * static_cast<float>(k) / kSongs;
    const float c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x) {
            const engine::Color p = cover.GetPixel(x, y);
            // A rotation about the grey axis keeps brightness and turns the hue.
            const float m = (p.r + p.g + p.b) / 3;
            const float u = p.r - m, v = p.g - m;
            const float r = m + c * u - s * v, g = m + s * u + c * v;
            t->SetPixel(x, y, {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(3 * m - r - g, 0.0f, 1.0f), 1});
        }
    return engine::EncodePng(*t);
}

Catalogue MakeCatalogue(bool distinctCovers = false) {
    const fs::path root = fs::temp_directory_path() / ("tovarin-bench-select-" + std::to_string(::getpid()));
    Catalogue c{root / "overlay", root / "data"};
    fs::remove_all(root);
    fs::create_directories(c.overlay);
    fs::create_directories(c.data);
    std::ifstream in(fs::path(TOVARIN_CONTENT_DIR) / "ChapterList.json");
    std::stringstream text;
    text << in.rdbuf();
    json list = json::parse(text.str());
    const json packaged = list["SongInfos"];
    json songs = json::array(), ids = json::array();
    for (int i = 0; i < kSongs; ++i) {
        json song = packaged[static_cast<std::size_t>(i) % packaged.size()];
        song["id"] = i;
        song["Hidden"] = false;
        if (distinctCovers) {
            const fs::path from = fs::path(TOVARIN_CONTENT_DIR) / "Charts" / song["FilePath"].get<std::string>();
            const std::string folder = "Bench/Song" + std::to_string(i);
            const fs::path to = c.overlay / "Charts" / folder;
            fs::create_directories(to);
            std::ifstream png(from / "bg.png", std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), {}};
            if (auto decoded = engine::DecodePng(bytes, "bg"); decoded.ok()) {
                const auto cover = TintedCover(*decoded.texture, i);
                std::ofstream(to / "bg.png", std::ios::binary)
                    .write(reinterpret_cast<const char*>(cover.data()), static_cast<std::streamsize>(cover.size()));
            }
            for (const char* file : {"preview.ogg", "Easy.json", "Normal.json", "Ultra.json"})
                if (fs::exists(from / file)) fs::copy_file(from / file, to / file);
            song["FilePath"] = folder;
        }
        songs.push_back(song);
        ids.push_back(i);
    }
    list["SongInfos"] = songs;
    list["SongNum"] = kSongs;
    list["Chapters"] = json::array({{{"BigName", "Bench"}, {"SmallName", "Bench"}, {"SongIDs", ids}}});
    list["ChapterNum"] = 1;
    std::ofstream(c.overlay / "ChapterList.json") << list.dump();

    json profile = {{"username", "bench"}, {"coins", 0}, {"Unlocked", json::array()}, {"Tags", json::array({"New"})}};
    for (int i = 0; i < kSongs; ++i) profile["Unlocked"].push_back(3);
    std::ofstream(c.data / "prefs.json") << json{{"Profile", profile.dump()}}.dump();
    return c;
}

struct Screen {
    std::unique_ptr<engine::Runtime> runtime;
    engine::HeadlessBackend* backend = nullptr;
    engine::Engine& eng() { return runtime->engine(); }
};

Screen Open(const Catalogue& c, std::unique_ptr<engine::Backend> drawn = nullptr) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    tovarin::ResetGameStatics();
    Screen s;
    engine::RuntimeOptions o;
    if (drawn) {
        o.backend = std::move(drawn);
    } else {
        auto backend = std::make_unique<engine::HeadlessBackend>(kWidth, kHeight);
        s.backend = backend.get();
        o.backend = std::move(backend);
    }
    o.dataFolder = c.data;
    o.content.root = TOVARIN_CONTENT_DIR;
    o.content.overlays = {c.overlay};
    s.runtime = std::make_unique<engine::Runtime>(std::move(o));
    tovarin::scenes::RegisterAll(s.eng().scenes());
    return s;
}

void Close(Screen& s) {
    s.runtime.reset();
    tovarin::ResetGameStatics();
    engine::Log::SetSink({});
}

void BM_OpenSelection(benchmark::State& state) {
    const Catalogue c = MakeCatalogue();
    Screen s = Open(c);
    int tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.eng().scenes().LoadNow("Empty");
        s.eng().Frame();
        state.ResumeTiming();
        if (!s.eng().scenes().LoadNow("SongChoose")) {
            state.SkipWithError("no scene \"SongChoose\"");
            break;
        }
        s.eng().Frame();
    }
    if (engine::GameObject* pool = s.eng().activeScene().Find("Trianglespool"))
        tiles = static_cast<int>(pool->transform().childCount());
    state.counters["tiles"] = tiles;
    Close(s);
}

void BM_WheelFrame(benchmark::State& state) {
    const Catalogue c = MakeCatalogue();
    Screen s = Open(c);
    if (!s.eng().scenes().LoadNow("SongChoose")) {
        state.SkipWithError("no scene \"SongChoose\"");
        return;
    }
    s.eng().RunFrames(30);
    // A finger down on the right half, then held half the screen higher: three songs away.
    const engine::Vector2 start{kWidth * 0.75f, kHeight * 0.25f};
    s.backend->Inject(engine::TouchEvent{0, engine::TouchPhase::Began, start});
    s.eng().Frame();
    s.backend->Inject(engine::TouchEvent{0, engine::TouchPhase::Moved, start + engine::Vector2{0, kHeight * 0.5f}});
    s.eng().RunFrames(30);
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        s.eng().Frame();
        allocations += AllocationCount() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["wheelPosition"] = Chosen::chosenNumber;  // 3 while the finger holds
    Close(s);
}

void BM_OpenSelectionDrawn(benchmark::State& state) {
    const Catalogue c = MakeCatalogue(true);
    auto made = benchsupport::MakeOffscreenBackend(kWidth, kHeight);
    if (!made) {
        state.SkipWithError("no GL ES 3.0 context offscreen");
        return;
    }
    engine::SdlBackend* backend = made.get();
    Screen s = Open(c, std::move(made));
    const auto open = [&] {
        if (!s.eng().scenes().LoadNow("SongChoose")) return false;
        s.eng().Frame();
        backend->device().Finish();
        return true;
    };
    const auto t0 = std::chrono::steady_clock::now();
    if (!open()) {
        state.SkipWithError("no scene \"SongChoose\"");
        Close(s);
        return;
    }
    const double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double drawCalls = engine::Graphics::lastFrameStats().drawCalls;
    for (auto _ : state) {
        state.PauseTiming();
        s.eng().scenes().LoadNow("Empty");
        s.eng().Frame();
        backend->device().Finish();
        state.ResumeTiming();
        open();
        drawCalls = engine::Graphics::lastFrameStats().drawCalls;
    }
    state.counters["first_ms"] = first;
    state.counters["draw_calls"] = drawCalls;
    Close(s);
    fs::remove_all(c.overlay.parent_path());
}

BENCHMARK(BM_OpenSelection)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WheelFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_OpenSelectionDrawn)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
