#include "engine/tween/Ease.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::Evaluate;

bool IsFlash(Ease e) {
    return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash;
}

// The names chart files use, in declaration order.
constexpr std::array<std::string_view, engine::kEaseCount> kExpectedNames = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart", "InQuint",   "OutQuint",     "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo", "InCirc",     "OutCirc",      "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",      "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce", "Flash",    "InFlash",      "OutFlash",   "InOutFlash",
};

TEST(EaseNames, EveryNameRoundTripsAndIsUnique) {
    std::set<std::string_view> seen;
    ASSERT_EQ(engine::AllEases().size(), kExpectedNames.size());
    for (std::size_t i = 0; i < kExpectedNames.size(); ++i) {
        const Ease e = engine::AllEases()[i];
        EXPECT_EQ(engine::EaseName(e), kExpectedNames[i]);
        EXPECT_EQ(engine::ParseEase(kExpectedNames[i]), e) << kExpectedNames[i];
        EXPECT_TRUE(seen.insert(engine::EaseName(e)).second) << "duplicate " << engine::EaseName(e);
    }
    EXPECT_EQ(engine::EaseName(static_cast<Ease>(engine::kEaseCount)), "");
}

TEST(EaseNames, OnlyExactNamesParse) {
    using namespace std::string_view_literals;
    for (std::string_view bad : {"linear"sv, "LINEAR"sv, "inSine"sv, "InSine "sv, " InSine"sv, ""sv,
                                 "InOutFlas"sv, "InOutFlashy"sv, "EaseInSine"sv, "In Sine"sv,
                                 "Linear\0"sv}) {
        EXPECT_FALSE(engine::ParseEase(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(EaseNames, ParseEaseOrWarnsOncePerContextAndName) {
    engine::Log::ResetOnce();
    engine::LogCapture log;

    EXPECT_EQ(engine::ParseEaseOr("OutQuad", Ease::Linear, "charts/a.json event 1"), Ease::OutQuad);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    EXPECT_EQ(engine::ParseEaseOr("outQuad", engine::kDefaultEase, "charts/a.json event 3"), Ease::Linear);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("\"outQuad\"")) << log.Text();
    EXPECT_TRUE(log.Contains("charts/a.json event 3")) << log.Text();
    EXPECT_TRUE(log.Contains("Linear")) << log.Text();

    // Same pair again: silent. A new context or a new name: one more warning each.
    EXPECT_EQ(engine::ParseEaseOr("outQuad", Ease::Linear, "charts/a.json event 3"), Ease::Linear);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(engine::ParseEaseOr("outQuad", Ease::Linear, "charts/b.json event 3"), Ease::Linear);
    EXPECT_EQ(engine::ParseEaseOr("Wobble", Ease::Linear, "charts/a.json event 3"), Ease::Linear);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("\"Wobble\"")) << log.Text();

    // The fallback is the caller's.
    EXPECT_EQ(engine::ParseEaseOr("Wobble", Ease::OutBounce, "tween test"), Ease::OutBounce);
    engine::Log::ResetOnce();
}

TEST(EaseEvaluate, EndpointsAreExactAndTimeIsClamped) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float t;
        float expected;
    } cases[] = {
        {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.0f, 0.0f}, {-0.25f, 0.0f}, {-inf, 0.0f},
        {1.0001f, 1.0f}, {7.0f, 1.0f}, {inf, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (Ease e : engine::AllEases()) {
        for (const auto& c : cases) {
            EXPECT_EQ(Evaluate(e, c.t), c.expected) << engine::EaseName(e) << " at t=" << c.t;
        }
    }
}

nlohmann::json LoadPennerFixture(std::string& error) {
    const std::string path = std::string(TOVARIN_TEST_FIXTURES) + "/easing/penner_reference.json";
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) error = path + " is not valid JSON";
    else if (!doc.contains("t") || !doc["t"].is_array() || doc["t"].size() < 21 || !doc.contains("curves") ||
             !doc["curves"].is_object())
        error = path + " lacks a \"t\" array of at least 21 points or a \"curves\" object";
    return doc;
}

// The fixture holds Penner's curves computed in double by an independent implementation
// (tools/easing-reference). Evaluate takes and returns float: rounding t to float moves it by at
// most 3e-8, and the steepest curve at the sampled points (Elastic, slope below 30) turns that
// into under 1e-6; rounding the result adds about 1e-7. 1e-5 leaves a wide margin for that,
// while a wrong constant or branch (1.7 for 1.70158, period 0.3 in InOutElastic, a missing
// endpoint case) is off by 1e-3 or more at some sampled point.
TEST(EaseEvaluate, PennerCurvesMatchReferenceFixture) {
    std::string error;
    const nlohmann::json doc = LoadPennerFixture(error);
    ASSERT_TRUE(error.empty()) << error;

    constexpr double kTolerance = 1e-5;
    const nlohmann::json& ts = doc["t"];
    int penner = 0;
    for (Ease e : engine::AllEases()) {
        if (IsFlash(e)) continue;
        ++penner;
        const std::string name(engine::EaseName(e));
        ASSERT_TRUE(doc["curves"].contains(name)) << "fixture has no curve " << name;
        const nlohmann::json& values = doc["curves"][name];
        ASSERT_TRUE(values.is_array() && values.size() == ts.size()) << name << ": wrong number of values";
        for (std::size_t i = 0; i < ts.size(); ++i) {
            ASSERT_TRUE(ts[i].is_number() && values[i].is_number()) << name << " point " << i;
            const double t = ts[i].get<double>();
            EXPECT_NEAR(Evaluate(e, static_cast<float>(t)), values[i].get<double>(), kTolerance)
                << name << " at t=" << t;
        }
    }
    EXPECT_EQ(penner, 31);
}

// Top and bottom of each Flash curve's band at the sevenths, as documented in Ease.h.
TEST(EaseFlash, HitsBandEdgesAtSevenths) {
    const struct {
        Ease ease;
        double (*low)(double);
        double (*high)(double);
    } curves[] = {
        {Ease::Flash, [](double) { return 0.0; }, [](double) { return 1.0; }},
        {Ease::InFlash, [](double) { return 0.0; }, [](double t) { return t; }},
        {Ease::OutFlash, [](double t) { return t; }, [](double) { return 1.0; }},
        {Ease::InOutFlash, [](double t) { return std::max(0.0, 2 * t - 1); },
         [](double t) { return std::min(1.0, 2 * t); }},
    };
    for (const auto& c : curves) {
        for (int k = 0; k <= 7; ++k) {
            const double t = k / 7.0;
            const double expected = k % 2 == 1 ? c.high(t) : c.low(t);
            EXPECT_NEAR(Evaluate(c.ease, static_cast<float>(t)), expected, 1e-6)
                << engine::EaseName(c.ease) << " at " << k << "/7";
        }
    }
}

// Dense sampling: every Flash curve stays in [0, 1], has no jumps, and turns exactly six times
// (up to the four flashes and down between them).
TEST(EaseFlash, StaysInRangeIsContinuousAndFlashesFourTimes) {
    constexpr int kSamples = 14000;
    for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
        float previous = Evaluate(e, 0.0f);
        int direction = 0;
        int turns = 0;
        float biggestStep = 0.0f;
        for (int i = 1; i <= kSamples; ++i) {
            const float v = Evaluate(e, static_cast<float>(i) / kSamples);
            ASSERT_GE(v, 0.0f) << engine::EaseName(e) << " at sample " << i;
            ASSERT_LE(v, 1.0f) << engine::EaseName(e) << " at sample " << i;
            biggestStep = std::max(biggestStep, std::fabs(v - previous));
            const int d = v > previous ? 1 : v < previous ? -1 : 0;
            if (d != 0) {
                if (direction != 0 && d != direction) ++turns;
                direction = d;
            }
            previous = v;
        }
        EXPECT_EQ(turns, 6) << engine::EaseName(e);
        // The steepest slope is below 12, so a step of 1/14000 moves the value well under 0.01.
        EXPECT_LT(biggestStep, 0.01f) << engine::EaseName(e);
    }
}

TEST(EaseFlash, InOutPairsAreMirrored) {
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100;
        const float mirror = 1.0f - t;
        EXPECT_NEAR(Evaluate(Ease::OutFlash, t), 1.0f - Evaluate(Ease::InFlash, mirror), 1e-5) << t;
        EXPECT_NEAR(Evaluate(Ease::InOutFlash, mirror), 1.0f - Evaluate(Ease::InOutFlash, t), 1e-5) << t;
    }
}

}  // namespace
