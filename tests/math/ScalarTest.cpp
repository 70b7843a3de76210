/*
 * Checks the scalar helpers with fixed cases: the degree-to-radian constant against pi, Clamp
 * below, inside, above and exactly at a bound, and Lerp inside and outside the unit range.
 */
#include "math/Scalar.h"

#include <gtest/gtest.h>

TEST(Scalar, DegreesToRadiansMatchesPi) { EXPECT_NEAR(180.0f * kDegreesToRadians, kPi, 1e-6f); }

TEST(Scalar, ClampKeepsValuesInsideTheRange)
{
    struct Case {
        float value, low, high, expected;
    };
    const Case cases[] = {
        {-2.0f, -1.0f, 1.0f, -1.0f},
        {0.5f, -1.0f, 1.0f, 0.5f},
        {3.0f, -1.0f, 1.0f, 1.0f},
        {1.0f, -1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected) << "value " << c.value;
    }
    // Integer arguments: 7 clamps to the upper bound 5 and -7 to the lower bound 0.
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_EQ(Clamp(-7, 0, 5), 0);
}

TEST(Scalar, LerpInterpolatesAndExtrapolates)
{
    struct Case {
        float t, expected;
    };
    // From 2 to 6: 2 + 4t.
    const Case cases[] = {{0.0f, 2.0f}, {1.0f, 6.0f}, {0.25f, 3.0f}, {1.5f, 8.0f}, {-0.5f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, c.t), c.expected) << "t " << c.t;
    }
}
