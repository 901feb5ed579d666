#pragma once
// The play scene's note input. Once per frame it turns the fingers on the screen into hits:
// for each finger it casts rays from the main camera through the finger's screen point into
// the playfield and calls NoteCollider::OnHit on the touch targets the rules allow. It never
// judges timing: the note pass that follows decides how well a hit note was hit.
//
//   touch down   an unlimited ray on the tap and flick layers (6, 8); of the targets nearest
//                in time (equal leftTime) the one closest to where the ray meets it is taken,
//                a "Tap"/"LN" before a "Flick"/"TN"; flick-type notes are never taken by
//                touching down, and while they are the nearest in time they block the notes
//                behind them. A target taken by one finger is skipped by the next finger
//                touching down in the same frame.
//   moving fast  (faster than speedThreshold px/s, measured from the finger's last Moved
//                position over the last frame's duration) a ray of length 900 on the flick
//                layer (8) and one on layer 10.
//   any phase    a ray of length 900 on the drag layer (9).
//
// Order within a frame: put this component before the triangles in scene order (the
// triangles are made at frame 120 of the ChartLoader, so any component of the scene comes
// first). A hit is then judged by the note pass of the same frame.
//
// No heap allocation per frame: the hit, candidate and finger lists are reserved once.
// Mouse() is the desktop variant (left button and keys Z X C V tap, G only holds); it is not
// called by the per-frame step. It measures the mouse speed like a finger's, so flicks work.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class NoteCollider;

class FingerTouches : public engine::Component {
public:
    static constexpr int kTapLayer = 6;
    static constexpr int kFlickLayer = 8;
    static constexpr int kDragLayer = 9;
    static constexpr int kExtraFlickLayer = 10;  ///< cast by the fast-move test; no note is put on it
    static constexpr float kRayLength = 900;

    float speedThreshold = 1000;  ///< px/s above which a moving finger flicks
    /// Per finger id, the position at its last Moved frame (a small flat map).
    std::vector<std::pair<int, engine::Vector2>> touchPositionsLastFrame;
    engine::Vector3 mouse2;  ///< the mouse position as last read by Mouse
    float speed = 0;         ///< the mouse speed, px/s, measured by Mouse
    /// Candidates of one touch-down selection: target object and its distance from the hit point.
    std::vector<std::pair<engine::GameObject*, float>> distances;
    engine::Handle<engine::GameObject> HitPar;  ///< set in the scene; not read here
    /// Fingers on the screen at the end of the last input pass; 1 every frame in auto play.
    inline static int touchCount = 0;
    /// Targets taken by a touch-down selection this frame.
    std::vector<engine::GameObject*> toBeDeleted;

    void Awake() override;
    void Update() override;

    /// Processes every current touch.
    void Touch();
    /// The mouse and keyboard variant of Touch (desktop); not run by the per-frame step.
    void Mouse();
    /// The touch-down selection at the mouse position.
    void raySend();

    static void ResetStatics() { touchCount = 0; }

private:
    struct Candidate {
        engine::GameObject* object;
        NoteCollider* collider;
        float leftTime;
        float distance;
    };
    void Select(engine::Vector2 screenPoint);
    void CastAndHit(engine::Vector2 screenPoint, int layer);
    engine::Vector2* Recorded(int fingerId);
    void Forget(int fingerId);
    engine::Camera* MainCamera() const;

    std::vector<engine::RaycastHit> hits_;
    std::vector<Candidate> candidates_;
    bool hasMouse_ = false;
    engine::Vector2 lastMouse_;
};
