#pragma once
// A process-wide multicast event with an int argument, as the tiles listen to: handlers are
// called in subscription order, keyed by their subscriber so a tile can leave. A handler
// removed while the event runs is not called after its removal; one added while it runs is
// first called on the next Raise. Raising allocates nothing.

#include <cstddef>
#include <functional>
#include <vector>

class TileEvent {
public:
    using Handler = std::function<void(int)>;

    /// Adds `handler` for `subscriber` (an identity only, never dereferenced).
    void Add(const void* subscriber, Handler handler);
    /// Removes every handler of `subscriber`.
    void Remove(const void* subscriber);
    /// Calls every handler with `value`.
    void Raise(int value);
    /// Drops every handler (process reset).
    void Clear();
    [[nodiscard]] std::size_t handlerCount() const;

private:
    struct Entry {
        const void* subscriber;
        Handler handler;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // subscribed while raising
    int raising_ = 0;
    bool needsCompaction_ = false;
};
