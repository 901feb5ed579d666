/*
 * Injected events and screen resizes share one queue, which each poll appends to the caller's list
 * and then empties.
 */
#include "engine/core/HeadlessBackend.h"

namespace engine {

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
    pending_.emplace_back(std::in_place_type<ResizeEvent>, ResizeEvent{width, height});
}

}  // namespace engine
