#pragma once
// Pictures drawn in code: an RGBA canvas in pixel coordinates (origin lower-left, like the
// engine's textures) on which shapes are painted by their signed distance, anti-aliased over
// one pixel, and composited "over" what is there. Used for the play screen's note pictures,
// lanes and effects, so the game carries no picture files of its own for them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

namespace tovarin::scenes {

class PixelArt {
public:
    PixelArt(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    // `distance` must be a proper signed distance in pixels (changing by at most one pixel per
    // pixel moved: the shapes below and their unions, intersections and outlines are): blocks
    // it proves out of reach are skipped.

    /// Paints `color` wherever `distance` (pixels, negative inside) is below zero, with a
    /// one-pixel soft edge; `alpha` may vary the opacity over the picture (x, y in pixels).
    void Paint(const std::function<float(engine::Vector2)>& distance, engine::Color color,
               const std::function<float(engine::Vector2)>& alpha = {});
    /// A glow: `color` with opacity falling from `peak` at distance 0 to 0 at `radius` pixels
    /// outside the shape (smoothly), full inside.
    void Glow(const std::function<float(engine::Vector2)>& distance, engine::Color color, float radius, float peak);

    /// The picture as a texture (bilinear, clamped).
    [[nodiscard]] std::shared_ptr<engine::Texture> ToTexture(std::string name) const;
    [[nodiscard]] engine::Color At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

private:
    void Blend(int x, int y, engine::Color c, float coverage);
    template <class PerPixel>
    void ForEachReached(const std::function<float(engine::Vector2)>& distance, float reach, PerPixel&& perPixel);

    int width_, height_;
    std::vector<engine::Color> pixels_;
};

// Signed distances in pixels (negative inside).
namespace shape {
/// A box with rounded corners, centred at `center`, of half size `half`.
float RoundedBox(engine::Vector2 p, engine::Vector2 center, engine::Vector2 half, float radius);
float Circle(engine::Vector2 p, engine::Vector2 center, float radius);
/// A ring of the given radius and half thickness.
float Ring(engine::Vector2 p, engine::Vector2 center, float radius, float halfThickness);
/// A segment from a to b, `halfWidth` thick.
float Segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, float halfWidth);
/// A filled triangle with corners a, b, c (any winding).
float Triangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
}  // namespace shape

}  // namespace tovarin::scenes
