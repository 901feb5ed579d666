/*
 * Writes a generated chart with a silent sound file to a temporary folder and opens an engine
 * runtime on it for the play benchmarks. OpenRuntime has Content write the files, resets the
 * game's static fields and registers the scenes. ChooseChart comes after it, because the reset
 * would otherwise follow the settings, and it must get the same ChartSize, whose name is also the
 * chart's folder. CloseRuntime ends the run and resets the static fields for the next one.
 */
#include "PlayContent.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/GameStatics.h"
#include "chart/NoteStatus.h"
#include "chart/TriangleLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "scenes/SceneList.h"
#include "state/StaticThings.h"

namespace playbench {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Random {
    std::uint64_t s;
    explicit Random(std::uint64_t seed) : s(seed) {}
    double Next() {  // 0..1
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fit a double exactly, so the result can be 0 but never reaches 1.
        return static_cast<double>(s >> 11) / static_cast<double>(1ULL << 53);
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }
};

json Chart(const ChartSize& size) {
    Random rnd(20240611);
    const int triangles = 8;
    const double lengthMs = size.lengthMs;
    json charts = json::array();
    for (int t = 0; t < triangles; ++t) {
        json left = json::array(), right = json::array(), down = json::array(), tr = json::array(), ev = json::array();
        const int n = size.notes / triangles;
        for (int i = 0; i < n; ++i) {
            // Each note has its own slot and moves by less than half of it, so times stay in
            // order. With 240,000 ms and 2,500 notes a slot is 94.8 ms, and note 0 falls between
            // 1,000 and about 1,047 ms.
            double time = 1000 + (lengthMs - 3000) * (i + rnd.Next() * 0.5) / n;
            double kind = rnd.Next();
            json note = {{"hitTime", std::round(time)}, {"hitLocationX", rnd.Range(-3, 3)}, {"holdTime", 0}, {"noteType", "Tap"}};
            if (kind < 0.10) {
                static const char* sides[] = {"Up", "Left", "Right"};
                tr.push_back({{"hitTime", std::round(time)}, {"hitSide", sides[i % 3]}});
                continue;
            }
            // With the tenth already sent to trNotes, the shares are 45% Tap, 15% Drag, 12% Flick
            // and 18% LN; a draw of 0.6 gives Drag.
            note["noteType"] = kind < 0.55 ? "Tap" : kind < 0.70 ? "Drag" : kind < 0.82 ? "Flick" : "LN";
            if (note["noteType"] == "LN") note["holdTime"] = std::round(rnd.Range(200, 800));
            (i % 3 == 0 ? left : i % 3 == 1 ? down : right).push_back(note);
        }
        const int e = size.events / triangles;
        static const char* kinds[] = {"X", "Y", "Rotation", "Scale", "Alpha", "SpeedFactor"};
        for (int i = 0; i < e; ++i) {
            // Starts are evenly spaced and kinds take turns, so a kind returns after six events.
            // At 240,000 ms and 500 events that is 6 * 476 = 2,856 ms, longer than the 1,500 ms an
            // event can last, so events of one kind do not overlap.
            double start = 500 + (lengthMs - 2000) * i / e;
            const std::string kind = kinds[i % 6];
            double a = 0, b = 0;
            if (kind == "X") a = rnd.Range(-10, 10), b = rnd.Range(-10, 10);
            else if (kind == "Y") a = rnd.Range(-6, 6), b = rnd.Range(-6, 6);
            else if (kind == "Rotation") a = rnd.Range(-30, 30), b = rnd.Range(-30, 30);
            else if (kind == "Scale") a = rnd.Range(8, 12), b = rnd.Range(8, 12);
            else if (kind == "Alpha") a = rnd.Range(0.6, 1), b = rnd.Range(0.6, 1);
            else a = rnd.Range(0.8, 1.5);
            ev.push_back({{"startTime", std::round(start)}, {"endTime", std::round(start + rnd.Range(200, 1500))},
                          {"startValue", a}, {"easingType", i % 2 ? "OutQuad" : "InOutSine"}, {"endValue", b},
                          {"eventType", kind}});
        }
        charts.push_back({{"notesLeft", left}, {"notesRight", right}, {"notesDown", down}, {"trNotes", tr}, {"events", ev}});
    }
    return {{"CanPause", true}, {"charts", charts}, {"timingPoints", json::array({{{"bpm", 180}, {"beat", 1}, {"time", 0}}})}};
}

// One channel at 1,000 samples a second keeps the file small: 242 s is 242,000 samples, or 484,000
// bytes of 16-bit sound.
void WriteSilence(const fs::path& path, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 1000), 0.0f);
    auto clip = engine::AudioClip::FromSamples("audio", 1, 1000, std::move(samples));
    auto wav = engine::EncodeWav(*clip, engine::WavFormat::Pcm16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

}  // namespace

