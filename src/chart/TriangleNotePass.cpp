// The triangle's note pass and tempo-line pass: spawning, placing, touch targets, auto play,
// judging what was hit, ending and breaking holds, misses, and removal at the end of the pass.
// Nothing here allocates in steady state: objects come from the pool and the removal queues
// were reserved by the build.
//
// Both passes stop at the first record beyond the spawn horizon when the build allowed it and
// no later record holds an object. Why that changes nothing: the lists rise in time and lane
// position, so every later record is as far away and as far from due; it holds no object, so
// the whole walk would neither spawn, place, judge nor remove it, only refresh its leftTime.

#include <algorithm>

#include "chart/ChartLoader.h"
#include "chart/LaneModel.h"
#include "chart/TriangleLoader.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/FingerTouches.h"
#include "judge/JudgmentRules.h"
#include "judge/NoteCollider.h"
#include "judge/NoteScript.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace {

// A record that has handed back its object counts as not hit, even though its NoteScript pointer
// is still set: that script may already serve another record from the pool.
bool IsHit(const NoteStatus& r) { return r.isInstantiated && r.NoteScript && r.NoteScript->isHit; }

/// Removes the first record with `id` from `list`.
void RemoveFirst(std::vector<NoteStatus*>& list, int id) {
    // Matches by id, not by position, because earlier removals in the same batch shift the later
    // entries. An id that is not in the list is ignored.
    const auto it = std::find_if(list.begin(), list.end(), [id](const NoteStatus* r) { return r->NoteID == id; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Calling this on a record without an object changes nothing, so the passes can call it without
// checking first. The counter must belong to the list that holds r, since both passes compare it
// with their own running count to decide whether they may stop early.
void TriangleLoader::HandBackNote(::NoteStatus& r, int& spawned) {
    if (r.isInstantiated) {
        if (engine::GameObject* note = r.Note.Get()) engine::ObjectPool::Of(scene()).Despawn(*note);
        // Counted down even when the object itself is already gone, because the counter follows
        // isInstantiated and not the object.
        --spawned;
    }
    r.isInstantiated = false;
}

void TriangleLoader::HandBackCollider(::NoteStatus& r) {
    if (engine::GameObject* target = r.NoteCollider.Get()) {
        // The back pointer is cleared only while it still names this record, so a target that has
        // been given to another note keeps its link.
        if (auto* nc = target->GetComponent<::NoteCollider>(); nc && nc->thisNote == &r) nc->thisNote = nullptr;
        engine::ObjectPool::Of(scene()).Despawn(*target);
    }
    // The empty handle is what lets the pass spawn a target for this record again.
    r.NoteCollider.Reset();
}

void TriangleLoader::SpawnNote(::NoteStatus& r) {
    // Sides 0, 1 and 2 map to Sides[1], [2] and [3]. The index is not checked here, so hitSide
    // must stay in that range.
    engine::Transform* holder = Sides[static_cast<std::size_t>(r.hitSide + 1)];
    engine::GameObject& note = engine::ObjectPool::Of(scene()).Spawn(scene(), *NoteObject, holder);
    r.Note = &note;
    engine::Transform& t = note.transform();
    // Pooled objects come back with the state of their last use, so rotation, colour, order,
    // position and links are all set anew here. Only z is left alone, as the placing step of the
    // same pass sets it.
    t.SetLocalEulerAngles({90, 0, 0});
    r.SR = note.GetComponent<engine::SpriteRenderer>();
    if (r.SR) {
        r.SR->color = engine::Color::White();
        r.SR->sortingOrder = r.NoteID;
    }
    r.NoteScript = note.GetComponent<::NoteScript>();
    if (r.NoteScript) r.NoteScript->thisNote = &r;
    const engine::Vector3 p = t.localPosition();
    if (r.kind == NoteKind::TN) {
        t.SetLocalPosition({-7.21f, 1, p.z});
    } else {
        // Lane positions are doubled into holder units: positionX 1.5 gives x = 3. The placing
        // step keeps this x from then on.
        t.SetLocalPosition({2 * r.positionX, 0, p.z});
    }
    if (r.kind == NoteKind::LN) {
        // Sprites here have no mask interaction to turn off.
        if (r.NoteScript) r.NoteScript->HitResult = 0;
        // Without accelerated scrolling this length stays as it is until the head is due, and it
        // is the full length from which the hold then shrinks.
        t.SetLocalScale({0.8f, r.holdScale, 1});
    }
    if (r.NoteScript) r.NoteScript->init();
    r.isInstantiated = true;
    ++spawnedNotes_;
}

// Targets are separate from note objects: they depend on the time left alone, are not included in
// spawnedNotes_, and can exist for a note that is not in view.
void TriangleLoader::SpawnCollider(::NoteStatus& r) {
    engine::Transform* holder = Sides[static_cast<std::size_t>(r.hitSide + 1)];
    engine::GameObject& target = engine::ObjectPool::Of(scene()).Spawn(scene(), *NoteColliderObject, holder);
    target.transform().SetLocalPosition({0, -60, 0});
    target.transform().SetLocalEulerAngles({30, 0, 0});
    r.NoteCollider = &target;
    if (auto* nc = target.GetComponent<::NoteCollider>()) {
        nc->thisNote = &r;
        nc->Triangle = &transform();
        // Looked up once per pooled target, then reused each time it is spawned.
        if (!nc->BoxCollider) nc->BoxCollider = target.GetComponent<engine::BoxCollider>();
        if (nc->BoxCollider) nc->BoxCollider->size = {12, 10, 0};
    } else if (auto* box = target.GetComponent<engine::BoxCollider>()) {
        box->size = {12, 10, 0};
    }
}

void TriangleLoader::MoveNotes() {
    disabledID.clear();
    if (!NoteStatus.empty() && !Stats::isOnPause && NoteObject && NoteColliderObject) {
        const int speed = StaticThings::speed;
        const float s = static_cast<float>(speed);
        const float N = static_cast<float>(StaticThings::noteDistance);
        const bool adns = StaticThings::isADNS;
        const float O = NoteOffsetDistance;
        // Distance and time use different clocks. O comes from runTime less shownotesoffset, so
        // that setting shifts only where notes are drawn, while judging follows noteTime and
        // offset.
        const float clock = ChartLoader::noteTime;
        const float offsetMs = static_cast<float>(StaticThings::offset);
        const auto E = [N](float v) { return tovarin::AcceleratedDistance(v, N); };

        int spawnedBefore = 0;  // spawned records among those already walked
        for (std::size_t i = 0; i < NoteStatus.size(); ++i) {
            ::NoteStatus& r = *NoteStatus[i];
            const float d = r.positionZ - O;
            // Milliseconds until the note is due, negative once it is late. With hitTime 5000,
            // clock 4900 and offset 30, t is 130, so the note already has a touch target.
            const float t = r.hitTime - clock + offsetMs;
            // Beyond the horizon: out of view, no object, no touch target due, none spawned later.
            if (notesMayStopEarly_ && d > N && t >= 200 && !r.isInstantiated && spawnedNotes_ == spawnedBefore)
                break;
            // 1. Time left.
            r.leftTime = t;

            // 2. Spawning.
            if (d <= N && !r.isInstantiated) SpawnNote(r);

            // 3. Placing.
            if (r.isInstantiated) {
                // Fetched before the hand-back below, so the object can still be placed after the
                // record has given it up.
                engine::GameObject* note = r.Note.Get();
                if (r.NoteScript) r.NoteScript->leftTime = t;
                if (d > N) HandBackNote(r, spawnedNotes_);  // the lane moved backwards; placed once more below
                if (note) {
                    engine::Transform& tr = note->transform();
                    const float x = tr.localPosition().x;
                    if (r.kind == NoteKind::TN) {
                        tr.SetLocalPosition({-7.21f, 1, adns ? E(d) * s : d});
                    } else if (r.kind == NoteKind::LN && t <= 0) {
                        // From its due time on, the head of a hold stays on the judgment line and
                        // only the length changes.
                        tr.SetLocalPosition({x, 0, 0});
                    } else {
                        tr.SetLocalPosition({x, 0, adns ? E(d) * s : d});
                    }
                    if (r.kind == NoteKind::LN) {
                        float y = tr.localScale().y;
                        if (t > 0) {
                            // Acceleration maps head and tail differently, so the length is
                            // recomputed each frame from the two mapped distances, capped at 1000.
                            if (adns) y = std::min((E(r.endPosition - O) - E(d)) * 31.495495f, 1000.0f);
                        } else if (t + r.holdTime > 0) {
                            // The remaining share of the hold: with holdTime 1000 and t = -250, y
                            // is 0.75 of holdScale. This branch needs t <= 0 and t + holdTime > 0,
                            // so holdTime is above zero and can be the divisor.
                            y = adns ? std::min(E(r.endPosition - O) * 31.495495f, 1000.0f)
                                     : r.holdScale * (t + r.holdTime) / r.holdTime;
                        } else {
                            y = 0;
                        }
                        tr.SetLocalScale({0.8f, y, 1});
                    }
                }
            }

            // 4. Touch target.
            if (t < 200) {
                if (!r.NoteCollider) SpawnCollider(r);
                if (engine::GameObject* target = r.NoteCollider.Get(); target && t <= 200) {
                    const bool hit = IsHit(r);
                    switch (r.kind) {
                        case NoteKind::Drag: target->layer = kDragLayer; break;
                        case NoteKind::Tap:
                            if (!hit) target->layer = kTapLayer;
                            break;
                        case NoteKind::LN:
                            if (!hit && t > -180) target->layer = kTapLayer;
                            break;
                        case NoteKind::Flick:
                        case NoteKind::TN: target->layer = kFlickLayer; break;
                        case NoteKind::Other: break;
                    }
                }
            }

            // 5. Auto play.
            if (StaticThings::isAutoPlay && t <= 0 && r.isInstantiated && r.NoteScript && !r.NoteScript->isHit)
                r.NoteScript->OnHit();

            // 6. Hit notes.
            if (t >= -180 && t < 200 && IsHit(r)) {
                switch (r.kind) {
                    case NoteKind::Drag:
                    case NoteKind::Flick:
                    case NoteKind::TN:
                        // These kinds give up their target at once but are judged only when due: a
                        // drag touched at t = 120 keeps moving until t <= 0.
                        HandBackCollider(r);
                        if (t <= 0) {
                            if (r.kind == NoteKind::Drag) r.NoteScript->DragDestroy();
                            else r.NoteScript->FlickDestroy();
                            HandBackNote(r, spawnedNotes_);
                            disabledID.push_back(r.NoteID);
                        }
                        break;
                    case NoteKind::Tap:
                        // A tap is judged in the frame it is hit, early or late. The script is
                        // called before the hand-back, while the object still belongs to this
                        // note.
                        r.NoteScript->TapDestroy();
                        HandBackNote(r, spawnedNotes_);
                        HandBackCollider(r);
                        disabledID.push_back(r.NoteID);
                        break;
                    default: break;
                }
            }

            // 7. Holds.
            if (t < 200 && r.isInstantiated && r.kind == NoteKind::LN) {
                ::NoteScript* ns = r.NoteScript;
                if (r.NoteCollider && ns && ns->isHit) HandBackCollider(r);
                const float end = t + r.holdTime;
                // A long hold ends once its tail has passed. A short one waits 180 ms more,
                // because its tail passes before the late limit for hitting the head: with
                // holdTime 100 it ends at t = -280, not just after -100.
                if ((r.holdTime > 180 && end < 0) || (r.holdTime <= 180 && end <= -180)) {
                    if (ns) ns->HoldDestroy();
                    HandBackNote(r, spawnedNotes_);
                    HandBackCollider(r);
                    disabledID.push_back(r.NoteID);
                } else if (t < -180 && end > 140) {
                    // Any finger on the screen keeps a hold alive, provided its head was judged.
                    // This is checked from 180 ms after the head until 140 ms before the tail, so
                    // letting go near the end costs nothing, and holds of 320 ms or less are not
                    // checked at all.
                    const bool held = FingerTouches::touchCount != 0 && ns && ns->HitResult != 0;
                    if (!held) {
                        // Nothing in this pass sets the result again, so touching the screen later
                        // does not revive a broken hold. It stays in the list, tinted, until its
                        // tail passes.
                        if (ns) ns->HitResult = 0;
                        HandBackCollider(r);
                        if (r.SR) r.SR->color = Unsorbed;
                    }
                }
            }

            // 8. Miss.
            if (t < -180 && r.kind != NoteKind::LN) {
                HandBackNote(r, spawnedNotes_);
                HandBackCollider(r);
                // Both objects are already back in the pool here, but the record is still valid,
                // since it leaves the list only after the loop.
                tovarin::CountJudgment(Judgment::Miss, r, *this, t);
                disabledID.push_back(r.NoteID);
            }
            // Counted after all steps, so a note handed back in this walk is missing from both
            // counts and they stay comparable.
            spawnedBefore += r.isInstantiated ? 1 : 0;
        }
    }
    // Erasing is left until after the walk, which indexes the same list and would skip records if
    // it shrank meanwhile.
    for (int id : disabledID) RemoveFirst(NoteStatus, id);
}

// Unlike the note pass, this one does not check for pause.
void TriangleLoader::MoveTempoLines() {
    remove_number.clear();
    const float s = static_cast<float>(StaticThings::speed);
    const float N = static_cast<float>(StaticThings::noteDistance);
    const float clock = ChartLoader::noteTime;
    const float offsetMs = static_cast<float>(StaticThings::offset);
    int spawnedBefore = 0;  // spawned lines among those already walked
    for (::NoteStatus* line : TempoLines) {
        ::NoteStatus& t = *line;
        const float left = t.hitTime - clock + offsetMs;
        const float d = t.positionZ - NoteOffsetDistance;
        // Beyond the horizon: not spawned, not due to be, not passed, none spawned later.
        if (linesMayStopEarly_ && d >= N && left >= 0 && !t.isInstantiated && spawnedLines_ == spawnedBefore) break;
        t.leftTime = left;
        // Spawning needs d < N and handing back needs d > N, so a line at exactly N keeps its
        // state.
        if (t.leftTime > 0 && !t.isInstantiated && d < N) {
            if (TempoLineObject && Sides.size() > 5) {
                engine::GameObject& obj = engine::ObjectPool::Of(scene()).Spawn(scene(), *TempoLineObject, Sides[5]);
                // Parked at y = 100 for its first frame, because placing is in another branch and
                // starts with the next pass.
                obj.transform().SetLocalPosition({0, 100, 0});
                obj.transform().SetLocalEulerAngles({0, 0, 0});
                t.Note = &obj;
                t.SR = obj.GetComponent<engine::SpriteRenderer>();
                t.isInstantiated = true;
                ++spawnedLines_;
            }
        } else if (t.isInstantiated && d > N) {
            HandBackNote(t, spawnedLines_);
        } else if (t.isInstantiated && t.leftTime > 0) {
            // Taken from the picture every frame, so the lines follow its alpha fades.
            if (t.SR && TriTexture) t.SR->color = TriTexture->color * StaticThings::tempoLineLight;
            if (engine::GameObject* obj = t.Note.Get())
                obj->transform().SetLocalPosition(
                    {0, 0, StaticThings::isADNS ? tovarin::AcceleratedDistance(d, N) * s : d});
        }
        if (t.leftTime < 0) {
            // Also reached by lines that were never spawned, which are then simply dropped from
            // the list.
            HandBackNote(t, spawnedLines_);
            remove_number.push_back(t.NoteID);
        }
        spawnedBefore += t.isInstantiated ? 1 : 0;
    }
    for (int id : remove_number) RemoveFirst(TempoLines, id);
}
