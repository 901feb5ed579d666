#pragma once
// A list of listeners that a control calls when something happens (a click, a new value).
//
// Listeners may add or remove listeners, or destroy objects, while the event is being
// invoked: a listener removed during an invocation is not called after its removal, and one
// added during it is first called on the next invocation. A listener added with an owner is
// skipped, and dropped, once its owner has been destroyed, so a listener capturing a
// component never runs after the component is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns an id for RemoveListener. An empty function is not added (0).
    ListenerId AddListener(Listener fn) { return Add(std::move(fn), nullptr); }
    /// Adds a listener that lives only as long as `owner`.
    ListenerId AddListener(const Object& owner, Listener fn) { return Add(std::move(fn), owner.LifeToken()); }
    /// False when no listener has this id.
    bool RemoveListener(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->removed = true;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    /// Listeners whose owners are still alive.
    [[nodiscard]] int listenerCount() const {
        int n = 0;
        for (const auto& e : entries_)
            if (!e->owner || e->owner->alive) ++n;
        return n;
    }

    /// Calls the listeners in the order they were added.
    void Invoke(Args... args) {
        std::erase_if(entries_, [](const auto& e) { return e->owner && !e->owner->alive; });
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed || (e->owner && !e->owner->alive)) continue;
            e->fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        std::shared_ptr<detail::Life> owner;
        bool removed = false;
    };
    ListenerId Add(Listener fn, std::shared_ptr<detail::Life> owner) {
        if (!fn) return 0;
        ListenerId id = ++nextId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), std::move(owner)}));
        return id;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
