#pragma once
// A floating-point RGBA canvas with the few drawing operations the procedural pictures need,
// and its PNG encoding (libpng, fixed settings, no time stamp: the same picture gives the same
// bytes).

#include <cstdint>
#include <vector>

namespace contentgen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
/// From "#RRGGBB"-style 0xRRGGBB.
inline Rgb Hex(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.f, static_cast<float>((v >> 8) & 255) / 255.f,
            static_cast<float>(v & 255) / 255.f};
}
/// Hue in turns [0, 1), saturation and value in [0, 1].
Rgb Hsv(float h, float s, float v);

class Image {
public:
    Image(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    /// Pixel access, (0, 0) top left; colour channels and alpha in [0, 1].
    float* At(int x, int y) { return &px_[(static_cast<std::size_t>(y) * w_ + x) * 4]; }
    const float* At(int x, int y) const { return &px_[(static_cast<std::size_t>(y) * w_ + x) * 4]; }

    void Fill(Rgb c, float a = 1.f);
    /// Blends colour c with coverage a (0..1) over pixel (x, y) ("over" compositing).
    void Blend(int x, int y, Rgb c, float a);
    /// Adds light (screen-like, clamped at the end) to pixel (x, y).
    void AddLight(int x, int y, Rgb c, float a);

    /// Vertical gradient from top colour to bottom colour.
    void VerticalGradient(Rgb top, Rgb bottom);
    /// A filled disc with a soft edge of `soft` pixels.
    void Disc(float cx, float cy, float radius, Rgb c, float alpha, float soft = 1.5f);
    /// A soft glow: alpha falls off as (1 - d/r)^2.
    void Glow(float cx, float cy, float radius, Rgb c, float alpha);
    /// A ring of the given thickness.
    void Ring(float cx, float cy, float radius, float thickness, Rgb c, float alpha);
    /// A filled convex or concave polygon (even-odd), anti-aliased by 4x vertical supersampling.
    void Polygon(const std::vector<float>& xy, Rgb c, float alpha);
    /// A line segment of width `width` with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha);
    /// Triangle outline (three lines) centred at (cx, cy) with circumradius r, rotated by rot radians.
    void TriangleOutline(float cx, float cy, float r, float rot, float width, Rgb c, float alpha);
    void TriangleFilled(float cx, float cy, float r, float rot, Rgb c, float alpha);
    /// Multiplies every pixel's colour towards the edges (vignette of strength k).
    void Vignette(float k);
    /// Adds a little per-pixel grain from a seed (keeps gradients from banding).
    void Grain(std::uint64_t seed, float amount);

    /// PNG bytes: 8-bit RGB when `alpha` is false, else RGBA. Rows top first.
    std::vector<std::uint8_t> EncodePng(bool alpha) const;

private:
    int w_, h_;
    std::vector<float> px_;
};

}  // namespace contentgen
