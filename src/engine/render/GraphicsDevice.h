#pragma once
// What the render data needs from a GPU backend. The backend installs itself with
// Graphics::SetDevice while it can draw; without one (headless runs) Graphics does the
// harmless thing described in Graphics.h. Game code never calls this interface directly.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;

/// Counts of one frame's drawing, for benchmarks, tests and the debug overlay.
struct FrameStats {
    int drawCalls = 0;    ///< draw calls of every kind (batches, meshes, blits, passes)
    int triangles = 0;
    int cameras = 0;      ///< camera renders, including requested ones
    int blits = 0;        ///< blits and copies (image passes, command lists, Graphics::Blit)
};

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    /// Draws `camera` now into its target (the screen or its target texture), image passes
    /// included.
    virtual void RenderCamera(Camera& camera) = 0;
    /// Draws `source` over the whole of `destination` (null: the active target) through pass
    /// `pass` of `material`'s shader; a null material copies. pass -1 draws every pass in turn.
    virtual void Blit(const Texture& source, const std::shared_ptr<RenderTexture>& destination,
                      const Material* material, int pass) = 0;
    /// Copies the active target into `destination`, scaled to its size.
    virtual void CopyActiveTarget(const std::shared_ptr<RenderTexture>& destination) = 0;
    /// The pixels of `source` (null: the screen) in a new texture with CPU pixels.
    virtual std::shared_ptr<Texture> ReadPixels(const std::shared_ptr<RenderTexture>& source) = 0;
    /// Counts of the last completed frame.
    [[nodiscard]] virtual FrameStats lastFrameStats() const = 0;
};

}  // namespace engine
