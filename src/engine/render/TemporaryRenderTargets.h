#pragma once
// The pool behind RenderTexture::GetTemporary / ReleaseTemporary, process-wide.
//
// Each frame the drawing backend (or the engine's render service) calls EndFrame(); a target
// released and not handed out again for kKeepFrames frames is dropped. Targets still held
// are never dropped. The pool is used from the main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class TemporaryRenderTargets {
public:
    /// Frames a released target is kept for reuse.
    static constexpr std::int64_t kKeepFrames = 15;

    static std::shared_ptr<RenderTexture> Get(int width, int height, int depthBits, RenderTextureFormat format,
                                              FilterMode filter);
    static void Release(const std::shared_ptr<RenderTexture>& target);
    /// Ages the free targets and drops the old ones.
    static void EndFrame();
    /// Drops every free target (before the GPU context goes away, in tests).
    static void DropFree();

    /// Targets handed out and not released.
    [[nodiscard]] static int inUseCount();
    /// Released targets kept for reuse.
    [[nodiscard]] static int freeCount();
};

}  // namespace engine
