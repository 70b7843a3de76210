#pragma once

struct Matrix;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const Vec3&) const = default;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    bool operator==(const Vec4&) const = default;
};

// Vec2 arithmetic
inline Vec2 operator+(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(const Vec2& a, const Vec2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(const Vec2& v) { return {-v.x, -v.y}; }
inline Vec2 operator+(const Vec2& v) { return v; }
inline Vec2 operator*(const Vec2& v, float s) { return {v.x * s, v.y * s}; }
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }
inline Vec2 operator/(const Vec2& v, float s) { return {v.x / s, v.y / s}; }
inline Vec2& operator+=(Vec2& a, const Vec2& b) { return a = a + b; }
inline Vec2& operator-=(Vec2& a, const Vec2& b) { return a = a - b; }
inline Vec2& operator*=(Vec2& v, float s) { return v = v * s; }

// Vec3 arithmetic
inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& v) { return {-v.x, -v.y, -v.z}; }
inline Vec3 operator+(const Vec3& v) { return v; }
inline Vec3 operator*(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline Vec3 operator/(const Vec3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
inline Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, const Vec3& b) { return a = a - b; }
inline Vec3& operator*=(Vec3& v, float s) { return v = v * s; }

// Vec4 arithmetic
inline Vec4 operator+(const Vec4& a, const Vec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vec4 operator-(const Vec4& a, const Vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vec4 operator-(const Vec4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
inline Vec4 operator+(const Vec4& v) { return v; }
inline Vec4 operator*(const Vec4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
inline Vec4 operator*(float s, const Vec4& v) { return v * s; }
inline Vec4 operator/(const Vec4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
inline Vec4& operator+=(Vec4& a, const Vec4& b) { return a = a + b; }
inline Vec4& operator-=(Vec4& a, const Vec4& b) { return a = a - b; }
inline Vec4& operator*=(Vec4& v, float s) { return v = v * s; }

float Vec2Length(const Vec2& v);
// A zero vector stays zero rather than turning into NaNs.
Vec2 Vec2Normalize(const Vec2& v);

float Vec3Dot(const Vec3& a, const Vec3& b);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
float Vec3Length(const Vec3& v);
float Vec3LengthSq(const Vec3& v);
// A zero vector stays zero rather than turning into NaNs.
Vec3 Vec3Normalize(const Vec3& v);
Vec3 Vec3Lerp(const Vec3& from, const Vec3& to, float t);
Vec3 Vec3Minimize(const Vec3& a, const Vec3& b);
Vec3 Vec3Maximize(const Vec3& a, const Vec3& b);

float Vec4Dot(const Vec4& a, const Vec4& b);

// Row-vector transforms: the vector is multiplied on the left of the matrix.
// TransformCoord treats v as a point (w = 1) and divides by the resulting w.
Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m);
// Direction only: ignores the translation row and the projective column.
Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m);
// Point transform without the w divide, for callers that need clip space.
Vec4 Vec3Transform(const Vec3& v, const Matrix& m);
Vec4 Vec4Transform(const Vec4& v, const Matrix& m);
