#pragma once
// CPU geometry for the batched draws: vertices in world space (screen pixels for overlay
// canvases) with a colour, for sprites, UI images, radial fills, glyph quads and line strips.
// Nothing here touches the GPU, so the shapes are tested headless.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"

namespace engine {

class Image;
class LineRenderer;
struct UIMesh;

struct DrawVertex {
    float x, y, z;
    float u, v;
    std::array<std::uint8_t, 4> rgba;
};
static_assert(sizeof(DrawVertex) == 24);

std::array<std::uint8_t, 4> PackColor(Color c);

/// Vertices and triangle indices of one batch.
struct DrawGeometry {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// A rectangle `local` (in the space of `m`) with texture area `uv`.
    void AddQuad(const Matrix4x4& m, Rect local, Rect uv, std::array<std::uint8_t, 4> color);
    /// Four corners given in world space, bottom-left, top-left, top-right, bottom-right.
    void AddQuadCorners(const std::array<Vector3, 4>& world, Rect uv, std::array<std::uint8_t, 4> color);
    /// A fan around points[0] (local space of `m`); uvs given per point.
    void AddFan(const Matrix4x4& m, std::span<const Vector2> points, std::span<const Vector2> uvs,
                std::array<std::uint8_t, 4> color);
    /// A graphic's own mesh (local space of `m`, indices valid as MeshGraphic keeps them): each
    /// vertex colour times `tint`, each uv mapped into `uv` (0..1 of the mesh becomes that area).
    void AddMesh(const Matrix4x4& m, const UIMesh& mesh, Rect uv, Color tint);
};

/// Whether the rectangle `local` (in the space of `localToWorld`, at z 0) lies wholly outside
/// the view that `toClip` maps into clip space: all four corners beyond one side of the view
/// volume. Exact for any projection, so what it culls could not have been seen.
bool OutsideView(const Matrix4x4& toClip, const Matrix4x4& localToWorld, Rect local);

/// The filled part of a radially filled image as a fan in 0..1 rect units (first point the
/// centre), following Image::IsPointFilled; empty when nothing is filled.
std::vector<Vector2> RadialFillFan(const Image& image);

/// One part of a sliced image: where it goes (the image's local space) and what it shows.
struct SlicePart {
    Rect local;
    Rect uv;
};

/// The parts of a Sliced image, drawn over its rect with the sprite's texture area `uv`: up
/// to nine, rows from the bottom, each row from the left, so the corners keep the size of
/// Image::slicedBorder(), the edges stretch along their side and the centre both ways. Parts
/// of no width or height are left out, and the centre without fillCenter. Without a sprite,
/// or with a sprite that has no border, one part: the whole rect, as a Simple image.
std::vector<SlicePart> SlicedParts(const Image& image, Rect uv);

/// Where a sprite drawn with preserveAspect sits inside `rect`: the largest rectangle of the
/// sprite's aspect, centred.
Rect FitAspect(Rect rect, float spriteAspect);

/// The strip of a line renderer, facing `viewForward` (the camera's forward axis), appended as
/// world-space triangles with uvs (u along the line, v across).
void AddLineStrip(DrawGeometry& out, const LineRenderer& line, Vector3 viewForward);

}  // namespace engine
