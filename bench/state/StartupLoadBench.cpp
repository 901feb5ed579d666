// The start-up load runs whenever a scene with a GameController loads: a returning player's
// load (catalogues parsed, profile, settings file and a 216-song save record read, normalised
// and written back, the preference store flushed once) and the save record's round trip alone.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/GameStatics.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/JsonRecord.h"
#include "scenes/GameController.h"
#include "scenes/SceneList.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tovarin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_StartupLoadReturningPlayer(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    ScratchFolder dir;
    tovarin::ResetGameStatics();
    engine::RuntimeOptions o;
    o.backend = std::make_unique<engine::HeadlessBackend>();
    o.dataFolder = dir.path();
    o.content.root = TOVARIN_STATE_CONTENT;
    engine::Runtime rt(std::move(o));
    tovarin::scenes::RegisterTemplates(rt.content());
    rt.engine().scenes().Register("Boot", [](engine::Scene& s) { tovarin::scenes::AddGameController(s); });
    rt.engine().scenes().LoadNow("Boot");  // first run: creates the records
    for (auto _ : state) {
        rt.engine().scenes().LoadNow("Boot");
        benchmark::DoNotOptimize(StaticThings::save.Scores.size());
    }
    rt.Shutdown();
    tovarin::ResetGameStatics();
    engine::Log::SetSink({});
}
BENCHMARK(BM_StartupLoadReturningPlayer)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordRoundTrip(benchmark::State& state) {
    const std::string text = engine::ToJson(tovarin::FirstRunSave(0));
    for (auto _ : state) {
        auto save = engine::ParseRecord<Save>(text, "save");
        tovarin::NormaliseSave(*save, 0);
        benchmark::DoNotOptimize(engine::ToJson(*save));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SaveRecordRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
