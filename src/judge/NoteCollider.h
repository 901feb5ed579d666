#pragma once
// The touch target of a note near the judgment line (pooled, one per note from 200 ms before
// it is due). FingerTouches hits it; it forwards the hit to the NoteScript of its note. It
// places itself every frame in LateUpdate, after the note pass has refreshed leftTime, so the
// next frame's input meets it where the note pass left the note: a triangle note's target is
// fixed (AngleTN, PosTN, scale (1, 1, 6)); any other slides onto the line as leftTime falls,
// at (2 * positionX, -0.002 * leftTime, 0.02 * leftTime + 0.0001 * NoteID), the NoteID term
// separating coinciding targets by a tiny depth so rays meet them in a fixed order.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine
struct NoteStatus;

class NoteCollider : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> mesh;            ///< used only by the two mesh operations
    engine::Transform* Triangle = nullptr;         ///< the note's triangle; set by the note pass
    NoteStatus* thisNote = nullptr;                ///< the note's record; set by the note pass
    engine::BoxCollider* BoxCollider = nullptr;    ///< the target's box (found on the object)
    engine::Vector3 AngleTN{150, -25, -25};
    engine::Vector3 PosTN{-6, 0, 0};
    engine::Vector3 AngNote{150, 0, 0};

    /// Forwards the hit to the NoteScript of thisNote's spawned note.
    void OnHit();
    /// Builds in `mesh` a flat grid of (xSize + 1) x (ySize + 1) vertices centred on the origin.
    void CreatePlaneMesh(int xSize, int ySize, float width, float height);
    /// Moves every vertex of `mesh` by Triangle's local-to-world transform.
    void UpdateVertices();

    void Awake() override;
    void LateUpdate() override;
    /// Places the target for thisNote now (LateUpdate does this every frame).
    void Place();
};
