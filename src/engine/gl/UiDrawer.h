#pragma once
// Draws canvases through the device's batches (see GlDevice.h for the order): overlay
// canvases in screen pixels, camera and world canvases in the camera's pass.

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/render/Rect.h"

namespace engine {

class Camera;
class Canvas;
class GlDevice;
class Graphic;
class Image;
class RawImage;
class Scene;
class Text;
class Transform;

class UiDrawer {
public:
    explicit UiDrawer(GlDevice& device) : device_(device) {}

    /// Overlay canvases (and camera canvases without a camera) over the active target.
    void DrawOverlay(Scene& scene);
    /// The camera canvases of `camera` and the world canvases on layers it sees.
    void DrawCameraCanvases(Scene& scene, Camera& camera, const Matrix4x4& viewProjection);

private:
    using Clip = std::optional<std::array<int, 4>>;
    void DrawUnits(std::vector<Canvas*>& units, const Matrix4x4& toClip, bool inCamera);
    void Walk(Transform& t, bool unitRoot, Clip clip);
    void DrawGraphic(Graphic& g, const Clip& clip);
    void DrawImage(Image& image, const Clip& clip);
    void DrawRawImage(RawImage& image, const Clip& clip);
    void DrawText(Text& text, const Clip& clip);
    void PlainWhite(unsigned& texture, Rect& uv);
    Clip ClipOf(const Transform& t, const class RectTransform& rt, const Clip& outer) const;

    GlDevice& device_;
    Matrix4x4 toClip_;
    bool inCamera_ = false;
    Canvas* unit_ = nullptr;
};

}  // namespace engine
