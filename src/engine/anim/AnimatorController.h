#pragma once
// The data of a state machine that an Animator plays: named states with a length, and
// transitions between them on triggers and parameter conditions.
//
//     auto cover = std::make_shared<AnimatorController>("Cover");
//     cover->AddState("Shown", 0).Loop();
//     cover->AddState("Exit", 0.4f).Next("Gone").OnUpdate([](Animator& a, float t) { ... });
//     cover->AddState("Gone", 0).OnEnter([](Animator& a) { ... then ... });
//     cover->AddTransition("Shown", "Exit").OnTrigger("leave");
//     cover->AddAnyStateTransition("Shown").OnTrigger("reset").WhenBool("interactive", true);
//     gameObject.AddComponent<Animator>(cover);
//
// A controller is plain data, shared by every Animator that plays it; it is read when an
// Animator takes it (Animator::SetController), so change it before handing it out. Mistakes
// (a transition to an unknown state, a condition on an undeclared parameter) are reported
// then, once per controller, and the broken part is left out.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

enum class AnimatorParameterType { Trigger, Bool, Integer, Float };

/// How a condition compares a parameter: IsTrue/IsFalse for bools, the others for integers
/// and floats.
enum class AnimatorCompare { IsTrue, IsFalse, Equals, NotEquals, Greater, Less };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    double defaultValue = 0;  // bools as 0/1; exact for every int
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorCompare compare = AnimatorCompare::IsTrue;
    double threshold = 0;  // exact for every int
};

struct AnimatorState {
    std::string name;
    float length = 0;   ///< seconds; 0 finishes on the first update
    bool loop = false;  ///< a looping state never finishes
    std::string next;   ///< entered when a non-looping state finishes; empty: stay
    std::function<void(Animator&)> onEnter;
    std::function<void(Animator&, float normalizedTime)> onUpdate;
    std::function<void(Animator&)> onExit;
};

struct AnimatorTransition {
    bool fromAnyState = false;
    std::string from;     ///< unused when fromAnyState
    std::string to;
    std::string trigger;  ///< empty: no trigger needed
    std::vector<AnimatorCondition> conditions;
    bool allowSelf = false;  ///< may fire while already in `to` (re-entering it)
};

class AnimatorController {
public:
    /// Fluent setters for the state just added; on a rejected state they do nothing.
    class StateBuilder {
    public:
        StateBuilder& Loop(bool loop = true);
        StateBuilder& Next(std::string stateName);
        StateBuilder& OnEnter(std::function<void(Animator&)> callback);
        StateBuilder& OnUpdate(std::function<void(Animator&, float normalizedTime)> callback);
        StateBuilder& OnExit(std::function<void(Animator&)> callback);

    private:
        friend class AnimatorController;
        StateBuilder(AnimatorController* owner, std::size_t index) : owner_(owner), index_(index) {}
        AnimatorState* state();
        AnimatorController* owner_;
        std::size_t index_;
    };

    /// Fluent setters for the transition just added. A transition fires when its trigger is
    /// set (if it names one) and all its conditions hold; it needs at least one of the two.
    class TransitionBuilder {
    public:
        /// Requires the trigger and consumes it when firing. The trigger is declared by this.
        TransitionBuilder& OnTrigger(std::string trigger);
        TransitionBuilder& WhenBool(std::string parameter, bool value);
        TransitionBuilder& WhenInteger(std::string parameter, AnimatorCompare compare, int value);
        TransitionBuilder& WhenFloat(std::string parameter, AnimatorCompare compare, float value);
        TransitionBuilder& AllowSelf(bool allow = true);

    private:
        friend class AnimatorController;
        TransitionBuilder(AnimatorController* owner, std::size_t index) : owner_(owner), index_(index) {}
        AnimatorController* owner_;
        std::size_t index_;
    };

    /// `name` appears in every warning about this controller or the Animators playing it.
    explicit AnimatorController(std::string name = "AnimatorController");

    [[nodiscard]] const std::string& name() const { return name_; }

    /// Adds a state. A negative or non-finite length is logged and taken as 0; a second state
    /// of the same name is logged and ignored (the builder then does nothing).
    StateBuilder AddState(std::string name, float lengthSeconds);
    /// A transition out of `from`, checked after the any-state transitions.
    TransitionBuilder AddTransition(std::string from, std::string to);
    /// A transition out of whatever state is playing, checked first, in the order added.
    TransitionBuilder AddAnyStateTransition(std::string to);

    // Parameters, with their initial values. A second parameter of the same name is logged
    // and ignored.
    void AddTrigger(std::string name);
    void AddBool(std::string name, bool initial = false);
    void AddInteger(std::string name, int initial = 0);
    void AddFloat(std::string name, float initial = 0);

    /// The state entered first (default: the first state added).
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }
    [[nodiscard]] std::string_view defaultState() const;

    [[nodiscard]] const std::vector<AnimatorState>& states() const { return states_; }
    [[nodiscard]] const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    [[nodiscard]] const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    [[nodiscard]] const AnimatorParameter* FindParameter(std::string_view name) const;
    [[nodiscard]] int FindState(std::string_view name) const;

private:
    void AddParameter(std::string name, AnimatorParameterType type, double initial);
    TransitionBuilder AddTransitionImpl(bool fromAny, std::string from, std::string to);

    std::string name_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimatorParameter> parameters_;
    std::string defaultState_;
};

}  // namespace engine
