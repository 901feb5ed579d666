/*
 * Turns mouse and touch input into handler calls on UI objects. The Tweens stage runs Process,
 * which lays the canvases out first so that hit tests use current rectangles, then takes the mouse
 * and each touch through Press, Move and Release, and finally updates the selected object. Each
 * entry of pointers_ carries the targets found at the press over to later frames, as handles
 * because handlers may destroy objects in between. Click counts live apart in history_, so they
 * survive the removal of a lifted finger's entry.
 */
#include "engine/ui/UIEventSystem.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIExecute.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

UIEventSystem* UIEventSystem::current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<UIEventSystem>() : nullptr;
}

void UIEventSystem::OnStage(FrameStage stage) {
    if (stage == FrameStage::Tweens) Process();
    if (stage == FrameStage::Render) Canvas::ForceUpdateCanvases(engine_.activeScene());
}

void UIEventSystem::OnSceneUnloading(Scene&) {
    // The objects are about to go: forget them without sending anything.
    pointers_.clear();
    // clicks_ is not cleared here, so a click whose handler loads a scene can still be read from
    // lastClicks.
    history_.clear();
    selected_.Reset();
}

std::vector<RaycastResult> UIEventSystem::RaycastAll(Vector2 screenPoint) const {
    return UIRaycastAll(engine_.activeScene(), screenPoint);
}

RaycastResult UIEventSystem::Topmost(Vector2 position) const {
    auto hits = RaycastAll(position);
    return hits.empty() ? RaycastResult{} : hits.front();
}

std::optional<Vector2> UIEventSystem::PointerPosition(int pointerId) const {
    const InputState& in = engine_.input();
    if (pointerId == kMousePointerId) return in.mousePosition().xy();
    for (const Touch& t : in.touches())
        if (t.fingerId == pointerId) return t.position;
    return std::nullopt;
}

bool UIEventSystem::IsPointerOverUI(int pointerId) const {
    auto p = PointerPosition(pointerId);
    return p && !RaycastAll(*p).empty();
}

