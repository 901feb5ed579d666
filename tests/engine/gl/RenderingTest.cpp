// The GL renderer's drawing requests and counts, checked by the colours they produce.
#include <gtest/gtest.h>

#include "GlTestSupport.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TemporaryRenderTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

::testing::AssertionResult ColorAt(const Texture& t, int x, int y, Color expected, float tolerance = 3.0f / 255) {
    // The comparison is per channel and includes the tolerance itself, which by default is three
    // steps of an 8-bit channel, about 0.012. Alpha is left out, so a test that cares about it has
    // to check it separately.
    Color c = t.GetPixel(x, y);
    if (std::fabs(c.r - expected.r) <= tolerance && std::fabs(c.g - expected.g) <= tolerance &&
        std::fabs(c.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is (" << c.r << ", " << c.g << ", " << c.b
                                         << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// Each test gets a fresh engine drawing off screen at 64x36 pixels, and the pixel positions in the
// tests are worked out from that size. Objects go into the active scene through the helpers,
// Frame() draws, and the picture is then read back.
class RenderingTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the shaders are looked up by name from
    // then on: AddPass and Material::Create both take these names.
    static void SetUpTestSuite() {
        ASSERT_TRUE(Shader::Register("Test/AddRed", R"(uniform sampler2D _MainTex;
#pass
#fragment
void main() { fragColor = texture(_MainTex, v_uv) + vec4(0.5, 0.0, 0.0, 0.0); }
)").ok());
        // Scales the colour but passes alpha through, so a halved picture keeps its opacity. Users
        // set _Strength on the material before they blit with it.
        ASSERT_TRUE(Shader::Register("Test/Scale", R"(uniform sampler2D _MainTex;
uniform float _Strength;
#pass
#fragment
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4(c.rgb * _Strength, c.a); }
)").ok());
        // Dividing the fragment's window position by the screen size gives the grab texture's
        // coordinate, so each pixel reads what lies exactly behind it. The output is opaque, which
        // leaves the inverted colour unmixed with the one it covers.
        ASSERT_TRUE(Shader::Register("Test/GrabInvert", R"(uniform sampler2D _GrabTexture;
uniform vec4 _ScreenParams;
#pass
#grab _GrabTexture
#fragment
void main() {
    vec4 behind = texture(_GrabTexture, gl_FragCoord.xy / _ScreenParams.xy);
    fragColor = vec4(1.0 - behind.rgb, 1.0);
}
)").ok());
    }

    void SetUp() override {
        auto backend = test::MakeOffscreenBackend(64, 36);
        ASSERT_TRUE(backend);
        // Taken before the move, since the unique_ptr is empty afterwards. The engine owns the
        // backend, so this pointer is good only until TearDown resets the engine.
        backend_ = backend.get();
        eng_ = std::make_unique<Engine>(std::move(backend));
    }
    // The engine goes first, so targets that it gives back while shutting down are not counted as
    // leaks. What is still in use after that was taken by a test or a component and not released.
    void TearDown() override {
        eng_.reset();
        EXPECT_EQ(TemporaryRenderTargets::inUseCount(), 0) << "a temporary target was not released";
    }
    Scene& scene() { return eng_->activeScene(); }
    // The camera stands at z = -10, so objects left at z = 0 are ten units in front of it. The
    // tests rely on that distance for sizes under perspective.
    Camera& MakeCamera(Color background, CameraProjection projection = CameraProjection::Orthographic) {
        GameObject& g = scene().CreateGameObject("Main Camera");
        g.tag = "MainCamera";
        g.transform().SetPosition({0, 0, -10});
        Camera& cam = g.AddComponent<Camera>();
        cam.projection = projection;
        cam.backgroundColor = background;
        return cam;
    }
    GameObject& Canvas() {
        GameObject& g = CreateUIObject(scene(), "Canvas");
        // The helper has the same name as the component and hides it inside the fixture, hence the
        // qualified name here and in the tests.
        g.AddComponent<engine::Canvas>();
        return g;
    }
    // Stretching to the parent makes the element cover the canvas, so a test may sample nearly any
    // pixel to see it.
    GameObject& FullScreenUi(const char* name, GameObject& canvas) {
        GameObject& g = CreateUIObject(scene(), name, &canvas.transform());
        EnsureRectTransform(g).StretchToParent();
        return g;
    }

    SdlBackend* backend_ = nullptr;
    std::unique_ptr<Engine> eng_;
};

/// Its rect in two halves: the left one in `left`, the right one in `right` (vertex colours).
class TwoTone final : public MeshGraphic {
public:
    // The left colour lacks blue and the right one is weak in red, so a swapped half or a dropped
    // vertex colour shows up in the sampled pixels.
    Color left{1, 1, 0}, right{0.4f, 1, 1};
    // Null until a test sets it. The mesh then draws with its vertex colours alone and can share a
    // batch with untextured panels.
    std::shared_ptr<Texture> texture;
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override { return texture; }

protected:
    // Builds two separate quads, eight vertices and four triangles. The vertices on the middle
    // line are doubled, because shared ones could carry just one colour and the halves would blend
    // into each other.
    void OnPopulateMesh(UIMesh& m) override {
        const Rect r = GetPixelAdjustedRect();
        const float mid = r.x + r.width / 2;
        auto half = [&](float x0, float x1, Color c) {
            // The index of this half's first vertex, read before any are added: 0 for the left
            // half and 4 for the right.
            const auto k = static_cast<std::uint32_t>(m.vertices.size());
            // The corners go bottom left, top left, top right, bottom right. Texture coordinates
            // are measured over the whole rect, so a texture spans both halves once: the middle
            // line has u = 0.5.
            for (Vector2 p : {Vector2{x0, r.yMin()}, Vector2{x0, r.yMax()}, Vector2{x1, r.yMax()}, Vector2{x1, r.yMin()}})
                m.AddVertex({p.x, p.y, 0}, {(p.x - r.x) / r.width, (p.y - r.y) / r.height}, ToColor32(c));
            // The two triangles share the diagonal from the first corner to the third. For the
            // right half they are 4, 5, 6 and 6, 7, 4.
            m.AddTriangle(k, k + 1, k + 2);
            m.AddTriangle(k + 2, k + 3, k);
        };
        half(r.xMin(), mid, left);
        half(mid, r.xMax(), right);
    }
};

/// Halves the picture through a quarter-size temporary target and back.
class HalfThroughSmallTarget final : public ImageEffect {
public:
    std::shared_ptr<Material> material = Material::Create("Test/Scale");
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override {
        // Halving both sides leaves a quarter of the pixels: a 64x36 source goes through a 32x18
        // target.
        auto small = RenderTexture::GetTemporary(source->width() >> 1, source->height() >> 1);
        material->properties.SetFloat("_Strength", 0.5f);
        // The material is used on the way down alone. The way back is a plain copy, since a second
        // pass through it would leave a quarter of the brightness instead of half.
        Graphics::Blit(source, small, material, 0);
        Graphics::Blit(small, destination);
        // Without this the count checked in TearDown would not return to zero.
        RenderTexture::ReleaseTemporary(small);
        ++calls;
    }
    // Lets the test tell one run per frame from several, which the colour alone might not explain.
    int calls = 0;
};

TEST_F(RenderingTest, PassesRunInOrderThenImageEffectsThroughTemporaryTargets) {
    Camera& cam = MakeCamera(Color{0.2f, 0.2f, 0.2f});
    cam.AddPass("Test/AddRed");
    cam.AddPass("Test/Scale").enabled = false;  // skipped, keeps its place
    // Added after the passes, though the order that matters is the one at draw time: the passes
    // work on the camera's picture first and the effect receives their result.
    auto& effect = cam.gameObject().AddComponent<HalfThroughSmallTarget>();
    eng_->Frame();
    auto picture = Graphics::ReadPixels(nullptr);
    // (0.2 + 0.5) * 0.5 for red, 0.2 * 0.5 for the others; the other order would give 0.6.
    EXPECT_TRUE(ColorAt(*picture, 32, 18, Color{0.35f, 0.1f, 0.1f}, 4.0f / 255));
    EXPECT_EQ(effect.calls, 1);
    // Two blits are the effect's own, so at least one more has to come from the rest of the frame.
    // The check is a lower bound, which leaves room for extra copies on the way to the screen.
    EXPECT_GE(Graphics::lastFrameStats().blits, 3);

    // With the effect off, the pass result reaches the screen unhalved: 0.2 + 0.5 = 0.7 for red
    // and 0.2 for the others. The disabled scale pass still has no influence.
    effect.SetEnabled(false);
    eng_->Frame();
    EXPECT_TRUE(ColorAt(*Graphics::ReadPixels(nullptr), 10, 10, Color{0.7f, 0.2f, 0.2f}, 4.0f / 255));
}

TEST_F(RenderingTest, CamerasDrawIntoTargetsThatAreReadBackAndShown) {
    // A camera drawing into a target every frame, and a raw image showing that target.
    Camera& main = MakeCamera(Color{0, 0, 1});
    GameObject& second = scene().CreateGameObject("Target Camera");
    // A hundred units to the side keeps the two cameras out of each other's view, so the red
    // sprite can reach the screen only by way of the target.
    second.transform().SetPosition({100, 0, -10});
    Camera& targetCam = second.AddComponent<Camera>();
    targetCam.projection = CameraProjection::Orthographic;
    targetCam.backgroundColor = Color{0, 1, 0};
    auto target = RenderTexture::Create("target", 32, 16);
    targetCam.targetTexture = target;
    GameObject& red = scene().CreateGameObject("red");
    red.transform().SetPosition({100, 0, 0});
    // With no texture the sprite is a plain rect tinted by the renderer's colour. At 100 pixels
    // per unit it is one unit square, small enough to leave green around it in the target.
    red.AddComponent<SpriteRenderer>().sprite = Sprite::Create(nullptr, Rect{0, 0, 100, 100});
    red.GetComponent<SpriteRenderer>()->color = Color{1, 0, 0};
    GameObject& canvas = Canvas();
    GameObject& raw = CreateUIObject(scene(), "Raw", &canvas.transform());
    auto& rt = EnsureRectTransform(raw);
    // Anchors and pivot in the bottom left corner make the rect cover screen pixels 0..15 across
    // and 0..7 up, half the target's size each way.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({16, 8});
    raw.AddComponent<RawImage>().texture = target;

    // A single frame has to be enough, so the target camera must have drawn before the raw image
    // samples its target.
    eng_->Frame();
    auto picture = Graphics::ReadPixels(target);
    ASSERT_EQ(picture->width(), 32);
    EXPECT_TRUE(ColorAt(*picture, 1, 1, Color{0, 1, 0}));
    EXPECT_TRUE(ColorAt(*picture, 16, 8, Color{1, 0, 0})) << "the sprite in the middle of the target";
    auto screen = Graphics::ReadPixels(nullptr);
    // This pixel lies outside the 16x8 raw image, so it shows the main camera's own background.
    EXPECT_TRUE(ColorAt(*screen, 40, 30, Color{0, 0, 1}));
    EXPECT_TRUE(ColorAt(*screen, 1, 1, Color{0, 1, 0})) << "the raw image shows the target";

    // A capture on request, outside the frame: draw the main camera once into a temporary target.
    auto capture = RenderTexture::GetTemporary(64, 36, 24);
    // The camera is redirected for one immediate draw and then set back to null. Left as it was,
    // later frames would go into a target that has already been released.
    main.targetTexture = capture;
    main.Render();
    main.targetTexture = nullptr;
    // Read before the release, since a released temporary target may be handed out again and
    // overwritten.
    auto captured = Graphics::ReadPixels(capture);
    EXPECT_EQ(captured->width(), 64);
    // On the screen the raw image covers this pixel with green. Blue here shows that the canvas is
    // not part of what Render() draws for the camera.
    EXPECT_TRUE(ColorAt(*captured, 5, 5, Color{0, 0, 1}));
    RenderTexture::ReleaseTemporary(capture);
}

TEST_F(RenderingTest, FramesNobodyWantsAreNotDrawnUnlessATargetKeepsWhatWasDrawn) {
    int drawn = 0;
    // Counts the frames that were really drawn, as opposed to calls of Frame(), which go on
    // whether or not anybody wants a picture.
    backend_->afterDraw = [&] { ++drawn; };
    bool wanted = false;
    backend_->wantsFrame = [&] { return wanted; };
    Camera& cam = MakeCamera(Color{0, 0, 1});
    // The camera draws to the screen and nobody wants the frame, so nothing would be lost by
    // skipping it.
    eng_->Frame();
    EXPECT_EQ(drawn, 0);

    // A camera that leaves part of its target as the last frame drew it needs every frame.
    cam.targetTexture = RenderTexture::Create("trail", 16, 16, 24);
    // Clearing depth alone leaves the old colours in place. The picture then depends on the frames
    // before it, and a skipped frame would be missing from it for good.
    cam.clearFlags = CameraClearFlags::DepthOnly;
    eng_->Frame();
    EXPECT_EQ(drawn, 1) << "a target that is not cleared";
    cam.clearFlags = CameraClearFlags::SolidColor;
    // The clear reaches just the left half, so the right half still carries over from earlier
    // frames and the frame has to be drawn.
    cam.rect = {0, 0, 0.5f, 1};
    eng_->Frame();
    EXPECT_EQ(drawn, 2) << "a target cleared only in part";
    // With a full clear over the full rect, the next drawn frame rebuilds the whole target.
    // Skipping is harmless again and the count stays at 2.
    cam.rect = {0, 0, 1, 1};
    eng_->Frame();
    EXPECT_EQ(drawn, 2) << "a target cleared whole every frame";
    wanted = true;
    eng_->Frame();
    EXPECT_EQ(drawn, 3);
}

/// Copies what has been drawn so far into `into`, blurred stand-in: halved through a material.
class CopyBehind final : public Component, public WillRenderObject {
public:
    std::shared_ptr<RenderTexture> into;
    // Kept between frames and recorded anew for each one.
    CommandList commands{"CopyBehind"};
    std::shared_ptr<Material> material = Material::Create("Test/Scale");
    // Called before the object itself is drawn, so the current target holds just what lies behind
    // it. The list copies that into a small temporary target and then through the material into
    // `into`.
    void OnWillRenderObject() override {
        // Without this, each frame would add its commands to those of the frames before and repeat
        // the old copies.
        commands.Clear();
        // A quarter of the 64x36 screen along each side, and the same size as the target that the
        // test supplies.
        commands.GetTemporary("_Copy", 16, 9);
        commands.Blit(RenderTargetId::Current(), RenderTargetId::Temporary("_Copy"));
        material->properties.SetFloat("_Strength", 0.5f);
        commands.Blit(RenderTargetId::Temporary("_Copy"), RenderTargetId(into), material, 0);
        Graphics::ExecuteCommandList(commands);
        ++calls;
    }
    int calls = 0;
};

TEST_F(RenderingTest, WillRenderHooksSeeWhatIsBehindAndGrabPassesReadIt) {
    MakeCamera(Color{0, 0, 0});
    GameObject& canvas = Canvas();
    // Created before the other element and therefore drawn beneath it. Its three channels differ,
    // so halving and inverting give colours that cannot be confused.
    FullScreenUi("Under", canvas).AddComponent<Image>().color = Color{1, 0.4f, 0};
    GameObject& over = FullScreenUi("Over", canvas);
    auto& overImage = over.AddComponent<RawImage>();
    overImage.material = Material::Create("Test/GrabInvert");
    // The hook sits on the object that covers the screen, so it runs between the drawing of the
    // two elements.
    auto& hook = over.AddComponent<CopyBehind>();
    hook.into = RenderTexture::Create("behind", 16, 9);

    eng_->Frame();
    EXPECT_EQ(hook.calls, 1);
    // Had the hook run after its own object was drawn, it would have copied the inverted colour
    // and left (0, 0.3, 0.5) here.
    EXPECT_TRUE(ColorAt(*Graphics::ReadPixels(hook.into), 8, 4, Color{0.5f, 0.2f, 0}, 4.0f / 255)) << "halved copy of the image below";
    // Inverting (1, 0.4, 0) gives (0, 0.6, 1). A grab made before the lower image was drawn would
    // have inverted black and given white.
    EXPECT_TRUE(ColorAt(*Graphics::ReadPixels(nullptr), 30, 20, Color{0, 0.6f, 1}, 4.0f / 255)) << "grab pass inverted what was below";
}

TEST_F(RenderingTest, SpritesOfOneTextureShareDrawCalls) {
    MakeCamera(Color{0, 0, 0}, CameraProjection::Perspective);
    auto a = Texture::Create("a", 4, 4, Color{1, 0, 0});
    auto b = Texture::Create("b", 4, 4, Color{0, 1, 0});
    for (int i = 0; i < 2000; ++i) {
        GameObject& g = scene().CreateGameObject("s");
        // Spreads the sprites over the view at seven depths. Both textures occur at each depth, so
        // sorting by depth alone would keep switching between them.
        g.transform().SetPosition({std::sin(i * 0.7f) * 4, std::cos(i * 1.3f) * 2, static_cast<float>(i % 7)});
        auto& r = g.AddComponent<SpriteRenderer>();
        // Four pixels at 20 pixels per unit make a sprite 0.2 units wide. Each sprite gets its own
        // Sprite object, so sharing has to go by texture.
        r.sprite = Sprite::Create(i % 2 ? a : b, std::nullopt, {0.5f, 0.5f}, 20);
        // Even sprites, with texture b, are drawn first and odd ones, with texture a, second. That
        // leaves a single change of texture in the frame.
        r.sortingOrder = i % 2;  // one sorting order per texture
        // Alpha runs through 0.5, 0.75 and 1 as i % 3 goes 0, 1, 2. Differing tints must not split
        // a batch.
        r.color = Color{1, 1, 1, 0.5f + 0.5f * static_cast<float>(i % 3) / 2};
    }
    eng_->Frame();
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 2);
    // Two triangles for each of the 2000 sprites, which also shows that none was dropped to reach
    // the low draw count.
    EXPECT_EQ(Graphics::lastFrameStats().triangles, 4000);
}

TEST_F(RenderingTest, PicturesThatAreNotReadableKeepOnlyTheirGpuCopy) {
    MakeCamera(Color{0, 0, 0});
    GameObject& canvas = Canvas();
    auto drawn = Texture::Create("drawn only", 4, 4, Color{1, 0, 0});
    // Set before the first frame, because the upload is the moment at which the CPU copy is given
    // up.
    drawn->readable = false;
    auto read = Texture::Create("read too", 4, 4, Color{0, 1, 0});
    GameObject& left = CreateUIObject(scene(), "Left", &canvas.transform());
    // Anchors over half the width with a zero size delta give exactly half of the canvas: pixels
    // 0..31 here and 32..63 for the right image.
    EnsureRectTransform(left).SetAnchors({0, 0}, {0.5f, 1});
    EnsureRectTransform(left).SetSizeDelta({0, 0});
    left.AddComponent<Image>().sprite = Sprite::Create(drawn);
    GameObject& right = CreateUIObject(scene(), "Right", &canvas.transform());
    EnsureRectTransform(right).SetAnchors({0.5f, 0}, {1, 1});
    EnsureRectTransform(right).SetSizeDelta({0, 0});
    right.AddComponent<Image>().sprite = Sprite::Create(read);

    for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from the kept GL copy
        eng_->Frame();
        auto picture = Graphics::ReadPixels(nullptr);
        EXPECT_TRUE(ColorAt(*picture, 10, 18, Color{1, 0, 0})) << "frame " << frame;
        EXPECT_TRUE(ColorAt(*picture, 50, 18, Color{0, 1, 0})) << "frame " << frame;
    }
    EXPECT_FALSE(drawn->hasPixels()) << "uploaded, so the CPU copy is gone";
    // Asking for a pixel that is no longer held gives a transparent colour instead of failing.
    EXPECT_EQ(drawn->GetPixel(0, 0).a, 0);
    ASSERT_TRUE(read->hasPixels()) << "a readable texture keeps its pixels";
    EXPECT_EQ(read->GetPixel(0, 0), (Color{0, 1, 0}));

    // New pixels for a dropped texture are uploaded, then dropped again.
    std::vector<std::uint8_t> blue(4 * 4 * 4);
    // Four bytes per pixel in the order red, green, blue, alpha. Setting the third and fourth to
    // 255 gives opaque blue, and the rest stay zero from the vector's construction.
    for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    // Accepted although the CPU copy is gone, since the new bytes replace the whole picture and
    // need nothing from the old one.
    ASSERT_TRUE(drawn->SetPixels(blue));
    eng_->Frame();
    EXPECT_TRUE(ColorAt(*Graphics::ReadPixels(nullptr), 10, 18, Color{0, 0, 1}));
    EXPECT_FALSE(drawn->hasPixels());
}

TEST_F(RenderingTest, PicturesOverTheBudgetLeaveTheGpuAndAreMadeAgainWhenNextDrawn) {
    // An animation of four pictures on the left, one picture every frame on the right, and
    // room for one picture's GPU copy: what was drawn this frame stays, the rest goes.
    MakeCamera(Color{0, 0, 0});
    GameObject& canvas = Canvas();
    // Makes a texture that has no pixels of its own, just a function that supplies them on demand.
    // `made` counts the calls and is held by reference, so it must outlive the last draw of the
    // texture.
    auto sourced = [](const char* name, Color c, int& made) {
        auto t = std::make_shared<Texture>(name, 4, 4);
        t->readable = false;
        auto fill = Texture::Create(name, 4, 4, c);
        // The bytes are copied into the function, so `fill` can go away when the lambda returns,
        // and each call gives out a new copy.
        t->SetPixelSource([&made, px = std::vector<std::uint8_t>(fill->pixels().begin(), fill->pixels().end())] {
            ++made;
            return px;
        });
        return t;
    };
    const Color colours[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    int made[4] = {}, stillMade = 0;
    std::vector<std::shared_ptr<Texture>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(sourced("frame", colours[i], made[i]));
    auto still = sourced("still", Color{1, 1, 1}, stillMade);
    GameObject& left = CreateUIObject(scene(), "Left", &canvas.transform());
    EnsureRectTransform(left).SetAnchors({0, 0}, {0.5f, 1});
    EnsureRectTransform(left).SetSizeDelta({0, 0});
    Image& animation = left.AddComponent<Image>();
    GameObject& right = CreateUIObject(scene(), "Right", &canvas.transform());
    EnsureRectTransform(right).SetAnchors({0.5f, 0}, {1, 1});
    EnsureRectTransform(right).SetSizeDelta({0, 0});
    right.AddComponent<Image>().sprite = Sprite::Create(still);
    GlResources& gpu = backend_->device().resources();
    // 64 bytes is one 4x4 picture at four bytes per pixel. Each frame draws two, so the budget is
    // exceeded throughout the test.
    gpu.SetResidentBudget(4 * 4 * 4);

    // Eight frames take the animation round twice, so each of its pictures is drawn, left alone
    // for three frames, and drawn again.
    for (int frame = 0; frame < 8; ++frame) {
        animation.sprite = Sprite::Create(frames[static_cast<std::size_t>(frame % 4)]);
        eng_->Frame();
        auto picture = Graphics::ReadPixels(nullptr);
        EXPECT_TRUE(ColorAt(*picture, 10, 18, colours[frame % 4])) << "frame " << frame;
        EXPECT_TRUE(ColorAt(*picture, 50, 18, Color{1, 1, 1})) << "frame " << frame;
        // 128 bytes, twice the budget, because pictures in use this frame are kept. The picture of
        // the previous frame must already be gone, or the sum would be 192.
        EXPECT_EQ(gpu.remakeableBytes(), 2u * 4 * 4 * 4) << "the two pictures of this frame, frame " << frame;
    }
    EXPECT_EQ(stillMade, 1) << "drawn every frame, so never freed although over the budget";
    // Picture 0, for example, is made for frame 0, freed while the others are shown, and made
    // again for frame 4.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(made[i], 2) << "picture " << i << ": freed, then made again";
    EXPECT_FALSE(frames[0]->holdsPixels()) << "not readable: no CPU copy either";
}

TEST_F(RenderingTest, CameraCanvasesSortAmongTheRenderers) {
    Camera& cam = MakeCamera(Color{0, 0, 0}, CameraProjection::Perspective);
    // A background canvas far behind, on a low sorting layer; a sprite in front; a camera
    // canvas on a high layer over both, covering the left half.
    GameObject& back = CreateUIObject(scene(), "Background");
    auto& backCanvas = back.AddComponent<engine::Canvas>();
    backCanvas.renderMode = RenderMode::ScreenSpaceCamera;
    backCanvas.worldCamera = &cam;
    backCanvas.planeDistance = 500;
    // A low layer and a far plane agree here, so the background is behind the sprite by either
    // measure.
    backCanvas.sortingLayer = -100;
    FullScreenUi("Picture", back).AddComponent<Image>().color = Color{0, 0, 1};
    GameObject& sprite = scene().CreateGameObject("sprite");
    // Its sorting layer keeps the default, which has to fall between the -100 of the background
    // and the 10 of the front canvas.
    auto& sr = sprite.AddComponent<SpriteRenderer>();
    sr.sprite = Sprite::Create(nullptr, Rect{0, 0, 400, 400});  // 4 units wide: about 12 pixels here
    sr.color = Color{1, 0, 0};
    GameObject& front = CreateUIObject(scene(), "Front");
    auto& frontCanvas = front.AddComponent<engine::Canvas>();
    frontCanvas.renderMode = RenderMode::ScreenSpaceCamera;
    frontCanvas.worldCamera = &cam;
    frontCanvas.planeDistance = 5;
    frontCanvas.sortingLayer = 10;
    GameObject& half = CreateUIObject(scene(), "Half", &front.transform());
    // The half ends at pixel 32, in the middle of the sprite, which leaves the sprite's right side
    // uncovered for the check at x = 35.
    EnsureRectTransform(half).SetAnchors({0, 0}, {0.5f, 1});
    EnsureRectTransform(half).SetSizeDelta({0, 0});
    half.AddComponent<Image>().color = Color{0, 1, 0};

    eng_->Frame();
    auto picture = Graphics::ReadPixels(nullptr);
    EXPECT_TRUE(ColorAt(*picture, 60, 30, Color{0, 0, 1})) << "the background";
    EXPECT_TRUE(ColorAt(*picture, 35, 18, Color{1, 0, 0})) << "the sprite in front of the background";
    // This point is clear of the sprite and lies over the background, so it shows the front canvas
    // winning against the far one.
    EXPECT_TRUE(ColorAt(*picture, 10, 18, Color{0, 1, 0})) << "the front canvas over everything";
}

TEST_F(RenderingTest, OwnMeshesDrawVertexColoursTimesTheGraphicsColourAndBatchWithPanels) {
    MakeCamera(Color{0, 0, 0});
    GameObject& canvas = Canvas();
    // Pins an element to the bottom left corner, so the rect passed in reads directly as screen
    // pixels.
    auto place = [&](const char* name, Rect r) -> GameObject& {
        GameObject& g = CreateUIObject(scene(), name, &canvas.transform());
        RectTransform& rt = EnsureRectTransform(g);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(r.size());
        rt.SetAnchoredPosition(r.position());
        return g;
    };
    place("Panel", {0, 0, 16, 36}).AddComponent<Image>().color = Color{0.2f, 0.2f, 0.2f};
    // The mesh covers pixels 16..47 and changes colour at 32, so the samples at 24 and 40 fall in
    // the middle of its halves.
    TwoTone& mesh = place("Mesh", {16, 0, 32, 36}).AddComponent<TwoTone>();
    // Multiplied per channel: (1, 1, 0) becomes (1, 0.5, 0) on the left and (0.4, 1, 1) becomes
    // (0.4, 0.5, 1) on the right.
    mesh.color = Color{1, 0.5f, 1};
    eng_->Frame();
    auto picture = Graphics::ReadPixels(nullptr);
    EXPECT_TRUE(ColorAt(*picture, 8, 18, Color{0.2f, 0.2f, 0.2f})) << "the panel";
    EXPECT_TRUE(ColorAt(*picture, 24, 18, Color{1, 0.5f, 0})) << "left half";
    EXPECT_TRUE(ColorAt(*picture, 40, 18, Color{0.4f, 0.5f, 1})) << "right half";
    EXPECT_TRUE(ColorAt(*picture, 56, 18, Color{0, 0, 0})) << "nothing drawn beside it";
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 1) << "plain meshes sample the same white as plain panels";

    // A single pixel looks the same at any texture coordinate, so the check concerns the
    // multiplication alone: red 0.5 * 1 * 1, green 1 * 1 * 0.5, blue 1 * 0 * 1.
    mesh.texture = Texture::Create("half", 1, 1, Color{0.5f, 1, 1});
    eng_->Frame();
    EXPECT_TRUE(ColorAt(*Graphics::ReadPixels(nullptr), 24, 18, Color{0.5f, 0.5f, 0}, 4.0f / 255))
        << "texture times vertex colour times colour";
}

TEST_F(RenderingTest, SlicedImagesKeepTheirRoundedCornersOnAWideRect) {
    MakeCamera(Color{0, 0, 0});
    // 16x16 sprite, 4-pixel borders: red corners with their outer three pixels cut away (a
    // rounded corner), green edges, blue centre.
    auto texture = Texture::Create("rounded", 16, 16);
    // Point sampling keeps neighbouring colours from mixing, which the pixel for pixel comparison
    // below depends on.
    texture->filterMode = FilterMode::Point;
    // Sorts a coordinate into near border (0..3), middle (4..11) or far border (12..15), matching
    // the borders given to the sprite.
    auto band = [](int i) { return i < 4 ? 0 : i >= 12 ? 2 : 1; };
    auto cut = [](int i) { return i < 4 ? i : 15 - i; };  // distance from the near side
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int bx = band(x), by = band(y);
            Color c{0, 0, 1};
            // Outside the middle band on both axes means a corner. The cut takes the pixels whose
            // distances add up to less than 2: (0,0), (1,0) and (0,1), and their mirror images in
            // the other corners.
            if (bx != 1 && by != 1)
                c = cut(x) + cut(y) < 2 ? Color::Clear() : Color{1, 0, 0};
            else if (bx != 1 || by != 1)
                c = Color{0, 1, 0};
            texture->SetPixel(x, y, c);
        }
    Image& image = FullScreenUi("Panel", Canvas()).AddComponent<Image>();
    image.sprite = Sprite::Create(texture, std::nullopt, {0.5f, 0.5f}, 100, {4, 4, 4, 4});
    image.type = Image::Type::Sliced;
    eng_->Frame();

    auto picture = Graphics::ReadPixels(nullptr);
    // The far corners start at 60 and 32 on the screen and at 12 in the texture, so the pairs
    // below match each screen corner with its texture corner.
    const int w = 64, h = 36;
    // Each corner of the screen shows the sprite's corner pixel for pixel.
    for (auto [sx, tx] : {std::pair{0, 0}, std::pair{w - 4, 12}})
        for (auto [sy, ty] : {std::pair{0, 0}, std::pair{h - 4, 12}})
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    Color c = texture->GetPixel(tx + dx, ty + dy);
                    // ColorAt ignores alpha, so a see-through pixel is compared with the black
                    // that the camera cleared to.
                    if (c.a == 0) c = Color{0, 0, 0};  // the background shows through
                    EXPECT_TRUE(ColorAt(*picture, sx + dx, sy + dy, c));
                }
    // Stretched as a whole, the sprite would be four times as wide and its red corner would reach
    // to x = 15. Here the corner ends at 3 and the green edge follows.
    EXPECT_TRUE(ColorAt(*picture, 6, 1, Color{0, 1, 0})) << "the corner did not stretch";
    EXPECT_TRUE(ColorAt(*picture, w / 2, 1, Color{0, 1, 0})) << "bottom edge";
    EXPECT_TRUE(ColorAt(*picture, w / 2, h - 1, Color{0, 1, 0})) << "top edge";
    EXPECT_TRUE(ColorAt(*picture, 1, h / 2, Color{0, 1, 0})) << "left edge";
    EXPECT_TRUE(ColorAt(*picture, w / 2, h / 2, Color{0, 0, 1})) << "centre";
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 1) << "the nine parts are one batch";
    // Nine parts of two triangles each.
    EXPECT_EQ(Graphics::lastFrameStats().triangles, 18);

    // Leaves out the middle part alone, so the camera's black background shows there.
    image.fillCenter = false;
    eng_->Frame();
    EXPECT_TRUE(ColorAt(*Graphics::ReadPixels(nullptr), w / 2, h / 2, Color{0, 0, 0})) << "centre left out";
}

