// The effect and blur shaders drawn by the GL ES renderer offscreen (Mesa's software renderer,
// no display), on a small generated picture.
#include <gtest/gtest.h>

#include "GlTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "effects/BlurEffect.h"
#include "effects/BlurMaskedImage.h"
#include "effects/CameraBlurCapture.h"
#include "effects/EffectLoader.h"
#include "effects/UIBlurPanel.h"
#include "chart/ChartLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/PngImage.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TemporaryRenderTargets.h"
#include "engine/storage/ContentStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "app/GameStatics.h"
#include "state/StaticThings.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Texture;

// Both divide by 4 without a remainder, so the quarter-size capture is exactly 16 by 9.
constexpr int kW = 64, kH = 36;

/// Colour discs, a white dot, a checker strip and thin dark diagonals on a gradient: edges,
/// bright parts and flat areas for every kind of effect.
std::shared_ptr<Texture> TestPicture() {
    auto t = Texture::Create("test picture", kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The half moves the sample to the pixel's centre, in 0..1 across the picture.
            const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
            Color c{0.1f + 0.3f * v, 0.15f + 0.2f * u, 0.35f + 0.4f * v, 1};
            auto disc = [&](float cx, float cy, float r, Color fill) {
                // The horizontal distance is scaled by the aspect ratio, so the discs come out
                // round and their radius is a share of the height: 0.18 is about 6.5 pixels.
                const float dx = (u - cx) * kW / kH, dy = v - cy;
                if (dx * dx + dy * dy < r * r) c = fill;
            };
            disc(0.25f, 0.5f, 0.18f, {0.9f, 0.3f, 0.2f, 1});
            disc(0.55f, 0.35f, 0.12f, {0.2f, 0.8f, 0.3f, 1});
            disc(0.8f, 0.65f, 0.15f, {0.95f, 0.85f, 0.2f, 1});
            disc(0.5f, 0.8f, 0.06f, {1, 1, 1, 1});
            // Squares of 4 by 4 pixels in rows 4 to 7. There y / 4 is 1, so the light ones are
            // those with an odd x / 4, such as columns 4 to 7 and 12 to 15.
            if (y >= 4 && y < 8 && ((x / 4 + y / 4) % 2 == 0)) c = {0.9f, 0.9f, 0.9f, 1};
            // Comes last, so the diagonals cut through the discs and the strip as well.
            if ((x + y) % 11 == 0) c = {0.05f, 0.05f, 0.05f, 1};
            t->SetPixel(x, y, c);
        }
    return t;
}

struct Difference {
    int worst = 0;     ///< largest channel difference, 0..255
    int changed = 0;   ///< pixels with a colour channel off by more than 8
};

// The region leaves out x1 and y1 themselves. Only the three colour channels are compared, not
// alpha, and each picture is indexed by its own width.
Difference Compare(const Texture& a, const Texture& b, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) {
    Difference d;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto pa = a.pixels().subspan(static_cast<std::size_t>((y * a.width() + x) * 4), 3);
            const auto pb = b.pixels().subspan(static_cast<std::size_t>((y * b.width() + x) * 4), 3);
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pa[c]) - int(pb[c])));
            d.worst = std::max(d.worst, worst);
            // Counts a pixel once, however many of its channels differ.
            if (worst > 8) ++d.changed;
        }
    return d;
}

/// Mean and variance of the luma over a region, 0..1 units.
std::pair<double, double> LumaStats(const Texture& t, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    // A negative end stands for the picture's full size, which a default argument could not take
    // from t.
    if (x1 < 0) x1 = t.width();
    if (y1 < 0) y1 = t.height();
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = t.GetPixel(x, y);
            // The weights add up to 1, so white has a luma of 1.
            const double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            sum += l;
            sum2 += l * l;
            ++n;
        }
    const double mean = sum / n;
    // The variance is the mean of the squares less the square of the mean. Half black and half
    // white gives 0.5 - 0.25 = 0.25. Blurring pulls pixels towards their neighbours, so it lowers
    // the variance and leaves the mean about where it was.
    return {mean, sum2 / n - mean * mean};
}

