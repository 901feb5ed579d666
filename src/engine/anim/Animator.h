#pragma once
// A component that plays an AnimatorController: one current state, its time, and the
// parameters and triggers that move it along.
//
// Each Update (game time, so Time::timeScale applies; nothing while the component or its
// object is disabled) does, in this order:
//   1. the first transition that can fire does: any-state transitions first, then those out
//      of the current state, each group in the order added. A transition can fire when its
//      trigger is set (if it names one), all its conditions hold, and it leads to another
//      state (or allows re-entering its own). Firing consumes its trigger, exits the current
//      state and enters the new one at time 0. At most one transition fires per update.
//   2. the state's time advances by deltaTime * speed.
//   3. the state's onUpdate runs with normalizedTime (a finishing state sees exactly 1).
//   4. a finished non-looping state with a `next` state moves on to it, carrying the time
//      past its end into the next state (whose onUpdate then runs too), so chains keep the
//      same timing at any frame rate.
// Triggers stay set until a transition consumes them or ResetTrigger.
//
// The animator enters the controller's default state when it wakes (Awake), or at once if
// SetController is called on an awake animator; Play enters a state at once. Unknown trigger,
// parameter and state names log one warning per controller and name, and are ignored.
// Calls made from inside the animator's own state callbacks: Play is allowed (while entering
// or exiting a state it takes effect right after that change), SetController is refused.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// Plays `controller` (null: none): exits the current state, resets every parameter to
    /// its initial value and, once awake, enters the default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    /// The parameter's value; false/0 (and a warning) for an unknown name or another type.
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] int GetInteger(std::string_view name) const;
    [[nodiscard]] float GetFloat(std::string_view name) const;

    /// Exits the current state and enters `stateName` at time 0, even if it is the current
    /// one. An unknown name is logged once and ignored.
    void Play(std::string_view stateName);

    /// The current state's name; empty before the first state is entered.
    [[nodiscard]] std::string_view currentStateName() const;
    [[nodiscard]] bool IsInState(std::string_view stateName) const;
    /// Seconds spent in the current state (scaled by speed).
    [[nodiscard]] float stateTime() const { return static_cast<float>(stateTime_); }
    /// stateTime / length: within [0, 1] for a non-looping state (1 once finished, and for
    /// length 0); counting plays for a looping state (1.25 = a quarter into the second play;
    /// always 0 for length 0).
    [[nodiscard]] float normalizedTime() const;
    /// Whether the current state is non-looping and has reached its length.
    [[nodiscard]] bool isStateFinished() const;

    /// Multiplies the time that passes in states (1 by default, 0 freezes; negative runs time
    /// back towards the start of the state). A non-finite value is logged and ignored.
    void SetSpeed(float speed);
    [[nodiscard]] float speed() const { return speed_; }

    /// One step of `seconds` (see the order above); Update calls it with Time::deltaTime().
    void Advance(float seconds);

    void Awake() override;
    void Update() override;

private:
    struct Condition {
        int parameter;
        AnimatorCompare compare;
        double threshold;
    };
    struct Transition {
        int to;
        int trigger;  // parameter index, -1 for none
        std::vector<Condition> conditions;
        bool allowSelf;
    };
    struct Parameter {
        AnimatorParameterType type;
        double value;
    };

    void Compile();
    int FindParameter(std::string_view name, AnimatorParameterType type, const char* action) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    [[nodiscard]] bool CanFire(const Transition& t) const;
    /// Exits the current state (if any) and enters `state`; a change requested from inside
    /// these callbacks follows right after.
    void ChangeState(int state);
    void CallUpdate();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Parameter> parameters_;
    std::vector<Transition> anyState_;
    std::vector<std::vector<Transition>> fromState_;
    std::vector<int> next_;  // per state, -1 for none
    int defaultState_ = -1;
    int current_ = -1;
    int pending_ = -1;
    double stateTime_ = 0;
    float speed_ = 1;
    bool awake_ = false;
    bool changing_ = false;
    int callbackDepth_ = 0;
};

}  // namespace engine
