/*
 * Draws shapes, gradients and grain into a row-major float RGBA buffer and turns the result into
 * PNG bytes. Disc, Ring, Line and Polygon work out a coverage per pixel and hand it to Blend,
 * while Glow goes through AddLight. Those two skip pixels outside the canvas, but At does no
 * check. Colour is stored without alpha multiplied in and may leave 0..1 between calls, because
 * only EncodePng clamps it. Drawing order matters, since Blend, AddLight, Vignette and Grain build
 * on what is already there.
 */
#include "Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Rng.h"

namespace contentgen {

Rgb Hsv(float h, float s, float v) {
    // Hue wraps in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    h = h - std::floor(h);
    const float c = v * s;
    const float hp = h * 6.f;
    const float x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
    Rgb r{};
    if (hp < 1) r = {c, x, 0};
    else if (hp < 2) r = {x, c, 0};
    else if (hp < 3) r = {0, c, x};
    else if (hp < 4) r = {0, x, c};
    else if (hp < 5) r = {x, 0, c};
    else r = {c, 0, x};
    const float m = v - c;
    return {r.r + m, r.g + m, r.b + m};
}

// The canvas starts as transparent black. The cast comes first so that the product is computed in
// size_t rather than int.
Image::Image(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.f) {}

void Image::Fill(Rgb c, float a) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
        px_[i + 3] = a;
    }
}

// Colours are weighted by their alpha and divided by outA again, because pixels hold unmultiplied
// colour. Over a fully transparent pixel, a = 0.5 therefore stores c itself with alpha 0.5; over
// an opaque one it stores the even mix with alpha 1.
void Image::Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.f) return;
    // Above 1 the factor (1 - a) would turn negative and subtract the old colour.
    a = std::min(a, 1.f);
    float* p = At(x, y);
    const float outA = a + p[3] * (1.f - a);
    if (outA <= 0.f) return;
    p[0] = (c.r * a + p[0] * p[3] * (1.f - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1.f - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1.f - a)) / outA;
    p[3] = outA;
}

// Unlike Blend, this sums colour without an upper limit, so overlapping lights add up past 1 until
// ToByte clamps them. Alpha is only raised to a, never summed or lowered.
void Image::AddLight(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.f) return;
    float* p = At(x, y);
    p[0] += c.r * a;
    p[1] += c.g * a;
    p[2] += c.b * a;
    p[3] = std::max(p[3], std::min(1.f, a));
}

void Image::VerticalGradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < h_; ++y) {
        // Dividing by h_ - 1 puts the bottom colour on the last row: five rows use t = 0, 0.25,
        // 0.5, 0.75 and 1. A single row takes the top colour and avoids dividing by zero.
        const Rgb c = Mix(top, bottom, h_ > 1 ? static_cast<float>(y) / static_cast<float>(h_ - 1) : 0.f);
        for (int x = 0; x < w_; ++x) {
            float* p = At(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 1.f;
        }
    }
}

void Image::Disc(float cx, float cy, float radius, Rgb c, float alpha, float soft) {
    const int x0 = std::max(0, static_cast<int>(cx - radius - soft - 1));
    const int x1 = std::min(w_ - 1, static_cast<int>(cx + radius + soft + 1));
    const int y0 = std::max(0, static_cast<int>(cy - radius - soft - 1));
    const int y1 = std::min(h_ - 1, static_cast<int>(cy + radius + soft + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distances are measured from the pixel centre, hence the 0.5, as in the other shapes
            // below.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage is one half exactly on the radius and ramps over `soft` pixels. With soft =
            // 1.5 it is 1 up to radius - 0.75 and 0 from radius + 0.75, which the box above has to
            // enclose.
            const float cover = std::clamp((radius - d) / soft + 0.5f, 0.f, 1.f);
            if (cover > 0) Blend(x, y, c, alpha * cover);
        }
}

void Image::Glow(float cx, float cy, float radius, Rgb c, float alpha) {
    const int x0 = std::max(0, static_cast<int>(cx - radius));
    const int x1 = std::min(w_ - 1, static_cast<int>(cx + radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius));
    const int y1 = std::min(h_ - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / radius;
            // Beyond the radius (1 - d)^2 would grow again and light up the corners of the box.
            if (d >= 1.f) continue;
            const float k = (1.f - d) * (1.f - d);
            AddLight(x, y, c, alpha * k);
        }
}

void Image::Ring(float cx, float cy, float radius, float thickness, Rgb c, float alpha) {
    const float r1 = radius + thickness;
    const int x0 = std::max(0, static_cast<int>(cx - r1 - 2));
    const int x1 = std::min(w_ - 1, static_cast<int>(cx + r1 + 2));
    const int y0 = std::max(0, static_cast<int>(cy - r1 - 2));
    const int y1 = std::min(h_ - 1, static_cast<int>(cy + r1 + 2));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // The band runs outwards from radius to radius + thickness, and its distance is taken
            // from the middle line. For radius 10 and thickness 4, d = 12 is fully covered, d = 10
            // gives 0.5 and d = 9.5 gives 0.
            const float cover = std::clamp(thickness * 0.5f - std::fabs(d - radius - thickness * 0.5f) + 0.5f, 0.f, 1.f);
            if (cover > 0) Blend(x, y, c, alpha * cover);
        }
}

