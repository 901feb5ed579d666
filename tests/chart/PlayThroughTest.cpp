/*
 * Plays whole charts through the loader, from the wait and the load to the end of the music, with
 * the real stopwatch driving the notes. One test lets auto play run a mixed chart at three frame
 * rates, the other puts a finger on a note through the input backend. Both compare the recorded
 * judgments with the frame length, since a note can only be judged when a frame comes round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ChartLoader.h"
#include "chart/StopwatchTimer.h"
#include "chart/TriangleLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "judge/FingerTouches.h"
#include "judge/JudgmentLog.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

// A whole play through the loader: 120 frames of waiting, the load, the build, the clock.
struct Play : test::PlayWorld {
    ChartLoader* loader = nullptr;
    FingerTouches* input = nullptr;

    explicit Play(const std::string& chart, double musicSeconds) {
        StaticThings::choosedChart = "Song";
        WriteContent("Charts/Song/Easy.json", chart);
        WriteMusic("Song", musicSeconds);
        input = &scene().CreateGameObject("Input").AddComponent<FingerTouches>();
        engine::GameObject& g = scene().CreateGameObject("ChartLoader");
        g.AddComponent<StopwatchTimer>();
        auto& music = g.AddComponent<engine::AudioSource>();
        music.SetPlayOnAwake(false);
        loader = &g.AddComponent<ChartLoader>();
        loader->musicSelected = &music;
        loader->Triangle = triangle;
    }
    // Runs up to the mark at which the loader stops the music and the clock. The frame limit ends
    // the loop if a failed load leaves the progress at 0.
    void ToEnd() {
        for (int f = 0; f < 100000 && ChartLoader::jindutiao < 0.995f; ++f) Frame();
    }
};

// 7 + 2 = 9 notes: taps, a drag, flicks, a long and a short hold and a triangle note. All are over
// by 3300 ms, well before the mark of 4975 ms in five seconds of music.
const std::string kMixed = R"({"charts":[
    {"notesLeft":[{"hitTime":1000,"noteType":"Tap"},{"hitTime":1500,"noteType":"Drag","hitLocationX":2}],
     "notesRight":[{"hitTime":1500,"noteType":"Flick"},{"hitTime":2500,"noteType":"LN","holdTime":700}],
     "notesDown":[{"hitTime":1250,"noteType":"Tap"},{"hitTime":3300,"noteType":"Tap"}],
     "trNotes":[{"hitTime":2000,"hitSide":"Left"}],"events":[{"eventType":"X","startTime":500,"endTime":2500,"startValue":-3,"endValue":3}]},
    {"notesLeft":[{"hitTime":1000,"noteType":"Tap"}],"notesRight":[],"notesDown":[{"hitTime":2200,"noteType":"LN","holdTime":150}],
     "trNotes":[],"events":[{"eventType":"Rotation","startTime":0,"endTime":3000,"startValue":0,"endValue":90},{"eventType":"Idle"}]}],
    "timingPoints":[{"bpm":120,"beat":1,"time":0}]})";

TEST(PlayThrough, AutoPlayJudgesEveryNotePurePerfectAtAnyFrameRate) {
    for (int fps : {60, 120, 240}) {
        Play p(kMixed, 5.0);
        JudgmentRecorder rec;
        StaticThings::isAutoPlay = true;
        p.Frame();  // the loader asks for 120 frames a second when it starts
        // Set after the first frame, or the loader's own request would replace it and all three
        // runs would go at 120.
        p.engine().SetTargetFrameRate(fps);
        p.ToEnd();
        ASSERT_EQ(p.loader->loadError, "");
        EXPECT_EQ(ChartLoader::totalNotes, 9) << fps;
        ASSERT_EQ(rec.entries().size(), 9u) << fps;
        for (const JudgmentEntry& e : rec.entries()) {
            EXPECT_EQ(e.judgment, Judgment::PurePerfect) << fps << " fps, triangle " << e.triangle << " note " << e.noteID;
            // Holds are left out because they are judged at their end, not at the line. For the
            // others the lateness is at most one frame plus 1 ms of slack, about 17.7 ms at 60
            // fps.
            if (e.noteType != "LN") {
                EXPECT_LE(e.leftTime, 0) << fps;
                EXPECT_GT(e.leftTime, -1000.0f / static_cast<float>(fps) - 1) << fps << ": judged in the first frame at the line";
            }
        }
        EXPECT_EQ(Stats::score, 50'000'009) << fps;
        EXPECT_EQ(Stats::combo, 9) << fps;
    }
}

TEST(PlayThrough, AFingerOnATargetIsJudgedByTheNotePassOfTheSameFrame) {
    Play p(R"({"charts":[{"notesLeft":[],"notesRight":[],"notesDown":[{"hitTime":1000,"noteType":"Tap"}],"trNotes":[],
        "events":[{"eventType":"Idle"},{"eventType":"Idle"},{"eventType":"Idle"}]}],"timingPoints":[]})",
           3.0);
    JudgmentRecorder rec;
    // Stops at most 30 ms before the note is due, when it already has its touch target but has not
    // been judged.
    for (int f = 0; f < 100000 && ChartLoader::noteTime < 970; ++f) p.Frame();
    ASSERT_TRUE(p.scene().FindObjectOfType<TriangleLoader>()->NoteStatus.size() == 1);
    const NoteStatus& note = *p.scene().FindObjectOfType<TriangleLoader>()->NoteStatus[0];
    ASSERT_TRUE(note.NoteCollider);
    const engine::Vector3 at = p.camera().WorldToScreenPoint(note.NoteCollider->transform().position());
    p.backend().Inject(engine::TouchEvent{0, engine::TouchPhase::Began, {at.x, at.y}});
    // The frame moves the clock on by 1000 / 120 = 8.33 ms before the note is judged: from 970 the
    // time left would be 21.67 ms. A judgment one frame later would be off by another 8.33 ms, far
    // outside the tolerance of 1.01.
    const float before = ChartLoader::noteTime;
    p.Frame();
    ASSERT_EQ(rec.entries().size(), 1u);
    EXPECT_EQ(rec.entries()[0].judgment, Judgment::PurePerfect);
    EXPECT_NEAR(rec.entries()[0].leftTime, 1000 - before - 1000.0f / 120, 1.01f) << "the leftTime of this frame's pass";
    EXPECT_EQ(Stats::purePerfect, 1);
}

}  // namespace
