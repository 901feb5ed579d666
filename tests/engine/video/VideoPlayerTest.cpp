/*
 * Plays small generated videos through VideoPlayer in a headless engine and checks time, frame
 * number, picture and events after each step. Every frame of a generated video has one flat grey,
 * so reading the centre pixel tells which frame is really shown, independently of what the player
 * claims. Time passes only through engine frames, each advancing by one over the target frame
 * rate, which lets the tests compute exact positions. The fixture gives each test its own
 * temporary content root, store and engine.
 */
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "support/VideoFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::VideoPlayer;
using videotest::FrameOfGrey;
using videotest::GreyOf;

// A content root holding "Videos/Grey" (10 frames at 10 fps, 1 s) and an engine at 60 fps.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the string has to be writable and holds the final
        // path afterwards.
        std::string pattern = (fs::temp_directory_path() / "tovarin-video-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "content" / "Videos");
        // WriteGreyVideo returns an empty string on success, otherwise text that the assertion
        // prints.
        ASSERT_EQ(videotest::WriteGreyVideo(root_ / "content" / "Videos" / "Grey.mp4", {}), "");
        store_ = std::make_unique<engine::ContentStore>(root_ / "content");
        // The store is made current before the engine exists, so content is in place for whatever
        // the engine runs.
        engine::ContentStore::SetCurrent(store_.get());
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>());
        engine_->SetTargetFrameRate(60);
    }
    // Also runs when SetUp stopped early; the pointers may then be null, which reset accepts. The
    // engine goes first, so no player outlives the store it reads from. The error code keeps a
    // failed removal from throwing.
    void TearDown() override {
        engine_.reset();
        store_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Adds a new game object on every call. The false turns off playing on activation, so a test
    // decides itself when to call Play.
    VideoPlayer& Player(std::string url = "Videos/Grey") {
        return engine_->activeScene().CreateGameObject("Video Player").AddComponent<VideoPlayer>(std::move(url), false);
    }
    // The grey level at the centre of the picture, -1 without one.
    static int Grey(const VideoPlayer& p) {
        auto t = p.texture();
        if (!t) return -1;
        // Red alone is enough, as a grey has equal channels. It is scaled from 0..1 to 0..255 and
        // rounded, so -1 can't be mistaken for a level.
        return static_cast<int>(std::lround(t->GetPixel(t->width() / 2, t->height() / 2).r * 255.0f));
    }
    // Replaces an existing file. The temporary stream closes at the end of its statement, so the
    // bytes are on disk before a player opens the file. An empty vector still creates an empty
    // file.
    void WriteFile(const fs::path& relative, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories((root_ / "content" / relative).parent_path());
        std::ofstream(root_ / "content" / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file reads as an empty vector.
    std::vector<std::uint8_t> ReadFile(const fs::path& relative) {
        std::ifstream in(root_ / "content" / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
    std::unique_ptr<engine::ContentStore> store_;
    std::unique_ptr<engine::Engine> engine_;
};

// Frame n of a 10 fps video shows from 0.1 n s of playback time on; the picture is that frame's.
TEST_F(VideoTest, FramesFollowTheEngineTime) {
    // At 60 fps a video frame lasts exactly 6 engine frames; at 144 it lasts 14.4, so the changes
    // fall between engine frames.
    for (int fps : {60, 144}) {
        SCOPED_TRACE(fps);
        engine_->SetTargetFrameRate(fps);
        VideoPlayer& p = Player();
        p.Play();
        ASSERT_TRUE(p.isPlaying()) << p.error();
        EXPECT_EQ(p.width(), 32);
        EXPECT_EQ(p.height(), 24);
        EXPECT_DOUBLE_EQ(p.frameRate(), 10.0);
        EXPECT_EQ(p.frame(), 0) << "the first frame is shown at once";
        EXPECT_EQ(FrameOfGrey(Grey(p)), 0);
        const std::uint64_t firstRevision = p.texture()->revision();
        // Stops short of the 1 s end: 57 steps of 1/60 s make 0.95 s, and 136 steps of 1/144 s
        // make about 0.944 s. Both lie within frame 9.
        for (int i = 0; i < fps * 95 / 100; ++i) {
            engine_->Frame();
            // The small addend absorbs rounding in the summed time: six steps of 1/60 s may come
            // out just below 0.1 s, which would otherwise floor to frame 0 instead of 1.
            const auto expected = static_cast<std::int64_t>(std::floor(p.time() * 10.0 + 1e-9));
            ASSERT_EQ(p.frame(), expected) << "at " << p.time() << " s";
            // Video compression is lossy, so the grey may be a few levels off.
            ASSERT_NEAR(Grey(p), GreyOf(static_cast<int>(expected)), 6) << "at " << p.time() << " s";
        }
        EXPECT_EQ(p.frame(), 9);
        // From frame 0 to 9 the picture changes nine times; engine frames that show the same video
        // frame must leave the revision alone.
        EXPECT_EQ(p.texture()->revision() - firstRevision, 9u) << "one upload per new frame";
        EXPECT_NEAR(p.time(), 0.95, 1.0 / fps);
        // Stops this player before the next rate adds its own to the same scene.
        p.gameObject().SetActive(false);
    }
}

TEST_F(VideoTest, LoopingWrapsToTheFirstFrameAndReportsEachLoop) {
    VideoPlayer& p = Player();
    p.isLooping = true;
    int loops = 0;
    p.loopPointReached.AddListener([&loops](VideoPlayer&) { ++loops; });
    p.Play();
    std::vector<std::int64_t> shown;
    for (int i = 0; i < 150; ++i) {  // 2.5 s
        engine_->Frame();
        ASSERT_TRUE(p.isPlaying());
        ASSERT_LT(p.time(), 1.0);
        // Records a frame number only when it changes, so the six engine frames of one video frame
        // give one entry, and the wrap from 9 to 0 shows up as a change.
        if (shown.empty() || shown.back() != p.frame()) shown.push_back(p.frame());
        ASSERT_EQ(FrameOfGrey(Grey(p)), p.frame());
    }
    std::vector<std::int64_t> expected;  // 0..9, 0..9, 0..5: at 2.5 s the sixth frame shows
    for (int i = 0; i < 26; ++i) expected.push_back(i % 10);
    EXPECT_EQ(shown, expected);
    // The end is passed at 1 s and at 2 s.
    EXPECT_EQ(loops, 2);
    EXPECT_DOUBLE_EQ(p.length(), 1.0);
    EXPECT_FALSE(p.endReached());
}

TEST_F(VideoTest, WithoutLoopingTheLastFrameStaysAndTheEndIsFlagged) {
    VideoPlayer& p = Player();
    int ends = 0;
    // The flag has to be set before the event is raised, so a listener can already rely on it.
    p.loopPointReached.AddListener([&ends](VideoPlayer& v) {
        ++ends;
        EXPECT_TRUE(v.endReached());
    });
    p.Play();
    // 59 / 60 s is about 0.983 s, one step before the end.
    engine_->RunFrames(59);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.endReached());
    engine_->RunFrames(1);  // exactly 1 s
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.endReached());
    EXPECT_EQ(ends, 1);
    // Further frames must neither raise the event again nor move the time past the length.
    engine_->RunFrames(30);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(p.frame(), 9);
    EXPECT_EQ(FrameOfGrey(Grey(p)), 9);
    EXPECT_DOUBLE_EQ(p.time(), 1.0);

    p.Play();  // starts again
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.endReached());
    EXPECT_EQ(p.frame(), 0);
    EXPECT_EQ(FrameOfGrey(Grey(p)), 0);
}

TEST_F(VideoTest, PauseHoldsThePictureAndStopDropsIt) {
    VideoPlayer& p = Player();
    p.Play();
    // 20 / 60 s is about 0.33 s, so frame 3 is held.
    engine_->RunFrames(20);
    p.Pause();
    const std::int64_t frame = p.frame();
    const double time = p.time();
    engine_->RunFrames(30);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.isPaused());
    EXPECT_EQ(p.frame(), frame);
    // Compared exactly: a paused player must not touch its time at all.
    EXPECT_EQ(p.time(), time);
    EXPECT_EQ(FrameOfGrey(Grey(p)), frame);
    p.Play();
    // Six frames add 0.1 s to the held time, so Play after Pause continues, while Play after Stop
    // begins at frame 0.
    engine_->RunFrames(6);
    EXPECT_NEAR(p.time(), time + 0.1, 1e-6);
    p.Stop();
    EXPECT_EQ(p.texture(), nullptr);
    EXPECT_EQ(p.frame(), -1);
    p.Play();
    EXPECT_EQ(p.frame(), 0);
}

