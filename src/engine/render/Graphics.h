#pragma once
// Drawing on request, for image effects and captures: blits through shaders, copies,
// command lists, reading pixels back, and the drawing counts of the last frame.
//
// With a GPU backend (Graphics::SetDevice) these draw at once. Without one (headless runs)
// they are harmless so that the same game logic runs in tests: nothing is drawn, temporary
// targets keep their sizes, ReadPixels returns a texture of the right size whose pixels are
// all clear black (0, 0, 0, 0), Camera::Render does nothing, and lastFrameStats() is zero.
//
// "The active target" is what is being drawn into: during a camera's image passes the
// camera's output (the screen area of the camera or its target texture), during a canvas the
// target it draws into, and the screen otherwise. A null destination means the active target.
//
// Image passes of a camera (see ImageEffect.h): after the camera drew the scene, its enabled
// `passes` (FullScreenPass) run in list order, then the enabled ImageEffect components on
// the camera's object that change the picture, in the order they were added; each reads the previous image and writes
// the next, and the last writes the camera's output.

#include <memory>

#include "engine/render/CommandList.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;

class Graphics {
public:
    /// Installs the GPU backend (nullptr removes it). The device must outlive its installation.
    static void SetDevice(GraphicsDevice* device);
    [[nodiscard]] static GraphicsDevice* device();

    /// Copies `source` into `destination` (null: the active target), scaled to its size with
    /// the source's filtering. A null source is logged and ignored.
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination);
    /// Draws `source` into `destination` through pass `pass` of the material's shader (-1:
    /// every pass in turn). The source is the shader's "_MainTex"; the material's colour
    /// is "_Color" and its parameters are set by name. A shader that cannot be found or a pass
    /// out of range is logged once and the source is copied instead.
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                     const std::shared_ptr<Material>& material, int pass = -1);
    /// Runs a command list now (see CommandList.h).
    static void ExecuteCommandList(const CommandList& list);
    /// The pixels of `source` (null: the screen), bottom row first, in a new texture named
    /// after the source.
    [[nodiscard]] static std::shared_ptr<Texture> ReadPixels(const std::shared_ptr<RenderTexture>& source);
    /// Draws `camera` now (Camera::Render).
    static void RenderCamera(Camera& camera);
    /// Counts of the last completed frame (zero without a GPU backend).
    [[nodiscard]] static FrameStats lastFrameStats();
    /// True: image passes run wherever a camera draws (headless, they run nowhere and cost
    /// nothing), so components need not switch themselves off.
    [[nodiscard]] static bool supportsImageEffects() { return true; }
};

}  // namespace engine
