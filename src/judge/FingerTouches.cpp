/*
 * Turns each finger's phase and position into ray casts and passes the chosen targets to
 * NoteCollider::OnHit. Update empties the per-frame lists, then Touch walks the fingers: a new one
 * goes through Select, which gathers all targets on the ray, keeps the earliest and picks at most
 * one, while fast moves and drags go through CastAndHit, which takes the single hit its ray
 * returns. Fingers of one frame share toBeDeleted, so their order matters; touchPositionsLastFrame
 * lives on between frames until a finger lifts.
 */
#include "judge/FingerTouches.h"

#include <algorithm>

#include "chart/NoteStatus.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LayerMask.h"
#include "judge/NoteCollider.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace {
// Drag and Other fall in neither group; Select can take them only when no flick-like note shares
// their time.
bool FlickLike(NoteKind k) { return k == NoteKind::Flick || k == NoteKind::TN; }
bool TapLike(NoteKind k) { return k == NoteKind::Tap || k == NoteKind::LN; }
NoteKind KindOf(const engine::GameObject* g) {
    const auto* nc = g->GetComponent<NoteCollider>();
    return nc && nc->thisNote ? nc->thisNote->kind : NoteKind::Other;
}
}  // namespace

void FingerTouches::Awake() {
    touchPositionsLastFrame.reserve(16);
    distances.reserve(32);
    toBeDeleted.reserve(16);
    hits_.reserve(64);
    candidates_.reserve(64);
}

engine::Camera* FingerTouches::MainCamera() const { return engine::Camera::main(scene()); }

void FingerTouches::Update() {
    // Both lists hold raw object pointers, so they are emptied each frame, even when input is
    // skipped.
    toBeDeleted.clear();
    distances.clear();
    if (!StaticThings::isAutoPlay && !Stats::isOnPause) Touch();
    if (StaticThings::isAutoPlay) touchCount = 1;
}

// The result points into the vector and lasts only until an entry is added or erased.
engine::Vector2* FingerTouches::Recorded(int fingerId) {
    for (auto& [id, pos] : touchPositionsLastFrame)
        if (id == fingerId) return &pos;
    return nullptr;
}

void FingerTouches::Forget(int fingerId) {
    std::erase_if(touchPositionsLastFrame, [fingerId](const auto& e) { return e.first == fingerId; });
}

void FingerTouches::CastAndHit(engine::Vector2 screenPoint, int layer) {
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    const auto hit = engine::PhysicsWorld::Of(scene()).Raycast(camera->ScreenPointToRay(screenPoint), kRayLength,
                                                               engine::LayerMask::Of(layer));
    if (!hit) return;
    if (auto* nc = hit->gameObject().GetComponent<NoteCollider>()) nc->OnHit();
}

