/*
 * Polls scroll and keys each frame and passes them on as wheel steps, difficulty moves or button
 * presses. Scroll and Up/Down are summed into one signed count first, so opposite inputs in one
 * frame cancel and Step is called at most once.
 */
#include "select/WheelKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "select/Chosen.h"
#include "select/ChosenChange.h"
#include "select/DifficulttiesSegments.h"

void WheelKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (!Chosen::CanStore) {
        // Dropped so that leftover scroll cannot move the wheel once storing is allowed again.
        scrollCarry_ = 0;
        return;
    }

    // Scrolling up (positive y) goes back through the list, as a page scrolls.
    scrollCarry_ += Input::state().mouseScrollDelta().y;
    int steps = 0;
    if (std::abs(scrollCarry_) >= 1) {
        // The cast and trunc both cut toward zero: a carry of -1.5 gives one step forward and
        // leaves -0.5 for later frames.
        steps = -static_cast<int>(scrollCarry_);
        scrollCarry_ -= std::trunc(scrollCarry_);
    }
    if (Input::GetKeyDown(KeyCode::UpArrow)) --steps;
    if (Input::GetKeyDown(KeyCode::DownArrow)) ++steps;
    if (steps != 0) ChosenChange::Step(scene(), steps);

    int diff = 0;
    if (Input::GetKeyDown(KeyCode::LeftArrow)) --diff;
    if (Input::GetKeyDown(KeyCode::RightArrow)) ++diff;
    if (diff != 0 && DifficulttiesSegments::ds) {
        DifficulttiesSegments& segments = *DifficulttiesSegments::ds;
        // Kept at 0 or more because std::clamp needs an upper bound not below its lower one.
        const int last = std::max(0, segments.difCount - 1);
        const int to = std::clamp(DifficulttiesSegments::diffNum + diff, 0, last);
        if (to != DifficulttiesSegments::diffNum) segments.Move(to);
    }

    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (engine::GameObject* back = scene().Find("Canvas/Back"))
            if (auto* button = back->GetComponent<engine::Button>()) button->Press();
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) {
        if (engine::GameObject* play = scene().Find("Canvas/ToPlay"))
            if (auto* button = play->GetComponent<engine::Button>()) button->Press();
    }
}
