/*
 * Moves its object to the pointer every frame and, at a slower pace, logs what kind of UI object
 * lies under it, using the same pointer position for both.
 */
#include "judge/Test_Touch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

void Test_Touch::Update() {
    engine::Vector2 pointer = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                              : engine::Input::mousePosition().xy();
    // On a 1920 by 1080 screen the pointer at (960, 540) puts the marker at (0, 0).
    const engine::Vector2 centre{static_cast<float>(engine::Screen::width()) / 2,
                                 static_cast<float>(engine::Screen::height()) / 2};
    if (auto* rect = engine::FindRectTransform(gameObject())) rect->SetAnchoredPosition(pointer - centre);
    else transform().SetLocalPosition({pointer.x - centre.x, pointer.y - centre.y, transform().localPosition().z});

    sinceQuery_ += engine::Time::deltaTime();
    if (sinceQuery_ < kQueryInterval) return;
    // Reset before the event system is looked up, so without one the next try waits a full
    // interval. A long frame leads to one query, not several.
    sinceQuery_ = 0;
    auto* events = engine::UIEventSystem::current();
    if (!events) return;
    auto* image = GetComponent<engine::Image>();
    const auto hits = events->RaycastAll(pointer);
    if (hits.empty()) {
        // Over nothing the image keeps its last tint.
        lastAnswer = "External";
    } else {
        engine::GameObject* first = hits.front().gameObject.Get();
        const bool button = first && first->GetComponent<engine::Button>();
        lastAnswer = button ? "Yes" : "No";
        if (image) image->color = button ? engine::Color{1, 1, 0, 1} : engine::Color::White();
    }
    engine::Log::Info(lastAnswer);
}
