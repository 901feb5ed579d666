/*
 * Keeps the handlers in one list whose structure stays fixed while a raise runs. Meanwhile Add
 * parks newcomers in a second list, and Remove and Clear only mark the running list's entries. The
 * outermost Raise applies both once its loop is done.
 */
#include "select/TileEvent.h"

#include <algorithm>

void TileEvent::Add(const void* subscriber, Handler handler) {
    if (!handler) return;
    // While raising, the running handler lives in entries_: it must not move.
    (raising_ > 0 ? added_ : entries_).push_back({subscriber, std::move(handler)});
}

void TileEvent::Remove(const void* subscriber) {
    std::erase_if(added_, [subscriber](const Entry& e) { return e.subscriber == subscriber; });
    // Erasing now would shift entries under the loop in Raise and could destroy the handler being
    // executed.
    if (raising_ > 0) {
        for (Entry& e : entries_)
            if (e.subscriber == subscriber) e.removed = true;
        needsCompaction_ = true;
        return;
    }
    std::erase_if(entries_, [subscriber](const Entry& e) { return e.subscriber == subscriber; });
}

void TileEvent::Raise(int value) {
    ++raising_;
    for (Entry& e : entries_)
        if (!e.removed) e.handler(value);
    // A handler may raise the event again; the inner call returns here at depth 1 because the
    // outer loop still walks entries_.
    if (--raising_ > 0) return;
    if (needsCompaction_) {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        needsCompaction_ = false;
    }
    if (!added_.empty()) {
        for (Entry& e : added_) entries_.push_back(std::move(e));
        added_.clear();
    }
}

void TileEvent::Clear() {
    added_.clear();
    if (raising_ > 0) {
        for (Entry& e : entries_) e.removed = true;
        needsCompaction_ = true;
        return;
    }
    entries_.clear();
}

std::size_t TileEvent::handlerCount() const {
    const auto live = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    return static_cast<std::size_t>(live) + added_.size();
}
