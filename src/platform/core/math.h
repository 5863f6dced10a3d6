#pragma once
// Vector and rotation helpers in the game's axes: y is up, +z is forward and +x is
// to the right of forward seen from above. A positive turn about +y takes +z
// towards +x. Angles are in degrees unless a name says otherwise.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ww {

using Vec2 = glm::vec2;
using Vec2Int = glm::ivec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline const Vec3 kUp{0.0f, 1.0f, 0.0f};
inline const Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Approximate equality: squared difference below 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);
bool Approximately(float a, float b);

// A vector shorter than 1e-5 normalises to zero.
Vec3 Normalized(const Vec3& v);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);

// Unsigned angle in degrees, 0 to 180; 0 when either vector is zero.
float Angle(const Vec3& a, const Vec3& b);
// Signed angle about axis from a to b, -180 to 180.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

// Rounds to the nearest integer, halves to the even neighbour.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

float Clamp(float value, float lo, float hi);
int Clamp(int value, int lo, int hi);
float Clamp01(float value);
// Interpolation with the factor clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);

// Rotations.
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
Vec3 EulerAngles(const Quat& q);
// Points +z along forward with +y as close to up as possible; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// A rotation that stands up: unchanged when its up is within about half a
// degree of the world's, else the turn about the vertical alone (its heading).
Quat Upright(const Quat& rotation);
float Angle(const Quat& a, const Quat& b);
Vec3 Rotate(const Quat& q, const Vec3& v);

}  // namespace math
}  // namespace ww