void FingerTouches::Touch() {
    const std::vector<engine::Touch>& touches = engine::Input::state().touches();
    const float dt = engine::Time::deltaTime();
    for (const engine::Touch& touch : touches) {
        // Began records no position: a finger's first Moved only stores one, and speed is measured
        // from the second on.
        if (touch.phase == engine::TouchPhase::Began) Select(touch.position);
        switch (touch.phase) {
            case engine::TouchPhase::Moved:
                if (engine::Vector2* last = Recorded(touch.fingerId)) {
                    // 20 px in a frame of 1/60 s gives 1200 px/s, above the default threshold of
                    // 1000; a zero delta counts as no speed.
                    const float fingerSpeed = dt > 0 ? (touch.position - *last).Magnitude() / dt : 0.0f;
                    *last = touch.position;
                    if (fingerSpeed > speedThreshold) {
                        CastAndHit(touch.position, kFlickLayer);
                        CastAndHit(touch.position, kExtraFlickLayer);
                    }
                } else {
                    touchPositionsLastFrame.emplace_back(touch.fingerId, touch.position);
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: Forget(touch.fingerId); break;
            case engine::TouchPhase::Began:
            case engine::TouchPhase::Stationary: break;
        }
        CastAndHit(touch.position, kDragLayer);
    }
    touchCount = static_cast<int>(touches.size());
}

void FingerTouches::Select(engine::Vector2 screenPoint) {
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    engine::PhysicsWorld::Of(scene()).RaycastAll(ray, engine::PhysicsWorld::kInfinity,
                                                 engine::LayerMask::Of({kTapLayer, kFlickLayer}), hits_);
    candidates_.clear();
    for (const engine::RaycastHit& h : hits_) {
        engine::GameObject& obj = h.gameObject();
        auto* nc = obj.GetComponent<NoteCollider>();
        if (!nc || !nc->thisNote) continue;
        candidates_.push_back(
            {&obj, nc, nc->thisNote->leftTime, engine::Vector3::Distance(h.point, obj.transform().position())});
    }
    // Sorted by time so that the loop below can stop at the first later note.
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.leftTime < b.leftTime; });

    const Candidate* reference = nullptr;
    for (const Candidate& c : candidates_) {
        // Passing over taken targets lets a second finger get the other note of a double; with
        // times 0.2, 0.2 and 0.5 and the first two taken, 0.5 becomes the reference.
        if (std::find(toBeDeleted.begin(), toBeDeleted.end(), c.object) != toBeDeleted.end()) continue;
        if (!reference) reference = &c;
        if (c.leftTime == reference->leftTime) {
            distances.emplace_back(c.object, c.distance);
        } else {
            break;  // later in time: never reached past the nearest ones
        }
    }
    if (distances.empty()) return;
    std::sort(distances.begin(), distances.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    bool anyFlick = false, anyTap = false;
    for (const auto& [object, distance] : distances) {
        const NoteKind k = KindOf(object);
        anyFlick = anyFlick || FlickLike(k);
        anyTap = anyTap || TapLike(k);
    }
    engine::GameObject* picked = nullptr;
    // The list is sorted by distance, so the first tap-like entry is the nearest: a Flick at 0.1
    // and a Tap at 0.3 give the Tap. With flick-like notes and no tap-like one, picked stays null.
    if (anyFlick && anyTap) {
        for (const auto& [object, distance] : distances) {
            if (TapLike(KindOf(object))) {
                picked = object;
                break;
            }
        }
    } else if (!anyFlick) {
        picked = distances.front().first;
    }
    if (picked) {
        if (auto* nc = picked->GetComponent<NoteCollider>()) nc->OnHit();
        toBeDeleted.push_back(picked);
    }
    // Select appends to this list, so leftovers would count as candidates for the next finger.
    distances.clear();
}

// Uses the point stored in mouse2, so Mouse has to read the position before calling this.
void FingerTouches::raySend() { Select(mouse2.xy()); }

void FingerTouches::Mouse() {
    const engine::InputState& in = engine::Input::state();
    mouse2 = in.mousePosition();
    const engine::Vector2 now = mouse2.xy();
    const float dt = engine::Time::deltaTime();
    // The first call has no earlier position, so hasMouse_ holds the speed at 0 instead of
    // measuring from an unset point.
    speed = hasMouse_ && dt > 0 ? (now - lastMouse_).Magnitude() / dt : 0.0f;
    lastMouse_ = now;
    hasMouse_ = true;

    using engine::KeyCode;
    if (in.GetMouseButtonDown(0)) raySend();
    for (KeyCode k : {KeyCode::Z, KeyCode::X, KeyCode::C, KeyCode::V})
        if (in.GetKeyDown(k)) raySend();
    const bool held = in.GetMouseButton(0) || in.GetKey(KeyCode::Z) || in.GetKey(KeyCode::X) || in.GetKey(KeyCode::C) ||
                      in.GetKey(KeyCode::V) || in.GetKey(KeyCode::G);
    if (held) {
        if (speed > speedThreshold) CastAndHit(now, kFlickLayer);
        CastAndHit(now, kDragLayer);
        touchCount = 1;
    } else {
        touchCount = 0;
    }
}
