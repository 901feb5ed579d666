/*
 * Turns a hit on a note into a judgment with its sound, burst, marker and counter change. init has
 * to run whenever a pooled object gets a new record, because the judging operations read the
 * bursts and the hit state it leaves. A tap is judged from leftTime when TapDestroy runs. A hold
 * is spread over three steps: HoldHit fixes HitResult at the press, TimeHoldHead adds the time,
 * and HoldDestroy counts the outcome. Drags and flicks count as pure perfect without a window
 * test.
 */
#include "judge/NoteScript.h"

#include "chart/LaneConstants.h"
#include "chart/NoteStatus.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/Hit.h"
#include "judge/JudgmentRules.h"
#include "judge/JudgmentWindows.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace {

/// The per-object colour of a renderer (sprites and meshes tint per object; a shared
/// material is left alone).
void SetRendererColor(engine::GameObject& object, engine::Color c) {
    // With both renderers on one object, only the sprite renderer is tinted.
    if (auto* sr = object.GetComponent<engine::SpriteRenderer>()) sr->color = c;
    else if (auto* mr = object.GetComponent<engine::MeshRenderer>()) mr->color = c;
}

// A null sprite empties the renderer, so a reused object does not keep the previous note's
// picture.
void Show(engine::SpriteRenderer* sr, const std::shared_ptr<const engine::Sprite>& sprite) {
    if (!sr) return;
    if (sprite) sr->sprite = *sprite;
    else sr->sprite.reset();
}

