/*
 * Checks the blur components by the draw calls they make and the textures they leave behind. A
 * RecordingDevice writes down each blit, copy and camera render as text, so the order, sizes,
 * shader passes and parameters are compared as a list. Screen sizes are fixed first because the
 * render targets derive from them. BlurEffect keeps its settings in static state shared by its
 * instances, which the capture component must not disturb when it borrows one. Several cases also
 * check that temporary render targets are handed back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/BlurEffect.h"
#include "effects/BlurMaskedImage.h"
#include "effects/CameraBlurCapture.h"
#include "effects/EffectWorld.h"
#include "effects/UIBlurPanel.h"
#include "effects/UIBlurPresenter.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/TemporaryRenderTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace {

using Calls = std::vector<std::string>;
constexpr const char* kBlur = "Vesper/Sprite/BlurEffect";

TEST(BlurEffect, ReducesBy2PowDownSampleNumAndSmoothsEachRoundWithPasses1And2) {
    test::EffectWorld w;
    w.InstallShaders();
    test::RecordingDevice& device = w.Record();
    auto& blur = w.camera().gameObject().AddComponent<BlurEffect>();
    // The shader is looked up during this frame, so OnRenderImage is called after it.
    w.Frame();
    ASSERT_TRUE(blur.CurShader);
    auto src = engine::RenderTexture::Create("src", 1920, 1080, 24);
    src->filterMode = engine::FilterMode::Point;

    blur.BlurIterations = 2;
    blur.OnRenderImage(src, nullptr);
    // The source is switched from Point to Bilinear, so the reduction samples smoothly.
    EXPECT_EQ(src->filterMode, engine::FilterMode::Bilinear);
    const std::string b = std::string(" ") + kBlur;
    // 1920x1080 shrinks by 2^2 to 480x270. The parameter starts at 0.75, which is a spread of 3
    // divided by 4, and grows by 1 each round. A null destination shows up as "active".
    EXPECT_EQ(device.calls, (Calls{"blit 1920x1080 -> 480x270" + b + " pass 0 _DownSampleValue=0.75",
                                   "blit 480x270 -> 480x270" + b + " pass 1 _DownSampleValue=0.75",
                                   "blit 480x270 -> 480x270" + b + " pass 2 _DownSampleValue=0.75",
                                   "blit 480x270 -> 480x270" + b + " pass 1 _DownSampleValue=1.75",
                                   "blit 480x270 -> 480x270" + b + " pass 2 _DownSampleValue=1.75",
                                   "blit 480x270 -> active copy"}));
    EXPECT_EQ(engine::TemporaryRenderTargets::inUseCount(), 0);

    device.calls.clear();
    blur.BlurIterations = 0;
    blur.DownSampleNum = 40;  // clamped: never a shift past the int width
    blur.OnRenderImage(src, nullptr);
    // The parameter 0.000183 is 3 / 16384, so 40 was clamped to 14. 1920 and 1080 shifted by 14
    // would be 0, and the size is held at 1x1 instead. With no rounds, the reduction goes straight
    // to the output.
    EXPECT_EQ(device.calls, (Calls{"blit 1920x1080 -> 1x1" + b + " pass 0 _DownSampleValue=0.000183",
                                   "blit 1x1 -> active copy"}));

    device.calls.clear();
    // Without a shader the picture is still passed on by a plain copy; otherwise the output would
    // get nothing.
    blur.CurShader = nullptr;
    blur.OnRenderImage(src, nullptr);
    EXPECT_EQ(device.calls, (Calls{"blit 1920x1080 -> active copy"}));
}

TEST(BlurEffect, AllComponentsUseTheSettingsOfTheOneThatStartedLast) {
    test::EffectWorld w;
    w.InstallShaders();
    auto& a = w.scene().CreateGameObject("A").AddComponent<BlurEffect>();
    w.Frame();
    a.DownSampleNum = 1;  // local edits are overwritten by the shared values each frame
    auto& b = w.scene().CreateGameObject("B").AddComponent<BlurEffect>();
    // Set before the frame in which B starts, because starting is what publishes its values to the
    // others.
    b.DownSampleNum = 3;
    b.BlurSpreadSize = 5;
    b.BlurIterations = 1;
    w.Frame();
    // A had 1 set by hand and ends with B's 3, so the shared values win over local edits on an
    // instance that was already running.
    for (BlurEffect* e : {&a, &b}) {
        EXPECT_EQ(e->DownSampleNum, 3);
        EXPECT_EQ(e->BlurSpreadSize, 5.0f);
        EXPECT_EQ(e->BlurIterations, 1);
    }
}

struct CaptureWorld : test::EffectWorld {
    CaptureWorld() {
        backend().SetScreenSize(1920, 1080);
        // The capture sits on an object of its own, not on the camera, so it has to find the main
        // camera itself.
        capture = &scene().CreateGameObject("Profile").AddComponent<CameraBlurCapture>();
    }
    CameraBlurCapture* capture = nullptr;
};

TEST(CameraBlurCapture, RendersTheMainCameraOnceAndKeepsTheBlurredPicture) {
    CaptureWorld w;
    w.InstallShaders();
    test::RecordingDevice& device = w.Record();
    w.capture->BlurIterations = 1;
    w.capture->CaptureAndBlur();
    const std::string b = std::string(" ") + kBlur;
    // There is no last blit to "active" here: the 480x270 result is kept as a texture instead of
    // being shown.
    EXPECT_EQ(device.calls, (Calls{"render Main Camera -> 1920x1080",
                                   "blit 1920x1080 -> 480x270" + b + " pass 0 _DownSampleValue=0.75",
                                   "blit 480x270 -> 480x270" + b + " pass 1 _DownSampleValue=0.75",
                                   "blit 480x270 -> 480x270" + b + " pass 2 _DownSampleValue=0.75"}));
    EXPECT_FALSE(w.camera().targetTexture) << "the camera draws to the screen again";
    // Held weakly so that the test does not keep the texture alive itself; only then does
    // expired() further down tell that the component let go of it.
    std::weak_ptr<engine::Texture> first = w.capture->BlurredTexture();
    ASSERT_TRUE(first.lock());
    EXPECT_EQ(first.lock()->width(), 480);
    EXPECT_EQ(first.lock()->height(), 270);
    EXPECT_EQ(engine::TemporaryRenderTargets::inUseCount(), 0);
    // The capture adds a BlurEffect to its own object for the work. It is disabled in the same
    // call and gone after the next frame.
    BlurEffect* helper = w.capture->GetComponent<BlurEffect>();
    ASSERT_TRUE(helper);
    EXPECT_FALSE(helper->enabled()) << "out of the way at once";
    w.Frame();
    EXPECT_FALSE(w.capture->GetComponent<BlurEffect>());
    // A start would have published the helper's settings to the other blurs; the counter staying
    // at 0 shows that it never happened.
    EXPECT_EQ(BlurEffect::ChangeValue, 0) << "the borrowed blur never started";

    w.capture->CaptureAndBlur();
    EXPECT_TRUE(first.expired()) << "the replaced capture is freed";
    EXPECT_TRUE(w.capture->BlurredTexture());
}

TEST(CameraBlurCapture, WithoutAMainCameraOrTheShaderItLogsAndKeepsTheOldPicture) {
    CaptureWorld w;
    engine::LogCapture log;
    // The shader is missing at this point, so the call must fail without leaving a picture, a
    // temporary target or an enabled helper.
    w.capture->CaptureAndBlur();  // the blur shader is not in this world's content
    EXPECT_TRUE(log.Contains("找不到 Vesper/Sprite/BlurEffect 着色器，请检查是否已放入项目。")) << log.Text();
    EXPECT_FALSE(w.capture->BlurredTexture());
    EXPECT_EQ(engine::TemporaryRenderTargets::inUseCount(), 0);
    // Holds either when no helper is left or when one remains but is disabled, since it may still
    // be waiting to be removed.
    EXPECT_FALSE(w.capture->GetComponent<BlurEffect>() && w.capture->GetComponent<BlurEffect>()->enabled());

    w.InstallShaders();
    w.capture->CaptureAndBlur();
    const std::shared_ptr<engine::Texture> kept = w.capture->BlurredTexture();
    ASSERT_TRUE(kept);
    // A disabled camera does not count as the main one, which brings about the second failure; the
    // same texture pointer afterwards shows that the earlier picture survives.
    w.camera().SetEnabled(false);
    w.capture->CaptureAndBlur();
    EXPECT_TRUE(log.Contains("TargetCamera 未赋值！"));
    EXPECT_EQ(w.capture->BlurredTexture(), kept);
}

TEST(BlurMaskedImage, BlursAReducedScreenCopyIntoTheImageAndMasksItsRectangle) {
    test::EffectWorld w;
    w.backend().SetScreenSize(1920, 1080);
    test::RecordingDevice& device = w.Record();
    engine::GameObject& canvas = w.scene().CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& panel = w.scene().CreateGameObject("Panel", &canvas.transform());
    auto& image = panel.AddComponent<engine::RawImage>();
    auto& masked = panel.AddComponent<BlurMaskedImage>();
    // Set before the calls are recorded; it arrives in them as _BlurSize=6.
    masked.blurSize = 6;
    auto& rt = *panel.GetComponent<engine::RectTransform>();
    rt.SetSizeDelta({400, 200});
    w.Frame();
    ASSERT_EQ(image.material, masked.material());
    EXPECT_EQ(image.material->shader, "Hidden/UIBlurMasked");

    // Called by hand, as the recording world does not draw the panel. The screen is copied at a
    // quarter of its size, blurred twice and then copied into the image's target.
    masked.OnWillRenderObject();
    auto target = std::dynamic_pointer_cast<engine::RenderTexture>(image.texture);
    ASSERT_TRUE(target) << "an image without a render target gets one to show the blur";
    EXPECT_EQ(target->width(), 480);
    EXPECT_EQ(target->height(), 270);
    const std::string m = " Hidden/UIBlurMasked pass 0 _BlurSize=6";
    EXPECT_EQ(device.calls, (Calls{"copy-active -> 480x270", "blit 480x270 -> 480x270" + m,
                                   "blit 480x270 -> 480x270" + m, "blit 480x270 -> 480x270 copy"}));
    // The corner is (1920 - 400) / 2 = 760 and (1080 - 200) / 2 = 440, followed by the width and
    // height.
    EXPECT_EQ(masked.maskRect(), (engine::Vector4{760, 440, 400, 200})) << "centred on a 1920x1080 overlay";
    EXPECT_EQ(engine::TemporaryRenderTargets::inUseCount(), 0);

    // A render target of the scene's own is written into and kept.
    auto own = engine::RenderTexture::Create("own", 480, 270, 0);
    image.texture = own;
    masked.OnWillRenderObject();
    // Compares pointers: the component must draw into the given target and not put its own in its
    // place.
    EXPECT_EQ(image.texture, own);
    w.scene().Destroy(panel);
    w.Frame();
}

TEST(UIBlurPanelAndPresenter, GiveTheirImagesTheBlurMaterialAndACameraView) {
    test::EffectWorld w;
    w.backend().SetScreenSize(1280, 720);
    engine::GameObject& canvas = w.scene().CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& glass = w.scene().CreateGameObject("Glass", &canvas.transform());
    auto& glassImage = glass.AddComponent<engine::RawImage>();
    auto& panel = glass.AddComponent<UIBlurPanel>();
    panel.blurSize = 7;
    w.Frame();
    ASSERT_EQ(glassImage.material, panel.material());
    EXPECT_EQ(glassImage.material->shader, "UI/UIBlurGrab");
    EXPECT_EQ(glassImage.material->properties.GetFloat("_BlurSize"), 7.0f);

    engine::GameObject& view = w.scene().CreateGameObject("View", &canvas.transform());
    auto& viewImage = view.AddComponent<engine::RawImage>();
    auto& presenter = view.AddComponent<UIBlurPresenter>();
    // Set before the first frame, in which the presenter makes its target and hands it to both the
    // camera and the image.
    presenter.blurCamera = &w.camera();
    w.Frame();
    // Holding the old target keeps its address from being reused, so the later comparison with the
    // new one is meaningful.
    auto first = presenter.GetRT();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 1280);
    EXPECT_EQ(first->height(), 720);
    EXPECT_EQ(first->depthBits(), 24);
    EXPECT_EQ(w.camera().targetTexture, first);
    EXPECT_EQ(viewImage.texture, first);

    w.backend().SetScreenSize(800, 600);
    w.Frame();
    EXPECT_EQ(presenter.GetRT(), first) << "only a change of the image's size makes a new target";
    // The image's size triggers the new target but does not give its dimensions: it comes out 800
    // wide, from the screen size set above, not 300.
    view.GetComponent<engine::RectTransform>()->SetSizeDelta({300, 300});
    w.Frame();
    EXPECT_NE(presenter.GetRT(), first);
    EXPECT_EQ(presenter.GetRT()->width(), 800);
    EXPECT_EQ(w.camera().targetTexture, presenter.GetRT());
    EXPECT_EQ(viewImage.texture, presenter.GetRT());

    w.scene().Destroy(view);
    w.Frame();
    // The presenter must take its target off the camera when destroyed, or the camera would go on
    // drawing into a picture that is no longer shown.
    EXPECT_FALSE(w.camera().targetTexture) << "the camera draws to the screen again";
}

}  // namespace
