// The music is long enough and not silent; the sounds the scenes load exist, and the calibration's
// guide beat is where the calibration expects it.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "ContentFiles.h"

using namespace contenttest;

namespace {

double Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    const std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0;
}

/// Onset strength per hop: how much louder the next 10 ms are than the 20 ms before, on the
/// first difference of the signal (which brings out attacks over sustained sound).
std::vector<double> OnsetCurve(const Sound& s, double hopMs) {
    const auto hop = static_cast<std::size_t>(s.sampleRate * hopMs / 1000.0);
    std::vector<double> energy;
    float prev = 0;
    for (std::size_t i = 0; i + hop <= s.mono.size(); i += hop) {
        double e = 0;
        for (std::size_t k = i; k < i + hop; ++k) {
            const float d = s.mono[k] - prev;
            prev = s.mono[k];
            e += static_cast<double>(d) * d;
        }
        energy.push_back(e);
    }
    const auto post = static_cast<std::size_t>(std::max(1.0, 10.0 / hopMs)), pre = 2 * post;
    std::vector<double> onset(energy.size(), 0.0);
    for (std::size_t k = pre; k + post < energy.size(); ++k) {
        double a = 0, b = 0;
        for (std::size_t j = 0; j < post; ++j) a += energy[k + j];
        for (std::size_t j = 1; j <= pre; ++j) b += energy[k - j];
        onset[k] = std::max(0.0, std::log((a / post + 1e-7) / (b / pre + 1e-7)));
    }
    return onset;
}

TEST(Music, EverySongPlaysAtLeastAMinuteAndItsPreviewIsAClip) {
    for (const auto& folder : SongFolders()) {
        SCOPED_TRACE(folder);
        // One second at each of four places in the body of the song: none is silent.
        const auto audio = ReadSoundWindows("Charts/" + folder + "/audio", {0.2, 0.4, 0.6, 0.8}, 1.0);
        ASSERT_TRUE(audio.has_value());
        EXPECT_EQ(audio->channels, 2);
        EXPECT_GE(audio->Seconds(), 60.0);
        EXPECT_LE(audio->Seconds(), 150.0);
        for (std::size_t i = 0; i < audio->windows.size(); ++i) {
            ASSERT_FALSE(audio->windows[i].empty());
            EXPECT_GT(Rms(audio->windows[i], 0, audio->windows[i].size()), 0.02) << "window " << i;
        }
        const auto preview = ReadSoundWindows("Charts/" + folder + "/preview", {0.35}, 1.0);
        ASSERT_TRUE(preview.has_value());
        EXPECT_GE(preview->Seconds(), 14.5);
        EXPECT_LE(preview->Seconds(), 20.5);
        EXPECT_GT(Rms(preview->windows[0], 0, preview->windows[0].size()), 0.02);
    }
}

TEST(Sounds, TheScenesSoundsExist) {
    for (const char* name : {"Sounds/Click", "Sounds/Click2", "Sounds/Pause", "Sounds/StartPlay", "Sounds/HitTap", "Sounds/HitDrag",
                             "Sounds/HitFlick", "Sounds/Guide", "Sounds/OffsetCheck", "Sounds/AllPerfect", "Sounds/FullCombo"}) {
        const auto s = ReadSound(name);
        ASSERT_TRUE(s.has_value()) << name;
        EXPECT_GT(s->Seconds(), 0.05) << name;
        EXPECT_LT(s->Seconds(), 2.5) << name;
        EXPECT_GT(Rms(s->mono, 0, s->mono.size()), 0.005) << name;
    }
}

TEST(Sounds, GuideBeatsAreOneSecondAfterTheirStart) {
    // The calibration expects the beat 1000 ms after the sound starts, and the next sound 2 s
    // after it: the sound must have ended by then.
    for (const char* name : {"Sounds/Guide", "Sounds/OffsetCheck"}) {
        const auto s = ReadSound(name);
        ASSERT_TRUE(s.has_value()) << name;
        EXPECT_LT(s->Seconds(), 2.0) << name;
        const auto curve = OnsetCurve(*s, 1.0);
        const auto strongest = static_cast<std::size_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
        EXPECT_NEAR(static_cast<double>(strongest) * 1.0, 1000.0, 8.0) << name;
    }
}

}  // namespace
