#pragma once
// A canvas is the root of a UI: the object it sits on and everything below it are laid out by
// RectTransforms, drawn in hierarchy order (later siblings on top) and hit-tested by the UI
// event system.
//
// Render modes:
//   ScreenSpaceOverlay  drawn over everything. The canvas fills the screen: its rect is the
//                       screen size divided by the scale factor, and its Transform is placed
//                       so that world space below it is screen pixels (origin lower-left).
//   ScreenSpaceCamera   fills the pixel rect of `worldCamera` the same way, but is placed in
//                       the world, facing the camera `planeDistance` units in front of it and
//                       scaled to cover the camera's view exactly, so it is drawn in the
//                       camera's pass and can be hidden by nearer objects. Without a camera
//                       it behaves as an overlay.
//   WorldSpace          an object in the world: its rect and Transform are the user's. It is
//                       hit-tested with the rays of `worldCamera`, or of the main camera when
//                       none is set.
//
// A canvas below another canvas is nested: it is laid out by its parent and follows the
// root's render mode, and with overrideSorting it sorts by its own layer and order.
//
// Layout pass: UpdateLayout() sizes and places a root canvas from the screen and its
// CanvasScaler, runs the layout groups below it from the top down and writes every
// RectTransform into its Transform. The UI event system runs it for every canvas each frame
// before hit-testing and again before drawing.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Canvases on a higher sorting layer draw above those on a lower one.
    int sortingLayer = 0;
    /// Within a layer, higher orders draw above lower ones; equal ones go by hierarchy order.
    int sortingOrder = 0;
    /// For a nested canvas: sort by its own layer and order instead of its parent's.
    bool overrideSorting = false;
    /// Scale of a screen-space root canvas without a CanvasScaler (values <= 0 count as 1).
    float scaleFactor = 1;
    /// The camera of a ScreenSpaceCamera canvas, and the event camera of a WorldSpace one.
    Handle<Camera> worldCamera;
    /// Distance from the camera of a ScreenSpaceCamera canvas, in world units (> 0).
    float planeDistance = 100;
    /// The display an overlay canvas is shown on (0 is the main display).
    int targetDisplay = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// True when no enabled canvas sits above this one.
    [[nodiscard]] bool isRootCanvas() const;
    /// The outermost enabled canvas of this one (itself when it is a root).
    [[nodiscard]] Canvas& rootCanvas();
    /// The render mode in effect: a nested canvas uses its root's.
    [[nodiscard]] RenderMode effectiveRenderMode();
    /// The canvas whose layer and order this one sorts by (itself, or the nearest ancestor
    /// that overrides sorting, or the root).
    [[nodiscard]] Canvas& sortingCanvas();
    /// Screen pixels per canvas unit for screen-space roots (from the CanvasScaler when there
    /// is one); 1 for world-space roots; a nested canvas reports its root's.
    [[nodiscard]] float effectiveScaleFactor();
    /// The root's CanvasScaler::referencePixelsPerUnit, or 100 without an enabled scaler
    /// (always finite and > 0).
    [[nodiscard]] float referencePixelsPerUnit();
    [[nodiscard]] RectTransform& rectTransform() const;
    /// The camera whose rays hit-test this canvas (the root's): none for an overlay or a
    /// ScreenSpaceCamera canvas without a camera (both are tested straight in screen space);
    /// worldCamera or else the main camera for WorldSpace.
    [[nodiscard]] Camera* eventCamera();
    /// The pixel area the root covers: the camera's pixel rect for ScreenSpaceCamera with a
    /// camera, the screen otherwise.
    [[nodiscard]] Rect pixelRect();

    /// Sizes and places a root canvas and lays out its subtree (see above); on a nested canvas
    /// it runs the pass of its root.
    void UpdateLayout();

    /// Runs the layout pass of every enabled root canvas of the scene.
    static void ForceUpdateCanvases(Scene& scene);
    /// Every enabled canvas of the scene (roots and nested), in hierarchy order.
    static std::vector<Canvas*> EnabledCanvases(Scene& scene);
    /// The same into `out` (its memory reused; for code that runs every frame).
    static void EnabledCanvases(Scene& scene, std::vector<Canvas*>& out);

private:
    void PlaceRoot();
    static void LayoutSubtree(Transform& t, const Rect& parentRect);
    static void LayoutNode(RectTransform& rt, const Rect& parentRect);
};

/// The canvas that a UI object belongs to: the nearest enabled canvas on it or above it.
Canvas* FindCanvas(const GameObject& object);

/// Orders two objects of a scene as a depth-first walk of the hierarchy visits them; true when
/// `a` comes before `b` (is drawn below it).
bool HierarchyBefore(const GameObject& a, const GameObject& b);

}  // namespace engine
