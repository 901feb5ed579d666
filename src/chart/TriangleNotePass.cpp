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
#include "judge/JudgmentWindows.h"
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
    engine::Transform* holder = Sides[static_cast<std::size_t>(r.hitSide + 1)];
    engine::GameObject& note = engine::ObjectPool::Of(scene()).Spawn(scene(), *NoteObject, holder);
    r.Note = &note;
    engine::Transform& t = note.transform();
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
        t.SetLocalPosition({tovarin::kTriangleNoteX, tovarin::kTriangleNoteY, p.z});
    } else {
        t.SetLocalPosition({tovarin::kLaneXPerPosition * r.positionX, 0, p.z});
    }
    if (r.kind == NoteKind::LN) {
        // Sprites here have no mask interaction to turn off.
        if (r.NoteScript) r.NoteScript->HitResult = 0;
        t.SetLocalScale({tovarin::kHoldWidth, r.holdScale, 1});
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

/// What every step of the note and tempo-line passes reads, the same for each record of one frame.
struct TriangleLoader::NotePassFrame {
    /// The values of this frame, with the lane position of the present moment.
    static NotePassFrame Now(float presentLane) {
        return {static_cast<float>(StaticThings::speed), static_cast<float>(StaticThings::noteDistance),
                StaticThings::isADNS, presentLane, ChartLoader::noteTime, static_cast<float>(StaticThings::offset)};
    }

    float speed;           ///< StaticThings::speed
    float noteDistance;    ///< the visible lane length
    bool accelerated;      ///< the accelerating note approach is on
    float presentLane;     ///< NoteOffsetDistance: lane position of the present moment
    float clockMs;         ///< the play clock's noteTime
    float offsetMs;        ///< StaticThings::offset

    /// Depth at which a note `laneDistance` ahead of the line is drawn.
    [[nodiscard]] float Depth(float laneDistance) const {
        return accelerated ? Approach(laneDistance) * speed : laneDistance;
    }
    /// The accelerating approach curve over the visible lane length.
    [[nodiscard]] float Approach(float laneDistance) const {
        return tovarin::AcceleratedDistance(laneDistance, noteDistance);
    }
};

void TriangleLoader::MoveNotes() {
    disabledID.clear();
    if (!NoteStatus.empty() && !Stats::isOnPause && NoteObject && NoteColliderObject) {
        const NotePassFrame frame = NotePassFrame::Now(NoteOffsetDistance);
        int spawnedBefore = 0;  // spawned records among those already walked
        for (std::size_t i = 0; i < NoteStatus.size(); ++i) {
            ::NoteStatus& note = *NoteStatus[i];
            const float laneDistance = note.positionZ - frame.presentLane;
            const float leftMs = note.hitTime - frame.clockMs + frame.offsetMs;
            // Beyond the horizon: out of view, no object, no touch target due, none spawned later.
            if (notesMayStopEarly_ && laneDistance > frame.noteDistance && leftMs >= tovarin::kBadWindow &&
                !note.isInstantiated && spawnedNotes_ == spawnedBefore)
                break;
            // 1. Time left.
            note.leftTime = leftMs;
            // 2. Spawning.
            if (laneDistance <= frame.noteDistance && !note.isInstantiated) SpawnNote(note);
            // 3. Placing.
            if (note.isInstantiated) PlaceNote(note, frame, laneDistance);
            // 4. Touch target.
            if (leftMs < tovarin::kBadWindow) ArmTouchTarget(note);
            // 5. Auto play.
            if (StaticThings::isAutoPlay && leftMs <= 0 && note.isInstantiated && note.NoteScript &&
                !note.NoteScript->isHit)
                note.NoteScript->OnHit();
            // 6. Hit notes.
            if (leftMs >= -tovarin::kGoodWindow && leftMs < tovarin::kBadWindow && IsHit(note)) TakeHitNote(note);
            // 7. Holds.
            if (leftMs < tovarin::kBadWindow && note.isInstantiated && note.kind == NoteKind::LN) AdvanceHold(note);
            // 8. Miss.
            if (leftMs < -tovarin::kGoodWindow && note.kind != NoteKind::LN) CountMiss(note);
            spawnedBefore += note.isInstantiated ? 1 : 0;
        }
    }
    for (int id : disabledID) RemoveFirst(NoteStatus, id);
}

void TriangleLoader::PlaceNote(::NoteStatus& note, const NotePassFrame& frame, float laneDistance) {
    const float leftMs = note.leftTime;
    engine::GameObject* object = note.Note.Get();
    if (note.NoteScript) note.NoteScript->leftTime = leftMs;
    // The lane moved backwards: the object goes back now, and is still placed once more below.
    if (laneDistance > frame.noteDistance) HandBackNote(note, spawnedNotes_);
    if (!object) return;
    engine::Transform& placed = object->transform();
    const float x = placed.localPosition().x;
    if (note.kind == NoteKind::TN) {
        placed.SetLocalPosition({tovarin::kTriangleNoteX, tovarin::kTriangleNoteY, frame.Depth(laneDistance)});
    } else if (note.kind == NoteKind::LN && leftMs <= 0) {
        placed.SetLocalPosition({x, 0, 0});
    } else {
        placed.SetLocalPosition({x, 0, frame.Depth(laneDistance)});
    }
    if (note.kind != NoteKind::LN) return;
    // The hold's drawn length.
    float length = placed.localScale().y;
    const float tailDistance = note.endPosition - frame.presentLane;
    if (leftMs > 0) {
        if (frame.accelerated)
            length = std::min((frame.Approach(tailDistance) - frame.Approach(laneDistance)) * tovarin::kAcceleratedHoldScale,
                              tovarin::kMaxHoldLength);
    } else if (leftMs + note.holdTime > 0) {
        length = frame.accelerated
                     ? std::min(frame.Approach(tailDistance) * tovarin::kAcceleratedHoldScale, tovarin::kMaxHoldLength)
                     : note.holdScale * (leftMs + note.holdTime) / note.holdTime;
    } else {
        length = 0;
    }
    placed.SetLocalScale({tovarin::kHoldWidth, length, 1});
}

void TriangleLoader::ArmTouchTarget(::NoteStatus& note) {
    const float leftMs = note.leftTime;
    if (!note.NoteCollider) SpawnCollider(note);
    engine::GameObject* target = note.NoteCollider.Get();
    if (!target || leftMs > tovarin::kBadWindow) return;
    const bool hit = IsHit(note);
    switch (note.kind) {
        case NoteKind::Drag: target->layer = kDragLayer; break;
        case NoteKind::Tap:
            if (!hit) target->layer = kTapLayer;
            break;
        case NoteKind::LN:
            if (!hit && leftMs > -tovarin::kGoodWindow) target->layer = kTapLayer;
            break;
        case NoteKind::Flick:
        case NoteKind::TN: target->layer = kFlickLayer; break;
        case NoteKind::Other: break;
    }
}

void TriangleLoader::TakeHitNote(::NoteStatus& note) {
    switch (note.kind) {
        case NoteKind::Drag:
        case NoteKind::Flick:
        case NoteKind::TN:
            // Caught early, it is judged when it reaches the line.
            HandBackCollider(note);
            if (note.leftTime <= 0) {
                if (note.kind == NoteKind::Drag) note.NoteScript->DragDestroy();
                else note.NoteScript->FlickDestroy();
                HandBackNote(note, spawnedNotes_);
                disabledID.push_back(note.NoteID);
            }
            break;
        case NoteKind::Tap:
            note.NoteScript->TapDestroy();
            HandBackNote(note, spawnedNotes_);
            HandBackCollider(note);
            disabledID.push_back(note.NoteID);
            break;
        default: break;
    }
}

void TriangleLoader::AdvanceHold(::NoteStatus& note) {
    const float leftMs = note.leftTime;
    ::NoteScript* script = note.NoteScript;
    if (script) script->TimeHoldHead(leftMs);
    if (note.NoteCollider && script && script->isHit) HandBackCollider(note);
    const float tailLeftMs = leftMs + note.holdTime;
    const bool ended = note.holdTime > tovarin::kShortHoldLength ? tailLeftMs < 0 : tailLeftMs <= -tovarin::kShortHoldTail;
    if (ended) {
        if (script) script->HoldDestroy();
        HandBackNote(note, spawnedNotes_);
        HandBackCollider(note);
        disabledID.push_back(note.NoteID);
    } else if (leftMs < -tovarin::kGoodWindow && tailLeftMs > tovarin::kHoldReleaseGrace) {
        // Any finger anywhere on the screen keeps a held hold alive.
        const bool held = FingerTouches::touchCount != 0 && script && script->HitResult != 0;
        if (!held) {
            if (script) script->HitResult = 0;
            HandBackCollider(note);
            if (note.SR) note.SR->color = Unsorbed;
        }
    }
}

void TriangleLoader::CountMiss(::NoteStatus& note) {
    HandBackNote(note, spawnedNotes_);
    HandBackCollider(note);
    tovarin::CountJudgment(Judgment::Miss, note, *this, note.leftTime);
    disabledID.push_back(note.NoteID);
}

void TriangleLoader::MoveTempoLines() {
    remove_number.clear();
    const NotePassFrame frame = NotePassFrame::Now(NoteOffsetDistance);
    int spawnedBefore = 0;  // spawned lines among those already walked
    for (::NoteStatus* record : TempoLines) {
        ::NoteStatus& line = *record;
        const float leftMs = line.hitTime - frame.clockMs + frame.offsetMs;
        const float laneDistance = line.positionZ - frame.presentLane;
        // Beyond the horizon: not spawned, not due to be, not passed, none spawned later.
        if (linesMayStopEarly_ && laneDistance >= frame.noteDistance && leftMs >= 0 && !line.isInstantiated &&
            spawnedLines_ == spawnedBefore)
            break;
        line.leftTime = leftMs;
        if (leftMs > 0 && !line.isInstantiated && laneDistance < frame.noteDistance) {
            if (TempoLineObject && Sides.size() > 5) {
                engine::GameObject& object = engine::ObjectPool::Of(scene()).Spawn(scene(), *TempoLineObject, Sides[5]);
                object.transform().SetLocalPosition({0, 100, 0});
                object.transform().SetLocalEulerAngles({0, 0, 0});
                line.Note = &object;
                line.SR = object.GetComponent<engine::SpriteRenderer>();
                line.isInstantiated = true;
                ++spawnedLines_;
            }
        } else if (line.isInstantiated && laneDistance > frame.noteDistance) {
            HandBackNote(line, spawnedLines_);
        } else if (line.isInstantiated && leftMs > 0) {
            if (line.SR && TriTexture) line.SR->color = TriTexture->color * StaticThings::tempoLineLight;
            if (engine::GameObject* object = line.Note.Get())
                object->transform().SetLocalPosition({0, 0, frame.Depth(laneDistance)});
        }
        if (leftMs < 0) {
            HandBackNote(line, spawnedLines_);
            remove_number.push_back(line.NoteID);
        }
        spawnedBefore += line.isInstantiated ? 1 : 0;
    }
    for (int id : remove_number) RemoveFirst(TempoLines, id);
}
