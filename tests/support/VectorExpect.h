#pragma once
// Component-wise comparison of vectors in tests, with a tolerance chosen per test file:
//   constexpr test::VectorNear ExpectNear{1e-4f};
//   ExpectNear(actual, expected);          // the file's tolerance
//   ExpectNear(actual, expected, 1e-6f);   // a tighter one for this check

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Vector.h"

namespace test {

struct VectorNear {
    float tolerance;
    void operator()(engine::Vector3 actual, engine::Vector3 expected,
                    std::optional<float> tol = std::nullopt) const {
        float t = tol.value_or(tolerance);
        EXPECT_NEAR(actual.x, expected.x, t);
        EXPECT_NEAR(actual.y, expected.y, t);
        EXPECT_NEAR(actual.z, expected.z, t);
    }
};

}  // namespace test
