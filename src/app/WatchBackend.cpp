#include "app/WatchBackend.h"

#include <algorithm>
#include <cassert>
#include <variant>

#include "app/ReplayFeed.h"

namespace tovarin::app {
namespace {

}  // namespace

WatchBackend::WatchBackend(std::unique_ptr<engine::Backend> inner) : inner_(std::move(inner)) { assert(inner_); }

std::int64_t WatchBackend::NowNs() const { return watching() ? virtualNs_ : inner_->clock().NowNanoseconds() + shiftNs_; }

bool WatchBackend::TookClick(int finger) const {
    return std::find(stopClicks_.begin(), stopClicks_.end(), finger) != stopClicks_.end();
}

bool WatchBackend::finished() const {
    return replay_ && frame_ >= static_cast<std::int64_t>(replay_->frames.size());
}

int WatchBackend::screenWidth() const { return watching() ? width_ : inner_->screenWidth(); }
int WatchBackend::screenHeight() const { return watching() ? height_ : inner_->screenHeight(); }

void WatchBackend::BeginWatch(const Replay& replay, StopArea stopArea) {
    virtualNs_ = NowNs();
    replay_ = &replay;
    stopArea_ = std::move(stopArea);
    frame_ = 0;
    stopAsked_ = false;
    stop_.Reset();
    width_ = replay.screenWidth;
    height_ = replay.screenHeight;
    fingersDown_.clear();
    keysDown_.clear();
    releases_.clear();
    if (!toldFocused_) releases_.emplace_back(engine::FocusEvent{true});  // sent before the first recorded frame
}

void WatchBackend::EndWatch() {
    if (!watching()) return;
    shiftNs_ = virtualNs_ - inner_->clock().NowNanoseconds();
    replay_ = nullptr;
    stopArea_ = nullptr;
    stopAsked_ = false;
    releases_.clear();  // a start's focus not passed on yet
    // The next frame's input lets go of what the recording still holds.
    for (const auto& [id, at] : fingersDown_) releases_.emplace_back(engine::TouchEvent{id, engine::TouchPhase::Canceled, at});
    for (engine::KeyCode k : keysDown_) releases_.emplace_back(engine::KeyEvent{k, false});
    fingersDown_.clear();
    keysDown_.clear();
    if (toldFocused_ != windowFocused_) releases_.emplace_back(engine::FocusEvent{windowFocused_});
    // The screen may differ from the recorded one: the scenes lay out again.
    releases_.emplace_back(engine::ResizeEvent{inner_->screenWidth(), inner_->screenHeight()});
}

void WatchBackend::WaitUntil(std::int64_t deadlineNs) {
    if (!watching()) {
        inner_->WaitUntil(deadlineNs - shiftNs_);
        return;
    }
    ++frame_;
    const auto& frames = replay_->frames;
    if (frame_ >= 1 && frame_ <= static_cast<std::int64_t>(frames.size()))
        virtualNs_ += frames[static_cast<std::size_t>(frame_ - 1)].stepNs;
    // Paced on the inner clock: the virtual reading maps to the inner one it had at the switch.
    inner_->WaitUntil(virtualNs_ - shiftNs_);
}

void WatchBackend::PollEvents(std::vector<engine::InputEvent>& out) {
    drained_.clear();
    stopClicks_.clear();
    inner_->PollEvents(drained_);
    for (const engine::InputEvent& e : drained_)
        if (const auto* f = std::get_if<engine::FocusEvent>(&e)) windowFocused_ = f->hasFocus;
    const std::size_t passed = out.size();
    if (!watching()) {
        out.insert(out.end(), releases_.begin(), releases_.end());
        releases_.clear();
        out.insert(out.end(), drained_.begin(), drained_.end());
    } else {
        for (const engine::InputEvent& e : drained_) {
            if (std::holds_alternative<engine::QuitEvent>(e)) out.push_back(e);
            else Screen(e);
        }
        out.insert(out.end(), releases_.begin(), releases_.end());  // the focus a watch starts with
        releases_.clear();
        const std::size_t first = out.size();
        AppendRecordedInput(*replay_, frame_, out);
        for (std::size_t i = first; i < out.size(); ++i) Follow(out[i]);
    }
    for (std::size_t i = passed; i < out.size(); ++i)
        if (const auto* f = std::get_if<engine::FocusEvent>(&out[i])) toldFocused_ = f->hasFocus;
}

void WatchBackend::Screen(const engine::InputEvent& e) {
    // The player's points are on the window, the control on the recorded screen the game lays out for.
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, inner_->screenWidth()));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, inner_->screenHeight()));
    if (!stop_.Asks(e, stopArea_, {sx, sy})) return;
    stopAsked_ = true;
    // A finger's click on the control (the runner's scripted clicks are fingers).
    if (const auto* t = std::get_if<engine::TouchEvent>(&e)) stopClicks_.push_back(t->fingerId);
}

void WatchBackend::Follow(const engine::InputEvent& e) {
    if (const auto* t = std::get_if<engine::TouchEvent>(&e)) {
        if (t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled) fingersDown_.erase(t->fingerId);
        else fingersDown_[t->fingerId] = t->position;
    } else if (const auto* k = std::get_if<engine::KeyEvent>(&e)) {
        if (k->down) keysDown_.insert(k->key);
        else keysDown_.erase(k->key);
    } else if (const auto* r = std::get_if<engine::ResizeEvent>(&e)) {
        width_ = r->width;
        height_ = r->height;
    }
}

}  // namespace tovarin::app
