#include "engine/ui/MeshGraphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void MeshGraphic::OnEnable() { SetVerticesDirty(); }

void MeshGraphic::UpdateGeometry() {
    const Rect r = GetPixelAdjustedRect();
    if (!dirty_ && r == builtFor_) return;
    // Cleared before building, so a subclass that dirties itself while building is rebuilt next time.
    dirty_ = false;
    builtFor_ = r;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    ++rebuilds_;
    if (auto problem = mesh_.Validate()) {
        Log::Warning("MeshGraphic \"" + gameObject().name + "\": dropped a mesh whose " + *problem);
        mesh_.Clear();
    }
}

}  // namespace engine
