// The drawing requests without a GPU: what headless runs get, and how command lists resolve
// their targets for a backend (seen through a recording device).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/TemporaryRenderTargets.h"

using namespace engine;

namespace {

// A null texture stands for the active target, so it gets a word in place of a size.
std::string Size(const Texture* t) { return t ? std::to_string(t->width()) + "x" + std::to_string(t->height()) : "active"; }

/// Writes each request as a line: "blit 480x270 -> 120x68 pass 0", "copy-active -> 240x135".
class RecordingDevice final : public GraphicsDevice {
public:
    // Requests in the order they arrive. The command list test compares the whole list, so an
    // extra or missing request fails as well.
    std::vector<std::string> calls;
    void RenderCamera(Camera& camera) override { calls.push_back("render " + camera.gameObject().name); }
    void Blit(const Texture& source, const std::shared_ptr<RenderTexture>& destination, const Material* material,
              int pass) override {
        calls.push_back("blit " + Size(&source) + " -> " + Size(destination.get()) +
                        (material ? " " + material->shader + " pass " + std::to_string(pass) : std::string(" copy")));
    }
    void CopyActiveTarget(const std::shared_ptr<RenderTexture>& destination) override {
        calls.push_back("copy-active -> " + Size(destination.get()));
    }
    std::shared_ptr<Texture> ReadPixels(const std::shared_ptr<RenderTexture>&) override { return nullptr; }
    // Fixed figures show where the stats come from: 7 draw calls with this device, 0 in a headless
    // run.
    [[nodiscard]] FrameStats lastFrameStats() const override { return {7, 12, 1, 2}; }
};

// Graphics keeps a plain pointer to the device for the whole process, so it must be cleared before
// the device dies. Declare this after the device: locals are destroyed in reverse order.
struct InstallDevice {
    explicit InstallDevice(GraphicsDevice& d) { Graphics::SetDevice(&d); }
    ~InstallDevice() { Graphics::SetDevice(nullptr); }
};

class GraphicsTest : public ::testing::Test {
protected:
    // The temporary targets are shared by the whole process, so leftovers from another test would
    // upset the free counts.
    void SetUp() override { TemporaryRenderTargets::DropFree(); }
    void TearDown() override {
        EXPECT_EQ(TemporaryRenderTargets::inUseCount(), 0) << "a temporary target was not released";
        TemporaryRenderTargets::DropFree();
    }
    Engine eng{std::make_unique<HeadlessBackend>(1920, 1080)};
};

TEST_F(GraphicsTest, HeadlessCallsAreHarmlessAndKeepSizes) {
    ASSERT_EQ(Graphics::device(), nullptr);
    auto src = RenderTexture::GetTemporary(1920, 1080, 24);
    // Shifting right by two divides by four: 1920 becomes 480 and 1080 becomes 270.
    auto small = RenderTexture::GetTemporary(1920 >> 2, 1080 >> 2, 0, src->format());
    EXPECT_EQ(small->width(), 480);
    EXPECT_EQ(small->height(), 270);
    EXPECT_EQ(small->depthBits(), 0);
    EXPECT_EQ(src->depthBits(), 24);
    Graphics::Blit(src, small, Material::Create("Vesper/Sprite/BlurEffect"), 0);
    Graphics::Blit(small, nullptr);

    // Without a device, the read still gives a picture of the target's size with clear pixels. The
    // last valid pixel is (479, 269), one less than the size on each axis.
    auto picture = Graphics::ReadPixels(small);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 480);
    EXPECT_EQ(picture->height(), 270);
    ASSERT_TRUE(picture->hasPixels());
    EXPECT_EQ(picture->GetPixel(0, 0), Color::Clear());
    EXPECT_EQ(picture->GetPixel(479, 269), Color::Clear());
    // Null means the active target, here the 1920x1080 screen.
    auto screen = Graphics::ReadPixels(nullptr);
    EXPECT_EQ(screen->width(), 1920);
    EXPECT_EQ(screen->height(), 1080);

    Camera& cam = eng.activeScene().CreateGameObject("cam").AddComponent<Camera>();
    cam.Render();
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 0);
    // Both must go back, or the in-use check in TearDown fails.
    RenderTexture::ReleaseTemporary(src);
    RenderTexture::ReleaseTemporary(small);
}

