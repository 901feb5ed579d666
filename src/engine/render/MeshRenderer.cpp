/*
 * Looks up the MeshFilter's mesh on every call instead of caching it, so a replaced mesh is picked
 * up by the next query.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    return filter && filter->mesh ? filter->mesh.get() : nullptr;
}

bool MeshRenderer::hasContent() const {
    const Mesh* m = mesh();
    return m && m->triangleCount() > 0;
}

Color MeshRenderer::finalColor() const {
    // Without a material the renderer's own colour passes through unchanged.
    Color base = material ? material->color : Color::White();
    return {base.r * color.r, base.g * color.g, base.b * color.b, base.a * color.a};
}

}  // namespace engine
