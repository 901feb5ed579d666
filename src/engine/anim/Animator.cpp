/*
 * Runs a state machine over an AnimatorController that it never modifies. Compile first turns the
 * controller's names into indices and drops transitions that cannot work, so the per-frame code in
 * Advance handles only valid numbers. Play, fired transitions and finished states all change state
 * through ChangeState, which runs the exit and enter callbacks. Two members guard against re-entry
 * from those callbacks: changing_ makes a nested change wait in pending_, and callbackDepth_ makes
 * SetController refuse to swap the controller while one of its callbacks is running.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A state of length L finishes once its time is this close to L, so N frames of L/N seconds
// finish it on the Nth frame despite float steps.
constexpr double kFinishTolerance = 1e-6;
// Bounds chains of state changes requested from enter/exit callbacks (A enters B enters A ...).
constexpr int kMaxChainedChanges = 64;

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Integer: return "integer";
        case AnimatorParameterType::Float: return "float";
    }
    return "?";
}

// Tells whether a condition can test a parameter of this type: bools take only the two truth
// tests, numbers only the other comparisons. Triggers fit none, because a transition names its
// trigger separately from its conditions.
bool CompareFits(AnimatorParameterType type, AnimatorCompare compare) {
    const bool truth = compare == AnimatorCompare::IsTrue || compare == AnimatorCompare::IsFalse;
    switch (type) {
        case AnimatorParameterType::Bool: return truth;
        case AnimatorParameterType::Integer:
        case AnimatorParameterType::Float: return !truth;
        case AnimatorParameterType::Trigger: return false;
    }
    return false;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {
    Compile();
}

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    Log::WarningOnce("animator|" + key, message);
}

// Rebuilds the lookup tables and resets parameters to their initial values. The tables are sized
// from the controller as it stands now, so its states and parameters must be complete before this
// runs. A faulty entry costs a warning and is left out, while the rest still works.
void Animator::Compile() {
    parameters_.clear();
    anyState_.clear();
    fromState_.clear();
    next_.clear();
    defaultState_ = -1;
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    const std::string where = "animator controller " + Quote(c.name()) + ": ";

    // Kept in the controller's order, so one index addresses both the declaration there and the
    // live value here.
    for (const auto& p : c.parameters()) parameters_.push_back({p.type, p.defaultValue});

    const auto& states = c.states();
    fromState_.resize(states.size());
    next_.assign(states.size(), -1);
    if (!states.empty()) {
        // With no default set, the controller answers with its first state's name, so a negative
        // result means that a name was set but matches no state.
        defaultState_ = c.FindState(c.defaultState());
        if (defaultState_ < 0) {
            std::string m = where + "default state " + Quote(c.defaultState()) + " does not exist; starting in " +
                            Quote(states.front().name);
            WarnOnce(m, m);
            defaultState_ = 0;
        }
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.next.empty()) continue;
        if (s.loop) {
            std::string m = where + "state " + Quote(s.name) + " loops, so it never finishes; its next state " +
                            Quote(s.next) + " is ignored";
            WarnOnce(m, m);
            continue;
        }
        // An unknown name gives -1, the same value as having no next state, so Advance needs no
        // separate check.
        next_[i] = c.FindState(s.next);
        if (next_[i] < 0) {
            std::string m = where + "state " + Quote(s.name) + " names an unknown next state " + Quote(s.next) +
                            "; it stays when finished";
            WarnOnce(m, m);
        }
    }

    for (const AnimatorTransition& t : c.transitions()) {
        const std::string what =
            where + "the transition " + (t.fromAnyState ? std::string("from any state") : "from " + Quote(t.from)) +
            " to " + Quote(t.to);
        auto reject = [&](const std::string& why) {
            std::string m = what + " " + why + "; the transition is left out";
            WarnOnce(m, m);
        };
        // The trigger starts as -1, meaning none, and is replaced below once its name has been
        // resolved.
        Transition compiled{c.FindState(t.to), -1, {}, t.allowSelf};
        const int from = t.fromAnyState ? -1 : c.FindState(t.from);
        if (!t.fromAnyState && from < 0) {
            reject("starts from an unknown state");
            continue;
        }
        if (compiled.to < 0) {
            reject("leads to an unknown state");
            continue;
        }
        // Without this check CanFire would find nothing to refuse, and the transition would fire
        // at the first update that considered it.
        if (t.trigger.empty() && t.conditions.empty()) {
            reject("has neither a trigger nor a condition");
            continue;
        }
        if (!t.trigger.empty()) {
            const AnimatorParameter* p = c.FindParameter(t.trigger);
            if (!p || p->type != AnimatorParameterType::Trigger) {
                reject("uses " + Quote(t.trigger) + " as its trigger, but that is a " +
                       (p ? TypeName(p->type) : "missing") + " parameter");
                continue;
            }
            // FindParameter returns a pointer into the controller's vector, so subtracting the
            // vector's start gives the index: the third parameter yields 2.
            compiled.trigger = static_cast<int>(p - c.parameters().data());
        }
        bool ok = true;
        for (const AnimatorCondition& cond : t.conditions) {
            const AnimatorParameter* p = c.FindParameter(cond.parameter);
            if (!p) {
                reject("tests the undeclared parameter " + Quote(cond.parameter));
                ok = false;
                break;
            }
            if (!CompareFits(p->type, cond.compare)) {
                reject("compares the " + std::string(TypeName(p->type)) + " parameter " + Quote(cond.parameter) +
                       " in a way that does not fit its type");
                ok = false;
                break;
            }
            compiled.conditions.push_back(
                {static_cast<int>(p - c.parameters().data()), cond.compare, cond.threshold});
        }
        // The inner break leaves only the condition loop, so this is what keeps a rejected
        // transition out of the tables.
        if (!ok) continue;
        // Unknown starting states were rejected above, so a negative value here can only mean a
        // transition from any state.
        if (from < 0)
            anyState_.push_back(std::move(compiled));
        else
            fromState_[static_cast<std::size_t>(from)].push_back(std::move(compiled));
    }
}

// The old state's exit callback runs while the old controller and its parameters are still in
// place; only then are they replaced. The call is refused inside callbacks because the code that
// invoked them goes on using the current controller's states afterwards.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (callbackDepth_ > 0) {
        Log::Error("Animator::SetController was called from one of the animator's own state callbacks; ignored");
        return;
    }
    if (controller_ && current_ >= 0) {
        const auto& exit = controller_->states()[static_cast<std::size_t>(current_)].onExit;
        if (exit) {
            changing_ = true;  // a Play from this callback belongs to the old controller: dropped below
            ++callbackDepth_;
            exit(*this);
            --callbackDepth_;
            changing_ = false;
        }
    }
    // Drops a state index recorded during the exit callback, since it would select an unrelated
    // state in the new controller.
    pending_ = -1;
    controller_ = std::move(controller);
    current_ = -1;
    stateTime_ = 0;
    Compile();
    if (awake_ && defaultState_ >= 0) ChangeState(defaultState_);
}

void Animator::Awake() {
    awake_ = true;
    // A Play made before waking has already entered a state, and the check on current_ keeps that
    // state instead of restarting in the default one.
    if (controller_ && current_ < 0 && defaultState_ >= 0) ChangeState(defaultState_);
}

void Animator::Update() { Advance(Time::deltaTime()); }

// ---- parameters ----

int Animator::FindParameter(std::string_view name, AnimatorParameterType type, const char* action) const {
    if (!controller_) {
        std::string m = std::string("Animator on ") + Quote(gameObject().name) + ": " + action + "(" + Quote(name) +
                        ") ignored: the animator has no controller";
        WarnOnce(m, m);
        return -1;
    }
    const AnimatorParameter* p = controller_->FindParameter(name);
    if (!p) {
        std::string m = "animator controller " + Quote(controller_->name()) + ": " + action + "(" + Quote(name) +
                        ") ignored: no parameter of that name";
        WarnOnce(m, m);
        return -1;
    }
    // All types share one double per value, so this check is what stops SetFloat, for instance,
    // from overwriting a trigger's set flag.
    if (p->type != type) {
        std::string m = "animator controller " + Quote(controller_->name()) + ": " + action + "(" + Quote(name) +
                        ") ignored: " + Quote(name) + " is a " + TypeName(p->type) + " parameter, not a " +
                        TypeName(type);
        WarnOnce(m, m);
        return -1;
    }
    return static_cast<int>(p - controller_->parameters().data());
}

void Animator::SetTrigger(std::string_view name) {
    int i = FindParameter(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = FindParameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].value = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = FindParameter(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].value != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = FindParameter(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].value = value ? 1 : 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = FindParameter(name, AnimatorParameterType::Integer, "SetInteger");
    // A double represents a 32-bit integer exactly, so GetInteger returns the same number that was
    // stored.
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].value = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = FindParameter(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].value = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = FindParameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].value != 0;
}

int Animator::GetInteger(std::string_view name) const {
    int i = FindParameter(name, AnimatorParameterType::Integer, "GetInteger");
    return i >= 0 ? static_cast<int>(parameters_[static_cast<std::size_t>(i)].value) : 0;
}

float Animator::GetFloat(std::string_view name) const {
    int i = FindParameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? static_cast<float>(parameters_[static_cast<std::size_t>(i)].value) : 0.0f;
}

// ---- states ----

void Animator::Play(std::string_view stateName) {
    if (!controller_) {
        std::string m = "Animator on " + Quote(gameObject().name) + ": Play(" + Quote(stateName) +
                        ") ignored: the animator has no controller";
        WarnOnce(m, m);
        return;
    }
    const int state = controller_->FindState(stateName);
    if (state < 0) {
        std::string m = "animator controller " + Quote(controller_->name()) + ": Play(" + Quote(stateName) +
                        ") ignored: no state of that name";
        WarnOnce(m, m);
        return;
    }
    ChangeState(state);
}

// Performs the change and then any change its callbacks asked for, looping instead of recursing so
// that each exit and enter pair completes before the next begins. If entering A plays B, A's
// onEnter returns first, then A's onExit runs, then B's onEnter.
void Animator::ChangeState(int state) {
    if (changing_) {
        // Only the latest request survives: an onEnter that plays B and then C leaves C pending,
        // and B is never entered.
        pending_ = state;
        return;
    }
    changing_ = true;
    const auto& states = controller_->states();
    for (int changes = 0;; ++changes) {
        if (current_ >= 0) {
            if (const auto& exit = states[static_cast<std::size_t>(current_)].onExit) {
                ++callbackDepth_;
                exit(*this);
                --callbackDepth_;
            }
        }
        // Set between the two callbacks, so onExit still sees the old state and its time, while
        // onEnter sees the new state at time 0.
        current_ = state;
        stateTime_ = 0;
        if (const auto& enter = states[static_cast<std::size_t>(state)].onEnter) {
            ++callbackDepth_;
            enter(*this);
            --callbackDepth_;
        }
        if (pending_ < 0) break;
        // The count starts at 0 and is tested after the change, so with a limit of 64 a cycle
        // stops after 65 changes, in the state entered last. The request still waiting is
        // discarded.
        if (changes >= kMaxChainedChanges) {
            std::string m = "animator controller " + Quote(controller_->name()) +
                            ": state callbacks keep changing the state (a cycle of Play calls); stopped in " +
                            Quote(states[static_cast<std::size_t>(current_)].name);
            WarnOnce(m, m);
            pending_ = -1;
            break;
        }
        state = pending_;
        pending_ = -1;
    }
    changing_ = false;
}

// The view refers to the name stored in the controller, so it must not be kept after that
// controller has been replaced and released.
std::string_view Animator::currentStateName() const {
    if (!controller_ || current_ < 0) return {};
    return controller_->states()[static_cast<std::size_t>(current_)].name;
}

bool Animator::IsInState(std::string_view stateName) const { return current_ >= 0 && currentStateName() == stateName; }

bool Animator::isStateFinished() const {
    if (!controller_ || current_ < 0) return false;
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(current_)];
    // A non-looping state of length 0 is finished as soon as it is entered.
    return !s.loop && stateTime_ + kFinishTolerance >= s.length;
}

float Animator::normalizedTime() const {
    if (!controller_ || current_ < 0) return 0;
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(current_)];
    // The time of a looping state is not wrapped, so the whole plays stay in the result: 2.5
    // seconds at length 2 gives 1.25.
    if (s.loop) return s.length > 0 ? static_cast<float>(stateTime_ / s.length) : 0.0f;
    // Tested before the division because a length of 0 always counts as finished here, which keeps
    // the divisor below above zero. It also caps a time that has run past the end at 1.
    if (isStateFinished()) return 1;
    return static_cast<float>(stateTime_ / s.length);
}

void Animator::SetSpeed(float speed) {
    // An infinite speed multiplied by a step of zero seconds would give a time that is not a
    // number.
    if (!std::isfinite(speed)) {
        Log::Warning("Animator::SetSpeed(" + std::to_string(speed) + ") ignored: not a finite number");
        return;
    }
    speed_ = speed;
}

// Every requirement must hold, and the first that fails ends the test. Nothing is changed here:
// Advance clears the trigger only for the transition it picks, so a trigger that is set while
// another condition fails stays set.
bool Animator::CanFire(const Transition& t) const {
    if (t.to == current_ && !t.allowSelf) return false;
    if (t.trigger >= 0 && parameters_[static_cast<std::size_t>(t.trigger)].value == 0) return false;
    for (const Condition& c : t.conditions) {
        const double v = parameters_[static_cast<std::size_t>(c.parameter)].value;
        bool holds = false;
        switch (c.compare) {
            case AnimatorCompare::IsTrue: holds = v != 0; break;
            case AnimatorCompare::IsFalse: holds = v == 0; break;
            // Exact equality works for a value set directly, because the float parameter and the
            // float threshold convert to double in the same way. A value reached by repeated
            // additions may miss it.
            case AnimatorCompare::Equals: holds = v == c.threshold; break;
            case AnimatorCompare::NotEquals: holds = v != c.threshold; break;
            case AnimatorCompare::Greater: holds = v > c.threshold; break;
            case AnimatorCompare::Less: holds = v < c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Raises callbackDepth_ but leaves changing_ alone, so SetController is refused while Play from
// onUpdate acts at once, unless a change is already under way.
void Animator::CallUpdate() {
    const auto& update = controller_->states()[static_cast<std::size_t>(current_)].onUpdate;
    if (!update) return;
    ++callbackDepth_;
    update(*this, normalizedTime());
    --callbackDepth_;
}

void Animator::Advance(float seconds) {
    if (!controller_ || current_ < 0) return;
    // A bad step counts as zero time instead of ending the call, so transitions are still tested
    // and onUpdate still runs.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;

    const Transition* fire = nullptr;
    for (const Transition& t : anyState_)
        if (CanFire(t)) {
            fire = &t;
            break;
        }
    if (!fire)
        for (const Transition& t : fromState_[static_cast<std::size_t>(current_)])
            if (CanFire(t)) {
                fire = &t;
                break;
            }
    if (fire) {
        // Cleared before the callbacks run, so one of them can set the same trigger again and have
        // it kept for a later update.
        if (fire->trigger >= 0) parameters_[static_cast<std::size_t>(fire->trigger)].value = 0;
        ChangeState(fire->to);
    }

    // A state entered just above receives the whole step. Negative speed stops at the start: from
    // 0.2 seconds, a step of 0.5 at speed -1 gives 0, not -0.3.
    stateTime_ = std::max(0.0, stateTime_ + static_cast<double>(seconds) * speed_);

    const auto& states = controller_->states();
    // Hops through finished states within one step. With A of length 0.5 at time 0.7, A's onUpdate
    // sees 1, then the next state starts at 0.2 and gets its own onUpdate. The hop count is
    // limited to the number of states, as zero-length states that lead to each other would
    // otherwise never end the loop.
    for (std::size_t hops = 0;; ++hops) {
        CallUpdate();
        // Read after CallUpdate, since onUpdate may have played a different state.
        const auto s = static_cast<std::size_t>(current_);
        if (!isStateFinished() || next_[s] < 0 || hops >= states.size()) break;
        // Must be taken before ChangeState, which resets the time to 0.
        const double over = stateTime_ - states[s].length;
        ChangeState(next_[s]);
        // The finish tolerance can end a state slightly early and make the excess negative, hence
        // the lower bound.
        stateTime_ = std::max(0.0, over);
    }
}

}  // namespace engine