// playOnAwake plays on activation; deactivating stops; a new url while playing plays it.
TEST_F(VideoTest, PlaysOnActivationAndSwitchesVideos) {
    // Its width of 16 differs from the 32 of Grey, so the width shows which video is open.
    ASSERT_EQ(videotest::WriteGreyVideo(root_ / "content" / "Videos" / "Short.webm",
                                        {.width = 16, .height = 16, .frames = 3, .fps = 5, .codec = "libvpx"}),
              "");
    auto& go = engine_->activeScene().CreateGameObject("Video");
    // Deactivated before the component is added, so playing on activation waits until the url has
    // been replaced.
    go.SetActive(false);
    auto& p = go.AddComponent<VideoPlayer>("Assets/none", true);
    p.SetUrl("Videos/Grey.mp4");  // the extension is ignored
    EXPECT_FALSE(p.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(p.isPlaying()) << p.error();
    // 0.2 s, which is frame 2 of Grey; frame 0 after the switch therefore comes from a restart.
    engine_->RunFrames(12);
    p.SetUrl("Videos/Short");
    EXPECT_TRUE(p.isPlaying()) << p.error();
    EXPECT_EQ(p.frame(), 0);
    EXPECT_EQ(p.width(), 16);
    go.SetActive(false);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.texture(), nullptr);
}

