/*
 * Plays a generated grey video through a headless engine and checks that VideoRender hands the
 * player's picture to the RawImage on its own object. The test follows one player from before
 * Play, through 40 frames, to Stop and finally to no player at all. The grey level of a picture
 * tells which video frame it is.
 */
#include "effects/VideoRender.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "support/VideoFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(VideoRender, GivesTheRawImageThePlayersCurrentPicture) {
    std::string pattern = (fs::temp_directory_path() / "tovarin-videorender-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "Videos");
    ASSERT_EQ(videotest::WriteGreyVideo(root / "Videos" / "Intro.mp4", {}), "");
    {
        // The inner block ends the engine and then the store before the folder with the video is
        // removed.
        engine::ContentStore store(root);
        engine::ContentStore::SetCurrent(&store);
        engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
        eng.SetTargetFrameRate(60);
        engine::Scene& scene = eng.activeScene();
        auto& player = scene.CreateGameObject("Video Player").AddComponent<engine::VideoPlayer>("Videos/Intro", false);
        auto& shown = scene.CreateGameObject("Video");
        auto& image = shown.AddComponent<engine::RawImage>();
        auto& render = shown.AddComponent<VideoRender>();
        render.videoPlayer = &player;

        eng.RunFrames(2);
        // The test never sets rawImage: the component has found the image beside it.
        EXPECT_EQ(render.rawImage, &image);
        EXPECT_EQ(image.texture, nullptr) << "no picture before the video plays";

        player.Play();
        for (int i = 0; i < 40; ++i) {
            eng.Frame();
            ASSERT_NE(image.texture, nullptr);
            ASSERT_EQ(image.texture, player.texture());
            const engine::Color c = image.texture->GetPixel(16, 12);
            // The expected grey follows from the player's own frame number, so a picture that lags
            // behind fails. The margin of 6 absorbs the loss from video coding.
            ASSERT_NEAR(std::lround(c.r * 255.0f), videotest::GreyOf(static_cast<int>(player.frame())), 6);
        }
        player.Stop();
        eng.Frame();
        EXPECT_EQ(image.texture, nullptr);
        // With no player the component must still run a frame and leave the image empty.
        render.videoPlayer = nullptr;
        eng.Frame();
        EXPECT_EQ(image.texture, nullptr);
    }
    fs::remove_all(root);
}

}  // namespace
