// The triangle's frame step: motion events, tilt, tween pause, speed segments, then the note
// and tempo-line passes (TriangleNotePass.cpp).

#include "chart/ChartLoader.h"
#include "chart/LaneModel.h"
#include "chart/TriangleLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace {

float Seconds(const TriangleEvents& e) { return (e.endTime - e.startTime) / 1000.0f; }

/// The first event of `list` if it is due at `now`, removed from the list into `out`.
bool TakeDue(std::vector<TriangleEvents>& list, float now, TriangleEvents& out) {
    if (list.empty() || !(list.front().startTime <= now)) return false;
    out = std::move(list.front());
    list.erase(list.begin());
    return true;
}

}  // namespace

void TriangleLoader::ApplyEvents() {
    engine::Transform& tr = transform();
    const float now = ChartLoader::runTime;
    TriangleEvents e;

    if (TakeDue(Event_X, now, e)) {
        event_X_StartValue = e.startValue;
        event_X_EndValue = e.endValue;
        event_X_StartTime = e.startTime;
        event_X_EndTime = e.endTime;
        event_X_EasingType = e.easingType;
        event_X_Timer = 0;
        const engine::Vector3 p = tr.localPosition();
        tr.SetLocalPosition({e.startValue, p.y, p.z});
        gb_X.Kill(false);
        gb_X = engine::Tweens::LocalMoveX(tr, e.endValue, Seconds(e)).SetEase(e.ease);
    }
    if (TakeDue(Event_Y, now, e)) {
        event_Y_StartValue = e.startValue;
        event_Y_EndValue = e.endValue;
        event_Y_StartTime = e.startTime;
        event_Y_EndTime = e.endTime;
        event_Y_EasingType = e.easingType;
        event_Y_Timer = 0;
        const engine::Vector3 p = tr.localPosition();
        tr.SetLocalPosition({p.x, e.startValue, p.z});
        gb_Y.Kill(false);
        gb_Y = engine::Tweens::LocalMoveY(tr, e.endValue, Seconds(e)).SetEase(e.ease);
    }
    if (TakeDue(Event_Rotation, now, e)) {
        event_Rotation_StartValue = e.startValue;
        event_Rotation_EndValue = e.endValue;
        event_Rotation_StartTime = e.startTime;
        event_Rotation_EndTime = e.endTime;
        event_Rotation_EasingType = e.easingType;
        event_Rotation_Timer = 0;
        const engine::Vector3 a = tr.localEulerAngles();
        tr.SetLocalEulerAngles({a.x, a.y, e.startValue});
        gb_Rotation.Kill(false);
        // A turn about the triangle's own z axis only: the tilt keeps setting x and y every
        // frame, so the tween must leave them alone (a full Euler tween would pin them).
        gb_Rotation = engine::Tweens::Value(
                          tr, [this] { return transform().localEulerAngles().z; },
                          [this](float z) {
                              const engine::Vector3 r = transform().localEulerAngles();
                              transform().SetLocalEulerAngles({r.x, r.y, z});
                          },
                          e.endValue - e.startValue, Seconds(e))
                          .SetRelative(true)
                          .SetEase(e.ease);
    }
    if (TakeDue(Event_Scale, now, e)) {
        const float sv = e.startValue / 10.0f;
        const float ev = e.endValue / 10.0f;
        event_Scale_StartValue = sv;
        event_Scale_EndValue = ev;
        event_Scale_StartTime = e.startTime;
        event_Scale_EndTime = e.endTime;
        event_Scale_EasingType = e.easingType;
        event_Scale_Timer = 0;
        const float z = tr.localScale().z;
        tr.SetLocalScale({sv * 0.8f, sv * 0.8f, z});
        gb_Scale.Kill(false);
        gb_Scale = engine::Tweens::LocalScale(tr, engine::Vector3{ev * 0.8f, ev * 0.8f, z}, Seconds(e)).SetEase(e.ease);
    }
    if (TakeDue(Event_Alpha, now, e)) {
        gb_Alpha.Kill(false);
        if (TriTexture) {
            TriTexture->color = engine::Color(1, 1, 1, e.startValue);
            gb_Alpha = engine::Tweens::Fade(*TriTexture, &TriTexture->color, e.endValue, Seconds(e)).SetEase(e.ease);
        }
    }
}

void TriangleLoader::Update() {
    if (!built_) return;
    // 1. Motion events, tilt, and the tweens of the transform held while paused.
    ApplyEvents();
    engine::Transform& tr = transform();
    const engine::Vector3 p = tr.localPosition();
    tr.SetLocalEulerAngles({p.y * -0.86f, p.x * 0.84f, tr.localEulerAngles().z});
    if (Stats::isOnPause) {
        engine::Tweens::Pause(tr);
    } else {
        engine::Tweens::Play(tr);
    }

    // 2. At most one speed segment begins per frame.
    if (!FunctionList.empty() && FunctionList.front().startTime <= ChartLoader::runTime) {
        thisSpeedEvent = FunctionList.front();
        FunctionList.erase(FunctionList.begin());
    }
    // 3. The time at which the notes are drawn.
    runTime = ChartLoader::runTime - static_cast<float>(StaticThings::shownotesoffset);
    // 4. Nothing is placed before the first segment is in force.
    if (!thisSpeedEvent) return;
    // 5. Lane position of the present moment.
    NoteOffsetDistance = tovarin::LanePositionIn(*thisSpeedEvent, runTime, StaticThings::speed);
    // 6, 7.
    MoveNotes();
    MoveTempoLines();
}
