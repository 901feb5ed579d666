#include "effects/AnimateExecutor.h"

#include <memory>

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
    for (const AnimArray& step : steps) {
        const engine::Ease ease =
            step.Ease >= 0 && step.Ease < static_cast<int>(es.size()) ? es[static_cast<std::size_t>(step.Ease)]
                                                                       : engine::Ease::Linear;
        if (engine::RectTransform* rect = engine::FindRectTransform(gameObject())) {
            // A UI object's x and y belong to its layout: move its anchored position instead.
            const engine::Vector2 from = rect->anchoredPosition(), by = step.Addition.xy();
            engine::Handle<engine::RectTransform> target(rect);
            auto done = std::make_shared<float>(0);
            engine::Tweens::Value(
                *this, [done] { return *done; },
                [target, from, by, done](float t) {
                    *done = t;
                    if (target) target->SetAnchoredPosition(from + by * t);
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
