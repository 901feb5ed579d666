#pragma once
// Drives the UI from the pointers: every frame it lays the canvases out, hit-tests each
// pointer (UIRaycaster.h) and delivers presses, releases, clicks, drags and scrolls to the
// controls under it, and keeps the selected object (the focused input field).
//
// Pointers: every touch is a pointer with its finger id. The mouse is pointer
// kMousePointerId; while InputState::mouseDrivesTouch is on, its left button already drives
// finger 0, so the mouse then only hovers and scrolls (no second press from the same click).
//
// Per pointer:
//   press    the topmost hit (index 0 of RaycastAll) is pressed: IPointerDownHandler, else
//            the click handler, takes the press; the selection moves to the selectable that
//            was hit (or to nothing); the drag handler is noted and initialised.
//   move     after `dragThreshold` pixels (or at once if the drag handler turned the
//            threshold off) IBeginDragHandler, then IDragHandler on every move. When the
//            dragged object is not the pressed one, the press is released (pointer up) and no
//            click follows, so dragging a list never clicks the button the finger started on.
//   release  IPointerUpHandler on the pressed object; IPointerClickHandler when the click
//            handler under the pointer now is the one found at the press; IEndDragHandler.
//            A cancelled touch (or one that vanished) releases without a click.
// A control that is hit but not interactable takes the pointer and ignores it: it blocks,
// and does not click.
//
// Runs in FrameStage::Tweens (after Update and the coroutines, so a click handler sees this
// frame's game state) and lays the canvases out again in FrameStage::Render for drawing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;

/// A click the event system delivered and the control accepted (a control that is not
/// interactable refuses it).
struct UIClickRecord {
    int pointerId = 0;
    Handle<GameObject> target;  ///< the object whose click handlers ran (dead once destroyed)
    /// Its identity and name, still readable after a scene load destroyed it. The address is
    /// for comparison only.
    const GameObject* targetAddress = nullptr;
    std::string targetName;
    std::int64_t frame = 0;
};

class UIEventSystem final : public EngineService {
public:
    explicit UIEventSystem(Engine& engine) : engine_(engine) {}

    /// The current engine's event system, or nullptr.
    static UIEventSystem* current();

    /// Pixels a pointer must move from its press before a drag starts.
    float dragThreshold = 10;
    /// Seconds within which another press of the same object counts up clickCount.
    float multiClickTime = 0.3f;
    /// False: pointers are not processed (hover and presses are ignored; held presses end).
    bool sendPointerEvents = true;

    void OnStage(FrameStage stage) override;
    void OnSceneUnloading(Scene& scene) override;

    /// Lays out and handles this frame's pointers now (what the Tweens stage does).
    void Process();

    /// Every UI graphic under a screen point of the active scene, topmost first.
    [[nodiscard]] std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    /// True when the pointer (a finger id, or kMousePointerId) is over a UI graphic that
    /// takes raycasts; false for a finger that is not down.
    [[nodiscard]] bool IsPointerOverUI(int pointerId = kMousePointerId) const;
    /// Where a pointer is now; none for a finger that is not down.
    [[nodiscard]] std::optional<Vector2> PointerPosition(int pointerId) const;

    [[nodiscard]] GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    /// Deselects the old object and selects the new one (or none).
    void SetSelectedGameObject(GameObject* object);

    /// State of a pointer this system is following, or nullptr.
    [[nodiscard]] const PointerEventData* FindPointer(int pointerId) const;
    /// The clicks delivered by the last Process (kept through a scene load it caused).
    [[nodiscard]] const std::vector<UIClickRecord>& lastClicks() const { return clicks_; }

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool seen = false;
    };
    struct ClickHistory {
        Handle<GameObject> object;
        double time = -1e9;
        int count = 0;
    };

    void ProcessMouse();
    void ProcessTouches();
    void Press(PointerState& p, Vector2 position);
    void Move(PointerState& p, Vector2 position);
    void Release(PointerState& p, Vector2 position, bool allowClick);
    void Scroll(Vector2 position, Vector2 delta);
    void ReleaseAll(bool allowClick);
    RaycastResult Topmost(Vector2 position) const;
    void SelectOnPress(GameObject* hit);
    void UpdateSelected();

    Engine& engine_;
    std::map<int, PointerState> pointers_;  // ordered: the mouse first, then fingers by id
    std::map<int, ClickHistory> history_;
    Handle<GameObject> selected_;
    bool selecting_ = false;
    std::vector<UIClickRecord> clicks_;
};

}  // namespace engine
