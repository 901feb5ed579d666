#pragma once
// The offset check: an endless test track in 2-second periods. A test sound starts at the
// beginning of every period but the first, and one test note per period reaches the line
// 1000 ms after the period begins, shifted by the timing offset, where it shows the hit
// effect, plays the hit sound (when hit sounds are on) and goes. Nothing is judged or stored.
// Every frame it reads the values the settings screen writes every frame (offset, speed,
// noteDistance, isADNS, isSE, tempoLineLight), so a moved slider shows at once.
//
// Its stopwatch runs on the engine's clock, as the play screen's does (virtual in headless
// runs); it starts 2 s after the check is created. Notes show within a sixth of the play
// screen's lane length: note k is placed at local (x, -4.6, d) with d = speed × leftTime /
// 1000, or on the accelerating curve when isADNS is on. "Capsule", a sprite of the scene, is
// tinted white with the tempo-line brightness while notes are on screen.

#include <memory>
#include <vector>

#include "chart/NoteStatus.h"
#include "chart/StopwatchTimer.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class AudioSource;
}

class CheckOffset : public engine::Component {
public:
    static constexpr int kPeriodMs = 2000;
    static constexpr int kBeatInPeriodMs = 1000;
    static constexpr int kNotesAhead = 20;
    static constexpr float kLineY = -4.6f;

    int noteID = 0;
    int PlayID = 0;
    engine::Handle<StopwatchTimer> swt;
    std::shared_ptr<const engine::Template> HitEffect;
    engine::Handle<engine::AudioSource> audioResource;
    engine::Handle<engine::AudioSource> testAudio;
    std::shared_ptr<const engine::Template> co_Note;
    std::vector<NoteStatus> ns;
    float NoteOffsetDistance = 0;

    /// Set-up: twenty notes ahead, a stopped stopwatch, the loop routine.
    void Awake() override;
    void Update() override;

    /// Appends the next test note.
    void LoadNote();
    /// Every 2 s: one more note, and the stopwatch started (the first time).
    engine::Coroutine Play_Loop();

private:
    void HandBack(NoteStatus& n);
};
