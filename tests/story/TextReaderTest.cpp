// The chart's timed messages on a small scene: a stopwatch holder with the reader, a fixture
// timeline of four messages (two at 5 s, one at 10 s, then one at 2 s listed last) and the
// toasts it shows, heard through the toast log.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameStatics.h"
#include "chart/StopwatchTimer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/tween/TweenManager.h"
#include "scenes/TipsTemplate.h"
#include "state/StaticThings.h"
#include "state/Toast.h"
#include "story/TextReader.h"

namespace {

struct Shown {
    std::int64_t frame;
    std::string text;
    float seconds;
};

class TextReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        tovarin::ResetGameStatics();
        engine::ContentStore::SetCurrent(&content_);
        tovarin::scenes::RegisterTipsTemplate(content_);
        eng_.SetTargetFrameRate(100);  // 10 ms frames: the stopwatch reads every multiple of 10
        eng_.AddService<engine::TweenManager>();
        eng_.AddService<ToastLog>().onShown = [this](const engine::Scene&, const std::string& text, float seconds) {
            shown_.push_back({eng_.time().frameCount, text, seconds});
        };
        eng_.scenes().Register("Play", [](engine::Scene& s) {
            engine::GameObject& holder = s.CreateGameObject("ChartLoader");
            holder.AddComponent<StopwatchTimer>();
            holder.AddComponent<TextReader>();
        });
    }
    void TearDown() override {
        eng_.scenes().UnloadActive();
        engine::ContentStore::SetCurrent(nullptr);
        tovarin::ResetGameStatics();
    }

    StopwatchTimer& Open(const std::string& chart) {
        StaticThings::choosedChart = chart;
        EXPECT_TRUE(eng_.scenes().LoadNow("Play"));
        eng_.Frame();
        return *eng_.activeScene().Find("ChartLoader")->GetComponent<StopwatchTimer>();
    }
    /// Runs frames until the stopwatch reads `ms`; returns the frame that read it.
    std::int64_t RunTo(StopwatchTimer& sw, std::int64_t ms) {
        while (sw.stopwatch.ElapsedMilliseconds() < ms) eng_.Frame();
        return eng_.time().frameCount;
    }

    engine::ContentStore content_{std::filesystem::path(TOVARIN_TEST_FIXTURES) / "story/messages"};
    engine::Engine eng_{std::make_unique<engine::HeadlessBackend>()};
    std::vector<Shown> shown_;
};

TEST_F(TextReaderTest, MessagesShowStrictlyAfterTheirTimeOnePerFrameInListOrder) {
    StopwatchTimer& sw = Open("Msg/song");
    ASSERT_NE(eng_.activeScene().Find("ChartLoader")->GetComponent<TextReader>(), nullptr);
    eng_.RunFrames(20);
    EXPECT_TRUE(shown_.empty());  // the stopwatch has not started: nothing is due

    sw.stopwatch.Start();
    const std::int64_t at5000 = RunTo(sw, 5000);
    EXPECT_TRUE(shown_.empty()) << "shown at exactly 5000 ms";
    eng_.RunFrames(2);
    // The two messages of 5 s on consecutive frames, in list order, each with its own time.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].frame, at5000 + 1);
    EXPECT_EQ(shown_[0].text, "第一条");
    EXPECT_EQ(shown_[0].seconds, 2);
    EXPECT_EQ(shown_[1].frame, at5000 + 2);
    EXPECT_EQ(shown_[1].text, "第二条");
    EXPECT_EQ(shown_[1].seconds, 3);

    // The 2 s message listed after the 10 s one waits for it, then follows on the next frame.
    const std::int64_t at10000 = RunTo(sw, 10000);
    eng_.RunFrames(3);
    ASSERT_EQ(shown_.size(), 4u);
    EXPECT_EQ(shown_[2].text, "第三条");
    EXPECT_EQ(shown_[2].frame, at10000 + 1);
    EXPECT_EQ(shown_[3].text, "第四条");
    EXPECT_EQ(shown_[3].frame, at10000 + 2);
    // The toasts are on the screen.
    EXPECT_NE(eng_.activeScene().Find("Tips"), nullptr);
}

TEST_F(TextReaderTest, AChartWithoutATimelineHasNoReader) {
    Open("Msg/none");
    EXPECT_EQ(eng_.activeScene().Find("ChartLoader")->GetComponent<TextReader>(), nullptr);
    EXPECT_NE(eng_.activeScene().Find("ChartLoader")->GetComponent<StopwatchTimer>(), nullptr);
}

}  // namespace
