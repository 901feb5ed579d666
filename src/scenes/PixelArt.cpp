#include "scenes/PixelArt.h"

#include <algorithm>
#include <cmath>

namespace tovarin::scenes {

using engine::Color;
using engine::Vector2;

PixelArt::PixelArt(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_ * height_), Color::Clear()) {}

void PixelArt::Blend(int x, int y, Color c, float coverage) {
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Color& d = pixels_[static_cast<std::size_t>(y * width_ + x)];
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    auto mix = [&](float src, float dst) { return (src * a + dst * d.a * (1 - a)) / outA; };
    d = Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA};
}

// Shapes are proper signed distances (they change by at most one pixel per pixel moved), so a
// block whose centre lies further outside than its half diagonal plus `reach` holds no pixel
// the shape touches and is skipped: most pictures are small shapes on large canvases.
// Shapes are proper signed distances (they change by at most one pixel per pixel moved), so a
// block whose centre lies further outside than its half diagonal plus `reach` holds no pixel
// the shape touches and is skipped, and a block whose centre lies deeper inside than its half
// diagonal plus half a pixel is covered whole: most pictures are small shapes on large
// canvases, and filled shapes are mostly inside.
template <class PerPixel>
void PixelArt::ForEachReached(const std::function<float(Vector2)>& distance, float reach, PerPixel&& perPixel) {
    constexpr int kBlock = 8;
    constexpr float kHalfDiagonal = kBlock * 0.70711f;
    for (int by = 0; by < height_; by += kBlock)
        for (int bx = 0; bx < width_; bx += kBlock) {
            const int x1 = std::min(bx + kBlock, width_), y1 = std::min(by + kBlock, height_);
            const float d = distance(Vector2{static_cast<float>(bx + x1) / 2, static_cast<float>(by + y1) / 2});
            if (d > reach + kHalfDiagonal) continue;
            const bool inside = d < -(kHalfDiagonal + 0.5f);
            for (int y = by; y < y1; ++y)
                for (int x = bx; x < x1; ++x)
                    perPixel(x, y, Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, inside);
        }
}

void PixelArt::Paint(const std::function<float(Vector2)>& distance, Color color,
                     const std::function<float(Vector2)>& alpha) {
    ForEachReached(distance, 0.5f, [&](int x, int y, Vector2 p, bool inside) {
        float coverage = inside ? 1.0f : std::clamp(0.5f - distance(p), 0.0f, 1.0f);
        if (coverage <= 0) return;
        if (alpha) coverage *= std::clamp(alpha(p), 0.0f, 1.0f);
        Blend(x, y, color, coverage);
    });
}

void PixelArt::Glow(const std::function<float(Vector2)>& distance, Color color, float radius, float peak) {
    ForEachReached(distance, radius, [&](int x, int y, Vector2 p, bool inside) {
        float d = inside ? 0.0f : distance(p);
        float t = d <= 0 ? 1.0f : std::clamp(1.0f - d / radius, 0.0f, 1.0f);
        Blend(x, y, color, peak * t * t * (3 - 2 * t));
    });
}

std::shared_ptr<engine::Texture> PixelArt::ToTexture(std::string name) const {
    std::vector<std::uint8_t> rgba(pixels_.size() * 4);
    // Rounds to nearest (the value is never negative, so adding a half and truncating does).
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        rgba[i * 4 + 0] = byte(pixels_[i].r);
        rgba[i * 4 + 1] = byte(pixels_[i].g);
        rgba[i * 4 + 2] = byte(pixels_[i].b);
        rgba[i * 4 + 3] = byte(pixels_[i].a);
    }
    auto texture = engine::Texture::FromPixels(std::move(name), width_, height_, std::move(rgba));
    texture->filterMode = engine::FilterMode::Bilinear;
    texture->wrapMode = engine::WrapMode::Clamp;
    return texture;
}

namespace shape {

float RoundedBox(Vector2 p, Vector2 center, Vector2 half, float radius) {
    Vector2 q{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
    Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(Vector2 p, Vector2 center, float radius) { return (p - center).Magnitude() - radius; }

float Ring(Vector2 p, Vector2 center, float radius, float halfThickness) {
    return std::fabs((p - center).Magnitude() - radius) - halfThickness;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    Vector2 pa = p - a, ba = b - a;
    float h = std::clamp(Vector2::Dot(pa, ba) / std::max(Vector2::Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return (pa - ba * h).Magnitude() - halfWidth;
}

float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Distance to the nearest edge, negative when p is on the inner side of all three.
    auto edge = [&](Vector2 u, Vector2 v) { return Segment(p, u, v, 0); };
    float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
    auto cross = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    float s1 = cross(a, b, p), s2 = cross(b, c, p), s3 = cross(c, a, p);
    bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

}  // namespace shape
}  // namespace tovarin::scenes
