// Video decoding at 720p, per frame: decoding the next frame, converting it to the RGBA
// picture a texture holds, and both together (what a VideoPlayer does for each new frame).
// The clip is made here: two seconds at 30 fps of a moving gradient with noise, in H.264
// (the usual codec of packaged .mp4 files) and in MPEG-4 part 2.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/video/VideoDecoder.h"
#include "support/VideoFixture.h"

namespace {

namespace fs = std::filesystem;

// The clips made, removed when the program ends.
struct MadeClips {
    std::map<std::string, fs::path> files;
    ~MadeClips() {
        std::error_code ec;
        for (const auto& [codec, file] : files) fs::remove(file, ec);
    }
};

const fs::path& Clip(const char* codec) {
    static MadeClips clips;
    auto& made = clips.files;
    auto it = made.find(codec);
    if (it != made.end()) return it->second;
    const fs::path file = fs::temp_directory_path() / ("tovarin-bench-720p-" + std::string(codec) + ".mp4");
    videotest::VideoSpec spec{.width = 1280, .height = 720, .frames = 60, .fps = 30, .codec = codec};
    std::uint32_t noise = 1;
    const std::string error = videotest::WriteVideo(file, spec, [&noise](int i, std::span<std::uint8_t> rgba) {
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const std::size_t p = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
                rgba[p] = static_cast<std::uint8_t>((x + 8 * i) & 0xFF);
                rgba[p + 1] = static_cast<std::uint8_t>((y + 4 * i) & 0xFF);
                rgba[p + 2] = static_cast<std::uint8_t>(((x ^ y) + (noise >> 28)) & 0xFF);
                rgba[p + 3] = 255;
            }
    });
    if (!error.empty()) return made[codec] = fs::path{};
    return made[codec] = file;
}

enum class Work { Decode, Convert, Both };

void Frame720p(benchmark::State& state, const char* codec, Work work) {
    const fs::path& file = Clip(codec);
    std::string error;
    auto decoder = file.empty() ? nullptr : engine::VideoDecoder::Open(file, "bench", error);
    if (!decoder) {
        state.SkipWithError(("cannot make or open the clip: " + error).c_str());
        return;
    }
    std::vector<std::uint8_t> rgba(1280u * 720u * 4u);
    decoder->Advance();
    for (auto _ : state) {
        if (!decoder->hasNext()) {
            state.PauseTiming();
            decoder->Rewind();
            state.ResumeTiming();
        }
        if (work != Work::Convert) decoder->Advance();
        if (work != Work::Decode) benchmark::DoNotOptimize(decoder->ConvertCurrent(rgba));
    }
}

BENCHMARK_CAPTURE(Frame720p, h264_decode, "libx264", Work::Decode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Frame720p, h264_convert, "libx264", Work::Convert)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Frame720p, h264_both, "libx264", Work::Both)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Frame720p, mpeg4_both, "mpeg4", Work::Both)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
