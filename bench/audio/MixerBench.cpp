// Cost of mixing: Render of 64 looping voices into 480-frame blocks (10 ms at 48 kHz), with
// clips at the output rate (copy path) and at 44.1 kHz (interpolating path), mono and stereo;
// and the cost of a game-thread voice command.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

// Eight distinct two-second clips, so voices do not all read the same cache lines.
std::vector<engine::ClipPtr> MakeClips(int channels, int rate) {
    std::vector<engine::ClipPtr> clips;
    for (int c = 0; c < 8; ++c) {
        std::vector<float> s(static_cast<std::size_t>(2 * rate * channels));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.1f * std::sin(0.001f * static_cast<float>(i * (c + 1)));
        clips.push_back(engine::AudioClip::FromSamples("bench", channels, rate, std::move(s)));
    }
    return clips;
}

void RenderVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    const int rate = static_cast<int>(state.range(2));
    constexpr std::size_t kBlock = 480;
    engine::Mixer mixer;
    const auto clips = MakeClips(channels, rate);
    for (int v = 0; v < voices; ++v) {
        engine::VoiceParams p;
        p.loop = true;
        p.volume = 0.2f;
        p.startFrame = v * 1337;
        mixer.Play(clips[static_cast<std::size_t>(v) % clips.size()], p);
    }
    std::vector<float> out(kBlock * engine::Mixer::kChannels);
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBlock) * voices);
    // A 480-frame block is 10 ms of audio, so blocks/s ÷ 100 is how many times faster than real
    // time one core mixes.
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderVoices)
    ->ArgNames({"voices", "channels", "clipRate"})
    ->Args({64, 2, 48000})
    ->Args({64, 1, 48000})
    ->Args({64, 2, 44100})
    ->Args({64, 1, 44100})
    ->Args({64, 1, 24000})
    ->Args({0, 2, 48000});

// A game-thread Play followed by Stop, with 64 voices playing (lock, slot bookkeeping, clip
// reference count).
void PlayStop(benchmark::State& state) {
    engine::Mixer mixer;
    const auto clips = MakeClips(2, 48000);
    engine::VoiceParams loop;
    loop.loop = true;
    for (int v = 0; v < 64; ++v) mixer.Play(clips[static_cast<std::size_t>(v) % clips.size()], loop);
    for (auto _ : state) {
        auto id = mixer.Play(clips[0]);
        benchmark::DoNotOptimize(mixer.Stop(id));
    }
}
BENCHMARK(PlayStop);

}  // namespace

BENCHMARK_MAIN();
