// The generator's own pieces: chart notes sit on attacks the composition plays, and the
// synthesizer sounds an attack at the sample the tempo map gives.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Catalogue.h"
#include "Renderer.h"
#include "Songs.h"

using namespace contentgen;

namespace {

// Matches the folder exactly, including case. An unknown name throws, which fails the calling test
// instead of returning a reference to nothing.
const SongEntry& SongAt(const std::string& folder) {
    for (const auto& s : Songs())
        if (s.folder == folder) return s;
    throw std::runtime_error("no song " + folder);
}

TEST(Generator, EveryChartNoteIsAnAttackOfTheMusic) {
    // A swung song, one with tempo changes, one in 3/4 and a fast one.
    for (const char* folder : {"Chapter1/RainAlley", "Chapter1/FarMountains", "Chapter2/DeepSeaSignal", "Chapter1/ClockworkWaltz",
                               "Chapter3/FinalTriangle", "Test/introduction"}) {
        SCOPED_TRACE(folder);
        const SongEntry& song = SongAt(folder);
        const SongPlan plan = PlanSong(song);
        // Whole microseconds make exact set lookup possible: 1234.5 ms becomes 1234500. Onsets and
        // notes both pass through RoundMs first, so the same rounding applies to each side.
        std::set<long long> attacks;  // onset times in microseconds
        for (const Onset& o : CollectOnsets(plan.composition))
            attacks.insert(std::llround(RoundMs(plan.composition.tempo.MsAt(o.beat)) * 1000.0));
        ASSERT_EQ(plan.charts.size(), static_cast<std::size_t>(song.Difficulties()));
        // Only notes are looked up among attacks, not the reverse, so a chart may leave attacks of
        // the music without a note.
        for (const ChartFile& chart : plan.charts)
            for (const TriangleChart& t : chart.charts)
                for (const auto* list : {&t.notesLeft, &t.notesRight, &t.notesDown, &t.trNotes})
                    for (const ChartNote& n : *list)
                        EXPECT_TRUE(attacks.contains(std::llround(RoundMs(n.hitTime) * 1000.0))) << "note at " << n.hitTime << " ms";
    }
}

// Four beats at 120 last 500 ms each and two at 90 last 666.67 ms each, so with the 250 ms start
// the kick at beat 6 is due at about 3583.33 ms. It is the only drum, which makes the first
// audible frame its attack.
TEST(Generator, AnAttackSoundsAtItsTempoMapSample) {
    Composition c;
    c.tempo = TempoMap(250.0, 120.0, 4);
    c.tempo.Change(4.0, 90.0, 4);
    c.endBeat = 8;
    c.sections.push_back({SectionKind::Verse, 0, 2, 0, 8, 1.f, 0});
    c.drums.push_back({6.0, Drum::Kick, 1.f});  // 250 + 4 * 500 + 2 * 666.67 ms
    const Recording rec = Render(c, 1);
    const double expectMs = 250.0 + 2000.0 + 2.0 * 60000.0 / 90.0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < rec.Frames(); ++i)
        if (std::fabs(rec.interleaved[2 * i]) > 1e-3f) {
            first = i;
            break;
        }
    // Half a millisecond leaves room for the sound to rise above the threshold; the tempo map
    // itself is held to 1e-9 in both directions.
    EXPECT_NEAR(static_cast<double>(first) * 1000.0 / rec.sampleRate, expectMs, 0.5);
    EXPECT_NEAR(c.tempo.MsAt(6.0), expectMs, 1e-9);
    EXPECT_NEAR(c.tempo.BeatAt(expectMs), 6.0, 1e-9);
}

// Plans the same song twice in one process, which would reveal state carried from one call to the
// next. Comparing the dumped JSON covers every value that ToJson writes.
TEST(Generator, PlansAreRepeatable) {
    const SongEntry& song = SongAt("Chapter1/NeonRipple");
    const SongPlan a = PlanSong(song), b = PlanSong(song);
    ASSERT_EQ(a.charts.size(), b.charts.size());
    for (std::size_t d = 0; d < a.charts.size(); ++d) EXPECT_EQ(ToJson(a.charts[d]).dump(), ToJson(b.charts[d]).dump());
    EXPECT_EQ(a.levels, b.levels);
}

}  // namespace
