#pragma once
// One speed segment of a triangle's lane: from `startTime` on, the lane position of a time t
// is proportional to k * t + b (see LaneModel.h).

struct FunctionClass {
    float startTime = 0;  ///< ms on the play clock's runTime scale
    float k = 0;          ///< the speed factor
    float b = 0;          ///< keeps the lane position continuous where the segment begins
};
