/*
 * Puts a note's touch target where a finger can meet it and passes hits on to the note. OnHit and
 * Place both work from thisNote and do nothing while it is null. LateUpdate runs Place, so
 * leftTime has to be refreshed earlier in the frame. The two mesh operations share only mesh and
 * take no part in placing or hits.
 */
#include "judge/NoteCollider.h"

#include "chart/LaneConstants.h"
#include "chart/NoteStatus.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "judge/NoteScript.h"

void NoteCollider::Awake() {
    if (!BoxCollider) BoxCollider = GetComponent<engine::BoxCollider>();
}

void NoteCollider::OnHit() {
    // Only the note object spawned for this very record: a pooled object handed back and
    // reused by another note must not take this target's hits.
    if (!thisNote || !thisNote->isInstantiated) return;
    engine::GameObject* note = thisNote->Note.Get();
    if (!note) return;
    if (auto* ns = note->GetComponent<::NoteScript>(); ns && ns->thisNote == thisNote) ns->OnHit();
}

void NoteCollider::Place() {
    if (!thisNote) return;
    engine::Transform& t = transform();
    if (thisNote->kind == NoteKind::TN) {
        t.SetLocalEulerAngles(AngleTN);
        t.SetLocalPosition(PosTN);
        t.SetLocalScale({1, 1, 6});
        return;
    }
    // At leftTime 200 a note with NoteID 5 gets y -0.4 and z 4.0005; at 0 it gets y 0 and z
    // 0.0005.
    const float left = thisNote->leftTime;
    t.SetLocalEulerAngles(AngNote);
    t.SetLocalPosition({tovarin::kLaneXPerPosition * thisNote->positionX, -0.002f * left,
                        0.02f * left + 0.0001f * static_cast<float>(thisNote->NoteID)});
}

void NoteCollider::LateUpdate() { Place(); }

// A size below 1 returns before the old mesh is cleared, which also keeps the divisions below from
// dividing by zero.
void NoteCollider::CreatePlaneMesh(int xSize, int ySize, float width, float height) {
    if (xSize < 1 || ySize < 1) return;
    if (!mesh) mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    m.vertices.clear();
    m.uvs.clear();
    m.colors.clear();
    m.triangles.clear();
    for (int i = 0; i <= ySize; ++i) {
        for (int j = 0; j <= xSize; ++j) {
            m.vertices.push_back({static_cast<float>(j) * width / static_cast<float>(xSize) - width / 2,
                                  static_cast<float>(i) * height / static_cast<float>(ySize) - height / 2, 0});
            m.uvs.push_back({static_cast<float>(j) / static_cast<float>(xSize),
                             static_cast<float>(i) / static_cast<float>(ySize)});
        }
    }
    // Vertices run row by row: with xSize 2 a row holds 3, so the first cell is 0, 1, 4 and 0, 4,
    // 3.
    const auto row = static_cast<std::uint32_t>(xSize + 1);
    for (int i = 0; i < ySize; ++i) {
        for (int j = 0; j < xSize; ++j) {
            const std::uint32_t v = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            m.triangles.insert(m.triangles.end(), {v, v + 1, v + row + 1, v, v + row + 1, v + row});
        }
    }
}

// Overwrites the vertices, so a second call without CreatePlaneMesh in between transforms them
// twice.
void NoteCollider::UpdateVertices() {
    if (!mesh || !Triangle) return;
    const engine::Matrix4x4& world = Triangle->localToWorldMatrix();
    for (engine::Vector3& v : mesh->vertices) v = world.MultiplyPoint3x4(v);
}
