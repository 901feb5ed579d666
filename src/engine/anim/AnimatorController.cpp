/*
 * Stores the states, transitions and parameters that an Animator plays, and offers builders to
 * fill them in by chained calls. Each Add call for a state or transition appends an entry and
 * returns a builder that holds the owner and the entry's index, through which later calls edit it
 * in place. Repeated state and parameter names are refused here, whereas the names used in
 * transitions are stored unchecked and resolved when an Animator compiles the controller.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Marks a builder that has no state behind it.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

// The first state of a given name stands. A repeat gets a builder without a state, so the calls
// chained to it change nothing in the original.
AnimatorController::StateBuilder AnimatorController::AddState(std::string name, float lengthSeconds) {
    if (FindState(name) >= 0) {
        Log::Warning("animator controller \"" + name_ + "\": a second state named \"" + name + "\" is ignored");
        return {this, kNone};
    }
    // The finiteness test is needed besides the sign test, because a NaN is not less than 0 and
    // would pass it.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0) {
        Log::Warning("animator controller \"" + name_ + "\": state \"" + name + "\" has length " +
                     std::to_string(lengthSeconds) + ", not a finite, non-negative number of seconds; using 0");
        lengthSeconds = 0;
    }
    AnimatorState state;
    state.name = std::move(name);
    state.length = lengthSeconds;
    states_.push_back(std::move(state));
    // The builder gets an index and not a pointer, since adding more states can move the vector's
    // elements in memory.
    return {this, states_.size() - 1};
}

// Neither end is looked up here, so a transition may be added before the states it names.
AnimatorController::TransitionBuilder AnimatorController::AddTransitionImpl(bool fromAny, std::string from,
                                                                            std::string to) {
    AnimatorTransition t;
    t.fromAnyState = fromAny;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return {this, transitions_.size() - 1};
}

AnimatorController::TransitionBuilder AnimatorController::AddTransition(std::string from, std::string to) {
    return AddTransitionImpl(false, std::move(from), std::move(to));
}

AnimatorController::TransitionBuilder AnimatorController::AddAnyStateTransition(std::string to) {
    return AddTransitionImpl(true, {}, std::move(to));
}

// The first declaration wins even if the repeat has a different type or initial value. Each type
// is held as a double, with bools as 1 or 0 and triggers starting unset at 0.
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, double initial) {
    if (FindParameter(name)) {
        Log::Warning("animator controller \"" + name_ + "\": a second parameter named \"" + name + "\" is ignored");
        return;
    }
    parameters_.push_back({std::move(name), type, initial});
}

void AnimatorController::AddTrigger(std::string name) { AddParameter(std::move(name), AnimatorParameterType::Trigger, 0); }
void AnimatorController::AddBool(std::string name, bool initial) {
    AddParameter(std::move(name), AnimatorParameterType::Bool, initial ? 1.0 : 0.0);
}
void AnimatorController::AddInteger(std::string name, int initial) {
    AddParameter(std::move(name), AnimatorParameterType::Integer, initial);
}
void AnimatorController::AddFloat(std::string name, float initial) {
    AddParameter(std::move(name), AnimatorParameterType::Float, initial);
}

// Falls back to the state added first, and to an empty view when there are no states.
std::string_view AnimatorController::defaultState() const {
    if (!defaultState_.empty()) return defaultState_;
    return states_.empty() ? std::string_view{} : std::string_view(states_.front().name);
}

// The pointer leads into the vector, so adding another parameter can invalidate it. Callers may
// subtract the vector's start from it to get an index.
const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// AddState keeps names unique, so the first match is the only one.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- builders ----

AnimatorState* AnimatorController::StateBuilder::state() {
    // Looked up afresh at each builder call, so it stays correct after the vector has grown. Null
    // tells the setters below to skip their change but still return the builder.
    return index_ == kNone ? nullptr : &owner_->states_[index_];
}

AnimatorController::StateBuilder& AnimatorController::StateBuilder::Loop(bool loop) {
    if (auto* s = state()) s->loop = loop;
    return *this;
}
AnimatorController::StateBuilder& AnimatorController::StateBuilder::Next(std::string stateName) {
    if (auto* s = state()) s->next = std::move(stateName);
    return *this;
}
AnimatorController::StateBuilder& AnimatorController::StateBuilder::OnEnter(std::function<void(Animator&)> callback) {
    if (auto* s = state()) s->onEnter = std::move(callback);
    return *this;
}
AnimatorController::StateBuilder& AnimatorController::StateBuilder::OnUpdate(
    std::function<void(Animator&, float)> callback) {
    if (auto* s = state()) s->onUpdate = std::move(callback);
    return *this;
}
AnimatorController::StateBuilder& AnimatorController::StateBuilder::OnExit(std::function<void(Animator&)> callback) {
    if (auto* s = state()) s->onExit = std::move(callback);
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::OnTrigger(std::string trigger) {
    AnimatorTransition& t = owner_->transitions_[index_];
    // Using a trigger is enough to declare it. If the name already belongs to a parameter of
    // another type, nothing is added here and the Animator leaves the transition out when
    // compiling. The name is passed as a copy because the next line moves it.
    if (!owner_->FindParameter(trigger)) owner_->AddTrigger(trigger);
    t.trigger = std::move(trigger);
    return *this;
}
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenBool(std::string parameter,
                                                                                       bool value) {
    // Conditions add up and must all hold: an integer tested as Greater than 2 and again as Less
    // than 5 lets only 3 and 4 through.
    owner_->transitions_[index_].conditions.push_back(
        {std::move(parameter), value ? AnimatorCompare::IsTrue : AnimatorCompare::IsFalse, 0});
    return *this;
}
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenInteger(std::string parameter,
                                                                                          AnimatorCompare compare,
                                                                                          int value) {
    // The comparison is stored as given; a truth test on an integer is rejected only when an
    // Animator compiles the transition.
    owner_->transitions_[index_].conditions.push_back({std::move(parameter), compare, static_cast<double>(value)});
    return *this;
}
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenFloat(std::string parameter,
                                                                                        AnimatorCompare compare,
                                                                                        float value) {
    owner_->transitions_[index_].conditions.push_back({std::move(parameter), compare, value});
    return *this;
}
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::AllowSelf(bool allow) {
    owner_->transitions_[index_].allowSelf = allow;
    return *this;
}

}  // namespace engine
