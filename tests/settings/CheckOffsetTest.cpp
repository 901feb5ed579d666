// The offset check: when each test note reaches the line on the check's stopwatch, with the
// offset moving it, and the test and hit sounds.

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "settings/CheckOffset.h"
#include "settings/SettingsWorld.h"
#include "state/StaticThings.h"

namespace settingstest {
namespace {

// Steps the offset check one frame at a time and notes, in stopwatch milliseconds, when notes
// arrive and when sounds start. RunCheck puts the case's values into the shared settings, builds
// the scene with two silent-to-the-test click sources, runs it and hands back a CheckRun, which
// the tests compare with exact times. The world runs at 1000 frames a second, so a frame is one
// millisecond and the times can be compared for equality.
engine::ClipPtr Click() {
    return engine::AudioClip::FromSamples("click", 1, 48000, std::vector<float>(480, 0.5f));
}

struct CheckRun {
    std::vector<std::int64_t> arrivals;   ///< stopwatch ms of each note's arrival at the line
    std::vector<std::int64_t> testSounds; ///< stopwatch ms at which the test sound started
    int hitSounds = 0;
    int effects = 0;
};

CheckRun RunCheck(int offset, bool hitSounds, double seconds, int noteDistance = 500) {
    SettingsWorld w(1000);
    StaticThings::offset = offset;
    StaticThings::speed = 100;
    StaticThings::noteDistance = noteDistance;
    StaticThings::isSE = hitSounds;
    StaticThings::tempoLineLight = 0.5f;
    w.Load([](engine::Scene& s) {
        s.CreateGameObject("Capsule").AddComponent<engine::SpriteRenderer>();
        engine::GameObject& g = s.CreateGameObject("Check");
        g.AddComponent<StopwatchTimer>();
        auto& check = g.AddComponent<CheckOffset>();
        check.co_Note = std::make_shared<const engine::Template>(engine::Template{"note", [](engine::GameObject&) {}});
        check.HitEffect = std::make_shared<const engine::Template>(engine::Template{"effect", [](engine::GameObject&) {}});
        check.testAudio = &s.CreateGameObject("Test").AddComponent<engine::AudioSource>(Click(), false);
        check.audioResource = &s.CreateGameObject("Hit").AddComponent<engine::AudioSource>(Click(), false);
    });
    auto& check = w.Get<CheckOffset>("Check");
    // Checked before the first frame, so the notes must already exist when Load returns. Twenty
    // are far more than the three that arrive in the longest run here.
    EXPECT_EQ(check.ns.size(), 20u);
    CheckRun run;
    int front = 0;
    bool testWas = false, hitWas = false;
    const auto frames = static_cast<std::int64_t>(seconds * 1000);
    for (std::int64_t i = 0; i < frames; ++i) {
        w.Frame();
        const std::int64_t e = check.swt->stopwatch.ElapsedMilliseconds();
        // An arrival is seen as a change of the front note's id. The comparison starts from 0, so
        // a first note with any other id would be logged as an arrival straight away.
        if (!check.ns.empty() && check.ns.front().NoteID != front) {
            run.arrivals.push_back(e);
            front = check.ns.front().NoteID;
        }
        const bool test = check.testAudio->isPlaying(), hit = check.audioResource->isPlaying();
        // Only the change from silent to playing counts. The click lasts 480 / 48000 s = 10 ms,
        // about ten frames, so counting playing frames would count one sound many times.
        if (test && !testWas) run.testSounds.push_back(e);
        if (hit && !hitWas) ++run.hitSounds;
        testWas = test, hitWas = hit;
    }
    // Effects are counted once, after the last frame, so this finds only those still active then.
    for (engine::Transform* t : check.transform().children())
        if (t->gameObject().activeSelf() && t->gameObject().name == "effect") ++run.effects;
    // The line's sprite must have taken its alpha from tempoLineLight, set to 0.5 above.
    EXPECT_FLOAT_EQ(w.Get<engine::SpriteRenderer>("Capsule").color.a, 0.5f);
    return run;
}

TEST(CheckOffset, NotesReachTheLineASecondIntoTheirPeriodShiftedByTheOffset) {
    struct Case {
        int offset;
        std::vector<std::int64_t> arrivals;
    };
    // The stopwatch starts 2 s after the check: 7.5 s of check are 5.5 s of stopwatch.
    for (const Case& c : {Case{0, {1000, 3000, 5000}}, Case{50, {1050, 3050, 5050}}, Case{-50, {950, 2950, 4950}}}) {
        CheckRun run = RunCheck(c.offset, true, 7.5);
        EXPECT_EQ(run.arrivals, c.arrivals) << "offset " << c.offset;
        EXPECT_EQ(run.hitSounds, 3) << "offset " << c.offset;
        // The test sound keeps to 2000 and 4000 in each case: the offset moves the notes, not the
        // sound they are judged against.
        EXPECT_EQ(run.testSounds, (std::vector<std::int64_t>{2000, 4000})) << "offset " << c.offset;
    }
}

TEST(CheckOffset, WithHitSoundsOffNotesStillArriveAndShowTheEffectSilently) {
    CheckRun run = RunCheck(0, false, 7.5);
    EXPECT_EQ(run.arrivals, (std::vector<std::int64_t>{1000, 3000, 5000}));
    EXPECT_EQ(run.hitSounds, 0);
    EXPECT_EQ(run.effects, 3);
}

TEST(CheckOffset, ALaneShorterThanSixShowsANoteOnlyAtTheLine) {
    // 5.5 s of check leave 3.5 s of stopwatch, enough for the arrivals at 1000 and 3000 but not
    // for the one at 5000.
    CheckRun run = RunCheck(0, true, 5.5, 5);
    EXPECT_EQ(run.arrivals, (std::vector<std::int64_t>{1000, 3000}));
}

}  // namespace
}  // namespace settingstest
