#include "effects/AnimateExecutor.h"

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

void AnimateExecutor::Start() {
    StartCoroutine(Moves());
    StartCoroutine(Flicker());
}

engine::Coroutine AnimateExecutor::Moves() {
    // A copy: the scene may change Anims while the sequence runs.
    const std::vector<AnimArray> steps = Anims;
    // On a UI object the moves are an offset over the place its layout gives it. When the
    // layout moves the object meanwhile (the screen turned), the offset goes on from the new
    // place, so the moves still end where the layout puts the object now.
    struct Placed {
        engine::Vector2 base;
        std::optional<engine::Vector2> written;
    };
    auto placed = std::make_shared<Placed>();
    engine::Vector2 movedBefore{};  // the UI moves of the steps already started
    for (const AnimArray& step : steps) {
        const engine::Ease ease =
            step.Ease >= 0 && step.Ease < static_cast<int>(es.size()) ? es[static_cast<std::size_t>(step.Ease)]
                                                                       : engine::Ease::Linear;
        if (engine::RectTransform* rect = engine::FindRectTransform(gameObject())) {
            const engine::Vector2 before = movedBefore, by = step.Addition.xy();
            movedBefore = movedBefore + by;
            engine::Handle<engine::RectTransform> target(rect);
            auto done = std::make_shared<float>(0);
            engine::Tweens::Value(
                *this, [done] { return *done; },
                [target, before, by, done, placed](float t) {
                    *done = t;
                    if (!target) return;
                    // Moved by anything but these steps: that is the layout's new place.
                    if (!placed->written || target->anchoredPosition() != *placed->written)
                        placed->base = target->anchoredPosition();
                    placed->written = placed->base + before + by * t;
                    target->SetAnchoredPosition(*placed->written);
                },
                1.0f, step.LastTime)
                .SetEase(ease);
        } else {
            engine::Tweens::LocalMove(transform(), transform().localPosition() + step.Addition, step.LastTime)
                .SetEase(ease);
        }
        co_await engine::WaitForSeconds{step.LastTime};
    }
}

engine::Coroutine AnimateExecutor::Flicker() {
    auto& group = gameObject().AddComponent<engine::CanvasGroup>();
    engine::Handle<engine::CanvasGroup> alive(&group);
    for (int i = 0; i < SplashTime; ++i) {
        if (!alive) co_return;
        alive->alpha = 0;
        co_await engine::WaitForSeconds{0.01f};
        if (!alive) co_return;
        alive->alpha = 1;
        co_await engine::WaitForSeconds{0.03f};
    }
}