// Points are x, y pairs and the last one connects back to the first. Coverage for a whole pixel
// row is gathered before blending, so each pixel is composited once instead of once per sub-row.
void Image::Polygon(const std::vector<float>& xy, Rgb c, float alpha) {
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    float minY = xy[1], maxY = xy[1];
    for (std::size_t i = 0; i < n; ++i) {
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<float> cover(static_cast<std::size_t>(w_));
    std::vector<float> xs;
    constexpr int kSub = 4;
    for (int y = y0; y <= y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.f);
        for (int s = 0; s < kSub; ++s) {
            // The four sub-rows lie at y + 0.125, 0.375, 0.625 and 0.875.
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSub;
            xs.clear();
            for (std::size_t i = 0; i < n; ++i) {
                const float ax = xy[2 * i], ay = xy[2 * i + 1];
                const float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
                // The half-open test counts a vertex shared by a rising pair of edges once and
                // ignores horizontal edges, so by - ay is never zero here and the crossings come
                // in pairs.
                if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                const float a = std::max(0.f, xs[k]), b = std::min(static_cast<float>(w_), xs[k + 1]);
                for (int x = static_cast<int>(a); x < static_cast<int>(std::ceil(b)) && x < w_; ++x) {
                    // Horizontal coverage is exact, not sampled. A span from 2.25 to 4.5 adds
                    // 0.75/4 to pixel 2, 1/4 to pixel 3 and 0.5/4 to pixel 4.
                    const float l = std::max(a, static_cast<float>(x)), r = std::min(b, static_cast<float>(x + 1));
                    if (r > l) cover[static_cast<std::size_t>(x)] += (r - l) / kSub;
                }
            }
        }
        for (int x = 0; x < w_; ++x)
            if (cover[static_cast<std::size_t>(x)] > 0) Blend(x, y, c, alpha * std::min(1.f, cover[static_cast<std::size_t>(x)]));
    }
}

void Image::Line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha) {
    const float hw = width * 0.5f;
    const int bx0 = std::max(0, static_cast<int>(std::min(x0, x1) - hw - 2));
    const int bx1 = std::min(w_ - 1, static_cast<int>(std::max(x0, x1) + hw + 2));
    const int by0 = std::max(0, static_cast<int>(std::min(y0, y1) - hw - 2));
    const int by1 = std::min(h_ - 1, static_cast<int>(std::max(y0, y1) + hw + 2));
    const float dx = x1 - x0, dy = y1 - y0;
    // The lower limit keeps the division defined when both ends coincide; t is then 0 and the line
    // becomes a dot.
    const float len2 = std::max(1e-6f, dx * dx + dy * dy);
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            // t is the nearest position along the segment. Clamping it to the ends is what makes
            // the caps round.
            const float t = std::clamp((px * dx + py * dy) / len2, 0.f, 1.f);
            const float d = std::hypot(px - t * dx, py - t * dy);
            const float cover = std::clamp(hw - d + 0.5f, 0.f, 1.f);
            if (cover > 0) Blend(x, y, c, alpha * cover);
        }
}

// Writes three x, y pairs, so out needs room for six floats. The quarter turn back puts the first
// corner at the top because y grows downwards: with rot = 0 the corners are (cx, cy - r), then
// lower right, then lower left.
static void TrianglePoints(float cx, float cy, float r, float rot, float* out) {
    for (int i = 0; i < 3; ++i) {
        const float a = rot - 1.5707963f + static_cast<float>(i) * 2.0943951f;
        out[2 * i] = cx + r * std::cos(a);
        out[2 * i + 1] = cy + r * std::sin(a);
    }
}

void Image::TriangleOutline(float cx, float cy, float r, float rot, float width, Rgb c, float alpha) {
    float p[6];
    TrianglePoints(cx, cy, r, rot, p);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Line(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1], width, c, alpha);
    }
}

void Image::TriangleFilled(float cx, float cy, float r, float rot, Rgb c, float alpha) {
    float p[6];
    TrianglePoints(cx, cy, r, rot, p);
    Polygon({p[0], p[1], p[2], p[3], p[4], p[5]}, c, alpha);
}

void Image::Vignette(float k) {
    const float cx = static_cast<float>(w_) * 0.5f, cy = static_cast<float>(h_) * 0.5f;
    // Scaling by the half diagonal makes d = 1 at the corner (0, 0). With k = 0.4 the colour there
    // is multiplied by 0.6, and halfway out by 0.9; alpha stays as it is.
    const float norm = 1.f / std::hypot(cx, cy);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) * norm;
            const float m = 1.f - k * d * d;
            float* p = At(x, y);
            p[0] *= m;
            p[1] *= m;
            p[2] *= m;
        }
}

void Image::Grain(std::uint64_t seed, float amount) {
    // Both halves of the seed are folded together so that the upper 32 bits count too.
    NoiseSource n(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        // One value is shared by the three channels, so grain shifts brightness without adding
        // coloured specks.
        const float g = n.Next() * amount;
        px_[i] += g;
        px_[i + 1] += g;
        px_[i + 2] += g;
    }
}

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The target is memory, so there is nothing to flush. The function still has to be passed, as
// libpng's default flush would treat the io pointer as a FILE.
void NoFlush(png_structp) {}
// Clamps first, then rounds to nearest: 0.5 becomes 127.5 and so 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

std::vector<std::uint8_t> Image::EncodePng(bool alpha) const {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error("libpng: out of memory");
    const int channels = alpha ? 4 : 3;
    // Without alpha the fourth value is dropped, and colours are written as stored, not composited
    // on a background.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w_) * h_ * channels);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float* p = At(x, y);
            std::uint8_t* q = &rows[(static_cast<std::size_t>(y) * w_ + x) * channels];
            for (int c = 0; c < channels; ++c) q[c] = ToByte(p[c]);
        }
    std::vector<png_bytep> rowPointers(static_cast<std::size_t>(h_));
    for (int y = 0; y < h_; ++y) rowPointers[static_cast<std::size_t>(y)] = &rows[static_cast<std::size_t>(y) * w_ * channels];
    // libpng reports errors by jumping back here. The row buffers are built earlier because a jump
    // does not run destructors of objects created after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace contentgen
