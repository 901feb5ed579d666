/*
 * Checks how many hit effects of each template a chart can have on screen at one moment. Entry()
 * and Note() write small charts as JSON text, ParseChart reads them, and PeakHitEffects gets the
 * result with the stay times and a cap. The whole HitEffectNeed is compared at once, so a wrong
 * count in one template fails the case.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "chart/ChartCheck.h"
#include "judge/HitEffectNeed.h"

namespace tovarin {
// GoogleTest finds this through the namespace of its argument, so it has to stay in tovarin.
// Without it a failed comparison would not show readable counts.
void PrintTo(const HitEffectNeed& n, std::ostream* os) {
    *os << "bursts " << n.tapPerfect << " " << n.tapGood << " " << n.tapDoublePerfect << " " << n.tapDoubleGood << " "
        << n.flick << ", markers " << n.markerTap << " " << n.markerFlick;
}
}  // namespace tovarin

namespace {

using tovarin::HitEffectNeed;

// Builds one triangle. Both arguments are JSON objects joined by commas, without brackets; an
// empty string gives an empty list.
std::string Entry(const std::string& down, const std::string& tr = "") {
    return R"({"notesLeft":[],"notesRight":[],"notesDown":[)" + down + R"(],"trNotes":[)" + tr + R"(],"events":[]})";
}

std::string Note(float at, const char* type, float hold = 0) {
    return R"({"hitTime":)" + std::to_string(at) + R"(,"noteType":")" + type + R"(","holdTime":)" + std::to_string(hold) + "}";
}

// Bursts stay 0.35 s, markers 1.3 s (2.5 s for a flick's). A judgment falls between 200 ms early
// and 180 ms late, and 67 ms are added for frame steps: a tap's burst may be on screen from
// 200 ms before its time to 597 ms after it, its marker to 1547 ms after.
TEST(HitEffectNeed, CountsWhatCanBeOnScreenAtOnceByTemplate) {
    struct Case {
        const char* name;
        std::string charts;
        HitEffectNeed need;
    };
    // In the first case the bursts may show from 800 to 1597, 1500 to 2297 and 1600 to 2397 ms.
    // The first and third miss each other by 3 ms, so two is the peak, while the markers last
    // until at least 2547 and all three overlap. In the flick case the second flick's marker can
    // last to 6247 and meets the end markers of two holds that both end at 5000, which makes
    // three.
    const Case cases[] = {
        {"taps whose bursts overlap", Entry(Note(1000, "Tap") + "," + Note(1700, "Tap") + "," + Note(1800, "Tap")),
         {2, 2, 0, 0, 0, 3, 0}},
        {"taps far apart", Entry(Note(1000, "Tap") + "," + Note(4000, "Tap")), {1, 1, 0, 0, 0, 1, 0}},
        {"doubles use the double bursts, a drag the single perfect one",
         Entry(Note(1000, "Tap") + "," + Note(1000, "Tap") + "," + Note(3000, "Drag") + "," + Note(3000, "LN", 400)),
         {1, 0, 2, 2, 0, 2, 1}},
        {"a triangle note doubles a tap", Entry(Note(1000, "Tap"), R"({"hitTime":1000,"hitSide":"Up"})"),
         {0, 0, 1, 1, 1, 1, 0}},
        {"a triangle note on no side is not built", Entry(Note(1000, "Tap"), R"({"hitTime":1000,"hitSide":"Down"})"),
         {1, 1, 0, 0, 0, 1, 0}},
        {"flick markers stay 2.5 s, a hold's end marker 1.3 s after its end",
         Entry(Note(1000, "Flick") + "," + Note(3500, "Flick") + "," + Note(500, "LN", 4500) + "," +
               Note(1100, "LN", 3900)),
         {2, 2, 0, 0, 1, 0, 3}},
        {"notes of two triangles add up but never double each other",
         Entry(Note(1000, "Tap")) + "," + Entry(Note(1000, "Tap")), {2, 2, 0, 0, 0, 2, 0}},
        {"the cap", Entry(Note(1000, "Tap") + "," + Note(1001, "Tap") + "," + Note(1002, "Tap") + "," +
                          Note(1003, "Tap") + "," + Note(1004, "Tap")),
         {4, 4, 0, 0, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        auto chart = tovarin::ParseChart(R"({"charts":[)" + c.charts + R"(],"timingPoints":[]})", "test");
        ASSERT_TRUE(chart.ok()) << chart.error();
        // The times are for bursts, markers and flick markers, in seconds. The 4 is the cap on
        // each count, so five taps within 4 ms still give 4.
        EXPECT_EQ(tovarin::PeakHitEffects(*chart, {0.35f, 1.3f, 2.5f}, 4), c.need) << c.name;
    }
}

}  // namespace