/// Compares with tests/fixtures/effects/<name>.png (channel tolerance, a few stray pixels);
/// TOVARIN_UPDATE_PICTURES=1 writes the reference instead.
::testing::AssertionResult MatchesReference(const Texture& picture, const std::string& name) {
    const fs::path reference = fs::path(TOVARIN_TEST_FIXTURES) / "effects" / (name + ".png");
    const char* update = std::getenv("TOVARIN_UPDATE_PICTURES");
    // In update mode the picture is written and the check succeeds without comparing anything.
    if (update && std::string(update) == "1") {
        const std::vector<std::uint8_t> png = engine::EncodePng(picture);
        fs::create_directories(reference.parent_path());
        std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                         static_cast<std::streamsize>(png.size()));
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(reference, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no reference picture " << reference;
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::PngDecodeResult ref = engine::DecodePng(bytes, name);
    if (!ref.ok()) return ::testing::AssertionFailure() << ref.error;
    int off = 0, worst = 0;
    // Walks both pictures byte by byte, alpha included, so the reference needs the same size as
    // the picture.
    for (std::size_t i = 0; i < picture.pixels().size(); ++i) {
        const int d = std::abs(int(picture.pixels()[i]) - int(ref.texture->pixels()[i]));
        worst = std::max(worst, d);
        if (d > 6) ++off;
    }
    // Counted in channels, not pixels: a single pixel that is off in all four uses up the whole
    // allowance.
    if (off <= 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << off << " channels differ by more than 6 (worst " << worst << ")";
}

// Gives each test an engine of its own that draws offscreen, the packaged content with a temporary
// folder added, and the generated picture. TearDown also checks that the test left no temporary
// render target in use.
class EffectPictures : public ::testing::Test {
protected:
    void SetUp() override {
        tovarin::ResetGameStatics();
        auto backend = engine::test::MakeOffscreenBackend(kW, kH);
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(backend);
        eng_ = std::make_unique<engine::Engine>(std::move(backend));
        eng_->AddService<engine::TweenManager>(*eng_);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("tovarin-fx-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        content_ = std::make_unique<engine::ContentStore>(fs::path(TOVARIN_PACKAGED_CONTENT),
                                                          std::vector<fs::path>{folder_});
        engine::RegisterShaderLoader(*content_);
        engine::ContentStore::SetCurrent(content_.get());
        // Drops shaders cached by an earlier test, so that this one loads its own through the
        // store registered above.
        engine::Shader::ClearCache();
        picture_ = TestPicture();
    }
    void TearDown() override {
        // The engine goes first, so that its components have given back their render targets
        // before the count is checked, and while the content store still exists.
        eng_.reset();
        EXPECT_EQ(engine::TemporaryRenderTargets::inUseCount(), 0) << "a temporary target was not released";
        content_.reset();
        engine::Shader::ClearCache();
        tovarin::ResetGameStatics();
        std::error_code ec;
        // With the error code a failed removal doesn't throw.
        fs::remove_all(folder_, ec);
    }
    engine::Scene& scene() { return eng_->activeScene(); }

    /// An orthographic main camera that sees exactly the test picture, drawn as a sprite.
    engine::Camera& PictureScene() {
        engine::GameObject& g = scene().CreateGameObject("Main Camera");
        g.tag = "MainCamera";
        g.transform().SetPosition({0, 0, -10});
        auto& cam = g.AddComponent<engine::Camera>();
        cam.projection = engine::CameraProjection::Orthographic;
        // The orthographic size is half the visible height. At 100 pixels per unit the picture is
        // 0.36 units high, and 36 / 200 is the half, 0.18.
        cam.orthographicSize = kH / 200.0f;
        // Point filtering takes each texel as it is, so the screen can match the picture pixel for
        // pixel.
        picture_->filterMode = engine::FilterMode::Point;
        scene().CreateGameObject("Picture").AddComponent<engine::SpriteRenderer>().sprite =
            engine::Sprite::Create(picture_);
        return cam;
    }

    /// The test picture drawn through `shader` at `strength`.
    std::shared_ptr<Texture> Draw(const std::string& shader, float strength) {
        // Works without a scene or a camera: the picture is drawn straight into a target of its
        // own size and read back.
        auto material = engine::Material::Create(shader);
        material->properties.SetFloat("_Strength", strength);
        auto target = engine::RenderTexture::Create("out", kW, kH, 0);
        engine::Graphics::Blit(picture_, target, material, -1);
        return engine::Graphics::ReadPixels(target);
    }

    std::unique_ptr<engine::Engine> eng_;
    std::unique_ptr<engine::ContentStore> content_;
    fs::path folder_;
    std::shared_ptr<Texture> picture_;
};

TEST_F(EffectPictures, EachEffectKeepsThePictureAtStrength0AndChangesItClearlyAt1) {
    // Glitch, noise and the shock wave move with time: checked by what they change only.
    const std::set<std::string_view> timeVarying = {"Glitch", "Noise", "Shockwave"};
    // Goes through the loader's own list, so an effect added there is checked here too and, unless
    // it varies with time, needs a reference picture.
    for (std::string_view name : EffectLoader::kEffectNames) {
        const std::string n(name);
        ASSERT_TRUE(engine::Shader::Find(n)) << n;
        // Allows a difference of 1, for rounding on the way through the shader and back to bytes.
        const Difference none = Compare(*Draw(n, 0), *picture_);
        EXPECT_LE(none.worst, 1) << n << " at strength 0";
        const auto full = Draw(n, 1);
        const Difference some = Compare(*full, *picture_);
        // At least 46 of the 2304 pixels have to change visibly.
        EXPECT_GE(some.changed, kW * kH / 50) << n << " at strength 1 changes too little";
        if (!timeVarying.contains(name)) {
            EXPECT_TRUE(MatchesReference(*full, n));
        }
    }
}

TEST_F(EffectPictures, TheTimelineDrivesAPassOnTheMainCamera) {
    engine::Camera& cam = PictureScene();
    fs::create_directories(folder_ / "Charts" / "FxDemo");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // engine reads it. The effect starts and ends at 100 with value 1, which makes it a step and
    // not a ramp.
    std::ofstream(folder_ / "Charts" / "FxDemo" / "Effect.json")
        << R"({"Effects":[{"st":100,"et":100,"sv":1,"ev":1,"Type":"Grayscale","Ease":0}]})";
    StaticThings::choosedChart = "FxDemo";
    StaticThings::isPlotMode = true;
    auto& driver = scene().CreateGameObject("Effects").AddComponent<EffectLoader>();
    driver.shaders = EffectLoader::FindShaders();
    // Before the effect's start at 100, so its strength is still 0.
    ChartLoader::runTime = 0;
    eng_->RunFrames(2);
    auto sharp = engine::Graphics::ReadPixels(nullptr);
    EXPECT_LE(Compare(*sharp, *picture_).worst, 2) << "the pass at strength 0 leaves the picture";
    // The pass is already on the camera before its effect starts; the check on the blits below
    // shows that it costs nothing until then.
    ASSERT_EQ(cam.gameObject().GetComponents<ScreenEffect>().size(), 1u);
    EXPECT_EQ(engine::Graphics::lastFrameStats().blits, 0) << "a pass at strength 0 is skipped";

    // Just past the step at 100.
    ChartLoader::runTime = 101;
    eng_->RunFrames(2);
    auto grey = engine::Graphics::ReadPixels(nullptr);
    EXPECT_GE(engine::Graphics::lastFrameStats().blits, 1);
    // One point each inside the red, the green and the yellow disc, none of them on a dark
    // diagonal. Their channels differ widely in the picture, so nearly equal ones can only come
    // from the effect.
    for (auto [x, y] : {std::pair{16, 18}, {35, 12}, {51, 23}}) {
        const Color c = grey->GetPixel(x, y);
        EXPECT_NEAR(c.r, c.g, 2.0f / 255) << x << "," << y;
        EXPECT_NEAR(c.g, c.b, 2.0f / 255) << x << "," << y;
    }
    EXPECT_GT(Compare(*grey, *picture_).changed, kW * kH / 2);
}

TEST_F(EffectPictures, BlursSoftenThePictureAndKeepItsBrightness) {
    engine::Camera& cam = PictureScene();
    eng_->RunFrames(1);
    auto sharp = engine::Graphics::ReadPixels(nullptr);
    ASSERT_LE(Compare(*sharp, *picture_).worst, 2) << "the camera sees exactly the test picture";
    // The unblurred values are the baseline for both the camera pass and the capture.
    const auto [sharpMean, sharpVariance] = LumaStats(*sharp);

    // The camera pass.
    auto& blur = cam.gameObject().AddComponent<BlurEffect>();
    eng_->RunFrames(2);
    auto blurred = engine::Graphics::ReadPixels(nullptr);
    const auto [mean, variance] = LumaStats(*blurred);
    // The loss of variance shows the softening, and the steady mean below shows that the blur
    // neither darkens nor brightens the picture.
    EXPECT_LT(variance, sharpVariance * 0.6) << "blurred";
    EXPECT_NEAR(mean, sharpMean, 0.04);
    // Switched off so that the capture starts from the sharp picture and not from one already
    // blurred.
    blur.SetEnabled(false);

    // The capture, at a quarter of the size.
    auto& capture = scene().CreateGameObject("Profile").AddComponent<CameraBlurCapture>();
    capture.CaptureAndBlur();
    // An ASSERT, because the texture is dereferenced on the next line.
    ASSERT_TRUE(capture.BlurredTexture());
    const Texture& small = *capture.BlurredTexture();
    EXPECT_EQ(small.width(), kW / 4);
    EXPECT_EQ(small.height(), kH / 4);
    const auto [smallMean, smallVariance] = LumaStats(small);
    EXPECT_LT(smallVariance, sharpVariance * 0.6);
    EXPECT_NEAR(smallMean, sharpMean, 0.04);
}

TEST_F(EffectPictures, UiBlursSoftenOnlyWhatLiesBehindTheirPanel) {
    PictureScene();
    engine::GameObject& canvas = engine::CreateUIObject(scene(), "Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Makes a bare panel in the middle of the canvas; the case then adds the components that blur
    // what is behind it.
    auto panelAt = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& g = engine::CreateUIObject(scene(), name, &canvas.transform());
        engine::RectTransform& rt = engine::EnsureRectTransform(g);
        rt.SetSizeDelta({32, 18});  // centred: pixels 16..47 x 9..26
        return g;
    };
    // Drawn before any panel exists, so both cases are compared with the same untouched picture.
    eng_->RunFrames(1);
    auto sharp = engine::Graphics::ReadPixels(nullptr);
    // The region stays two pixels inside the panel, so that its border has no part in the figures.
    const auto [sharpMean, sharpVariance] = LumaStats(*sharp, 18, 11, 46, 25);

    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> add;
    };
    const Case cases[] = {
        {"masked", [](engine::GameObject& g) {
             g.AddComponent<engine::RawImage>();
             g.AddComponent<BlurMaskedImage>().blurSize = 2;
         }},
        {"grab", [](engine::GameObject& g) {
             g.AddComponent<engine::RawImage>();
             g.AddComponent<UIBlurPanel>().blurSize = 3;
         }},
    };
    for (const Case& c : cases) {
        engine::GameObject& panel = panelAt(c.name);
        c.add(panel);
        eng_->RunFrames(2);
        auto picture = engine::Graphics::ReadPixels(nullptr);
        const auto [mean, variance] = LumaStats(*picture, 18, 11, 46, 25);
        EXPECT_LT(variance, sharpVariance * 0.7) << c.name << ": the panel shows a blur";
        EXPECT_NEAR(mean, sharpMean, 0.05) << c.name;
        // Rows 0 to 7 end just short of the panel's first row, 9, and the columns 0 to 13 checked
        // next end short of its first column, 16. A blur that spilled over the edge would show in
        // these strips.
        EXPECT_LE(Compare(*picture, *sharp, 0, 0, kW, 8).worst, 2) << c.name << ": below the panel nothing changes";
        EXPECT_LE(Compare(*picture, *sharp, 0, 0, 14, kH).worst, 2) << c.name << ": left of the panel nothing changes";
        scene().Destroy(panel);
        // Runs a frame without the panel, so that the next case doesn't start with the old one
        // still on screen.
        eng_->RunFrames(1);
    }
}

}  // namespace
