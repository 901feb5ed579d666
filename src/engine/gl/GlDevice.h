#pragma once
// The OpenGL ES 3.0 renderer: draws a scene's cameras, canvases and image passes, and serves
// the drawing requests of Graphics.h. Needs a current GL ES 3.0 context for its whole life
// (the platform backend makes one); it installs itself as the Graphics device while alive.
//
// A frame (RenderFrame):
//   1. the screen is cleared black;
//   2. cameras with a target texture draw, then cameras of the screen, each in depth order:
//      clear by its flags, its renderers in RenderList order (sprites and line renderers
//      batched, meshes one draw each) with the camera and world canvases it sees placed among
//      them by sorting layer, sorting order and distance (each canvas like one transparent
//      renderer), then its image passes (Graphics.h);
//   3. overlay canvases draw over the screen in sorting order.
// Canvases draw in hierarchy order, each graphic after its parent; consecutive graphics with
// the same shader, texture and clip share one draw call. Sprites, images and texts that lie
// wholly outside the view are skipped (their pictures are not even decoded), and pictures a
// camera is about to draw that must be decoded first are decoded side by side on other
// threads (GlResources::Prepare). World and camera canvases are tested
// against the depth of the scene but do not write it.
//
// A frame ends with GlResources::EndFrame (GPU copies of pictures that can be made again
// are freed beyond its budget, those drawn longest ago first) and a fence; RenderFrame waits
// while more than kFramesInFlight frames are queued, so a run that is not paced (scenarios, benchmarks, an offscreen screen without
// vsync) cannot queue frame after frame in the driver, each holding its own vertex data.
//
// The screen is the default framebuffer, or with an offscreen screen (screenshots, tests)
// a render target of the screen's size, so that reading it back never depends on a window.

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Object.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/gl/DrawGeometry.h"
#include "engine/gl/GlResources.h"
#include "engine/gl/UiDrawer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderList.h"
#include "engine/storage/Result.h"

namespace engine {

class Canvas;
class Font;
class GlyphAtlas;
class Scene;

class GlDevice final : public GraphicsDevice {
public:
    /// Checks the context (OpenGL ES 3.0 or later) and builds the built-in shaders; the error
    /// says what is missing.
    static Result<std::unique_ptr<GlDevice>> Create();
    ~GlDevice() override;

    /// Frames the GPU may still be drawing when RenderFrame returns.
    static constexpr std::size_t kFramesInFlight = 2;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Size of the screen in pixels; with `offscreen` the screen is a render target.
    void SetScreen(int width, int height, bool offscreen);
    /// The font for text; none: text is not drawn (warned once).
    void SetFont(std::shared_ptr<Font> font);

    /// Draws one frame of `scene` onto the screen (see the header comment) and closes the
    /// frame's counts.
    void RenderFrame(Scene& scene);

    // GraphicsDevice
    void RenderCamera(Camera& camera) override;
    void Blit(const Texture& source, const std::shared_ptr<RenderTexture>& destination, const Material* material,
              int pass) override;
    void CopyActiveTarget(const std::shared_ptr<RenderTexture>& destination) override;
    std::shared_ptr<Texture> ReadPixels(const std::shared_ptr<RenderTexture>& source) override;
    [[nodiscard]] FrameStats lastFrameStats() const override { return last_; }

    /// Waits until the GPU has finished everything drawn so far (benchmarks).
    void Finish();

    /// The GL version and renderer strings.
    [[nodiscard]] const std::string& description() const { return description_; }
    [[nodiscard]] int screenWidth() const { return screenW_; }
    [[nodiscard]] int screenHeight() const { return screenH_; }

    // Used by the drawers.
    struct Target {
        GLuint fbo = 0;
        int x = 0, y = 0, width = 0, height = 0;  ///< the viewport
        int targetWidth = 0, targetHeight = 0;    ///< the whole framebuffer
    };
    /// What a batched draw needs besides its vertices.
    struct DrawState {
        Shader* shader = nullptr;
        int pass = 0;
        GLuint texture = 0;
        Vector4 texelSize;
        const Material* material = nullptr;
        ShaderBlend blend = ShaderBlend::Alpha;
        bool depthTest = false, depthWrite = false;
        std::optional<std::array<int, 4>> scissor;  ///< x, y, w, h in target pixels
        Matrix4x4 matrix;
        bool operator==(const DrawState& o) const;
    };
    /// Starts or continues a batch with `state`; returns the geometry to append to.
    DrawGeometry& Batch(const DrawState& state);
    /// Draws what has been batched.
    void Flush();
    /// The GPU objects of textures, targets and shaders (also for tests and benchmarks: their
    /// budget).
    GlResources& resources() { return *resources_; }
    [[nodiscard]] const Target& active() const { return active_; }
    /// Binds `t` as the active target.
    void Bind(const Target& t);
    [[nodiscard]] Target ScreenTarget() const;
    Target TargetOf(RenderTexture& rt);
    [[nodiscard]] Vector4 TexelSize(const Texture& t) const;
    GlyphAtlas* atlas() { return atlas_.get(); }
    FrameStats& counts() { return current_; }

private:
    GlDevice();
    void DrawCameraInto(Camera& camera);
    void DrawRenderers(Camera& camera, const Matrix4x4& viewProjection);
    void RunImagePasses(Camera& camera, const std::shared_ptr<RenderTexture>& image, const Target& output);
    void DrawGeometryNow(const DrawState& state, const DrawVertex* vertices, std::size_t vertexCount,
                         const std::uint32_t* indices, std::size_t indexCount);
    void SetUniforms(GlProgram& program, const DrawState& state, int& unit);
    void ThrottleFrames();
    void BlitInto(const Texture& source, const Target& destination, const Material* material, int pass);

    std::shared_ptr<bool> alive_;
    std::unique_ptr<GlResources> resources_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::shared_ptr<RenderTexture> offscreenScreen_;
    int screenW_ = 1, screenH_ = 1;
    Target active_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vboCapacity_ = 0, iboCapacity_ = 0;
    std::optional<DrawState> batchState_;
    DrawGeometry batch_, drawing_;
    RenderList list_;
    DrawGeometry scratch_;
    struct PassStep {
        const FullScreenPass* pass = nullptr;
        Handle<ImageEffect> effect;
    };
    // Lists of every frame, kept so that their memory is reused.
    std::vector<std::vector<PassStep>> passSteps_;
    std::size_t passDepth_ = 0;
    std::vector<Camera*> allCameras_, cameras_;
    std::vector<UiDrawer::Unit> cameraUnits_;
    // Fences at the end of the frames the GPU may still be drawing, oldest first (a few:
    // a vector with room for them never allocates).
    std::vector<GLsync> framesInFlight_;
    FrameStats current_, last_;
    std::string description_;
};

}  // namespace engine
