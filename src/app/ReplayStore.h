#pragma once
// Keeps finished plays' replays in the data folder off the main thread. Making the compressed
// file, writing it atomically (with its flushes to disk) and pruning the folder take tens of
// milliseconds for a long play; done in the frame the results screen opens, they would stall
// it. One worker thread does them, one store after the other in the order handed over.
//
// A store takes the recording by move: from then on only the worker touches it. Its outcome
// comes back through a list under a lock that the main thread collects (TakeFinished).
// Destroying the store finishes every store handed over first, so a play kept just before the
// game quits is not lost.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Replay.h"

namespace tovarin::app {

/// Gives each frame of `replay` its touches: `touches` holds every frame's one after the other,
/// `touchEnds[i]` the end of frame i's in it.
void GiveFramesTheirTouches(Replay& replay, const std::vector<ReplayTouch>& touches,
                            const std::vector<std::size_t>& touchEnds);

class ReplayStore {
public:
    struct Job {
        std::filesystem::path folder;  ///< the data folder's "replays/"
        Replay replay;                 ///< its frames without their touches
        std::vector<ReplayTouch> touches;
        std::vector<std::size_t> touchEnds;
    };
    struct Done {
        std::uint64_t id = 0;
        std::optional<std::filesystem::path> stored;  ///< the file kept
        std::string error;                            ///< why none was, when none was
    };

    ReplayStore() = default;
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    /// Starts the worker if it is not running yet (a store starts it too).
    void Start();
    /// Hands a store to the worker; returns its id (from 1 on).
    std::uint64_t Submit(Job job);
    /// The stores finished since the last call, in the order they were handed over.
    [[nodiscard]] std::vector<Done> TakeFinished();
    /// Blocks until every store handed over has finished.
    void WaitUntilIdle();
    /// Runs on the worker before each store (tests hold a store in flight with it).
    void SetBeforeEachStore(std::function<void()> hook);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<std::uint64_t, Job>> queue_;
    std::vector<Done> finished_;
    std::uint64_t lastId_ = 0;
    bool busy_ = false;  // a store taken from the queue is running
    bool stopping_ = false;
    std::function<void()> beforeEachStore_;
    std::thread worker_;
};

}  // namespace tovarin::app
