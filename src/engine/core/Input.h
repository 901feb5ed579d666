#pragma once
// The input model: touches with identifiers and phases, mouse buttons and position, keys and
// typed text. Screen coordinates are pixels with the origin at the lower-left corner, y up.
//
// Backends push raw events; once per frame InputState::BeginFrame turns them into this frame's
// state. A touch that begins and ends within one frame is reported as Began in this frame
// and Ended in the next, so no tap is ever lost. With mouseDrivesTouch the left mouse
// button also drives finger 0.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

std::string_view TouchPhaseName(TouchPhase phase);
std::optional<TouchPhase> ParseTouchPhase(std::string_view name);

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  ///< movement since the previous frame
    float deltaTime = 0;    ///< seconds since the touch last changed
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : std::uint16_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash, BackQuote,
    Count
};

std::string_view KeyCodeName(KeyCode key);
/// The key of a name as KeyCodeName spells it ("Space", "A", "Alpha1", "F11").
std::optional<KeyCode> ParseKeyCode(std::string_view name);

struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;  ///< Began, Moved, Ended or Canceled
    Vector2 position;
};
struct MouseButtonEvent {
    int button = 0;  ///< 0 left, 1 right, 2 middle
    bool down = true;
    Vector2 position;
};
struct MouseMoveEvent {
    Vector2 position;
};
struct MouseScrollEvent {
    Vector2 delta;
};
struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true;
};
struct TextEvent {
    std::string text;  ///< UTF-8
};
struct FocusEvent {
    bool hasFocus = true;
};
struct PauseEvent {
    bool paused = true;
};
struct ResizeEvent {
    int width = 0, height = 0;
};
struct QuitEvent {};

using InputEvent = std::variant<TouchEvent, MouseButtonEvent, MouseMoveEvent, MouseScrollEvent, KeyEvent, TextEvent,
                                FocusEvent, PauseEvent, ResizeEvent, QuitEvent>;

class InputState {
public:
    static constexpr int MouseButtons = 3;

    /// When true, the left mouse button also drives finger 0.
    bool mouseDrivesTouch = true;

    /// Starts a frame: ages last frame's state and applies the queued input events, deferring
    /// those that would otherwise hide a phase. Events of other kinds are ignored here.
    void BeginFrame(std::span<const InputEvent> events, float frameDeltaTime);
    /// Forgets every touch, button and key (focus loss, scene tests).
    void Clear();

    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }

    [[nodiscard]] bool GetMouseButton(int b) const { return Valid(b) && mouseHeld_[b]; }
    [[nodiscard]] bool GetMouseButtonDown(int b) const { return Valid(b) && mouseDown_[b]; }
    [[nodiscard]] bool GetMouseButtonUp(int b) const { return Valid(b) && mouseUp_[b]; }
    [[nodiscard]] Vector3 mousePosition() const { return {mousePosition_.x, mousePosition_.y, 0}; }
    [[nodiscard]] Vector2 mouseScrollDelta() const { return scroll_; }

    [[nodiscard]] bool GetKey(KeyCode k) const { return keyHeld_[Index(k)]; }
    [[nodiscard]] bool GetKeyDown(KeyCode k) const { return keyDown_[Index(k)]; }
    [[nodiscard]] bool GetKeyUp(KeyCode k) const { return keyUp_[Index(k)]; }
    [[nodiscard]] bool anyKeyDown() const { return anyKeyDown_; }
    /// Text typed this frame (UTF-8).
    [[nodiscard]] const std::string& inputString() const { return text_; }

private:
    static bool Valid(int b) { return b >= 0 && b < MouseButtons; }
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    /// Applies one touch change; false when it must wait for the next frame.
    bool ApplyTouch(const TouchEvent& e);
    Touch* FindTouch(int fingerId);

    std::vector<Touch> touches_;
    std::vector<int> changedThisFrame_;  // fingers whose phase is already Began/Ended this frame
    std::vector<InputEvent> deferred_;
    std::array<bool, MouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vector2 mousePosition_;
    Vector2 scroll_;
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyHeld_{}, keyDown_{}, keyUp_{};
    bool anyKeyDown_ = false;
    std::string text_;
    float frameDelta_ = 0;
};

/// Static view of the running engine's input, for game code.
struct Input {
    static const InputState& state();
    static int touchCount() { return state().touchCount(); }
    static const Touch& GetTouch(int i) { return state().GetTouch(i); }
    static bool GetMouseButton(int b) { return state().GetMouseButton(b); }
    static bool GetMouseButtonDown(int b) { return state().GetMouseButtonDown(b); }
    static bool GetMouseButtonUp(int b) { return state().GetMouseButtonUp(b); }
    static Vector3 mousePosition() { return state().mousePosition(); }
    static bool GetKey(KeyCode k) { return state().GetKey(k); }
    static bool GetKeyDown(KeyCode k) { return state().GetKeyDown(k); }
    static bool GetKeyUp(KeyCode k) { return state().GetKeyUp(k); }
    static bool anyKeyDown() { return state().anyKeyDown(); }
    static const std::string& inputString() { return state().inputString(); }
};

}  // namespace engine