TEST_F(RenderingTest, LabelsAndPlainPanelsShareDrawCalls) {
    MakeCamera(Color{0, 0, 0});
    GameObject& canvas = Canvas();
    for (int i = 0; i < 10; ++i) {
        GameObject& panel = CreateUIObject(scene(), "Panel", &canvas.transform());
        // No position is given, so the panels lie on top of each other. Panels and labels then
        // have to be drawn alternately, and the batch cannot be had by reordering them.
        EnsureRectTransform(panel).SetSizeDelta({30, 8});
        panel.AddComponent<Image>().color = Color{0.2f, 0.2f, 0.6f, 0.8f};
        GameObject& label = CreateUIObject(scene(), "Label", &panel.transform());
        EnsureRectTransform(label).StretchToParent();
        auto& text = label.AddComponent<Text>();
        text.fontSize = 8;
        // Half of the labels need Latin glyphs and half Chinese ones, so both scripts must end up
        // in the same atlas as the plain white of the panels.
        text.SetText(i % 2 ? "Score" : "连击");
    }
    eng_->Frame();
    EXPECT_EQ(Graphics::lastFrameStats().drawCalls, 1) << "text and plain rectangles come from one atlas";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A world-space canvas shrunk into the scene (0.01 world units per canvas unit) still draws
// its text from glyphs of the size the camera shows, not from glyphs a few pixels high.
TEST_F(RenderingTest, WorldCanvasTextIsRasterisedAtTheSizeItIsShown) {
    Camera& cam = MakeCamera(Color{0, 0, 0});
    cam.orthographicSize = 2;  // 9 pixels per world unit
    test::TestFont();
    GameObject& world = CreateUIObject(scene(), "World");
    auto& canvas = world.AddComponent<engine::Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    canvas.worldCamera = &cam;
    GameObject& label = CreateUIObject(scene(), "Label", &world.transform());
    // The scale sits on the label and not on the canvas, so the glyph size has to follow from the
    // text's whole transform together with the camera.
    label.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    EnsureRectTransform(label).SetSizeDelta({400, 360});
    auto& text = label.AddComponent<Text>();
    text.fontSize = 300;  // 3 world units: about 27 pixels
    text.alignment = TextAnchor::MiddleCenter;
    text.verticalOverflow = VerticalWrapMode::Overflow;
    // One upright stroke, so a row of pixels across it should go from dark to bright and back just
    // once.
    text.SetText("I");
    eng_->Frame();
    auto picture = Graphics::ReadPixels(nullptr);
    int partial = 0;
    float brightest = 0;
    // Walks the middle row of the 36. `partial` counts pixels that are neither nearly black nor
    // nearly white, which are the blurred ones at the edges of the stem.
    for (int x = 0; x < picture->width(); ++x) {
        const float v = picture->GetPixel(x, 18).r;
        brightest = std::max(brightest, v);
        partial += v > 0.1f && v < 0.9f ? 1 : 0;
    }
    EXPECT_GT(brightest, 0.9f) << "a solid stem";
    // A sharp stem has at most one partly covered pixel on each side, and the third is slack. A
    // small glyph scaled up would fade over many pixels.
    EXPECT_LE(partial, 3) << "sharp edges, not a glyph a few pixels high blown up";
}

}  // namespace
}  // namespace engine