fs::path Content(const ChartSize& size) {
    fs::path root = fs::temp_directory_path() / ("tovarin-bench-play-" + std::to_string(::getpid()));
    fs::path folder = root / "Charts" / size.name();
    // A size already written by this process is used again; the process id in the root keeps runs
    // side by side apart.
    if (fs::exists(folder / "Ultra.json")) return root;
    fs::create_directories(folder);
    std::ofstream(folder / "Ultra.json") << Chart(size).dump();
    WriteSilence(folder / "audio.wav", size.lengthMs / 1000 + 2);
    if (size.idleEffects) {
        // Starting at 1e9, far beyond the end of the chart, these effects are in the file but
        // their time does not come.
        json effects = json::array();
        for (const char* type : {"Bloom", "Vignette", "Chromatic", "Grayscale"})
            effects.push_back({{"st", 1e9}, {"et", 1e9 + 1000}, {"sv", 0}, {"ev", 1}, {"Type", type}, {"Ease", 0}});
        std::ofstream(folder / "Effect.json") << json{{"Effects", effects}}.dump();
    }
    return root;
}

void ChooseChart(const ChartSize& size, int noteDistance) {
    StaticThings::choosedChart = size.name();
    StaticThings::difficulty = 2;
    StaticThings::speed = 100;
    StaticThings::noteDistance = noteDistance;
    StaticThings::isAutoPlay = true;
    StaticThings::isSE = true;
    StaticThings::tempoLineLight = 0.5f;
}

std::unique_ptr<engine::Runtime> OpenRuntime(const ChartSize& size, std::unique_ptr<engine::Backend> backend,
                                             std::unique_ptr<engine::AudioDevice> audio) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    const fs::path content = Content(size);
    tovarin::ResetGameStatics();
    engine::RuntimeOptions o;
    // Takes ownership of the backend passed in; a null one is replaced by a headless 1280 x 720
    // backend.
    o.backend = backend ? std::move(backend) : std::make_unique<engine::HeadlessBackend>(1280, 720);
    o.dataFolder = content / "data";
    o.content.root = content;
    o.audioDevice = std::move(audio);
    auto runtime = std::make_unique<engine::Runtime>(std::move(o));
    tovarin::scenes::RegisterAll(runtime->engine().scenes());
    tovarin::scenes::RegisterTemplates(runtime->content());
    return runtime;
}

void CloseRuntime(std::unique_ptr<engine::Runtime>& runtime) {
    // The runtime goes first, while the static fields still hold this run's values and the log is
    // still silenced. The caller's pointer is null afterwards.
    runtime.reset();
    tovarin::ResetGameStatics();
    engine::Log::SetSink({});
}

// Walks every note record of every triangle, so its cost grows with the whole chart; call it
// outside the timed loop.
int NotesOnScreen(engine::Engine& eng) {
    int n = 0;
    for (TriangleLoader* t : eng.activeScene().FindObjectsOfType<TriangleLoader>())
        for (const NoteStatus* r : t->NoteStatus) n += r->isInstantiated ? 1 : 0;
    return n;
}

}  // namespace playbench
