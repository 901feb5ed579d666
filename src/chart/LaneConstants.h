#pragma once
// The lane constants: how chart times become lane units and how notes stand and stretch on a
// triangle's lanes. The triangle build, the note pass, the chart check and the note components
// read them from here.

namespace tovarin {

/// Lane units per millisecond per unit of speed factor and note speed, times 1000 / speed:
/// at factor 1 and speed 100 a millisecond is 0.6667 lane units.
inline constexpr float kLaneUnitsPerSpeed = 6.6666665f;
/// Start, in ms, of the default speed segment that heads every triangle's segment list.
inline constexpr float kDefaultSegmentStart = 10.0f;

/// A note's local x on its side's holder is this many units per unit of its chart x.
inline constexpr float kLaneXPerPosition = 2;
/// Where triangle notes stand on their holder: at the corner of the triangle's face (half its
/// side of 14.42), lifted one unit off the lane.
inline constexpr float kTriangleNoteX = -7.21f;
inline constexpr float kTriangleNoteY = 1;

/// A hold note's local x scale.
inline constexpr float kHoldWidth = 0.8f;
/// Drawn length of a hold of h ms at note speed s: kHoldUnitsPerMs * h * kHoldLengthScale * s / 100
/// (times the speed factor in force at its head).
inline constexpr float kHoldUnitsPerMs = 9;
inline constexpr float kHoldLengthScale = 0.02333f;
/// With the accelerating note approach, a hold's drawn length is its span on the approach curve
/// times this, at most kMaxHoldLength.
inline constexpr float kAcceleratedHoldScale = 31.495495f;
inline constexpr float kMaxHoldLength = 1000;

}  // namespace tovarin
