/*
 * Checks how the engine's frames drive coroutines started on a component: when they begin, resume,
 * nest, stop and fail. The fixture runs an engine on a headless backend at 100 frames per second,
 * so a frame adds 0.01 s of game time. Sample coroutines append marks to the host component's log,
 * some with the frame number, and the tests step frames by hand and compare that log. The scene's
 * running count shows whether ended sequences were removed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    std::int64_t Frame() const { return Time::frameCount(); }
};

Coroutine WaitThenMark(Host& h, float seconds) {
    h.log.push_back("begin@" + std::to_string(h.Frame()));
    co_await WaitForSeconds{seconds};
    h.log.push_back("end@" + std::to_string(h.Frame()));
}

Coroutine Inner(Host& h) {
    h.log.push_back("inner-begin");
    co_await NextFrame{};
    h.log.push_back("inner-end@" + std::to_string(h.Frame()));
}

Coroutine Outer(Host& h) {
    h.log.push_back("outer-begin");
    co_await Inner(h);
    h.log.push_back("outer-end@" + std::to_string(h.Frame()));
}

Coroutine Forever(Host& h) {
    for (;;) {
        h.log.push_back("tick");
        co_await NextFrame{};
    }
}

struct CoroutineTest : ::testing::Test {
    CoroutineTest() : eng(std::make_unique<HeadlessBackend>()) {
        eng.SetTargetFrameRate(100);
        obj = &eng.activeScene().CreateGameObject("host");
        host = &obj->AddComponent<Host>();
    }
    Engine eng;
    // Plain pointers to objects that live in the engine's scene; once a test destroys the
    // component, host must not be used again.
    GameObject* obj;
    Host* host;
};

TEST_F(CoroutineTest, RunsAtOnceToTheFirstWaitAndResumesWhenGameTimeHasPassed) {
    eng.Frame();  // frame 1
    host->StartCoroutine(WaitThenMark(*host, 0.1f));
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@1"}));
    eng.RunFrames(9);  // frames 2..10: time reaches 0.10 at frame 10, deadline 0.01 + 0.1 = 0.11
    EXPECT_EQ(host->log.size(), 1u);
    eng.Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@1", "end@11"}));
    EXPECT_EQ(eng.activeScene().coroutines().RunningCount(), 0u);
}

// The wait is due at once, yet the coroutine resumes in frame 1 and not inside StartCoroutine,
// which ran at frame 0.
TEST_F(CoroutineTest, ZeroWaitsStillYieldAFrame) {
    host->StartCoroutine(WaitThenMark(*host, 0.0f));
    eng.Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "end@1"}));
}

TEST_F(CoroutineTest, AwaitingAnotherCoroutineRunsItToTheEndFirst) {
    eng.Frame();
    host->StartCoroutine(Outer(*host));
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    eng.Frame();
    // Inner's end resumes Outer within the same frame, so both end marks carry frame 2.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end@2", "outer-end@2"}));
}

TEST_F(CoroutineTest, WaitUntilChecksEachLaterFrame) {
    bool go = false;
    // State goes in as parameters, not captures: the lambda object is a temporary that dies with
    // this statement, while the coroutine frame keeps its parameters.
    host->StartCoroutine([](Host& h, bool& flag) -> Coroutine {
        co_await WaitUntil{[&flag] { return flag; }};
        h.log.push_back("released@" + std::to_string(h.Frame()));
    }(*host, go));
    eng.RunFrames(3);
    EXPECT_TRUE(host->log.empty());
    go = true;
    eng.Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"released@4"}));
}

TEST_F(CoroutineTest, StopsWithItsComponentOrObject) {
    host->StartCoroutine(Forever(*host));
    eng.RunFrames(2);
    // One tick comes from StartCoroutine itself and one from each of the two frames.
    EXPECT_EQ(host->log.size(), 3u);
    obj->SetActive(false);
    eng.RunFrames(2);
    EXPECT_EQ(host->log.size(), 3u) << "deactivating the object stops its sequences";
    obj->SetActive(true);
    host->StartCoroutine(Forever(*host));
    eng.activeScene().Destroy(*host);
    eng.RunFrames(3);
    EXPECT_EQ(eng.activeScene().coroutines().RunningCount(), 0u) << "destroying the component stops them";
}

TEST_F(CoroutineTest, StopCoroutineEndsOneSequenceEvenFromInsideItself) {
    CoroutineId other = host->StartCoroutine(Forever(*host));
    CoroutineId* selfId = new CoroutineId(0);  // freed below; a sequence may stop itself
    std::unique_ptr<CoroutineId> owner(selfId);
    *selfId = host->StartCoroutine([](Host& h, CoroutineId* id) -> Coroutine {
        // This wait lets StartCoroutine return and store the id first; without it the stop below
        // would read 0.
        co_await NextFrame{};
        h.log.push_back("stopping");
        h.StopCoroutine(*id);
        // Stopping itself does not cut the body short: it runs on to this suspension and is not
        // resumed.
        co_await NextFrame{};
        h.log.push_back("never");
    }(*host, selfId));
    host->StopCoroutine(other);
    eng.RunFrames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick", "stopping"}));
    EXPECT_EQ(eng.activeScene().coroutines().RunningCount(), 0u);
}

TEST_F(CoroutineTest, AnErrorInsideASequenceIsLoggedAndEndsOnlyThatSequence) {
    LogCapture log;
    host->StartCoroutine([]() -> Coroutine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }());
    host->StartCoroutine(Forever(*host));
    eng.RunFrames(2);
    EXPECT_TRUE(log.Contains("boom"));
    // The one still running is Forever, which was started after the failing sequence.
    EXPECT_EQ(eng.activeScene().coroutines().RunningCount(), 1u);
}

}  // namespace
