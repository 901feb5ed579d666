#pragma once
// A camera: how the scene is projected onto (part of) the screen or a render texture, and
// the conversions between world, viewport and screen points.
//
// Conventions: the camera looks along its transform's +z with +y up, in the engine's
// left-handed frame; its scale is ignored. View space is the camera's frame (x right, y up,
// z = distance in front of the camera along the view axis). Viewport points are 0..1 across
// the camera's pixel rect, origin lower-left; screen points are pixels of the target (the
// screen or the target texture), origin lower-left, y up, like touch input. In every point
// conversion, z is the distance along the view axis in world units.
//
// Points behind the camera (z < 0) project mirrored through the centre, as the projection
// matrix does; check z before using x and y of such points.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"
#include "engine/render/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class Scene;

enum class CameraProjection { Perspective, Orthographic };

enum class CameraClearFlags {
    SolidColor,  ///< clear colour and depth before drawing
    DepthOnly,   ///< keep what earlier cameras drew, clear depth
    Nothing,     ///< draw over everything
};

class Camera final : public Component {
public:
    CameraProjection projection = CameraProjection::Perspective;
    /// Vertical field of view in degrees (perspective); used clamped to 0.001..179.
    float fieldOfView = 60;
    /// Near clip distance; must be positive for perspective (else 0.01 is used, logged once).
    float nearClipPlane = 0.3f;
    /// Far clip distance; must exceed near (else near + 1 is used, logged once).
    float farClipPlane = 1000;
    /// Half the view height in world units (orthographic); its absolute value is used.
    float orthographicSize = 5;
    /// The camera's area of its target, normalised (0,0,1,1 = all of it).
    Rect rect{0, 0, 1, 1};
    /// Cameras draw in increasing depth; equal depths in the order the cameras woke.
    float depth = 0;
    /// The display the camera draws to when it has no target texture (0 is the main display).
    int targetDisplay = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::Black();
    /// Layers this camera draws (bit n = GameObject layer n).
    int cullingMask = LayerMask::Everything;
    /// Draws into this texture instead of the screen when set; its size is the target size.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Full-screen passes applied to the camera's image, in list order.
    std::vector<FullScreenPass> passes;

    /// Appends a pass; the reference is valid until `passes` changes.
    FullScreenPass& AddPass(std::string shader);
    /// The first pass using `shader`, or nullptr.
    [[nodiscard]] FullScreenPass* FindPass(std::string_view shader);
    /// Removes the first pass using `shader`; false when there is none.
    bool RemovePass(std::string_view shader);

    /// Draws the camera now into its target (the screen or targetTexture), with its image
    /// passes, outside the frame's own drawing (captures, cameras drawn on request). Nothing
    /// happens without a GPU backend (Graphics.h).
    void Render();

    /// Pins the camera's area to these target pixels, overriding `rect` (tests, fixed layouts).
    void SetPixelRect(Rect pixels) { pixelRectOverride_ = pixels; }
    /// Goes back to `rect` times the target size.
    void ResetPixelRect() { pixelRectOverride_.reset(); }
    /// Pixel size of the target: the target texture, else the current engine's screen. With
    /// neither (no engine running) it is 1x1 and a warning is logged once.
    [[nodiscard]] Vector2 targetSize() const;
    /// The camera's area in target pixels: the pinned rect, else `rect` times targetSize().
    [[nodiscard]] Rect pixelRect() const;
    /// Width over height of the pixel rect; 1 (logged once) for an empty rect.
    [[nodiscard]] float aspect() const;

    /// World to view space (the inverse of the camera's position and rotation).
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 cameraToWorldMatrix() const;
    /// View space to clip space (core's Perspective / Orthographic with the sanitised values).
    [[nodiscard]] Matrix4x4 projectionMatrix() const;

    /// Viewport x, y (0..1 over the pixel rect) and z = distance along the view axis.
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
    /// Target pixels x, y and z = distance along the view axis.
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The world point at viewport x, y and z world units in front of the camera.
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// The world point at target pixels x, y and z world units in front of the camera.
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// The ray through a viewport point: origin on the near plane, unit direction away from
    /// the camera (parallel to the view axis when orthographic). z is ignored.
    [[nodiscard]] Ray ViewportPointToRay(Vector3 viewport) const;
    /// The ray through a screen point (a touch position); z is ignored.
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const;
    [[nodiscard]] Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen)); }

    /// The first active and enabled camera whose object is tagged "MainCamera", else the
    /// first active and enabled camera, in the active scene of the current engine; nullptr
    /// when there is none or no engine is running. "First" is the order the cameras woke.
    static Camera* main();
    static Camera* main(Scene& scene);
    /// The scene's active and enabled cameras in drawing order (depth, then wake order).
    static std::vector<Camera*> allCameras(Scene& scene);
    /// The same into `out` (its memory reused; for code that runs every frame).
    static void allCameras(Scene& scene, std::vector<Camera*>& out);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Lens {
        bool perspective;
        float fovDegrees, tanHalfFov, orthoSize, nearPlane, farPlane, aspect;
    };
    /// The projection values with bad settings replaced (each problem logged once).
    [[nodiscard]] Lens ResolveLens() const;
    [[nodiscard]] Vector3 ViewToWorld(Vector3 view) const;

    std::optional<Rect> pixelRectOverride_;
};

}  // namespace engine
