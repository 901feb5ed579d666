#pragma once
// A headless engine with a UI event system and helpers to build UI and to touch it.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace engine::testing {

struct UIWorld {
    HeadlessBackend* backend;
    Engine engine;
    UIEventSystem& events;

    explicit UIWorld(int width = 1280, int height = 720) : UIWorld(std::make_unique<HeadlessBackend>(width, height)) {}

    Scene& scene() { return engine.activeScene(); }

    Canvas& AddCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& g = CreateUIObject(scene(), name);
        Canvas& c = g.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        c.UpdateLayout();
        return c;
    }

    /// An Image at `rect` (lower-left x, y and size, in the parent's space with the parent's
    /// lower-left corner as origin).
    Image& AddImage(const std::string& name, Transform& parent, Rect rect) {
        GameObject& g = CreateUIObject(scene(), name, &parent);
        RectTransform& rt = *g.GetComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(rect.size());
        rt.SetAnchoredPosition({rect.x, rect.y});
        return g.AddComponent<Image>();
    }

    Button& AddButton(const std::string& name, Transform& parent, Rect rect, int* clicks = nullptr) {
        Image& img = AddImage(name, parent, rect);
        Button& b = img.gameObject().AddComponent<Button>();
        if (clicks) b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    /// Queues an input event for the next frame. Out of line: inlining the variant's move here
    /// makes GCC 12 warn falsely about the text alternative at -O2.
    void Send(InputEvent event);
    void Touch(int finger, TouchPhase phase, Vector2 at) { Send(TouchEvent{finger, phase, at}); }
    /// Finger down in one frame, up in the next.
    void Tap(Vector2 at, int finger = 0) {
        Touch(finger, TouchPhase::Began, at);
        engine.Frame();
        Touch(finger, TouchPhase::Ended, at);
        engine.Frame();
    }
    void Frame() { engine.Frame(); }

private:
    explicit UIWorld(std::unique_ptr<HeadlessBackend> b)
        : backend(b.get()), engine(std::move(b)), events(engine.AddService<UIEventSystem>(engine)) {}
};

}  // namespace engine::testing