engine::AudioSource* FindSource(engine::Scene& scene, std::string_view name) {
    engine::GameObject* g = scene.Find(name);
    return g ? g->GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

void NoteScript::LookUpPlayers() {
    // The players live as long as the scene: look them up once, again only if one is gone.
    if (!TapPlayer) TapPlayer = FindSource(scene(), "TapPlayer");
    if (!FlickPlayer) FlickPlayer = FindSource(scene(), "FlickPlayer");
    if (!DragPlayer) DragPlayer = FindSource(scene(), "DragPlayer");
}

void NoteScript::init() {
    if (!ComboAnim) {
        if (engine::GameObject* g = scene().Find("ComboCount")) ComboAnim = g->GetComponent<engine::Animator>();
    }
    // Left over from an earlier use, isHit would mark the new note as hit before any touch, and
    // headUntimed would make TimeHoldHead report a press that never happened.
    isHit = false;
    head = {};
    headUntimed = false;
    SetRendererColor(gameObject(), engine::Color::White());
    engine::Transform& t = transform();
    auto* sr = GetComponent<engine::SpriteRenderer>();
    const bool doubled = thisNote && thisNote->isDoubled;
    const NoteKind kind = thisNote ? thisNote->kind : NoteKind::Other;
    // Only taps and holds choose their bursts here. The other kinds leave pTap and gTap as they
    // were, which does no harm because DragDestroy and FlickDestroy name their burst templates
    // directly.
    const auto tapBursts = [&] {
        HitParticle_pTap = doubled ? HitParticle_Tap_Double_Perfect : HitParticle_Tap_Perfect;
        HitParticle_gTap = doubled ? HitParticle_Tap_Double_Good : HitParticle_Tap_Good;
        Double = Tap_Double;
        HitSound = Sound_Tap;
    };
    switch (kind) {
        case NoteKind::Tap:
            t.SetLocalEulerAngles({85, 0, 0});
            t.SetLocalScale({0.8f, 12, 0});
            Show(sr, doubled ? Tap_Double : Tap);
            tapBursts();
            break;
        case NoteKind::LN:
            t.SetLocalEulerAngles({90, -90, -90});
            // HoldDestroy trusts this value: a 2 left by an earlier hold would count an untouched
            // one as pure perfect.
            HitResult = 0;
            Show(sr, doubled ? Hold_Double : Hold);
            tapBursts();
            break;
        case NoteKind::Drag:
            t.SetLocalEulerAngles({85, 0, 0});
            t.SetLocalScale({0.65f, 12, 0});
            Show(sr, Drag);
            HitSound = Sound_Drag;
            break;
        case NoteKind::Flick:
            t.SetLocalEulerAngles({85, 0, 0});
            t.SetLocalScale({0.65f, 12, 0});
            Show(sr, Flick);
            HitSound = Sound_Flick;
            break;
        case NoteKind::TN: {
            t.SetLocalEulerAngles({0, 0, 0});
            t.SetLocalScale({1.3f, 1.3f, 1});
            // Only x and y are fixed; z stays as it was on the object.
            t.SetLocalPosition({tovarin::kTriangleNoteX, tovarin::kTriangleNoteY, t.localPosition().z});
            Show(sr, doubled ? TriangleNote_Double : TriangleNote);
            HitResult = 0;
            HitSound = Sound_Flick;
            Double = TriangleNote_Double;
            break;
        }
        case NoteKind::Other: break;
    }
    LookUpPlayers();
}

void NoteScript::OnHit() {
    // HoldHit has to come before isHit is set, since it returns at once when isHit is true.
    if (thisNote && thisNote->kind == NoteKind::LN && !isHit) HoldHit();
    isHit = true;
}

void NoteScript::ComboAnimation() {
    if (engine::Animator* a = ComboAnim.Get()) a->Play("Combo_Out");
}

void NoteScript::SpawnMarker(const std::shared_ptr<const engine::Template>& tmpl) {
    if (!tmpl) return;
    engine::Transform* parent = transform().parent();
    const engine::Vector3 at = transform().position();
    engine::GameObject& marker = engine::ObjectPool::Of(scene()).Spawn(scene(), *tmpl, parent);
    // Position and rotation are set in world space, so the marker stands upright at the note's x
    // and y even under a turned parent.
    marker.transform().SetPosition({at.x, at.y, 8});
    marker.transform().SetRotation(engine::Quaternion::Identity());
    if (auto* hit = marker.GetComponent<::Hit>()) {
        hit->thisNote = thisNote;
        hit->Begin();  // in place before this frame is drawn
    }
}

void NoteScript::PlaySounds() {
    if (!StaticThings::isSE) return;
    // The clip is the one already on the TapPlayer source; without a source or a clip nothing
    // sounds.
    if (engine::AudioSource* p = TapPlayer.Get(); p && p->clip()) p->PlayScheduled(engine::AudioSettings::dspTime());
}

void NoteScript::HitEffect(const std::shared_ptr<const engine::Template>& hp, bool isPure) {
    if (!hp) return;
    engine::Transform* parent = transform().parent();
    const float x = transform().localPosition().x;
    engine::GameObject& burst = engine::ObjectPool::Of(scene()).Spawn(scene(), *hp, parent);
    // Among the calls in this class only a plain perfect tap passes false and gets the faint 0.3
    // alpha; good hits are told apart by their template instead.
    const engine::Color c(1, 1, 1, isPure ? 1.0f : 0.3f);
    SetRendererColor(burst, c);
    if (burst.transform().childCount() > 0) SetRendererColor(burst.transform().GetChild(0)->gameObject(), c);
    engine::Transform& b = burst.transform();
    // The burst shares the note's parent, so the note's local x puts it in the same lane, while y
    // 0 keeps it on the line however far away the note still is.
    b.SetLocalPosition({x, 0, 0});
    const bool flickLike = thisNote && (thisNote->kind == NoteKind::Flick || thisNote->kind == NoteKind::TN);
    b.SetLocalScale(flickLike ? engine::Vector3{2, 2, 12} : engine::Vector3{2, 1.2f, 8});
    b.SetLocalEulerAngles({0, 0, 0});
}

// For example, leftTime 185 is bad and only counts; 120 is good and shows the gTap burst; 60 is
// perfect with a faint pTap burst; 10 is pure perfect with a full one. At 210 the hit is taken
// back, and below -180 nothing happens here.
void NoteScript::TapDestroy() {
    if (Stats::isOnPause || !thisNote) return;
    const float t = leftTime;
    const std::optional<Judgment> j = tovarin::TapJudgment(t);
    if (!j) {
        if (t >= tovarin::kBadWindow) isHit = false;  // too early to count: the note stays in play
        return;
    }
    if (*j != Judgment::Bad) {
        PlaySounds();
        SpawnMarker(Click_Tap);
        if (*j == Judgment::Good) HitEffect(HitParticle_gTap, true);
        else HitEffect(HitParticle_pTap, *j == Judgment::PurePerfect);
        ComboAnimation();
    }
    tovarin::CountJudgment(*j, *thisNote, *this, t);
}

void NoteScript::HoldHit() {
    if (Stats::isOnPause || isHit) return;
    if (thisNote) {
        // The touch target goes back to the pool at the press, and the handle is cleared so the
        // record no longer refers to an object another note may receive.
        if (engine::GameObject* target = thisNote->NoteCollider.Get()) engine::ObjectPool::Of(scene()).Despawn(*target);
        thisNote->NoteCollider.Reset();
    }
    PlaySounds();
    // This judges with the leftTime of the last note pass, and TimeHoldHead does not judge again:
    // a press at 92 stays good even if the next pass reads 85. A press later than -180 gives 0, so
    // HitResult is left alone and no head is reported.
    const int result = tovarin::HoldHeadResult(leftTime);
    if (result != 0) {
        HitResult = result;
        HitEffect(result == 2 ? HitParticle_pTap : HitParticle_gTap, true);
        headUntimed = true;
    }
    isHit = true;
}

void NoteScript::TimeHoldHead(float t) {
    // A touch reaches HoldHit before the note pass of its frame refreshes leftTime; a tap is
    // judged by that pass, so the head is timed there too.
    if (!headUntimed || !thisNote) return;
    // Cleared first so that one press is reported once, however many passes the hold stays in
    // play.
    headUntimed = false;
    head = {true, t};
    tovarin::ReportHoldHead(HitResult == 2 ? Judgment::PurePerfect : Judgment::Good, *thisNote, *this, t);
}

void NoteScript::HoldDestroy() {
    if (Stats::isOnPause || !thisNote) return;
    // The judgment rests on HitResult alone; leftTime is only passed on for the log. An unpressed
    // or broken hold has 0 and counts as a miss without marker or combo animation.
    if (HitResult == 1 || HitResult == 2) {
        SpawnMarker(Click_Flick);
        ComboAnimation();
        tovarin::CountJudgment(HitResult == 2 ? Judgment::PurePerfect : Judgment::Good, *thisNote, *this, leftTime, head);
    } else {
        tovarin::CountJudgment(Judgment::Miss, *thisNote, *this, leftTime, head);
    }
}

// leftTime does not affect the judgment, so the caller must only come here for a note that was
// really hit.
void NoteScript::DragDestroy() {
    if (!thisNote) return;
    if (StaticThings::isSE) {
        if (engine::AudioSource* p = DragPlayer.Get(); p && p->clip()) p->PlayScheduled(engine::AudioSettings::dspTime());
    }
    HitEffect(HitParticle_Tap_Perfect, true);
    ComboAnimation();
    tovarin::CountJudgment(Judgment::PurePerfect, *thisNote, *this, leftTime);
}

void NoteScript::FlickDestroy() {
    if (!thisNote) return;
    if (StaticThings::isSE) {
        if (engine::AudioSource* p = FlickPlayer.Get(); p && p->clip()) p->PlayScheduled(engine::AudioSettings::dspTime());
    }
    HitEffect(HitParticle_Flick, true);
    // Other kinds judged through here, such as triangle notes, get the burst but no marker.
    if (thisNote->kind == NoteKind::Flick) SpawnMarker(Click_Flick);
    ComboAnimation();
    tovarin::CountJudgment(Judgment::PurePerfect, *thisNote, *this, leftTime);
}
