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
class MeshGraphic;
class RawImage;
class Scene;
class Text;
class Transform;

class UiDrawer {
public:
    explicit UiDrawer(GlDevice& device) : device_(device) {}

    /// A canvas that sorts by itself, with its place in a camera's draw order.
    struct Unit {
        Canvas* canvas = nullptr;
        int sortingLayer = 0, sortingOrder = 0;
        float depth = 0;  ///< distance along the camera's view axis (camera and world canvases)
    };

    /// Overlay canvases (and camera canvases without a camera) over the active target.
    void DrawOverlay(Scene& scene);
    /// The camera canvases of `camera` and the world canvases on layers it sees, in drawing
    /// order (sorting layer, sorting order, then farther first), into `units`.
    void CameraUnits(Scene& scene, Camera& camera, std::vector<Unit>& units);
    /// Draws one unit in a camera's pass.
    void DrawCameraUnit(const Unit& unit, const Matrix4x4& viewProjection);

private:
    using Clip = std::optional<std::array<int, 4>>;
    void DrawUnit(Canvas& unit, const Matrix4x4& toClip, bool inCamera);
    void Walk(Transform& t, bool unitRoot, Clip clip);
    void DrawGraphic(Graphic& g, const Clip& clip);
    void DrawImage(Image& image, const Clip& clip);
    void DrawRawImage(RawImage& image, const Clip& clip);
    void DrawMeshGraphic(MeshGraphic& graphic, const Clip& clip);
    void DrawText(Text& text, const Clip& clip);
    void PlainWhite(unsigned& texture, Rect& uv);
    Clip ClipOf(const Transform& t, const class RectTransform& rt, const Clip& outer) const;

    GlDevice& device_;
    /// Screen pixels one unit of a text's local y axis covers where the camera shows it.
    [[nodiscard]] std::optional<float> ProjectedUnitPixels(const Matrix4x4& textToWorld) const;
    Matrix4x4 toClip_;
    bool inCamera_ = false;
    Canvas* unit_ = nullptr;
    // Lists of every frame, kept so that their memory is reused.
    std::vector<Canvas*> canvases_, overlayUnits_;
};

}  // namespace engine
