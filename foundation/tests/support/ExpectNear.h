// Test helpers that compare geometry values within a tolerance and print both on a mismatch.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

#include <gtest/gtest.h>

constexpr float kGeometryTolerance = 1e-5f;

inline void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = kGeometryTolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "expected " << expected << ", got " << actual;
}

inline void ExpectNear(const Matrix3& expected, const Matrix3& actual, float tolerance = kGeometryTolerance) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance)
            << "element " << i << ": expected " << expected << ", got " << actual;
}

inline void ExpectNear(const Quaternion& expected, const Quaternion& actual,
                       float tolerance = kGeometryTolerance) {
    EXPECT_NEAR(expected.w, actual.w, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "expected " << expected << ", got " << actual;
}
