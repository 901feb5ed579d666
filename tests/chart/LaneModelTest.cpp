// Lane positions looked up by binary search over the speed segments give exactly what the
// walk over every segment gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "chart/LaneModel.h"

namespace {

using tovarin::SegmentIndex;

// Keeps the pairs in the order given and doesn't sort them, so that a caller can ask for segments
// out of order.
std::vector<TriangleEvents> SpeedEvents(std::vector<std::pair<float, float>> startAndFactor) {
    std::vector<TriangleEvents> events;
    for (auto [start, factor] : startAndFactor) {
        TriangleEvents e;
        e.eventType = "SpeedFactor";
        e.startTime = start;
        e.startValue = factor;
        events.push_back(e);
    }
    return events;
}

// Puts the same questions to the index and to the plain walk and demands equal results, not merely
// close ones.
void ExpectSameAnswers(const std::vector<FunctionClass>& segments, const std::vector<float>& times) {
    const SegmentIndex index(segments);
    for (float t : times) {
        EXPECT_EQ(index.For(t), tovarin::SegmentFor(segments, t)) << "t " << t;
        const float a = index.LanePosition(t, 130), b = tovarin::LanePosition(segments, t, 130);
        // NaN never equals itself, so two NaN answers have to be accepted explicitly.
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "t " << t << ": " << a << " vs " << b;
        EXPECT_EQ(index.HoldScale(250, t, 130), tovarin::HoldScale(segments, 250, t, 130)) << "t " << t;
    }
}

TEST(SegmentIndex, AnswersAsTheWalkOverEverySegment) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Values on and right beside the starts used below, such as 9.99, 10 and 10.01 around the
    // default segment. NaN is included because every ordering test with it is false, which can
    // lead a search and a walk to different segments.
    const std::vector<float> edges = {-inf, -5, 0, 4, 9.99f, 10, 10.01f, 500, 999, 1000, 1000.5f, 2000, 1e7f, inf, nan};
    struct Case {
        const char* what;
        std::vector<FunctionClass> segments;
    };
    const Case cases[] = {
        {"the default segment alone", tovarin::BuildSpeedSegments({})},
        {"segments after the default", tovarin::BuildSpeedSegments(SpeedEvents({{500, 2}, {1000, 0.5f}, {2000, -1}}))},
        {"a segment before the default's 10 ms and equal starts",
         tovarin::BuildSpeedSegments(SpeedEvents({{4, 1.5f}, {1000, 2}, {1000, 3}, {1000, 0.25f}}))},
        {"segments out of order (walked)", tovarin::BuildSpeedSegments(SpeedEvents({{1000, 2}, {500, 3}, {2000, 1}}))},
        {"no segments", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAnswers(c.segments, edges);
    }

    // A busy triangle: hundreds of segments, times everywhere between and on them.
    std::vector<std::pair<float, float>> busy;
    // A fixed seed gives the same segments on every run, and the unsigned arithmetic wraps by
    // definition.
    std::uint32_t s = 99;
    auto next = [&s] { return s = s * 1664525u + 1013904223u; };
    // Starts fall from 0 to 239999 ms and factors from 0.5 to 2.48.
    for (int i = 0; i < 400; ++i) busy.push_back({static_cast<float>(next() % 240000), 0.5f + static_cast<float>(next() % 100) / 50});
    // Segments out of order are walked, so without the sort this part would not exercise the
    // binary search.
    std::sort(busy.begin(), busy.end());
    const auto segments = tovarin::BuildSpeedSegments(SpeedEvents(busy));
    std::vector<float> times = edges;
    // Each start and the nearest float below it, the two sides of every boundary.
    for (const auto& seg : segments) times.insert(times.end(), {seg.startTime, std::nextafter(seg.startTime, -inf)});
    for (int i = 0; i < 2000; ++i) times.push_back(static_cast<float>(next() % 2400000) / 10);
    ExpectSameAnswers(segments, times);
}

}  // namespace
