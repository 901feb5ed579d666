#pragma once
// The judgment component of a note object. The note pass (TriangleLoader) attaches a pooled
// note object to a record (`thisNote`) and calls init(); a hit arrives through the note's
// touch target (NoteCollider::OnHit, from FingerTouches) or, in auto play, from the note pass,
// and only sets `isHit` (a hold's head is judged at once, HoldHit). The note pass then calls
// the judging operation of the note's kind, which decides the judgment from `leftTime`,
// changes the play counters, plays the hit sound and shows the burst, the hit marker and the
// combo animation.
//
// Scene set-up (the note template): the clips, burst and marker templates and sprites below,
// a SpriteRenderer on the note object; objects named "TapPlayer", "FlickPlayer" and
// "DragPlayer" (AudioSource each) and "ComboCount" (Animator with a state "Combo_Out") in the
// scene. A burst template needs a renderer on its root and on its first child; a marker
// template needs a Hit component. Bursts and markers come from the object pool.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "judge/JudgmentLog.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine
struct NoteStatus;

class NoteScript : public engine::Component {
public:
    engine::ClipPtr HitSound;  ///< the clip of the note's kind (set by init)
    engine::ClipPtr Sound_Tap, Sound_Drag, Sound_Flick;
    std::shared_ptr<const engine::Template> HitParticle_Tap_Perfect, HitParticle_Tap_Good;
    std::shared_ptr<const engine::Template> HitParticle_Tap_Double_Perfect, HitParticle_Tap_Double_Good;
    std::shared_ptr<const engine::Template> HitParticle_Flick;
    std::shared_ptr<const engine::Template> Click_Tap;    ///< hit marker of tap notes
    std::shared_ptr<const engine::Template> Click_Flick;  ///< hit marker of flick notes and hold ends
    engine::Handle<engine::AudioSource> TapPlayer, FlickPlayer, DragPlayer;
    std::shared_ptr<const engine::Sprite> Tap, Tap_Double, Flick, Drag, Hold, Hold_Double, TriangleNote,
        TriangleNote_Double;
    NoteStatus* thisNote = nullptr;  ///< the note's record; set by the note pass before init
    std::shared_ptr<const engine::Sprite> Double;
    engine::Handle<engine::Animator> ComboAnim;
    std::shared_ptr<const engine::Template> HitParticle_pTap;  ///< burst for perfect judgments
    std::shared_ptr<const engine::Template> HitParticle_gTap;  ///< burst for good judgments
    bool isHit = false;   ///< hit, waiting for the note pass to judge it
    int HitResult = 0;    ///< hold state: 0 not hit or broken, 1 good, 2 perfect
    float leftTime = 0;   ///< the record's leftTime, refreshed by the note pass
    /// A hold's head press: set by HoldHit, timed by the note pass that follows (TimeHoldHead),
    /// carried into the hold's judgment when it ends.
    HoldHead head;
    bool headUntimed = false;  ///< pressed, the note pass has not timed it yet

    /// Resets what an earlier use of the pooled object left and dresses it for thisNote.
    void init();
    /// A hit: a hold's head is judged first (HoldHit); then isHit. A repeated hit changes nothing.
    void OnHit();
    void TapDestroy();
    void DragDestroy();
    void FlickDestroy();
    void HoldDestroy();
    void HoldHit();
    /// The note pass's step for a hold in play: times a head pressed since the last pass at
    /// `t`, the record's leftTime now, and reports it to the hold-head listeners.
    void TimeHoldHead(float t);
    void PlaySounds();
    /// Shows the burst `hp` on the judgment line in the note's lane, faint unless `isPure`.
    void HitEffect(const std::shared_ptr<const engine::Template>& hp, bool isPure);

private:
    void ComboAnimation();
    void SpawnMarker(const std::shared_ptr<const engine::Template>& tmpl);
    void LookUpPlayers();
};
