/*
 * Paints pictures from a palette, a seed and a size by layering shapes back to front on an Image.
 * SongArt and Scene both pass a new canvas to Draw, which seeds an Rng, paints a background and
 * the chosen motif, and for most motifs ends with a faint triangle and a vignette. TitleFrame
 * paints one frame of a loop from its position in that loop, and CharacterPicture a figure on a
 * transparent ground. Random values are taken in call order, so adding or removing one changes
 * what is drawn after it from the same Rng. In all coordinates y grows downwards.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Rng.h"

namespace contentgen {

namespace {

constexpr float kTau = 6.2831853f;

Rgb Lighten(Rgb c, float k) { return Mix(c, {1, 1, 1}, k); }
Rgb Darken(Rgb c, float k) { return Mix(c, {0, 0, 0}, k); }

/// Ridge line polygon from the left edge to the right edge at base height y0 with roughness.
void Ridge(Image& img, float y0, float rough, Rgb c, float alpha, Rng& rng, float freq = 1.f) {
    const int w = img.width(), h = img.height();
    std::vector<float> pts;
    // The two declarators are sequenced, so p1 takes the first random value and p2 the second.
    // They shift the waves, which gives each call on the same Rng its own skyline.
    const float p1 = static_cast<float>(rng.Range(0, kTau)), p2 = static_cast<float>(rng.Range(0, kTau));
    for (int i = 0; i <= 64; ++i) {
        const float x = static_cast<float>(w) * static_cast<float>(i) / 64.f;
        const float t = static_cast<float>(i) / 64.f;
        // The three weights add up to 1, so the line stays within `rough` pixels of y0. The waves
        // get faster as they get weaker: broad hills first, small bumps last. At freq 1 the
        // slowest covers 5 radians, about 0.8 of a wave, across the picture.
        const float y = y0 - rough * (0.55f * std::sin(t * 5.f * freq + p1) + 0.3f * std::sin(t * 13.f * freq + p2) +
                                      0.15f * std::sin(t * 29.f * freq + p1 * 2.f));
        pts.push_back(x);
        pts.push_back(y);
    }
    // The bottom right and bottom left corners close the shape, so everything below the ridge line
    // is filled and hides what was painted there before.
    pts.push_back(static_cast<float>(w));
    pts.push_back(static_cast<float>(h));
    pts.push_back(0);
    pts.push_back(static_cast<float>(h));
    img.Polygon(pts, c, alpha);
}

// Each star makes the same five random calls whether or not it gets a glow, so the glow does not
// shift the positions of later stars.
void Stars(Image& img, Rng& rng, int count, float maxY, Rgb c) {
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(rng.Range(0, img.width())), y = static_cast<float>(rng.Range(0, maxY));
        const float r = static_cast<float>(rng.Range(0.6, 1.8));
        img.Disc(x, y, r, c, static_cast<float>(rng.Range(0.4, 1.0)), 1.f);
        if (rng.Chance(0.08)) img.Glow(x, y, r * 8, c, 0.25f);
    }
}

void Emblem(Image& img, Rgb c, float alpha) {
    // The game's triangle, faint, behind every illustration.
    const float s = static_cast<float>(std::min(img.width(), img.height()));
    img.TriangleOutline(static_cast<float>(img.width()) * 0.5f, static_cast<float>(img.height()) * 0.55f, s * 0.36f, 0.f,
                        s * 0.012f, c, alpha);
}

// Walks round the circle with four points per tooth: two on the full radius, then two at 0.84 of
// it. Eight teeth give 32 points, 11.25 degrees apart. The darker hub is painted over the middle
// last.
void Gear(Image& img, float cx, float cy, float r, int teeth, float rot, Rgb c, float alpha) {
    std::vector<float> pts;
    const int n = teeth * 4;
    for (int i = 0; i < n; ++i) {
        const float a = rot + kTau * static_cast<float>(i) / static_cast<float>(n);
        const float rr = (i % 4 < 2) ? r : r * 0.84f;
        pts.push_back(cx + rr * std::cos(a));
        pts.push_back(cy + rr * std::sin(a));
    }
    img.Polygon(pts, c, alpha);
    img.Disc(cx, cy, r * 0.35f, Darken(c, 0.5f), alpha);
}

// Paints one motif in the palette's first two colours, a and b, over the third, base. The Rng is
// created here from the seed, so motif, palette, seed and size together fix the picture. Motifs
// that `break` get the closing emblem and vignette, those that `return` do not.
void Draw(Image& img, ArtMotif motif, const std::array<Rgb, 3>& p, std::uint64_t seed) {
    Rng rng(seed);
    const float W = static_cast<float>(img.width()), H = static_cast<float>(img.height());
    // Sizes of round shapes are taken from the shorter side so they keep their form and fit in
    // wide or tall pictures, while positions follow W and H.
    const float S = std::min(W, H);
    const Rgb a = p[0], b = p[1], base = p[2];
    switch (motif) {
        case ArtMotif::Sunrise:
        case ArtMotif::Synthwave: {
            img.VerticalGradient(base, Mix(b, a, 0.4f));
            const float sunY = H * 0.62f;
            img.Glow(W * 0.5f, sunY, S * 0.7f, a, 0.5f);
            img.Disc(W * 0.5f, sunY, S * 0.17f, Lighten(a, 0.4f), 1.f);
            if (motif == ArtMotif::Synthwave) {
                // Stripes cut through the sun, a grid floor below the horizon.
                for (int i = 0; i < 6; ++i) {
                    // The square of i widens the gaps downwards: the stripes lie 0.02, 0.027,
                    // 0.048, 0.083, 0.132 and 0.195 S below the sun's centre, and each is thicker
                    // than the last. In a square picture the last two fall below 0.72 H, where the
                    // floor painted next covers them.
                    const float y = sunY + S * 0.02f * static_cast<float>(i * i) * 0.35f + S * 0.02f;
                    img.Line(W * 0.2f, y, W * 0.8f, y, S * 0.008f * static_cast<float>(i + 1) * 0.5f, base, 0.9f);
                }
                Ridge(img, H * 0.7f, S * 0.05f, Darken(b, 0.6f), 1.f, rng, 2.f);
                img.Polygon({0, H * 0.72f, W, H * 0.72f, W, H, 0, H}, Darken(base, 0.3f), 1.f);
                // Fakes perspective with 21 lines that stand 0.03 W apart at the horizon and 0.2 W
                // apart at the bottom edge. The outer ones leave the picture on the way: i = 10
                // starts at 0.8 W and ends at 2.5 W.
                for (int i = -10; i <= 10; ++i)
                    img.Line(W * 0.5f + static_cast<float>(i) * W * 0.03f, H * 0.72f, W * 0.5f + static_cast<float>(i) * W * 0.2f, H,
                             2.f, b, 0.6f);
                for (int j = 0; j < 8; ++j) {
                    // The power 1.8 crowds the rows near the horizon and spreads them towards the
                    // viewer: j = 0 lies at 0.72 H, j = 4 at about 0.80 H and j = 7 at about 0.94
                    // H.
                    const float y = H * 0.72f + (H * 0.28f) * std::pow(static_cast<float>(j) / 8.f, 1.8f);
                    img.Line(0, y, W, y, 2.f, b, 0.5f);
                }
            } else {
                // Each layer sits lower, is flatter and is closer to the base colour than the one
                // before, from 0.66 H at weight 0.25 to 0.90 H at weight 1. They must be painted
                // in this order, since each opaque ridge covers the lower part of the previous
                // one.
                for (int layer = 0; layer < 4; ++layer)
                    Ridge(img, H * (0.66f + 0.08f * static_cast<float>(layer)), S * (0.12f - 0.02f * static_cast<float>(layer)),
                          Mix(Darken(b, 0.3f), base, 0.25f + 0.25f * static_cast<float>(layer)), 1.f, rng);
                for (int i = 0; i < 5; ++i) {
                    const float x = W * static_cast<float>(rng.Range(0.25, 0.75)), y = H * static_cast<float>(rng.Range(0.2, 0.45));
                    const float s = S * 0.015f;
                    // The two strokes meet at (x, y) and their outer ends are higher, which makes
                    // the shallow V of a distant bird.
                    img.Line(x - s, y - s * 0.5f, x, y, 2.f, base, 0.8f);
                    img.Line(x, y, x + s, y - s * 0.5f, 2.f, base, 0.8f);
                }
            }
            break;
        }
        case ArtMotif::City: {
            img.VerticalGradient(base, Mix(base, b, 0.5f));
            img.Glow(W * 0.5f, H * 0.75f, S * 0.8f, b, 0.35f);
            // The second row is darker and only 0.75 as tall, so the first row still shows above
            // it. Windows are lit in the second row alone.
            for (int layer = 0; layer < 2; ++layer) {
                // Starting up to 30 pixels outside lets the left edge cut through a building. Each
                // building is at least 0.05 S wide, so x keeps growing and the loop ends.
                float x = -static_cast<float>(rng.Range(0, 30));
                const Rgb bc = Mix(base, {0, 0, 0}, layer == 0 ? 0.2f : 0.5f);
                while (x < W) {
                    const float bw = S * static_cast<float>(rng.Range(0.05, 0.12));
                    const float bh = H * static_cast<float>(rng.Range(0.25, 0.6)) * (layer == 0 ? 1.f : 0.75f);
                    img.Polygon({x, H - bh, x + bw, H - bh, x + bw, H, x, H}, bc, 1.f);
                    // The windows are 4 by 6 pixels, but their spacing follows S. The colour is
                    // drawn just for lit windows, so the random sequence after this point depends
                    // on the picture size as well as the seed.
                    if (layer == 1)
                        for (float wy = H - bh + 8; wy < H - 8; wy += S * 0.025f)
                            for (float wx = x + 5; wx < x + bw - 5; wx += S * 0.02f)
                                if (rng.Chance(0.45)) img.Polygon({wx, wy, wx + 4, wy, wx + 4, wy + 6, wx, wy + 6}, rng.Chance(0.5) ? a : b, 0.9f);
                    x += bw + static_cast<float>(rng.Range(0, 6));
                }
            }
            img.Line(0, H * 0.5f, W, H * 0.46f, S * 0.01f, a, 0.6f);
            img.Glow(W * 0.5f, H * 0.48f, S * 0.4f, a, 0.2f);
            break;
        }
        case ArtMotif::Pixel: {
            // Drawn on a coarse grid and enlarged: crisp blocks.
            const int g = 48;
            // The grid is 48 cells wide and keeps the picture's proportions: 1920 by 1080 gives 48
            // by 27. The height is cut to a whole number, so the picture may be at most 48 times
            // as wide as it is high, or no row is left.
            Image small(g, static_cast<int>(static_cast<float>(g) * H / W));
            small.VerticalGradient(Lighten(a, 0.2f), b);
            for (int i = 0; i < 5; ++i) {
                const float cx = static_cast<float>(rng.Range(0, g)), cy = static_cast<float>(rng.Range(2, small.height() * 0.5));
                // Four overlapping discs, two cells apart and alternately one cell lower, form one
                // cloud.
                for (int k = 0; k < 4; ++k) small.Disc(cx + static_cast<float>(k) * 2.f, cy + static_cast<float>(k % 2), 2.2f, {1, 1, 1}, 0.9f, 0.01f);
            }
            Ridge(small, static_cast<float>(small.height()) * 0.8f, 3.f, Mix(base, b, 0.3f), 1.f, rng);
            small.TriangleFilled(static_cast<float>(g) * 0.5f, static_cast<float>(small.height()) * 0.45f, 7.f, 0.3f, base, 1.f);
            // The smaller triangle on the same centre leaves the larger one visible as a border.
            small.TriangleFilled(static_cast<float>(g) * 0.5f, static_cast<float>(small.height()) * 0.45f, 4.f, 0.3f, a, 1.f);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    // Integer division gives every pixel of a block the same cell. At a width of
                    // 1920 a cell covers 40 pixels: x = 79 reads cell 1, x = 80 reads cell 2.
                    const int sx = std::min(g - 1, x * g / img.width());
                    const int sy = std::min(small.height() - 1, y * small.height() / img.height());
                    const float* q = small.At(sx, sy);
                    float* o = img.At(x, y);
                    // Rounds each channel to eighths to get flat, banded colours: 0.3 becomes 2.4,
                    // then 2, then 0.25.
                    o[0] = std::round(q[0] * 8) / 8;
                    o[1] = std::round(q[1] * 8) / 8;
                    o[2] = std::round(q[2] * 8) / 8;
                    o[3] = 1;
                }
            // Leaves before the emblem and vignette, whose fine outline and smooth shading would
            // break up the blocks.
            return;
        }
        case ArtMotif::Rings:
        case ArtMotif::Circuit: {
            img.VerticalGradient(base, Darken(base, 0.4f));
            img.Glow(W * 0.5f, H * 0.5f, S * 0.6f, b, 0.4f);
            if (motif == ArtMotif::Rings) {
                // The radii run from 0.06 S to 0.46 S, which keeps the largest ring inside the
                // shorter side, and the opacity falls from 0.7 to 0.3 on the way out.
                for (int i = 0; i < 9; ++i) img.Ring(W * 0.5f, H * 0.5f, S * (0.06f + 0.05f * static_cast<float>(i)), 3.f, i % 2 ? a : b, 0.7f - 0.05f * static_cast<float>(i));
                for (int i = 0; i < 40; ++i) {
                    const float ang = static_cast<float>(rng.Range(0, kTau)), r = S * static_cast<float>(rng.Range(0.1, 0.48));
                    img.Disc(W * 0.5f + r * std::cos(ang), H * 0.5f + r * std::sin(ang), static_cast<float>(rng.Range(2, 6)), a, 0.9f);
                }
            } else {
                for (int i = 0; i < 26; ++i) {
                    float x = static_cast<float>(rng.Range(0, W)), y = static_cast<float>(rng.Range(0, H));
                    // Each path has four segments, horizontal and vertical in turn, and each
                    // starts where the last one ended. The random sign can lead it back towards
                    // its start.
                    for (int seg = 0; seg < 4; ++seg) {
                        const bool horiz = seg % 2 == 0;
                        const float len = S * static_cast<float>(rng.Range(0.05, 0.2)) * (rng.Chance(0.5) ? 1.f : -1.f);
                        const float nx = horiz ? x + len : x, ny = horiz ? y : y + len;
                        img.Line(x, y, nx, ny, 3.f, i % 3 ? a : b, 0.75f);
                        x = nx;
                        y = ny;
                    }
                    // x and y now hold the end of the fourth segment, so the glowing pad marks the
                    // end of the path.
                    img.Disc(x, y, 6.f, a, 1.f);
                    img.Glow(x, y, 30.f, a, 0.4f);
                }
                // A heart from two discs and a triangle.
                const float cx = W * 0.5f, cy = H * 0.47f, r = S * 0.1f;
                img.Glow(cx, cy, S * 0.35f, b, 0.5f);
                img.Disc(cx - r * 0.75f, cy, r, b, 1.f);
                img.Disc(cx + r * 0.75f, cy, r, b, 1.f);
                // The upper corners meet the outer edges of the discs: at 0.35 r below its centre
                // a disc is still about 0.94 r wide to each side, and 0.75 + 0.94 is about 1.69.
                // This hides the seam between round and straight parts.
                img.Polygon({cx - r * 1.68f, cy + r * 0.35f, cx + r * 1.68f, cy + r * 0.35f, cx, cy + r * 2.1f}, b, 1.f);
            }
            break;
        }
        case ArtMotif::Rain: {
            img.VerticalGradient(Darken(base, 0.2f), Mix(base, b, 0.5f));
            img.Glow(W * 0.7f, H * 0.35f, S * 0.3f, a, 0.6f);
            // The lamp post starts just below the centre of the glow. It is painted before the
            // houses, whose 0.9 opacity then covers its lower part.
            img.Line(W * 0.7f, H * 0.37f, W * 0.7f, H, S * 0.012f, Darken(base, 0.5f), 1.f);
            for (int i = 0; i < 6; ++i) {
                const float x = W * static_cast<float>(i) / 6.f;
                const float h = H * static_cast<float>(rng.Range(0.3, 0.55));
                // Each house is four pixels narrower than its sixth of the width, which leaves a
                // gap, and its roof rises 20 pixels to the right.
                img.Polygon({x, H - h, x + W / 6.f - 4, H - h - 20, x + W / 6.f - 4, H, x, H}, Darken(base, 0.35f), 0.9f);
            }
            for (int i = 0; i < 320; ++i) {
                const float x = static_cast<float>(rng.Range(0, W)), y = static_cast<float>(rng.Range(0, H));
                const float l = S * static_cast<float>(rng.Range(0.02, 0.05));
                // A drop falls by l and moves left by a quarter of l, so all streaks share one
                // slant whatever their length.
                img.Line(x, y, x - l * 0.25f, y + l, 1.2f, a, 0.35f);
            }
            for (int i = 0; i < 8; ++i) img.Ring(static_cast<float>(rng.Range(0, W)), H * static_cast<float>(rng.Range(0.88, 0.98)), static_cast<float>(rng.Range(6, 20)), 1.5f, a, 0.4f);
            break;
        }
        case ArtMotif::Mountains:
        case ArtMotif::Meadow: {
            img.VerticalGradient(Mix(b, base, 0.3f), Lighten(a, 0.3f));
            img.Disc(W * 0.72f, H * 0.25f, S * 0.07f, Lighten(a, 0.6f), 0.95f);
            img.Glow(W * 0.72f, H * 0.25f, S * 0.3f, Lighten(a, 0.5f), 0.4f);
            const int layers = motif == ArtMotif::Mountains ? 5 : 4;
            for (int layer = 0; layer < layers; ++layer) {
                // t runs from 0 at the farthest layer to exactly 1 at the nearest, and `layers` is
                // 5 or 4, so the divisor is not zero. Mountains fade fully into the base colour;
                // the meadow stops at 0.8 and keeps some of a.
                const float t = static_cast<float>(layer) / static_cast<float>(layers - 1);
                const Rgb c = motif == ArtMotif::Mountains ? Mix(Lighten(b, 0.35f), base, t) : Mix(a, base, t * 0.8f);
                Ridge(img, H * (0.45f + 0.12f * static_cast<float>(layer)), S * (motif == ArtMotif::Mountains ? 0.14f : 0.05f), c, 1.f, rng,
                      motif == ArtMotif::Mountains ? 1.5f : 0.7f);
            }
            if (motif == ArtMotif::Meadow)
                for (int i = 0; i < 7; ++i) {
                    const float y = H * static_cast<float>(rng.Range(0.2, 0.5));
                    const float x0 = static_cast<float>(rng.Range(0, W * 0.6));
                    img.Line(x0, y, x0 + S * 0.25f, y - S * 0.02f, 2.f, {1, 1, 1}, 0.35f);
                }
            break;
        }
        case ArtMotif::Gears: {
            img.VerticalGradient(base, Mix(base, b, 0.4f));
            img.Glow(W * 0.5f, H * 0.5f, S * 0.6f, a, 0.35f);
            // The gears overlap at 0.85 opacity, so later ones let earlier ones show through. The
            // clock face follows on top of them all.
            for (int i = 0; i < 7; ++i)
                Gear(img, static_cast<float>(rng.Range(0.15, 0.85)) * W, static_cast<float>(rng.Range(0.15, 0.85)) * H,
                     S * static_cast<float>(rng.Range(0.08, 0.2)), rng.Int(8, 16), static_cast<float>(rng.Range(0, 1)), i % 2 ? a : b,
                     0.85f);
            img.Ring(W * 0.5f, H * 0.5f, S * 0.32f, S * 0.01f, a, 0.8f);
            for (int h = 0; h < 12; ++h) {
                const float ang = kTau * static_cast<float>(h) / 12.f;
                img.Disc(W * 0.5f + S * 0.3f * std::cos(ang), H * 0.5f + S * 0.3f * std::sin(ang), S * 0.012f, a, 1.f);
            }
            img.Line(W * 0.5f, H * 0.5f, W * 0.5f + S * 0.2f, H * 0.5f - S * 0.08f, S * 0.012f, a, 1.f);
            // This thinner hand is the longer one, about 0.255 S against 0.215 S, and both stop
            // short of the hour marks at 0.3 S.
            img.Line(W * 0.5f, H * 0.5f, W * 0.5f - S * 0.05f, H * 0.5f - S * 0.25f, S * 0.008f, a, 1.f);
            break;
        }
        case ArtMotif::Flame: {
            img.VerticalGradient(base, Mix(base, b, 0.6f));
            for (int i = 0; i < 14; ++i) {
                const float cx = static_cast<float>(rng.Range(0, W)), h = H * static_cast<float>(rng.Range(0.3, 0.75));
                const float w = S * static_cast<float>(rng.Range(0.06, 0.14));
                std::vector<float> pts;
                // Climbs the left edge from the bottom to the tip. The half width shrinks with 1 -
                // t while the sine sways the edge sideways, and i shifts the sway so neighbouring
                // flames differ.
                for (int k = 0; k <= 20; ++k) {
                    const float t = static_cast<float>(k) / 20.f;
                    pts.push_back(cx - w * (1 - t) + w * 0.3f * std::sin(t * 9.f + static_cast<float>(i)));
                    pts.push_back(H - h * t);
                }
                // Comes back down the right edge, starting at the tip so that the outline
                // continues without crossing the flame. The sway uses 7 instead of 9, so the two
                // edges do not move in parallel.
                for (int k = 20; k >= 0; --k) {
                    const float t = static_cast<float>(k) / 20.f;
                    pts.push_back(cx + w * (1 - t) + w * 0.3f * std::sin(t * 7.f + static_cast<float>(i)));
                    pts.push_back(H - h * t);
                }
                img.Polygon(pts, i % 2 ? a : b, 0.55f);
            }
            for (int i = 0; i < 90; ++i) img.Disc(static_cast<float>(rng.Range(0, W)), static_cast<float>(rng.Range(0, H)), static_cast<float>(rng.Range(1, 3)), a, 0.8f);
            img.Glow(W * 0.5f, H, S * 0.8f, a, 0.5f);
            break;
        }
        case ArtMotif::Stars:
        case ArtMotif::Aurora: {
            img.VerticalGradient(Darken(base, 0.3f), Mix(base, b, 0.35f));
            Stars(img, rng, 260, H, {1, 1, 1});
            if (motif == ArtMotif::Aurora) {
                for (int band = 0; band < 3; ++band) {
                    const Rgb c = band == 1 ? b : a;
                    const float y0 = H * (0.25f + 0.08f * static_cast<float>(band));
                    // Works in steps of two pixels, with both columns lit from one set of sines;
                    // the sines change too slowly for the pairs to show.
                    for (int x = 0; x < img.width(); x += 2) {
                        const float fx = static_cast<float>(x) / W;
                        const float top = y0 + H * 0.08f * std::sin(fx * 7.f + static_cast<float>(band) * 2.f);
                        const float len = H * (0.18f + 0.06f * std::sin(fx * 13.f + static_cast<float>(band)));
                        // `top` is at least 0.17 H, from 0.25 H minus a sway of 0.08 H, so only
                        // the lower edge of the picture needs a check here.
                        for (int y = static_cast<int>(top); y < static_cast<int>(top + len) && y < img.height(); ++y) {
                            const float t = (static_cast<float>(y) - top) / len;
                            // 4t(1 - t) is 0 at both ends of the band and 1 in the middle, so the
                            // light peaks at 0.22 and has no hard edge.
                            img.AddLight(x, y, c, 0.22f * (1 - t) * t * 4.f);
                            img.AddLight(x + 1, y, c, 0.22f * (1 - t) * t * 4.f);
                        }
                    }
                }
                Ridge(img, H * 0.85f, S * 0.06f, Darken(base, 0.6f), 1.f, rng, 2.f);
            } else {
                img.Glow(W * 0.3f, H * 0.4f, S * 0.5f, b, 0.35f);
                img.Glow(W * 0.75f, H * 0.6f, S * 0.4f, a, 0.3f);
                for (int i = 0; i < 4; ++i) {
                    const float x = static_cast<float>(rng.Range(0.1, 0.9)) * W, y = static_cast<float>(rng.Range(0.1, 0.5)) * H;
                    img.Line(x, y, x + S * 0.2f, y + S * 0.08f, 2.f, a, 0.7f);
                }
                // A train of lights along an arc.
                for (int i = 0; i < 24; ++i) {
                    // 3.1 is just under half a sine turn, so the lights start at 0.8 H, rise to
                    // about 0.55 H at i = 12 and come down again while x crosses the picture.
                    const float t = static_cast<float>(i) / 24.f;
                    img.Disc(W * (0.1f + 0.8f * t), H * (0.8f - 0.25f * std::sin(t * 3.1f)), S * 0.012f, a, 0.95f);
                }
            }
            break;
        }
        case ArtMotif::Ocean: {
            img.VerticalGradient(Mix(b, a, 0.3f), Darken(base, 0.3f));
            for (int i = 0; i < 7; ++i) {
                const float x = W * static_cast<float>(rng.Range(0.1, 0.9));
                // A beam is 0.06 S wide at the top and 0.15 S at the bottom, and leans right. At
                // 0.07 opacity it becomes clearer where several overlap.
                img.Polygon({x - S * 0.02f, 0, x + S * 0.04f, 0, x + S * 0.2f, H, x + S * 0.05f, H}, Lighten(a, 0.5f), 0.07f);
            }
            for (int layer = 0; layer < 6; ++layer) {
                const float y = H * (0.35f + 0.11f * static_cast<float>(layer));
                // The opacity of 0.6 lets upper waves show through lower ones, so the water
                // darkens towards the base colour with depth.
                Ridge(img, y, S * 0.025f, Mix(b, base, 0.2f + 0.15f * static_cast<float>(layer)), 0.6f, rng, 3.f);
            }
            for (int i = 0; i < 40; ++i) img.Ring(static_cast<float>(rng.Range(0, W)), static_cast<float>(rng.Range(0, H)), static_cast<float>(rng.Range(3, 10)), 1.5f, a, 0.5f);
            img.Glow(W * 0.5f, H * 0.6f, S * 0.12f, a, 0.8f);
            img.Disc(W * 0.5f, H * 0.6f, S * 0.015f, Lighten(a, 0.7f), 1.f);
            break;
        }
        case ArtMotif::Glitch: {
            img.Fill({0.02f, 0.02f, 0.03f});
            for (int i = 0; i < 60; ++i) {
                const float y = static_cast<float>(rng.Range(0, H)), h = static_cast<float>(rng.Range(2, 24));
                const float x = static_cast<float>(rng.Range(-W * 0.2, W)), w = static_cast<float>(rng.Range(W * 0.05, W * 0.6));
                // The nested draw gives b to about half of the bars and splits the rest evenly
                // between a and a fixed cyan.
                const Rgb c = rng.Chance(0.5) ? b : (rng.Chance(0.5) ? a : Rgb{0.f, 0.9f, 1.f});
                img.Polygon({x, y, x + w, y, x + w, y + h, x, y + h}, c, static_cast<float>(rng.Range(0.15, 0.6)));
            }
            const float cx = W * 0.5f, cy = H * 0.5f;
            img.TriangleOutline(cx - 6, cy, S * 0.3f, 0, S * 0.02f, {1, 0, 0.3f}, 0.8f);
            img.TriangleOutline(cx + 6, cy, S * 0.3f, 0, S * 0.02f, {0, 0.9f, 1}, 0.8f);
            // Painted last, the white outline covers the middle of the red and cyan ones, which
            // stand six pixels to either side and remain as colour fringes.
            img.TriangleOutline(cx, cy, S * 0.3f, 0, S * 0.015f, {1, 1, 1}, 0.9f);
            // A question mark of discs.
            for (int i = 0; i < 14; ++i) {
                const float t = static_cast<float>(i) / 13.f * 4.2f - 0.6f;
                // The angle runs from about -2.17 to 2.03 radians. With y growing downwards that
                // is from the upper left, over the top and down the right side to just past the
                // bottom, which forms the hook. The next two discs are the stem and the dot.
                img.Disc(cx + S * 0.08f * std::cos(t - 1.57f), cy - S * 0.06f + S * 0.08f * std::sin(t - 1.57f), S * 0.018f, {1, 1, 1}, 1.f);
            }
            img.Disc(cx, cy + S * 0.06f, S * 0.018f, {1, 1, 1}, 1.f);
            img.Disc(cx, cy + S * 0.13f, S * 0.02f, {1, 1, 1}, 1.f);
            return;
        }
        case ArtMotif::Fireworks: {
            img.VerticalGradient(Darken(base, 0.4f), base);
            Stars(img, rng, 80, H * 0.7f, {1, 1, 1});
            for (int f = 0; f < 6; ++f) {
                const float cx = static_cast<float>(rng.Range(0.15, 0.85)) * W, cy = static_cast<float>(rng.Range(0.15, 0.55)) * H;
                const float r = S * static_cast<float>(rng.Range(0.08, 0.18));
                // The six bursts take a, b and a light b in turn, so each colour appears twice.
                const Rgb c = f % 3 == 0 ? a : f % 3 == 1 ? b : Lighten(b, 0.5f);
                img.Glow(cx, cy, r * 1.4f, c, 0.35f);
                for (int k = 0; k < 28; ++k) {
                    const float ang = kTau * static_cast<float>(k) / 28.f;
                    // Rays start at 0.2 r, which leaves the centre to the glow, and the sparks sit
                    // just beyond their ends at 1.05 r.
                    img.Line(cx + r * 0.2f * std::cos(ang), cy + r * 0.2f * std::sin(ang), cx + r * std::cos(ang), cy + r * std::sin(ang), 2.f, c, 0.8f);
                    img.Disc(cx + r * 1.05f * std::cos(ang), cy + r * 1.05f * std::sin(ang), 2.5f, Lighten(c, 0.4f), 1.f);
                }
            }
            Ridge(img, H * 0.88f, S * 0.03f, Darken(base, 0.7f), 1.f, rng, 3.f);
            break;
        }
        case ArtMotif::Moon: {
            img.VerticalGradient(Darken(base, 0.2f), Mix(base, b, 0.5f));
            Stars(img, rng, 150, H * 0.6f, Lighten(a, 0.3f));
            img.Glow(W * 0.6f, H * 0.3f, S * 0.5f, a, 0.35f);
            img.Disc(W * 0.6f, H * 0.3f, S * 0.14f, Lighten(a, 0.2f), 1.f);
            for (int i = 0; i < 6; ++i)
                img.Disc(W * 0.6f + S * static_cast<float>(rng.Range(-0.09, 0.09)), H * 0.3f + S * static_cast<float>(rng.Range(-0.09, 0.09)),
                         S * static_cast<float>(rng.Range(0.01, 0.03)), Darken(a, 0.12f), 0.6f);
            img.Polygon({0, H * 0.7f, W, H * 0.7f, W, H, 0, H}, Darken(b, 0.4f), 1.f);
            for (int i = 0; i < 30; ++i) {
                const float y = H * (0.72f + 0.27f * static_cast<float>(i) / 30.f);
                // Strokes centred under the moon, each with a random half width from 0.03 S to
                // 0.13 S, make a broken reflection on the water.
                const float half = S * (0.03f + 0.1f * static_cast<float>(rng.Uniform()));
                img.Line(W * 0.6f - half, y, W * 0.6f + half, y, 2.f, Lighten(a, 0.2f), 0.35f);
            }
            // An envelope with its triangle flap.
            const float ex = W * 0.3f, ey = H * 0.8f, ew = S * 0.16f, eh = S * 0.1f;
            img.Polygon({ex - ew / 2, ey - eh / 2, ex + ew / 2, ey - eh / 2, ex + ew / 2, ey + eh / 2, ex - ew / 2, ey + eh / 2}, a, 0.95f);
            // The flap shares the upper corners of the envelope and reaches a tenth of its height
            // below the middle.
            img.Polygon({ex - ew / 2, ey - eh / 2, ex + ew / 2, ey - eh / 2, ex, ey + eh * 0.1f}, Darken(a, 0.15f), 1.f);
            break;
        }
        case ArtMotif::Garden: {
            img.VerticalGradient(Lighten(b, 0.2f), Mix(base, a, 0.2f));
            for (int i = 0; i < 16; ++i) {
                const float cx = static_cast<float>(rng.Range(0.05, 0.95)) * W, cy = static_cast<float>(rng.Range(0.35, 0.95)) * H;
                const float r = S * static_cast<float>(rng.Range(0.03, 0.07));
                // The stem goes first, so petals and centre cover its upper end.
                img.Line(cx, cy, cx + static_cast<float>(rng.Range(-20, 20)), H, 3.f, Darken(base, 0.2f), 0.8f);
                const int petals = rng.Int(5, 8);
                for (int k = 0; k < petals; ++k) {
                    const float ang = kTau * static_cast<float>(k) / static_cast<float>(petals);
                    img.Disc(cx + r * std::cos(ang), cy + r * std::sin(ang), r * 0.7f, i % 2 ? a : Lighten(b, 0.3f), 0.55f);
                }
                img.Disc(cx, cy, r * 0.45f, Lighten(a, 0.6f), 0.9f);
            }
            // Glass panes of a greenhouse.
            for (int k = 0; k < 6; ++k) {
                const float x = W * static_cast<float>(k) / 6.f;
                // The two terms add up to 0.05 H, so all slanted bars meet at one point near the
                // top centre.
                img.Line(x, 0, W * 0.5f, -H * 0.3f + H * 0.35f, 2.f, {1, 1, 1}, 0.25f);
                img.Line(x, 0, x, H * 0.3f, 2.f, {1, 1, 1}, 0.2f);
            }
            break;
        }
        case ArtMotif::Prism: {
            img.VerticalGradient(base, Darken(base, 0.5f));
            const float cx = W * 0.5f, cy = H * 0.55f;
            // Light enters from the left and fans out in colours on the right.
            img.Line(0, cy + S * 0.05f, cx - S * 0.08f, cy, S * 0.02f, {1, 1, 1}, 0.9f);
            for (int k = 0; k < 7; ++k) {
                // Dividing by 7 stops at hue 6/7. A hue of 1 would be red again, the same as the
                // first ray.
                const Rgb c = Hsv(static_cast<float>(k) / 7.f, 0.8f, 1.f);
                img.Line(cx + S * 0.06f, cy, W, cy - S * 0.25f + S * 0.08f * static_cast<float>(k), S * 0.02f, c, 0.75f);
            }
            img.Glow(cx, cy, S * 0.5f, b, 0.35f);
            // Painted after the beams and at low opacity, so the light still shows inside the
            // glass.
            img.TriangleFilled(cx, cy, S * 0.2f, 0, Mix(a, {1, 1, 1}, 0.3f), 0.35f);
            img.TriangleOutline(cx, cy, S * 0.2f, 0, S * 0.012f, {1, 1, 1}, 0.95f);
            for (int i = 0; i < 24; ++i)
                img.TriangleOutline(static_cast<float>(rng.Range(0, W)), static_cast<float>(rng.Range(0, H)), static_cast<float>(rng.Range(8, 40)),
                                    static_cast<float>(rng.Range(0, 2)), 2.f, i % 2 ? a : b, 0.5f);
            break;
        }
    }
    // The emblem is lightened from a so that it stays visible on the dark scenes, and the vignette
    // comes last to darken it along with everything else.
    Emblem(img, Lighten(a, 0.5f), 0.12f);
    img.Vignette(0.35f);
}

}  // namespace

Image SongArt(ArtMotif motif, const std::array<Rgb, 3>& palette, std::uint64_t seed, int size) {
    Image img(size, size);
    Draw(img, motif, palette, seed);
    return img;
}

Image Scene(ArtMotif motif, const std::array<Rgb, 3>& palette, std::uint64_t seed, int width, int height) {
    Image img(width, height);
    Draw(img, motif, palette, seed);
    return img;
}

Image TitleFrame(int k, int count, int width, int height) {
    // Three triangles turning at 1, 2 and 3 turns per loop, rings pulsing outwards, and drifting
    // light: every motion is periodic in the loop, so the last frame leads into the first.
    Image img(width, height);
    // k counts from 1 to count, so t starts at 0 and stops one step short of 1: with count 60 the
    // last value is 59/60. A frame at t = 1 would repeat the first. count must not be 0.
    const float t = static_cast<float>(k - 1) / static_cast<float>(count);
    const float W = static_cast<float>(width), H = static_cast<float>(height), S = std::min(W, H);
    img.VerticalGradient(Hex(0x0B1026), Hex(0x1F1147));
    const float cx = W * 0.5f, cy = H * 0.5f;
    img.Glow(cx, cy, S * (0.8f + 0.05f * std::sin(t * kTau)), Hex(0x5A3FD1), 0.45f);
    for (int r = 0; r < 4; ++r) {
        // The four rings are a quarter of a cycle apart. A ring has faded to nothing as its phase
        // nears 1, so its jump back to the small radius is not seen.
        const float phase = std::fmod(t + static_cast<float>(r) * 0.25f, 1.f);
        img.Ring(cx, cy, S * (0.1f + 0.6f * phase), 2.f, Hex(0x7DE2FC), 0.5f * (1.f - phase));
    }
    for (int i = 0; i < 30; ++i) {
        // Seeded from i and not from k, so each frame gives a light the same start, speed and
        // size, and t alone moves it.
        Rng rng(static_cast<std::uint64_t>(i) * 7919u + 17u);
        const float bx = static_cast<float>(rng.Uniform()), by = static_cast<float>(rng.Uniform());
        // A light crosses one or two whole widths per loop, which brings it back to its start.
        // With bx 0.7, speed 1 and t 0.5 the sum is 1.2, which wraps to 0.2 W.
        const float x = std::fmod(bx + t * (rng.Chance(0.5) ? 1.f : 2.f), 1.f) * W;
        const float y = by * H + 6.f * std::sin((t + bx) * kTau);
        img.Disc(x, y, static_cast<float>(rng.Range(1, 2.5)), {1, 1, 1}, 0.7f, 1.f);
    }
    const Rgb cols[3] = {Hex(0x4CC9F0), Hex(0xF72585), Hex(0xFFD166)};
    for (int i = 0; i < 3; ++i) {
        // Over the loop the triangles turn by one, two and three thirds of a full turn, the middle
        // one backwards. An equilateral triangle looks the same after each third, so the loop
        // closes.
        const float rot = kTau * t * static_cast<float>(i + 1) / 3.f * (i % 2 ? -1.f : 1.f);
        img.TriangleOutline(cx, cy, S * (0.18f + 0.07f * static_cast<float>(i)), rot, S * 0.012f, cols[i], 0.85f);
    }
    img.TriangleFilled(cx, cy, S * 0.1f, 0, {1, 1, 1}, 0.9f);
    img.Vignette(0.4f);
    return img;
}

// Paints the figure from back to front: rear hair, coat, neck, head, fringe, face and accessory.
// The order matters, since each part hides the edges of the one below. Lengths around the head are
// multiples of headR. An unlisted hairStyle, expression or accessory value gets the plain form.
Image CharacterPicture(const CharacterLook& L, int width, int height) {
    Image img(width, height);
    img.Fill({0, 0, 0}, 0.f);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float cx = W * 0.5f;
    const float headR = W * 0.2f, headY = H * 0.26f;
    const Rgb outline = Darken(L.coat, 0.55f);
    // Hair behind the head.
    if (L.hairStyle == 1) img.Polygon({cx - headR * 1.15f, headY, cx + headR * 1.15f, headY, cx + headR * 1.25f, H * 0.55f, cx - headR * 1.25f, H * 0.55f}, L.hair, 1.f);
    if (L.hairStyle == 2) {
        img.Disc(cx - headR * 1.25f, headY + headR * 0.9f, headR * 0.45f, L.hair, 1.f);
        img.Disc(cx + headR * 1.25f, headY + headR * 0.9f, headR * 0.45f, L.hair, 1.f);
        img.Polygon({cx - headR * 1.5f, headY + headR, cx - headR * 1.0f, headY + headR, cx - headR * 1.2f, H * 0.5f}, L.hair, 1.f);
        img.Polygon({cx + headR * 1.5f, headY + headR, cx + headR * 1.0f, headY + headR, cx + headR * 1.2f, H * 0.5f}, L.hair, 1.f);
    }
    // Body: a coat widening downwards, with an accent triangle on the chest.
    img.Polygon({cx - W * 0.16f, H * 0.42f, cx + W * 0.16f, H * 0.42f, cx + W * 0.33f, H * 0.98f, cx - W * 0.33f, H * 0.98f}, outline, 1.f);
    // Slightly smaller than the dark shape below it, which stays visible as an outline of 0.01 W
    // to 0.015 W at the sides.
    img.Polygon({cx - W * 0.15f, H * 0.43f, cx + W * 0.15f, H * 0.43f, cx + W * 0.315f, H * 0.975f, cx - W * 0.315f, H * 0.975f}, L.coat, 1.f);
    img.Polygon({cx - W * 0.06f, H * 0.43f, cx + W * 0.06f, H * 0.43f, cx, H * 0.6f}, L.skin, 1.f);
    img.TriangleFilled(cx, H * 0.66f, W * 0.05f, 0, L.accent, 1.f);
    img.Line(cx, H * 0.6f, cx, H * 0.97f, 3.f, Darken(L.coat, 0.3f), 1.f);
    // Neck and head.
    img.Polygon({cx - W * 0.04f, headY + headR * 0.8f, cx + W * 0.04f, headY + headR * 0.8f, cx + W * 0.045f, H * 0.44f, cx - W * 0.045f, H * 0.44f}, Darken(L.skin, 0.1f), 1.f);
    img.Disc(cx, headY, headR + 2.f, Darken(L.skin, 0.35f), 1.f);
    // Covers all but a two-pixel rim of the darker disc.
    img.Disc(cx, headY, headR, L.skin, 1.f);
    // Fringe.
    std::vector<float> fringe = {cx - headR * 1.08f, headY + headR * 0.1f};
    // Seven points from angle pi to two pi, where the sine is negative, so the arc passes over the
    // top of the head from left to right. hairStyle 3 lifts every second point by 0.35 headR into
    // spikes.
    for (int i = 0; i <= 6; ++i) {
        const float a = 3.14159f + 3.14159f * static_cast<float>(i) / 6.f;
        fringe.push_back(cx + headR * 1.08f * std::cos(a));
        fringe.push_back(headY + headR * 1.08f * std::sin(a) - (L.hairStyle == 3 && i % 2 ? headR * 0.35f : 0.f));
    }
    // Returns from right to left to close the shape without crossing the arc. The height
    // alternates between 0.45 and 0.25 headR above the centre, which gives the fringe its zigzag
    // edge.
    for (int i = 4; i >= 0; --i) {
        fringe.push_back(cx - headR + 2.f * headR * static_cast<float>(i) / 4.f);
        fringe.push_back(headY - headR * (i % 2 ? 0.25f : 0.45f));
    }
    img.Polygon(fringe, L.hair, 1.f);
    // Eyes and mouth by expression.
    const float ey = headY + headR * 0.12f, ex = headR * 0.42f, er = headR * 0.16f;
    for (int s : {-1, 1}) {
        const float x = cx + static_cast<float>(s) * ex;
        // Two strokes peaking in the middle replace the whole eye, as in a closed, smiling eye.
        if (L.expression == 1) {
            img.Line(x - er, ey + er * 0.3f, x, ey - er * 0.5f, 3.f, Darken(L.eyes, 0.4f), 1.f);
            img.Line(x, ey - er * 0.5f, x + er, ey + er * 0.3f, 3.f, Darken(L.eyes, 0.4f), 1.f);
        } else {
            const float rr = L.expression == 2 ? er * 1.25f : er;
            img.Disc(x, ey, rr * 1.1f, {1, 1, 1}, 1.f);
            img.Disc(x, ey + rr * 0.1f, rr * 0.8f, L.eyes, 1.f);
            img.Disc(x + rr * 0.25f, ey - rr * 0.25f, rr * 0.25f, {1, 1, 1}, 1.f);
            // Multiplying by s mirrors the brow for the other eye. Here the inner ends are at 1.2
            // er above the eye and the outer ones at 2.0 er, a frown; expression 4 swaps the signs
            // and raises the inner ends.
            if (L.expression == 3) img.Line(x - er * 1.2f, ey - er * 1.6f + static_cast<float>(s) * er * 0.4f, x + er * 1.2f, ey - er * 1.6f - static_cast<float>(s) * er * 0.4f, 3.f, L.hair, 1.f);
            if (L.expression == 4) img.Line(x - er * 1.2f, ey - er * 1.6f - static_cast<float>(s) * er * 0.4f, x + er * 1.2f, ey - er * 1.6f + static_cast<float>(s) * er * 0.4f, 3.f, L.hair, 1.f);
        }
    }
    const float my = headY + headR * 0.55f;
    const Rgb mouth = Darken(L.skin, 0.5f);
    switch (L.expression) {
        case 1: img.Polygon({cx - headR * 0.2f, my, cx + headR * 0.2f, my, cx, my + headR * 0.15f}, mouth, 1.f); break;
        case 2: img.Disc(cx, my + headR * 0.05f, headR * 0.08f, mouth, 1.f); break;
        case 3: img.Line(cx - headR * 0.15f, my + headR * 0.08f, cx + headR * 0.15f, my + headR * 0.02f, 3.f, mouth, 1.f); break;
        default: img.Line(cx - headR * 0.12f, my, cx + headR * 0.12f, my, 3.f, mouth, 1.f); break;
    }
    img.Disc(cx - headR * 0.6f, my - headR * 0.1f, headR * 0.1f, Hex(0xFF8FA3), 0.35f);
    img.Disc(cx + headR * 0.6f, my - headR * 0.1f, headR * 0.1f, Hex(0xFF8FA3), 0.35f);
    // Accessory.
    switch (L.accessory) {
        case 1:
            // The two triangles are turned a quarter turn in opposite directions, which makes a
            // bow beside the top of the head.
            img.TriangleFilled(cx + headR * 0.7f, headY - headR * 0.85f, headR * 0.28f, 1.57f, L.accent, 1.f);
            img.TriangleFilled(cx + headR * 1.15f, headY - headR * 0.85f, headR * 0.28f, -1.57f, L.accent, 1.f);
            break;
        case 2:
            img.Ring(cx, headY, headR * 1.12f, headR * 0.1f, Darken(L.accent, 0.2f), 1.f);
            img.Disc(cx - headR * 1.15f, headY + headR * 0.1f, headR * 0.25f, L.accent, 1.f);
            img.Disc(cx + headR * 1.15f, headY + headR * 0.1f, headR * 0.25f, L.accent, 1.f);
            break;
        case 3:
            img.Polygon({cx - headR * 1.3f, headY - headR * 0.55f, cx + headR * 1.3f, headY - headR * 0.55f, cx + headR * 0.7f, headY - headR * 0.75f,
                         cx + headR * 0.5f, headY - headR * 1.5f, cx - headR * 0.5f, headY - headR * 1.5f, cx - headR * 0.7f, headY - headR * 0.75f},
                        L.accent, 1.f);
            break;
        case 4:
            // Painted over the finished eyes at 0.45 opacity, so they stay visible through the
            // visor.
            img.Polygon({cx - headR * 0.95f, ey - er * 1.2f, cx + headR * 0.95f, ey - er * 1.2f, cx + headR * 0.85f, ey + er * 1.3f, cx - headR * 0.85f, ey + er * 1.3f},
                        L.accent, 0.45f);
            break;
        default: break;
    }
    return img;
}

}  // namespace contentgen
