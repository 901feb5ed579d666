// Storage costs: saving a large preference store (serialise + atomic write with fsync),
// reading and writing a chart-sized JSON record, and a cached content lookup.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/ContentStore.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Owns one temporary directory for the object's lifetime. Copying is deleted because two owners
// would both remove the same tree.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tovarin-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and path_
        // is taken only after the call, once the pattern holds the real name.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Flush after one change, as a game does after the player edits a setting. Argument 0: entry
// count; argument 1: bytes per entry (about 1 MB in total either way).
void BM_PreferenceFlush(benchmark::State& state) {
    const auto entries = static_cast<int>(state.range(0));
    const auto size = static_cast<std::size_t>(state.range(1));
    ScratchFolder folder;
    PreferenceStore store(folder.path());
    for (int i = 0; i < entries; ++i) store.SetString("key." + std::to_string(i), std::string(size, 'a' + i % 26));
    // Writes the full store before timing starts, so each timed flush follows a single changed
    // entry.
    if (!store.Flush().ok()) state.SkipWithError("flush failed");
    long round = 0;
    for (auto _ : state) {
        std::string value(size, 'x');
        // Varies the first byte so that successive rounds never store the same value: round 0
        // gives 'a', round 25 'z', round 26 'a' again.
        value[0] = static_cast<char>('a' + round++ % 26);
        store.SetString("key.0", value);
        if (!store.Flush().ok()) state.SkipWithError("flush failed");
    }
    // Counts the values of all entries, not just the changed one: 1000 entries of 1024 bytes make
    // 1,024,000 bytes per iteration. Keys and JSON punctuation are left out.
    state.SetBytesProcessed(state.iterations() * entries * static_cast<std::int64_t>(size));
}
// Wall-clock time is used because waiting for the disk in fsync costs almost no CPU time.
BENCHMARK(BM_PreferenceFlush)->Args({1000, 1024})->Args({1, 1 << 20})->Unit(benchmark::kMillisecond)->UseRealTime();

// MakeSong fills this and the two records below by position, so reordering fields means changing
// its initialisers too.
struct Note {
    float hitTime = 0;
    float duration = 0;
    int lane = 0;
    int kind = 0;
    std::optional<std::string> sound;
    TOVARIN_RECORD(Note, hitTime, duration, lane, kind, sound)
};

struct Chart {
    std::string difficulty;
    int level = 1;
    std::string designer;
    std::vector<Note> notesLeft;
    std::vector<Note> notesRight;
    std::vector<float> speedChanges;
    TOVARIN_RECORD(Chart, difficulty, level, designer, notesLeft, notesRight, speedChanges)
};

struct Song {
    std::string title;
    std::string artist;
    std::optional<std::string> subtitle;
    double bpm = 120;
    double offset = 0;
    std::vector<std::string> tags;
    std::vector<Chart> charts;
    TOVARIN_RECORD(Song, title, artist, subtitle, bpm, offset, tags, charts)
};

// Four charts of 300 to 1200 notes per side, about a three-minute song.
Song MakeSong() {
    Song song{"Benchmark Song", "Tovarin", std::nullopt, 174, -0.042, {"drum", "fast"}, {}};
    const char* names[] = {"Easy", "Normal", "Hard", "Extra"};
    for (int c = 0; c < 4; ++c) {
        Chart chart{names[c], 3 + c * 3, "designer", {}, {}, {1.0f, 1.5f, 0.75f}};
        // 300, 600, 900 and 1200 notes per side, so 6,000 notes in the whole song.
        const int notes = 300 * (c + 1);
        for (int n = 0; n < notes; ++n) {
            const float time = static_cast<float>(n) * 0.137f;
            // The last note of the largest chart falls at 1199 * 0.137, about 164 s. Every ninth
            // note is held for half a second.
            chart.notesLeft.push_back({time, n % 9 == 0 ? 0.5f : 0.0f, n % 4, n % 3, std::nullopt});
            // Right-hand notes come 0.05 s later and one lane over (lane 3 wraps to 0). Every
            // fiftieth carries a sound, so the optional field occurs both filled and empty.
            chart.notesRight.push_back({time + 0.05f, 0, (n + 1) % 4, 0, n % 50 == 0 ? std::optional<std::string>("clap") : std::nullopt});
        }
        song.charts.push_back(std::move(chart));
    }
    return song;
}

void BM_ParseRecord(benchmark::State& state) {
    const std::string text = ToJson(MakeSong());
    for (auto _ : state) {
        Result<Song> song = ParseRecord<Song>(text, "song.json");
        if (!song.ok()) state.SkipWithError(song.error().c_str());
        benchmark::DoNotOptimize(song);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseRecord)->Unit(benchmark::kMillisecond);

void BM_ToJson(benchmark::State& state) {
    const Song song = MakeSong();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = ToJson(song);
        // Every iteration serialises the same song, so the last size holds for all of them when
        // the byte total is worked out.
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ToJson)->Unit(benchmark::kMillisecond);

// A lookup whose folder listings are already cached: 4 levels, 50 files per folder.
void BM_ContentResolveCached(benchmark::State& state) {
    ScratchFolder folder;
    const fs::path deep = folder.path() / "Charts" / "Pack" / "Song";
    fs::create_directories(deep);
    for (int i = 0; i < 50; ++i) {
        std::ofstream(deep / ("Chart" + std::to_string(i) + ".json")) << "{}";
        // These sit beside "Pack", giving the "Charts" folder 51 entries to list on the way down.
        std::ofstream(folder.path() / "Charts" / ("Other" + std::to_string(i) + ".txt")) << "x";
    }
    ContentStore store(folder.path());
    // This untimed lookup fills the cache. Its spelling and the one in the loop both mean
    // Charts/Pack/Song/Chart42.json, so resolving has to ignore case and supply the extension.
    if (!store.ResolvePath("charts/pack/song/chart42")) state.SkipWithError("lookup failed");
    for (auto _ : state) benchmark::DoNotOptimize(store.ResolvePath("Charts/PACK/song/Chart42"));
}
BENCHMARK(BM_ContentResolveCached);

}  // namespace

BENCHMARK_MAIN();
