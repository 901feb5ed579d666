#pragma once
// The hit-tester of the game's UI canvases. It keeps a graphic raycaster's settings (the event
// camera, whether reversed graphics are ignored, a blocking-object mode) but no 3D or 2D
// physics object ever blocks a hit: whatever `blockingObjects` says, a button drawn over the
// playfield's note colliders takes the tap.
//
// Raycast answers for its own canvas only: nothing for a pointer on another display or outside
// the viewport; otherwise the canvas's graphics under the pointer, deepest first, each with
// its distance along the event camera's ray (0 on screen-space canvases).
//
// Main thread only: s_SortedGraphics2 is shared by every instance and emptied after each query.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class GraphicRaycasterBug : public engine::BaseRaycaster {
public:
    enum class BlockingObjects { None, TwoD, ThreeD, All };

    /// Kept for the scenes' settings; it never lowers the distance limit of a hit.
    BlockingObjects blockingObjects = BlockingObjects::None;
    bool ignoreReversedGraphics = true;

    /// The working list of one query.
    std::vector<engine::RaycastResult> m_RaycastResults2;
    /// Used to sort the hits of every instance; empty between queries.
    inline static std::vector<engine::RaycastResult> s_SortedGraphics2;

    /// The canvas on the same object, looked up on first use and remembered.
    engine::Canvas* canvas2();
    /// The canvas's event camera: none for an overlay canvas.
    engine::Camera* eventCamera();

    void Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& resultAppendList) override;

    /// Keeps the raycast targets among `foundGraphics` (the canvas's graphics whose rectangle
    /// holds the pointer) that lie within the camera's far plane, deepest first, and appends
    /// them to `results`.
    static void Raycast2(engine::Canvas& canvas, engine::Camera* eventCamera, engine::Vector2 pointerPosition,
                         const std::vector<engine::RaycastResult>& foundGraphics,
                         std::vector<engine::RaycastResult>& results);

private:
    engine::Handle<engine::Canvas> m_Canvas2;
};

/// An empty singleton, made on first use.
class ReflectionMethodsCache2 {
public:
    static ReflectionMethodsCache2& Singleton();
};