TEST_F(VideoTest, VideosThatCannotPlayGiveAClearErrorAndNoPicture) {
    std::vector<std::uint8_t> garbage(4096);
    // A fixed formula rather than random numbers, so every run tests the same bytes.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 % 253);
    WriteFile("Videos/Noise.mp4", garbage);
    WriteFile("Videos/Empty.mp4", {});
    std::vector<std::uint8_t> mp4 = ReadFile("Videos/Grey.mp4");
    mp4.resize(mp4.size() / 3);
    WriteFile("Videos/Cut.mp4", mp4);  // the index of an MP4 is at its end: nothing can be found
    // A playable video outside the content root: it must be refused for where it lies, not for
    // what it holds.
    fs::create_directories(root_ / "outside");
    ASSERT_EQ(videotest::WriteGreyVideo(root_ / "outside" / "Secret.mp4", {}), "");

    const char* urls[] = {"Videos/Noise", "Videos/Empty", "Videos/Cut", "Videos/Missing", "../outside/Secret", ""};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // A new capture for each url, so the count below starts at zero.
        engine::LogCapture log;
        VideoPlayer& p = Player(url);
        p.Play();
        engine_->RunFrames(3);
        EXPECT_FALSE(p.isPlaying());
        EXPECT_FALSE(p.isPrepared());
        EXPECT_EQ(p.texture(), nullptr);
        EXPECT_FALSE(p.error().empty());
        // An empty url would be found in any message, so the check would prove nothing.
        if (*url) {
            EXPECT_NE(p.error().find(url), std::string::npos) << p.error();
        }
        // A second attempt on the same failed url must not add to the log; the total over both
        // calls is checked.
        p.Play();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), *url == '.' ? 2 : 1) << "logged once:\n" << log.Text();
    }
}

// A stream damaged after its start plays the frames that decode, then ends normally.
TEST_F(VideoTest, AStreamCutInTheMiddlePlaysWhatItHasThenEnds) {
    // 40 frames at the default 10 fps last 4 s.
    ASSERT_EQ(videotest::WriteGreyVideo(root_ / "content" / "Videos" / "Long.mkv", {.frames = 40}), "");
    std::vector<std::uint8_t> mkv = ReadFile("Videos/Long.mkv");
    mkv.resize(mkv.size() / 2);
    WriteFile("Videos/Long.mkv", mkv);
    VideoPlayer& p = Player("Videos/Long");
    p.Play();
    ASSERT_TRUE(p.isPlaying()) << p.error();
    // 5 s is longer than even the uncut video, so the end has to come within it.
    engine_->RunFrames(60 * 5);
    EXPECT_TRUE(p.endReached());
    EXPECT_GT(p.frame(), 3);
    // Frame 39 would be the last of the whole video, so reaching it would mean that nothing was
    // cut.
    EXPECT_LT(p.frame(), 39);
    // The grey levels repeat every 12 frames: frame 17, for example, looks like frame 5.
    EXPECT_EQ(FrameOfGrey(Grey(p)), p.frame() % 12);
}

}  // namespace