const PointerEventData* UIEventSystem::FindPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void UIEventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) {
        Log::Warning("UIEventSystem: a select or deselect handler tried to change the selection again; ignored");
        return;
    }
    // Selecting the current object again sends no events.
    if (selected_.Get() == object) return;
    selecting_ = true;
    GameObject* old = selected_.Get();
    // Stored before the handlers run, so both OnDeselect and OnSelect already see the new object
    // as the current selection.
    selected_ = object;
    ExecuteEvent<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvent<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void UIEventSystem::Process() {
    clicks_.clear();
    Scene& scene = engine_.activeScene();
    Canvas::ForceUpdateCanvases(scene);
    if (!sendPointerEvents) {
        ReleaseAll(false);
    } else {
        // Mark and sweep: the mouse and every listed touch set seen again, and the loop below
        // drops the fingers left unmarked. A finger that ended normally is no longer pressed, so
        // it goes without a second release.
        for (auto& [id, p] : pointers_) p.seen = false;
        ProcessMouse();
        ProcessTouches();
        // A finger that vanished without ending (input cleared on focus loss) is cancelled.
        for (auto it = pointers_.begin(); it != pointers_.end();) {
            if (!it->second.seen && it->first != kMousePointerId) {
                if (it->second.pressed) Release(it->second, it->second.data.position, false);
                it = pointers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    UpdateSelected();
}

void UIEventSystem::ProcessMouse() {
    const InputState& in = engine_.input();
    PointerState& p = pointers_[kMousePointerId];
    p.data.pointerId = kMousePointerId;
    p.seen = true;
    Vector2 pos = in.mousePosition().xy();
    bool ownsButton = !in.mouseDrivesTouch;
    // Press, move, release in this order lets a button that went down and up within one frame
    // still give a complete click.
    if (ownsButton && in.GetMouseButtonDown(0) && !p.pressed) Press(p, pos);
    if (pos != p.data.position) Move(p, pos);
    // Besides the normal button up, this ends a press whose up event was missed, and one that was
    // held when mouseDrivesTouch came on. In the latter case ownsButton is false, so no click is
    // sent.
    if (p.pressed && (!ownsButton || in.GetMouseButtonUp(0) || !in.GetMouseButton(0))) Release(p, pos, ownsButton);
    if (in.mouseScrollDelta() != Vector2{}) Scroll(pos, in.mouseScrollDelta());
}

void UIEventSystem::ProcessTouches() {
    // Copy: handlers may not change input, but keep the walk independent of it anyway.
    std::vector<Touch> touches = engine_.input().touches();
    for (const Touch& t : touches) {
        PointerState& p = pointers_[t.fingerId];
        p.data.pointerId = t.fingerId;
        p.seen = true;
        switch (t.phase) {
            case TouchPhase::Began:
                // The finger id is reused while its old press is still open. That press ends
                // without a click first, so its target gets its pointer up before the new press
                // overwrites the state.
                if (p.pressed) Release(p, p.data.position, false);
                Press(p, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (!p.pressed) {
                    p.data.position = t.position;  // began before this system followed it
                    break;
                }
                if (t.position != p.data.position) Move(p, t.position);
                break;
            case TouchPhase::Ended:
                if (p.pressed) Release(p, t.position, true);
                break;
            case TouchPhase::Canceled:
                if (p.pressed) Release(p, t.position, false);
                break;
        }
    }
}

void UIEventSystem::SelectOnPress(GameObject* hit) {
    GameObject* target = FindEventHandler<ISelectHandler>(hit);
    if (target)
        if (auto* s = target->GetComponent<Selectable>(); s && !s->IsInteractable()) target = nullptr;
    SetSelectedGameObject(target);
}

void UIEventSystem::Press(PointerState& p, Vector2 position) {
    PointerEventData& e = p.data;
    double now = engine_.time().unscaledTime;
    e.position = position;
    e.delta = {};
    e.pressPosition = position;
    e.pressTime = now;
    e.eligibleForClick = true;
    e.dragging = false;
    e.useDragThreshold = true;
    // pointerPressRaycast keeps this hit for the whole press, while pointerCurrentRaycast is
    // replaced by later moves and the release.
    e.pointerCurrentRaycast = e.pointerPressRaycast = Topmost(position);
    p.pressed = true;

    GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
    e.rawPointerPress = hit;
    // The selection moves before OnPointerDown, so the previously selected object is deselected by
    // the time the pressed one reacts.
    SelectOnPress(hit);

    GameObject* clickTarget = FindEventHandler<IPointerClickHandler>(hit);
    GameObject* downTarget = FindEventHandler<IPointerDownHandler>(hit);
    GameObject* pressTarget = downTarget ? downTarget : clickTarget;

    ClickHistory& h = history_[e.pointerId];
    // The time is measured from the previous press, not from the first of the series. With
    // multiClickTime 0.3, presses of one object at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1. A
    // press that finds no target counts 1.
    if (pressTarget && h.object.Get() == pressTarget && now - h.time < multiClickTime)
        ++h.count;
    else
        h.count = 1;
    h.object = pressTarget;
    h.time = now;
    e.clickCount = h.count;
    e.clickTime = now;

    e.pointerPress = pressTarget;
    e.pointerClick = clickTarget;
    e.pointerDrag = FindEventHandler<IDragHandler>(hit);
    ExecuteEvent<IPointerDownHandler>(downTarget, [&e](IPointerDownHandler& x) { x.OnPointerDown(e); });
    ExecuteEvent<IInitializePotentialDragHandler>(e.pointerDrag.Get(), [&e](IInitializePotentialDragHandler& x) {
        x.OnInitializePotentialDrag(e);
    });
}

void UIEventSystem::Move(PointerState& p, Vector2 position) {
    PointerEventData& e = p.data;
    // Position and delta are kept for hovering pointers too; only a pressed pointer with a drag
    // handler goes further.
    e.delta = position - e.position;
    e.position = position;
    if (!p.pressed) return;
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    e.pointerCurrentRaycast = Topmost(position);  // what a drag is over (drop targets)
    if (!e.dragging) {
        float moved = (position - e.pressPosition).Magnitude();
        // The distance is taken from the press point, so slow movement adds up. With a threshold
        // of 10, a press at (100, 100) moved to (106, 107) is about 9.2 away and waits; at (106,
        // 108) it is exactly 10 and the drag starts. The first OnDrag carries only the latest step
        // in delta, not the whole distance.
        if (e.useDragThreshold && moved < dragThreshold) return;
        e.dragging = true;
        ExecuteEvent<IBeginDragHandler>(drag, [&e](IBeginDragHandler& x) { x.OnBeginDrag(e); });
        // Resetting pointerPress keeps Release from sending a second pointer up. An object that is
        // both pressed and dragged skips this and can still be clicked at the release.
        if (e.pointerPress.Get() != drag) {
            ExecuteEvent<IPointerUpHandler>(e.pointerPress.Get(), [&e](IPointerUpHandler& x) { x.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress.Reset();
            e.pointerClick.Reset();
        }
    }
    // Fetched again, since the handlers above may have destroyed the dragged object.
    ExecuteEvent<IDragHandler>(e.pointerDrag.Get(), [&e](IDragHandler& x) { x.OnDrag(e); });
}

void UIEventSystem::Release(PointerState& p, Vector2 position, bool allowClick) {
    PointerEventData& e = p.data;
    // Delivers the last stretch of a drag before it ends, and may even start one.
    if (position != e.position) Move(p, position);
    // Needed even after Move, which does no hit test when there is no drag handler.
    e.pointerCurrentRaycast = Topmost(position);
    ExecuteEvent<IPointerUpHandler>(e.pointerPress.Get(), [&e](IPointerUpHandler& x) { x.OnPointerUp(e); });
    GameObject* clickTarget = e.pointerClick.Get();
    // Handler objects are compared, not the graphics hit, so pressing a button's label and
    // releasing over its background still clicks the button.
    if (allowClick && e.eligibleForClick && clickTarget &&
        FindEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject.Get()) == clickTarget) {
        // A control that is not interactable is told too (it ignores it); only accepted clicks
        // are recorded.
        auto* control = clickTarget->GetComponent<Selectable>();
        bool refused = control && !control->IsInteractable();
        // Copied before the click handlers run, because one of them may destroy the object.
        std::string name = clickTarget->name;
        if (ExecuteEvent<IPointerClickHandler>(clickTarget, [&e](IPointerClickHandler& x) { x.OnPointerClick(e); }) &&
            !refused)
            clicks_.push_back({e.pointerId, clickTarget, clickTarget, std::move(name), engine_.time().frameCount});
    }
    if (e.dragging)
        ExecuteEvent<IEndDragHandler>(e.pointerDrag.Get(), [&e](IEndDragHandler& x) { x.OnEndDrag(e); });
    // Cleared only after the last handler, since OnPointerUp, OnPointerClick and OnEndDrag all
    // receive this data. The position stays for the next delta.
    p.pressed = false;
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress.Reset();
    e.pointerClick.Reset();
    e.pointerDrag.Reset();
    e.rawPointerPress.Reset();
}

void UIEventSystem::Scroll(Vector2 position, Vector2 delta) {
    // Uses its own event data, so scrolling during a press leaves the mouse's press and drag state
    // untouched.
    PointerEventData e;
    e.pointerId = kMousePointerId;
    e.position = position;
    e.scrollDelta = delta;
    e.pointerCurrentRaycast = Topmost(position);
    // The nearest handler upwards takes the scroll, so the wheel over an item inside a list
    // reaches the list.
    ExecuteHierarchy<IScrollHandler>(e.pointerCurrentRaycast.gameObject.Get(),
                                     [&e](IScrollHandler& x) { x.OnScroll(e); });
}

void UIEventSystem::ReleaseAll(bool allowClick) {
    for (auto& [id, p] : pointers_)
        if (p.pressed) Release(p, p.data.position, allowClick);
}

void UIEventSystem::UpdateSelected() {
    GameObject* sel = selected_.Get();
    if (!sel) {
        selected_.Reset();
        return;
    }
    if (!sel->activeInHierarchy()) {
        selected_.Reset();  // its components were told by OnDisable
        return;
    }
    // Runs after the pointers, so an object selected by this frame's press is updated in the same
    // frame.
    ExecuteEvent<IUpdateSelectedHandler>(sel, [](IUpdateSelectedHandler& x) { x.OnUpdateSelected(); });
}

}  // namespace engine