TEST_F(GraphicsTest, TemporaryTargetsAreReusedByKindAndDroppedWhenUnused) {
    auto a = RenderTexture::GetTemporary(64, 32);
    RenderTexture::ReleaseTemporary(a);
    // The call marks the target as in use again, which is why it is released once more below.
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a) << "same size, depth, format and filter: reused";
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(a);  // twice: ignored
    EXPECT_EQ(TemporaryRenderTargets::freeCount(), 1);

    // These ask for the same 64x32 size but with another depth, filter or format, so the free
    // target must not be handed out for them.
    auto depth = RenderTexture::GetTemporary(64, 32, 16);
    auto point = RenderTexture::GetTemporary(64, 32, 0, RenderTextureFormat::RGBA8, FilterMode::Point);
    auto half = RenderTexture::GetTemporary(64, 32, 0, RenderTextureFormat::RGBA16F);
    // Sizes below one are raised to one, so 0 and -5 both become 1.
    auto tiny = RenderTexture::GetTemporary(0, -5);
    for (const auto& other : {depth, point, half}) EXPECT_NE(other, a);
    EXPECT_EQ(point->filterMode, FilterMode::Point);
    EXPECT_EQ(tiny->width(), 1);
    EXPECT_EQ(tiny->height(), 1);
    // The first target is back among the free ones and is not counted here.
    EXPECT_EQ(TemporaryRenderTargets::inUseCount(), 4);
    for (const auto& t : {depth, point, half, tiny}) RenderTexture::ReleaseTemporary(t);

    {
        LogCapture log;
        RenderTexture::ReleaseTemporary(RenderTexture::Create("own", 4, 4));
        EXPECT_TRUE(log.Contains("not made by GetTemporary")) << log.Text();
    }
    std::weak_ptr<RenderTexture> weak = a;
    // The test gives up its own reference, so that only the free list keeps the target alive and
    // the weak pointer shows when it is dropped.
    a.reset();
    for (int i = 0; i < TemporaryRenderTargets::kKeepFrames; ++i) TemporaryRenderTargets::EndFrame();
    EXPECT_FALSE(weak.expired()) << "kept for kKeepFrames frames";
    // One frame past the limit drops the targets. The other four were released in the same frame
    // as the first, so the free count falls straight to 0.
    TemporaryRenderTargets::EndFrame();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(TemporaryRenderTargets::freeCount(), 0);
}

TEST_F(GraphicsTest, CommandListResolvesTargetsAndReleasesItsTemporaries) {
    auto material = Material::Create("Hidden/UIBlurMasked");
    auto imageTarget = RenderTexture::Create("image", 100, 50);
    auto plainTexture = Texture::Create("plain", 4, 4);
    CommandList cmd("UIBlurMasked");
    // This only records the request. The name gets a real target when the list is executed, so the
    // same list can run twice below.
    cmd.GetTemporary("_ScreenCopy", 480, 270);
    cmd.GetTemporary("_BlurTemp", 480, 270);
    // With the active target as source, the device gets a CopyActiveTarget call, not a Blit.
    cmd.Blit(RenderTargetId::Current(), RenderTargetId::Temporary("_ScreenCopy"));
    cmd.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId::Temporary("_BlurTemp"), material, 0);
    cmd.Blit(RenderTargetId::Temporary("_BlurTemp"), RenderTargetId::Temporary("_ScreenCopy"), material, 0);
    cmd.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId(imageTarget));
    cmd.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId::Current());
    cmd.Blit(RenderTargetId::Temporary("_Never"), RenderTargetId::Current());       // not taken: skipped
    cmd.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId(plainTexture));  // not a target: skipped
    cmd.GetTemporary("_BlurTemp", 8, 8);  // taken again: the old one goes back first
    cmd.Blit(plainTexture, RenderTargetId::Temporary("_BlurTemp"));
    // Three requests for temporaries and eight blits. The two blits that will be skipped count as
    // well, because that is decided on execution.
    EXPECT_EQ(cmd.size(), 11u);

    // Headless: only the temporaries happen.
    LogCapture log;
    Graphics::ExecuteCommandList(cmd);
    // The list holds no release command: its temporaries go back when execution ends.
    EXPECT_EQ(TemporaryRenderTargets::inUseCount(), 0);

    RecordingDevice device;
    InstallDevice installed(device);
    Graphics::ExecuteCommandList(cmd);
    // Six lines for eight blits, as two are skipped. The last one shows the new 8x8 target under
    // the reused name.
    std::vector<std::string> expected = {
        "copy-active -> 480x270",
        "blit 480x270 -> 480x270 Hidden/UIBlurMasked pass 0",
        "blit 480x270 -> 480x270 Hidden/UIBlurMasked pass 0",
        "blit 480x270 -> 100x50 copy",
        "blit 480x270 -> active copy",
        "blit 4x4 -> 8x8 copy",
    };
    EXPECT_EQ(device.calls, expected);
    // The capture covers the headless run and the recorded one, so a message from either is
    // enough.
    EXPECT_TRUE(log.Contains("\"_Never\" is used before it is taken")) << log.Text();
    EXPECT_TRUE(log.Contains("\"plain\" is not a render target")) << log.Text();
    EXPECT_EQ(TemporaryRenderTargets::inUseCount(), 0);

    cmd.Clear();
    EXPECT_EQ(cmd.size(), 0u);
    Camera& cam = eng.activeScene().CreateGameObject("capture").AddComponent<Camera>();
    // With a device installed, rendering a camera reaches it directly, without a command list.
    cam.Render();
    EXPECT_EQ(device.calls.back(), "render capture");
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 7);
}

}  // namespace
