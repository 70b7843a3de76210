/*
 * Gives the math test suites tolerance comparisons for vectors, quaternions, planes and matrices.
 * Each Near overload flattens its fields into float lists and hands them to FloatsNear, which
 * fails with both lists printed. SameRotation accepts either sign of a quaternion. MatrixFromRows
 * fills a Matrix row by row from nested brace lists, so test tables can write matrices the way
 * they read on paper. Nothing here holds state, and every function is inline so the header can be
 * included by several test files.
 */
#pragma once

#include "math/Matrix.h"
#include "math/Plane.h"
#include "math/Quaternion.h"
#include "math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

// Float comparisons for the math suites. Each returns an AssertionResult that
// prints both values, so a failing table row shows what went wrong.

constexpr float kMathTolerance = 1e-5f;

// Writes the values as "(a, b, c)". The separator starts empty so there is no leading comma, and
// an empty list prints "()".
inline std::string FormatFloats(std::initializer_list<float> values)
{
    std::ostringstream text;
    text << "(";
    const char* separator = "";
    for (float value : values) {
        text << separator << value;
        separator = ", ";
    }
    text << ")";
    return text.str();
}

// Walks expected and advances actual in step, so actual must hold at least as many entries as
// expected. Every caller in this file passes lists of equal length.
inline testing::AssertionResult FloatsNear(std::initializer_list<float> actual, std::initializer_list<float> expected,
                                           float tolerance)
{
    auto a = actual.begin();
    for (auto e = expected.begin(); e != expected.end(); ++e, ++a) {
        // Written as !(difference <= tolerance) so that a NaN on either side fails. The comparison
        // is false for NaN, whereas "difference > tolerance" would let a NaN pass.
        if (!(std::fabs(*a - *e) <= tolerance)) {
            return testing::AssertionFailure()
                   << "actual " << FormatFloats(actual) << " expected " << FormatFloats(expected);
        }
    }
    return testing::AssertionSuccess();
}

inline testing::AssertionResult Near(const Vec2& actual, const Vec2& expected, float tolerance = kMathTolerance)
{
    return FloatsNear({actual.x, actual.y}, {expected.x, expected.y}, tolerance);
}

inline testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = kMathTolerance)
{
    return FloatsNear({actual.x, actual.y, actual.z}, {expected.x, expected.y, expected.z}, tolerance);
}

inline testing::AssertionResult Near(const Vec4& actual, const Vec4& expected, float tolerance = kMathTolerance)
{
    return FloatsNear({actual.x, actual.y, actual.z, actual.w}, {expected.x, expected.y, expected.z, expected.w},
                      tolerance);
}

inline testing::AssertionResult Near(const Quaternion& actual, const Quaternion& expected,
                                     float tolerance = kMathTolerance)
{
    return FloatsNear({actual.x, actual.y, actual.z, actual.w}, {expected.x, expected.y, expected.z, expected.w},
                      tolerance);
}

inline testing::AssertionResult Near(const Plane& actual, const Plane& expected, float tolerance = kMathTolerance)
{
    return FloatsNear({actual.a, actual.b, actual.c, actual.d}, {expected.a, expected.b, expected.c, expected.d},
                      tolerance);
}

// Compares one row at a time so the failure message names the first row that differs and prints
// only that row.
inline testing::AssertionResult Near(const Matrix& actual, const Matrix& expected, float tolerance = kMathTolerance)
{
    for (int row = 0; row < 4; ++row) {
        const float* a = actual.m[row];
        const float* e = expected.m[row];
        if (!FloatsNear({a[0], a[1], a[2], a[3]}, {e[0], e[1], e[2], e[3]}, tolerance)) {
            return testing::AssertionFailure() << "row " << row << ": actual " << FormatFloats({a[0], a[1], a[2], a[3]})
                                               << " expected " << FormatFloats({e[0], e[1], e[2], e[3]});
        }
    }
    return testing::AssertionSuccess();
}

// q and -q describe the same rotation.
inline testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                             float tolerance = kMathTolerance)
{
    // All four components are negated; the flipped quaternion gives the same rotation matrix.
    const Quaternion negated = {-expected.x, -expected.y, -expected.z, -expected.w};
    if (Near(actual, expected, tolerance) || Near(actual, negated, tolerance)) {
        return testing::AssertionSuccess();
    }
    // Neither sign matched, so the first comparison is repeated only to get its failure message,
    // which shows the expected value as passed in.
    return Near(actual, expected, tolerance);
}

// Builds a matrix from its rows as written on paper.
inline Matrix MatrixFromRows(std::initializer_list<std::initializer_list<float>> rows)
{
    // Values are written in the order given, row by row and column by column. Callers pass four
    // rows of four values.
    Matrix out;
    int row = 0;
    for (const auto& values : rows) {
        int col = 0;
        for (float value : values) {
            out.m[row][col++] = value;
        }
        ++row;
    }
    return out;
}
