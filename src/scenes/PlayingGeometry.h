#pragma once
// The play field's geometry: where the triangles, their lanes and the camera stand.
//
// A triangle is a prism seen from its open end. Its front face is an equilateral triangle in
// the triangle object's local xy plane, centred on the centroid at the origin, one vertex up;
// its edges are the three judgment lines. Each side's note holder stands at the midpoint of its
// edge with local x running along the edge counter-clockwise (seen from the camera), local y
// pointing inwards to the centroid and local z pointing away from the camera, so the lane is
// the prism's inner face: a note at holder z = d is d units behind the line and lies flat on
// the face, facing the axis. The side length (14.42, twice the triangle notes' lane x) puts the
// holders' x = ±7.21 at the corners,
// where triangle notes stand ("Up" at the top on the left side's holder, "Left" at the lower
// left on the lower side's holder, "Right" at the lower right on the right side's holder).
// Notes therefore come out of the depth along the three faces and reach the edges.
//
// The triangle object's own scale is 0.8 on x and y, the size a "Scale" event of 10 gives, so a
// chart without scale events shows its triangles at their normal size. Lanes keep world units
// along z (1 lane unit = 1 world unit).
//
// The camera stands at (0, 0, -67.5) looking along +z. That distance is the one the triangles'
// tilt assumes: a triangle moved to (x, y) turns by (-0.86 y, 0.84 x) degrees, which is the
// angle of the line of sight from 67.5 units (within 1%), so every triangle's prism points
// straight away from the eye wherever a chart moves it and its three faces read evenly.
// Triangle 0 stands at (0, -1, 0): its front face spans x = ±5.77 and y = -4.33 .. 5.66.
//
// The field of view is fitted each frame to the screen's shape (PlayfieldCamera): a box of
// 24 by 16 world units around the axis at the triangles' plane is always visible, its long side
// along the screen's long side, so a 16:9 screen shows ±14.2 by ±8 (45 pixels a unit at
// 1280x720) and an upright 1080x1920 phone ±8 by ±14.2 (67.5 pixels a unit): the triangle is
// 41 % of the wide screen's width and 72 % of the phone's. The far plane lies beyond the hit
// markers' flight (z 1600) and the background.
//
// A note that is not hit keeps moving past its line towards the eye until it is missed (180 ms
// late): it leaves the view outwards past the edges and the near plane clips it. Players touch
// the line, where the targets stay.
//
// Touch targets are flat boxes of 12 by 10 units tilted 150 degrees about the holder's x axis,
// sliding onto the line as a note nears it; from this camera a ray through the screen point of
// a note within 200 ms of its line passes through its target (tests/scenes check it).

#include "chart/LaneConstants.h"
#include "engine/core/Vector.h"

namespace tovarin::scenes::geometry {

/// Local units along one edge of a triangle's front face: the corners are where triangle notes
/// stand, at holder x = ±7.21.
inline constexpr float kSideLength = -2 * tovarin::kTriangleNoteX;
/// Distance from the centroid to each edge (side / (2 √3)).
inline constexpr float kInradius = kSideLength / 3.4641016f;
/// Distance from the centroid to each corner.
inline constexpr float kCircumradius = 2 * kInradius;
/// The triangle object's scale before any "Scale" event (the size a value of 10 gives).
inline constexpr float kTriangleScale = 0.8f;
/// Where the chart loader's object stands; triangles are placed relative to it.
inline constexpr engine::Vector3 kChartLoaderPosition{0, 0, 0};

/// Local position and z angle of the note holder of side 0 (left), 1 (lower) and 2 (right).
struct HolderPlace {
    engine::Vector3 position;
    float zDegrees;
};
inline constexpr HolderPlace kHolders[3] = {
    {{-kInradius * 0.8660254f, kInradius * 0.5f, 0}, 240},
    {{0, -kInradius, 0}, 0},
    {{kInradius * 0.8660254f, kInradius * 0.5f, 0}, 120},
};

inline constexpr engine::Vector3 kCameraPosition{0, 0, -67.5f};
/// Half the width and height of the box at the triangles' plane that the camera always shows.
inline constexpr float kFieldHalfWidth = 12;
inline constexpr float kFieldHalfHeight = 8;
inline constexpr float kCameraNear = 1;
inline constexpr float kCameraFar = 2500;

/// How far behind the line the lane faces are drawn, fading out towards the end.
inline constexpr float kLaneDepth = 700;

}  // namespace tovarin::scenes::geometry
