#pragma once
// A graphic that builds its own geometry: rings, gauges, charts, anything that is not a
// sprite, a texture or text.
//
// A subclass fills a UIMesh in OnPopulateMesh, in the local space of its RectTransform,
// usually within GetPixelAdjustedRect(). The mesh is cached: it is rebuilt only after
// SetVerticesDirty() (also called on enable) or when the pixel-adjusted rect has changed since
// the last build. The canvas layout pass brings every active mesh graphic up to date each
// frame, headless runs included, so the mesh can be read after a frame; mesh() does the same
// on demand. A mesh with indices that name no vertex is dropped with a warning, so the
// drawing code can trust every mesh it is given.
//
// Drawn by the canvas renderer with each vertex colour multiplied by EffectiveColor(), using
// mainTexture() (white when none), in hierarchy order with the other graphics.

#include <cstdint>
#include <memory>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class MeshGraphic : public Graphic {
public:
    /// Marks the mesh dirty; a subclass that overrides it calls this one.
    void OnEnable() override;

    /// Asks for the mesh to be rebuilt before it is next read or drawn.
    void SetVerticesDirty() { dirty_ = true; }
    [[nodiscard]] bool verticesDirty() const { return dirty_; }

    /// Rebuilds the mesh when it is dirty or the pixel-adjusted rect has changed.
    void UpdateGeometry();
    /// The mesh, brought up to date first.
    [[nodiscard]] const UIMesh& mesh() {
        UpdateGeometry();
        return mesh_;
    }
    /// How many times the mesh has been built (for callers that cache what they derive from it).
    [[nodiscard]] std::uint64_t rebuildCount() const { return rebuilds_; }

    /// The texture sampled with the mesh's uvs; none draws the vertex colours alone.
    [[nodiscard]] virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }

protected:
    /// Fills `mesh` (handed over empty) with this graphic's geometry.
    virtual void OnPopulateMesh(UIMesh& mesh) = 0;

private:
    UIMesh mesh_;
    Rect builtFor_;
    bool dirty_ = true;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace engine
