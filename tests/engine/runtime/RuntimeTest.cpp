/*
 * Starts a whole Runtime on a headless backend and checks that it assembles its services, loads
 * sounds and pictures from the content folder and writes preferences when it ends. Each test makes
 * a TempDir and passes it to Options, which puts the data and content folders below it. Content
 * files are written before the Runtime is constructed, and the TempDir is declared first so that
 * it outlives the Runtime using it. PlayerPrefs and Resources are reached through static calls,
 * with no reference to the Runtime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/PngImage.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/AtomicFile.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIEventSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // The test name keeps tests apart, but the seed can repeat between runs, so leftovers are
        // deleted first. current_test_info is null outside a running test, so a TempDir must be
        // created inside one.
        path = fs::temp_directory_path() / ("tovarin-runtime-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

RuntimeOptions Options(const TempDir& dir) {
    RuntimeOptions o;
    o.backend = std::make_unique<HeadlessBackend>();
    // Neither folder exists at this point; the first test relies on that to see the runtime create
    // the data folder.
    o.dataFolder = dir.path / "data";
    o.content.root = dir.path / "content";
    return o;
}

// A component that writes a preference when its object is destroyed.
struct SavesOnDestroy : Component {
    void OnDestroy() override { PlayerPrefs::SetString("left", "yes"); }
};

TEST(Runtime, AssemblesTheServicesAndFlushesPreferencesAfterTheSceneIsGone) {
    TempDir dir;
    {
        // Leaving the inner scope destroys the runtime, and with it the scene, before the
        // preference file is read.
        Runtime rt(Options(dir));
        EXPECT_NE(rt.engine().GetService<TweenManager>(), nullptr);
        EXPECT_NE(rt.engine().GetService<AudioService>(), nullptr);
        EXPECT_NE(rt.engine().GetService<UIEventSystem>(), nullptr);
        EXPECT_TRUE(fs::is_directory(dir.path / "data")) << "the data folder is created";
        EXPECT_EQ(DataPaths::persistentDataPath(), rt.dataFolder().string());
        // Nothing here destroys the object, so OnDestroy runs during teardown. If preferences were
        // written before the scene went, "left" would be absent from the file.
        rt.engine().activeScene().CreateGameObject("g").AddComponent<SavesOnDestroy>();
        PlayerPrefs::SetString("Profile", "{}");
        rt.engine().RunFrames(3);
    }
    auto text = ReadFile(dir.path / "data" / "prefs.json");
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->find("\"left\""), std::string::npos) << *text;
    EXPECT_NE(text->find("\"Profile\""), std::string::npos);

    // A second runtime on the same folder shows that the saved file is also read back.
    Runtime again(Options(dir));
    EXPECT_EQ(PlayerPrefs::GetString("left"), "yes");
}

TEST(Runtime, UsesTheAudioDeviceItIsGiven) {
    TempDir dir;
    RuntimeOptions o = Options(dir);
    auto device = std::make_unique<HeadlessAudioDevice>(SteadyClock::Instance());
    // The address is taken before ownership moves into the options, as the unique_ptr is empty
    // afterwards.
    const AudioDevice* given = device.get();
    o.audioDevice = std::move(device);
    Runtime rt(std::move(o));
    EXPECT_EQ(rt.engine().GetService<AudioService>()->device(), given);
}

TEST(Runtime, LoadsAudioClipsFromTheContentByPathWithoutExtension) {
    TempDir dir;
    fs::create_directories(dir.path / "content" / "Charts" / "Demo");
    // 4800 samples at 48000 per second last 0.1 s, longer than the 0.05 s played below.
    std::vector<float> samples(4800, 0.25f);
    auto clip = AudioClip::FromSamples("tone", 1, 48000, samples);
    ASSERT_TRUE(clip);
    std::vector<std::uint8_t> wav = EncodeWav(*clip, WavFormat::Pcm16);
    // Binary mode keeps newline translation from altering the bytes on Windows.
    std::ofstream(dir.path / "content" / "Charts" / "Demo" / "audio.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

    Runtime rt(Options(dir));
    // The letter case differs from the folder and file names on purpose: lookup ignores it.
    auto loaded = Resources::Load<AudioClip>("charts/demo/AUDIO");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lengthSamples(), 4800);
    EXPECT_EQ(Resources::Load<AudioClip>("Charts/Demo/missing"), nullptr);

    auto& source = rt.engine().activeScene().CreateGameObject("player").AddComponent<AudioSource>(loaded);
    source.Play();
    rt.engine().SetTargetFrameRate(100);
    rt.engine().RunFrames(5);
    // Five frames at 100 per second advance the clock by 0.05 s; the tolerance leaves room for
    // about one frame of 0.01 s.
    EXPECT_NEAR(source.time(), 0.05, 0.011) << "playback follows the virtual clock";
}

TEST(Runtime, LoadsPicturesAsTexturesAndSpritesSharingOneTexture) {
    TempDir dir;
    fs::create_directories(dir.path / "content" / "Charts" / "Demo");
    auto tex = Texture::Create("bg", 8, 4, Color(0, 1, 0, 1));
    std::vector<std::uint8_t> png = EncodePng(*tex);
    std::ofstream(dir.path / "content" / "Charts" / "Demo" / "bg.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The extension lets the file be found as a picture, so the failure below comes from decoding
    // it.
    std::ofstream(dir.path / "content" / "Charts" / "Demo" / "broken.png") << "not a picture";

    Runtime rt(Options(dir));
    auto texture = Resources::Load<Texture>("Charts/Demo/bg");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->GetPixel(7, 3), Color(0, 1, 0, 1)) << "headless, nothing uploads, so the pixels stay";
    EXPECT_FALSE(texture->readable) << "a GPU backend may drop the pixels of a picture once uploaded";
    auto sprite = Resources::Load<Sprite>("charts/demo/BG");
    ASSERT_TRUE(sprite);
    // Equal pointers show that the sprite reuses the texture loaded above, even though its path is
    // spelled in another case.
    EXPECT_EQ(sprite->texture, texture);
    // 8 pixels at 100 pixels per unit are 0.08 units.
    EXPECT_FLOAT_EQ(sprite->size().x, 0.08f);

    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture>("Charts/Demo/broken"), nullptr);
    EXPECT_TRUE(log.Contains("broken")) << log.Text();
}

}  // namespace
