/*
 * Runs a tap calibration: Resetable clears the counters, fixes the start on the audio clock and
 * launches PlayAudio, which moves stage from beat to beat. UpdateOffset measures each tap against
 * the beat of the current stage and adds accepted deviations to result. CalibratedOffset turns
 * that sum into a mean for the label and, when the routine finishes, for the slider. Camera and
 * Note are muted until then, or until the component is disabled.
 */
#include "settings/InvokeGuide.h"

#include <cstdlib>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

/// Counts a routine as running from its first step until it ends or is dropped.
class RunScope {
public:
    explicit RunScope(int& runs) : runs_(runs) { ++runs_; }
    ~RunScope() { --runs_; }
    // A copy would lower the count a second time without having raised it.
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    int& runs_;
};

}  // namespace

void InvokeGuide::Awake() {
    for (int i = 0; i < kBeats; ++i) Stands[static_cast<std::size_t>(i)] = kFirstBeatMs + 2000 * i;
    StopwatchTimer* timer = GetComponent<StopwatchTimer>();
    if (!timer) timer = &gameObject().AddComponent<StopwatchTimer>();
    sw = timer;
}

void InvokeGuide::OnDisable() {
    // The flag keeps a disable outside a run from overwriting volumes that this component did not
    // mute.
    if (silenced_) SetVolumes(1);
}

void InvokeGuide::OnDestroy() {
    // The stopwatch reads this component's clock; leave it on the engine's.
    if (sw) sw->init();
}

void InvokeGuide::Resetable() {
    hitOffset.clear();
    actualOffset.clear();
    time = actTime = leaked = stage = 0;
    if (scb) scb->SetValue(0);
    // Has to precede the routine and the stopwatch: PlayAudio takes its start from guideStart_,
    // and the stopwatch counts on the clock whose origin is set here.
    guideStart_ = clock_.Begin();
    // A restart replaces the run: an earlier routine left going would keep moving `stage`
    // under the new run's taps and put its own result into the slider.
    if (routine_) StopCoroutine(*routine_);
    routine_ = StartCoroutine(PlayAudio());  // the first guide sound is scheduled at once
    if (sw) {
        sw->stopwatch = engine::Stopwatch(clock_);
        sw->stopwatch.Reset();
        sw->stopwatch.Start();
    }
    SetVolumes(0);
    result = 0;
    ShowOffset();
}

engine::Coroutine InvokeGuide::PlayAudio() {
    RunScope scope(runs_);
    const double start = guideStart_;
    for (int i = 0; i < kBeats; ++i) {
        const double at = start + static_cast<double>(kSpacingSeconds) * i;
        if (i == 0) {
            if (AudioComp) AudioComp->PlayScheduled(at);
        } else {
            // The two waits add up to one spacing, so stage changes about when sound i starts, a
            // second before its beat. A tap at 2600 ms is therefore judged against beat 1 at 3000
            // ms and accepted as 400 ms early.
            co_await engine::WaitForSeconds{kSpacingSeconds - kScheduleLeadSeconds};
            if (AudioComp) AudioComp->PlayScheduled(at);
            co_await engine::WaitForSeconds{kScheduleLeadSeconds};
        }
        stage = i;
        if (scb) scb->SetValue(static_cast<float>(i) / kBeats);
    }
    // The last stage begins at about 14 s, so these waits leave time for taps around the final
    // beat at 15 s.
    co_await engine::WaitForSeconds{kSpacingSeconds};
    co_await engine::WaitForSeconds{kSpacingSeconds};
    if (anim) anim->ResetTrigger("Nima");
    SetVolumes(1);
    if (OffsetSlider) OffsetSlider->SetValue(static_cast<float>(CalibratedOffset()));
}

void InvokeGuide::UpdateOffset() {
    const auto e = static_cast<float>(sw ? sw->stopwatch.ElapsedMilliseconds() : 0);
    hitOffset.push_back(e);
    const float d = e - static_cast<float>(Stands[static_cast<std::size_t>(stage)]);
    if (std::abs(d) <= static_cast<float>(kAcceptMs) && time < kBeats) {
        actualOffset.push_back(e);
        // A tap at 3100 ms in stage 1 deviates by 100, which adds 12 (12.5 truncated); as the only
        // accepted tap it yields 12 × 8 / 1 = 96.
        result += static_cast<int>(d * 0.125f);
        ++actTime;
    } else {
        ++leaked;
    }
    // Rejected taps count here too, so they use up the limit of eight.
    ++time;
    ShowOffset();
}

int InvokeGuide::CalibratedOffset() const {
    if (actTime == 0) return 0;
    return static_cast<int>(static_cast<double>(result) * 8.0 / actTime);
}

void InvokeGuide::ShowOffset() {
    if (Shower) Shower->SetText("Current Offset: " + std::to_string(CalibratedOffset()));
}

void InvokeGuide::SetVolumes(float v) {
    silenced_ = v == 0;
    if (Camera) Camera->SetVolume(v);
    if (Note) Note->SetVolume(v);
}
