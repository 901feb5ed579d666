/*
 * Writes finished recordings to disk on one worker thread. Submit queues a job and wakes Work,
 * which takes jobs in order, gives the frames their touches, then encodes and stores the file with
 * the lock released. The outcome goes into a list that TakeFinished empties. The queue, the busy
 * flag, the hook and that list are shared between threads and are touched only under mutex_.
 */
#include "app/ReplayStore.h"

#include <exception>

#include "state/ReplayFiles.h"

namespace tovarin::app {

void GiveFramesTheirTouches(Replay& replay, const std::vector<ReplayTouch>& touches,
                            const std::vector<std::size_t>& touchEnds) {
    // The ends must not decrease or pass the size of touches. With ends 2, 2, 5, frame 0 gets
    // touches 0 and 1, frame 1 gets none and frame 2 gets touches 2 to 4.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < replay.frames.size() && i < touchEnds.size(); ++i) {
        const auto first = touches.begin() + static_cast<std::ptrdiff_t>(begin);
        replay.frames[i].touches.assign(first, touches.begin() + static_cast<std::ptrdiff_t>(touchEnds[i]));
        begin = touchEnds[i];
    }
}

ReplayStore::~ReplayStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();  // after the stores still queued
}

void ReplayStore::Start() {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
}

std::uint64_t ReplayStore::Submit(Job job) {
    Start();
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = ++lastId_;
        queue_.emplace_back(id, std::move(job));
    }
    wake_.notify_one();
    return id;
}

std::vector<ReplayStore::Done> ReplayStore::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Done> out;
    out.swap(finished_);
    return out;
}

void ReplayStore::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the job being written has already left it, and only busy_
    // tells of it.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ReplayStore::SetBeforeEachStore(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeEachStore_ = std::move(hook);
}

void ReplayStore::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to keep
        auto [id, job] = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Copied under the lock, so SetBeforeEachStore can replace the hook while this one runs.
        const std::function<void()> hook = beforeEachStore_;
        lock.unlock();

        if (hook) hook();
        Done done{id, {}, {}};
        // An exception leaving the thread's function would terminate the program; here it becomes
        // the job's error.
        try {
            Replay& r = job.replay;
            GiveFramesTheirTouches(r, job.touches, job.touchEnds);
            job.touches = {};
            job.touchEnds = {};
            const int score = r.result ? r.result->scoreint : 0;
            auto stored = replays::Store(job.folder, r.recordedAtMs, r.chart, r.difficulty, score, EncodeReplayFile(r));
            if (stored) done.stored = std::move(*stored);
            else done.error = stored.error();
        } catch (const std::exception& e) {  // out of memory for the file
            done.error = e.what();
        }
        job = {};  // the recording is freed here, not on the main thread

        lock.lock();
        // Added under the same lock that clears busy_, so a caller back from WaitUntilIdle finds
        // the outcome in TakeFinished.
        finished_.push_back(std::move(done));
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace tovarin::app
