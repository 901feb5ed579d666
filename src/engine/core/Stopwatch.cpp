/*
 * Sums finished runs in accumulated_ and adds the open run, measured from startedAt_, only while
 * running.
 */
#include "engine/core/Stopwatch.h"

#include "engine/core/Engine.h"

namespace engine {

Stopwatch::Stopwatch() : clock_(Engine::HasCurrent() ? &Engine::Current().clock() : &SteadyClock::Instance()) {}

void Stopwatch::Start() {
    // Starting twice must keep startedAt_, or the time already run would be lost.
    if (running_) return;
    startedAt_ = clock_->NowNanoseconds();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulated_ += clock_->NowNanoseconds() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulated_ = 0;
    running_ = false;
}

void Stopwatch::Restart() {
    accumulated_ = 0;
    running_ = false;
    Start();
}

std::int64_t Stopwatch::ElapsedNanoseconds() const {
    return accumulated_ + (running_ ? clock_->NowNanoseconds() - startedAt_ : 0);
}

}  // namespace engine
