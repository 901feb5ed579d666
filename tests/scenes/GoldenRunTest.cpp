// The golden run: one chart of every note kind, with speed changes and motion, played through the
// "Playing" scene with scripted touches (tests/fixtures/play/scenarios/golden-touches.json) that
// earn every judgment. Its whole judgment list (note, kind, judgment, time left, play-clock time
// and frame of each) is hashed and pinned, so a change that alters any judgment anywhere fails
// here, and changing the judgments on purpose means changing the pinned hash on purpose.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "PlaySupport.h"

using namespace playtest;

namespace {

/// FNV-1a (64 bits) of the golden run's judgment list as GoldenText writes it.
constexpr std::uint64_t kGoldenRun = 0x1568458b95d1c108;

std::string GoldenText(const Play& p) {
    std::string text;
    char line[200];
    for (const auto& j : p.report.judgments) {
        std::snprintf(line, sizeof line, "triangle %d note %d %s %s leftTime %.9g runTime %.9g frame %" PRId64 "\n",
                      j.triangle, j.noteID, j.noteType.c_str(), j.judgment.c_str(), j.leftTime, j.runTime, j.frame);
        text += line;
    }
    return text;
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, value);
    return buffer;
}

}  // namespace

TEST(GoldenRun, TheJudgmentsOfTheScriptedChartAreUnchanged) {
    std::ifstream file(std::string(TOVARIN_TEST_FIXTURES) + "/play/scenarios/golden-touches.json");
    ASSERT_TRUE(file) << "golden-touches.json is missing";
    const json scenario = json::parse(file);
    const Play p = RunPlay(scenario);
    ASSERT_EQ(p.exitCode, 0) << p.report.message;
    ASSERT_EQ(static_cast<int>(p.report.judgments.size()), p.report.totalNotes) << "every note is judged once";

    // The run means something only while it earns every judgment.
    std::set<std::string> earned;
    for (const auto& j : p.report.judgments) earned.insert(j.judgment);
    EXPECT_EQ(earned, (std::set<std::string>{"purePerfect", "perfect", "good", "bad", "miss"}));

    const std::string text = GoldenText(p);
    const std::uint64_t hash = Fnv1a(text);
    EXPECT_EQ(Hex(hash), Hex(kGoldenRun))
        << "\nTHE JUDGMENTS OF THE GOLDEN RUN HAVE CHANGED.\n"
        << "Some change alters how notes are judged (windows, timing, touch input, note pass, lanes or motion).\n"
        << "If that is a fault, fix it. If the new judgments are intended, set kGoldenRun in\n"
        << "tests/scenes/GoldenRunTest.cpp to " << Hex(hash) << " and say in the commit message which\n"
        << "judgments change and why. The judgments now:\n"
        << text;
}
