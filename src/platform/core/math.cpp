#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace ww::math {

bool Approximately(const Vec3& a, const Vec3& b) {
    // The tolerance is absolute, a distance under 1e-5, whatever the size of the vectors.
    return SqrMagnitude(a - b) < 1e-10f;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: near 1000 it is about 0.001. The floor of 1e-12
    // lets two zeros compare equal under the strict test.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-12f);
}

float SqrMagnitude(const Vec3& v) {
    return glm::dot(v, v);
}
float Magnitude(const Vec3& v) {
    return std::sqrt(SqrMagnitude(v));
}
float Distance(const Vec3& a, const Vec3& b) {
    return Magnitude(a - b);
}

Vec3 Normalized(const Vec3& v) {
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vec3(0.0f);
}

float Angle(const Vec3& a, const Vec3& b) {
    const float denominator = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient slightly past 1, for which acos would return NaN.
    const float cosine = Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRadToDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    // A dot product of zero counts as positive, so opposite vectors give +180.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

int RoundToInt(float value) {
    // Follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}
int FloorToInt(float value) {
    return static_cast<int>(std::floor(value));
}
int CeilToInt(float value) {
    return static_cast<int>(std::ceil(value));
}

float Clamp(float value, float lo, float hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
int Clamp(int value, int lo, int hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Color Lerp(const Color& a, const Color& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    // Also works for a falling range: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target prevents overshoot: from 2 towards 10 in steps of 3 the values are 5,
    // 8, 10.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 toTarget = target - current;
    const float distance = Magnitude(toTarget);
    // The zero test matters when maxDistance is negative: the first test then fails and the
    // division below would be 0 / 0.
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + toTarget / distance * maxDistance;
}

float Repeat(float t, float length) {
    // Floor rather than truncation brings negatives into range: -30 with length 360 gives -30 +
    // 360 = 330. Rounding can make the result equal to length itself.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // The shorter way round: 350 to 10 wraps -340 to 20, and 10 to 350 gives 340, then -20.
    // Exactly half a turn stays +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float sqr = SqrMagnitude(normal);
    if (sqr < 1e-15f) {
        return v;
    }
    // Dividing by the squared length means the normal need not be a unit vector.
    return v - normal * (glm::dot(v, normal) / sqr);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 unit = Normalized(axis);
    if (unit == Vec3(0.0f)) {
        return kIdentity;
    }
    return glm::angleAxis(degrees * kDegToRad, unit);
}

Quat Euler(float x, float y, float z) {
    // The rightmost factor acts first on a vector, which gives the order z, x, y.
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(const Vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(const Quat& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz. z comes from the row that holds only x
    // and z; y and x are then read from R * Rz(-z) = Ry * Rx. Reading them that way
    // stays exact close to straight up or down, where splitting the turn between y
    // and z is ill-conditioned (there z is set to 0 and y takes the whole turn).
    const glm::mat3 m = glm::mat3_cast(q);  // m[column][row]
    // Row 1 holds cos x sin z, cos x cos z and -sin x. The root is never negative, so x is always
    // read as -90 to 90 before wrapping: Euler(100, 0, 0) comes back as about (80, 180, 180), the
    // same rotation.
    const float cosX = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    const float z = cosX > 1e-6f ? std::atan2(m[0][1], m[1][1]) : 0.0f;
    const float cz = std::cos(z);
    const float sz = std::sin(z);
    const Vec3 column0 = m[0] * cz - m[1] * sz;
    const Vec3 column1 = m[0] * sz + m[1] * cz;
    const float y = std::atan2(-column0.z, column0.x);
    const float x = std::atan2(-m[2][1], column1.y);
    auto wrap = [](float degrees) { return Repeat(degrees, 360.0f); };
    return {wrap(x * kRadToDeg), wrap(y * kRadToDeg), wrap(z * kRadToDeg)};
}

Quat Upright(const Quat& rotation) {
    if ((rotation * kUp).y >= 0.99996f) {
        return rotation;
    }
    Vec3 heading = rotation * kForward;
    heading.y = 0.0f;
    if (SqrMagnitude(heading) < 1e-8f) {
        heading = rotation * kUp;  // facing straight up or down: its back or front shows the way
        heading.y = 0.0f;
    }
    return LookRotation(heading);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Normalized(forward);
    if (f == Vec3(0.0f)) {
        return kIdentity;
    }
    Vec3 right = glm::cross(up, f);
    if (SqrMagnitude(right) < 1e-12f) {
        // Looking straight up or down: pick any right that is level.
        right = glm::cross(std::fabs(f.z) < 0.9f ? kForward : kRight, f);
    }
    right = Normalized(right);
    const Vec3 trueUp = glm::cross(f, right);
    glm::mat3 basis;
    // The columns are where +x, +y and +z end up.
    basis[0] = right;
    basis[1] = trueUp;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, hence the doubling below. Turns under about 0.16 degrees count as 0.
    const float d = std::fabs(glm::dot(a, b));
    return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Covers the dead zone of Angle and keeps the division below from dividing by zero.
    if (angle == 0.0f) {
        return to;
    }
    // The share of the turn that fits the limit: 30 of 90 degrees gives a factor of 1/3.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 Rotate(const Quat& q, const Vec3& v) {
    return q * v;
}

}  // namespace ww::math
