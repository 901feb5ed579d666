/*
 * Sets up the menu's scenery: a still backdrop on its own layer and camera, and nine outline
 * triangles drifting in front of it. AddMenuBackdrop builds everything in one call and returns the
 * main camera, to which a caller can attach more. Each table row becomes an object whose transform
 * is set first; its FloatingShape then takes that placement as the centre of its motion.
 */
#include "scenes/MainBackdrop.h"

#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SongChooseArt.h"
#include "scenes/ScreenKit.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;

using palette::kInk;
using palette::kShade;
/// The layer of the backdrop, drawn by its own camera.
constexpr int kBackdropLayer = 8;

/// On a floating triangle: turns slowly and bobs about where it was placed.
class FloatingShape final : public engine::Component {
public:
    float turnSpeed = 6;  ///< degrees per second
    float bob = 0.3f;     ///< world units
    float phase = 0;

    // The transform must be placed before this runs, because Update rewrites position and angle
    // from these two values and a later move by other code would not last.
    void Start() override {
        home_ = transform().localPosition();
        angle_ = transform().localEulerAngles().z;
    }
    void Update() override {
        // Motion is computed from the clock, not added up per frame, so it does not depend on
        // frame rate. A shape placed at 12 degrees that turns 4 per second stands at 52 when t is
        // 10.
        const float t = static_cast<float>(engine::Time::time());
        transform().SetLocalPosition({home_.x, home_.y + bob * std::sin(0.5f * t + phase), home_.z});
        transform().SetLocalEulerAngles({0, 0, angle_ + turnSpeed * t});
    }

private:
    engine::Vector3 home_;
    float angle_ = 0;
};

// The table fills these by position, so their order matters. A negative `turn` spins the other
// way.
struct Floater {
    engine::Vector3 at;
    float scale, angle, turn, alpha;
    Color tint;
};

}  // namespace

engine::Camera& AddMenuBackdrop(engine::Scene& s) {
    const auto art = SongChooseArt::Make();

    auto& cam = AddMainCamera(s);
    cam.fieldOfView = 50;
    cam.nearClipPlane = 0.3f;
    // Has to reach past 150 units, where AddCaptureBackdrop hangs its square from this camera.
    cam.farClipPlane = 200;
    cam.clearFlags = engine::CameraClearFlags::DepthOnly;  // over the backdrop's camera
    cam.cullingMask = ~(1 << kBackdropLayer);

    GameObject& background = BackdropLayer(s, kBackdropLayer, kInk, 100);
    auto& picture = UIObject(s, "Backdrop", background.transform(), Fill()).AddComponent<engine::RawImage>();
    picture.texture = art->backdrop;
    picture.raycastTarget = false;
    auto& dim = UIObject(s, "Cover", background.transform(), Fill()).AddComponent<engine::Image>();
    dim.color = kShade.WithAlpha(0.35f);
    dim.raycastTarget = false;

    // Triangles at several depths, so a camera move shows parallax; a few near the edges of
    // any screen shape (the view is about as wide as tall on a phone).
    const Color cyan{0.45f, 0.85f, 1.0f, 1}, violet{0.72f, 0.55f, 1.0f, 1}, white = Color::White();
    const std::array<Floater, 9> floaters{{
        {{-7.5f, 3.2f, 14}, 3.2f, 12, 4, 0.55f, cyan},
        {{8.0f, -2.8f, 16}, 4.0f, -20, -3, 0.45f, violet},
        {{2.2f, 5.0f, 22}, 2.4f, 40, 5, 0.30f, white},
        {{-3.5f, -5.5f, 20}, 2.8f, -8, -4, 0.35f, cyan},
        {{10.5f, 5.5f, 26}, 3.0f, 25, 3, 0.30f, cyan},
        {{-12.0f, -1.0f, 28}, 3.6f, 70, -2, 0.25f, violet},
        {{4.5f, -8.5f, 30}, 3.0f, 5, 2, 0.25f, white},
        {{-1.5f, 1.0f, 40}, 6.0f, -30, 1, 0.16f, violet},
        {{0.5f, 10.0f, 34}, 3.4f, 15, -3, 0.22f, cyan},
    }};
    GameObject& field = s.CreateGameObject("Floaters");
    int n = 0;
    for (const Floater& f : floaters) {
        GameObject& g = s.CreateGameObject("Triangle" + std::to_string(n), &field.transform());
        g.transform().SetLocalPosition(f.at);
        g.transform().SetLocalScale({f.scale, f.scale, 1});
        g.transform().SetLocalEulerAngles({0, 0, f.angle});
        auto& r = g.AddComponent<engine::SpriteRenderer>();
        if (art->tileFrame) r.sprite = *art->tileFrame;
        r.color = f.tint.WithAlpha(f.alpha);
        // Runs from -10 to -18, above the square's -100.
        r.sortingOrder = -10 - n;
        auto& floating = g.AddComponent<FloatingShape>();
        floating.turnSpeed = f.turn;
        // Steps of 0.9 radians keep neighbouring triangles from bobbing together.
        floating.phase = 0.9f * static_cast<float>(n);
        ++n;
    }
    return cam;
}

}  // namespace tovarin::scenes
