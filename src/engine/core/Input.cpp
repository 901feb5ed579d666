/*
 * Turns a frame's raw events into state that game code can poll, and maps key and phase names both
 * ways. BeginFrame drops finished touches and resets the per-frame flags, then replays the events
 * held back last frame ahead of the new ones. ApplyTouch decides whether a touch event fits into
 * this frame; a refused one goes to deferred_ and is tried again in the next. Held buttons and
 * keys carry over between frames, while their down and up flags last for one.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Indexed by the value of KeyCode, so the order must match the enum; the assert below catches a
// wrong count but not two swapped names.
constexpr std::string_view kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash", "Semicolon", "Quote", "LeftBracket", "RightBracket", "Backslash",
    "BackQuote",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(KeyCode::Count));

constexpr std::string_view kPhaseNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

std::string_view TouchPhaseName(TouchPhase phase) { return kPhaseNames[static_cast<int>(phase)]; }

std::optional<TouchPhase> ParseTouchPhase(std::string_view name) {
    for (int i = 0; i < 5; ++i)
        if (kPhaseNames[i] == name) return static_cast<TouchPhase>(i);
    return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // Starts at 1, so "None" gives nullopt just as an unknown name does.
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

Touch* InputState::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputState::ApplyTouch(const TouchEvent& e) {
    Touch* t = FindTouch(e.fingerId);
    switch (e.phase) {
        case TouchPhase::Began:
            if (t) {
                if (IsOver(t->phase)) return false;  // a new touch on a finger that ended this frame
                // A repeated Began for a finger that is still down counts as movement instead of
                // adding a second touch with the same id.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return true;
            }
            touches_.push_back(Touch{e.fingerId, e.position, {}, 0, 1, TouchPhase::Began});
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t || IsOver(t->phase)) return true;  // nothing to move
            // An unmoved finger keeps its phase, and its deltaTime goes on growing.
            if (e.position == t->position) return true;
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->deltaTime = frameDelta_;
            // Began outranks Moved within a frame: a touch that begins at x 10 and moves to 14,
            // then 17, still reports Began, with a deltaPosition of 7.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t || IsOver(t->phase)) return true;
            if (t->phase == TouchPhase::Began) return false;  // let the Began be seen for a frame
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = e.phase;
            return true;
    }
    return true;
}

void InputState::BeginFrame(std::span<const InputEvent> events, float frameDeltaTime) {
    frameDelta_ = frameDeltaTime;
    // Must run before the loop below, which overwrites the Ended and Canceled phases this test
    // relies on.
    std::erase_if(touches_, [](const Touch& t) { return IsOver(t.phase); });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime += frameDeltaTime;
    }
    mouseDown_ = {};
    mouseUp_ = {};
    keyDown_ = {};
    keyUp_ = {};
    anyKeyDown_ = false;
    text_.clear();
    scroll_ = {};

    std::vector<InputEvent> queue;
    // The swap leaves deferred_ empty, so events refused during the loop can be added to it while
    // the queue is being read.
    queue.swap(deferred_);
    queue.insert(queue.end(), events.begin(), events.end());
    // Given Began, Ended, Began for one finger in one batch, the first applies now, Ended in the
    // next frame and the second Began in the frame after. Without the set, that second Began would
    // be taken as movement of the first touch.
    std::set<int> waiting;  // fingers whose later events keep their order by waiting too

    auto touch = [&](const TouchEvent& e) {
        if (waiting.contains(e.fingerId) || !ApplyTouch(e)) {
            waiting.insert(e.fingerId);
            deferred_.push_back(e);
        }
    };

    for (const InputEvent& ev : queue) {
        if (const auto* t = std::get_if<TouchEvent>(&ev)) {
            touch(*t);
        } else if (const auto* b = std::get_if<MouseButtonEvent>(&ev)) {
            if (!Valid(b->button)) continue;
            mousePosition_ = b->position;
            if (b->down) {
                // Set only on a change, so repeated down events give one press. A press and
                // release in the same frame leave both flags set and the button not held.
                if (!mouseHeld_[b->button]) mouseDown_[b->button] = true;
                mouseHeld_[b->button] = true;
            } else {
                if (mouseHeld_[b->button]) mouseUp_[b->button] = true;
                mouseHeld_[b->button] = false;
            }
            if (mouseDrivesTouch && b->button == 0)
                touch(TouchEvent{0, b->down ? TouchPhase::Began : TouchPhase::Ended, b->position});
        } else if (const auto* m = std::get_if<MouseMoveEvent>(&ev)) {
            mousePosition_ = m->position;
            if (mouseDrivesTouch && mouseHeld_[0]) touch(TouchEvent{0, TouchPhase::Moved, m->position});
        } else if (const auto* s = std::get_if<MouseScrollEvent>(&ev)) {
            scroll_ += s->delta;
        } else if (const auto* k = std::get_if<KeyEvent>(&ev)) {
            std::size_t i = Index(k->key);
            // None and values beyond the table are dropped before they can index the arrays.
            if (i == 0 || i >= keyHeld_.size()) continue;
            if (k->down) {
                if (!keyHeld_[i]) {
                    keyDown_[i] = true;
                    anyKeyDown_ = true;
                }
                keyHeld_[i] = true;
            } else {
                if (keyHeld_[i]) keyUp_[i] = true;
                keyHeld_[i] = false;
            }
        } else if (const auto* txt = std::get_if<TextEvent>(&ev)) {
            text_ += txt->text;
        }
    }
}

void InputState::Clear() {
    // This is a setting rather than input, so it survives the reset. Deferred events are lost with
    // the rest, and held keys are released without an up flag.
    bool mouseTouch = mouseDrivesTouch;
    *this = InputState{};
    mouseDrivesTouch = mouseTouch;
}

const InputState& Input::state() { return Engine::Current().input(); }

}  // namespace engine
