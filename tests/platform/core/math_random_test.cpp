// The math helpers in the game's axes and the random source.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace ww {
namespace {

TEST(MathHelpers, VectorEqualityIsApproximate) {
    struct Case {
        Vec3 a;
        Vec3 b;
        bool equal;
    };
    // The difference of 5e-6 on two axes has a length of about 7.1e-6 and still counts as equal,
    // while 2e-5 on one axis does not. The tolerance has to lie between the two.
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, true},    {{0.0f, 0.0f, 0.0f}, {1e-6f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, 0.0f}, {5e-6f, 5e-6f, 0.0f}, true},  {{0.0f, 0.0f, 0.0f}, {2e-5f, 0.0f, 0.0f}, false},
        {{1.0f, 0.0f, 0.0f}, {1.001f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(math::Approximately(c.a, c.b), c.equal) << c.b.x << " " << c.b.y;
    }
}

// Standing up: a rotation already upright is kept to the bit; one knocked over
// keeps its heading; one facing straight up or down takes the way its top shows.
TEST(MathHelpers, UprightKeepsTheHeadingAndLeavesStandingRotationsAlone) {
    struct Row {
        const char* what;
        Quat rotation;
        Vec3 heading;
    };
    // Roll and forward lean must not change the heading, so those rows expect the yaw alone.
    // Facing the sky leaves no level part of forward to use: the pitch of -90 degrees has carried
    // the top round to -z, and that becomes the heading.
    const Row rows[] = {
        {"standing, turned", math::Euler(0.0f, 30.0f, 0.0f), math::Euler(0.0f, 30.0f, 0.0f) * math::kForward},
        {"on its side", math::Euler(0.0f, 30.0f, 90.0f), math::Euler(0.0f, 30.0f, 0.0f) * math::kForward},
        {"leaning forward", math::Euler(40.0f, -60.0f, 0.0f),
         math::Euler(0.0f, -60.0f, 0.0f) * math::kForward},
        {"facing the sky", math::Euler(-90.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Quat up = math::Upright(row.rotation);
        EXPECT_NEAR((up * math::kUp).y, 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(up * math::kForward, row.heading), 1.0f, 1e-4f);
    }
    const Quat standing = math::Euler(0.0f, 123.0f, 0.0f);
    const Quat kept = math::Upright(standing);
    // Compared with == and not with a tolerance, since rebuilding the rotation from its heading
    // could change the last bits.
    EXPECT_TRUE(kept.x == standing.x && kept.y == standing.y && kept.z == standing.z && kept.w == standing.w);
}

TEST(MathHelpers, NormalizingATinyVectorGivesZero) {
    struct Case {
        Vec3 v;
        Vec3 expected;
    };
    // (0, 3, 4) has length 5 and gives (0, 0.6, 0.8). A length of 1e-4 is still scaled up to 1,
    // but about 7.1e-6 is treated as having no direction, which also avoids dividing by zero.
    const Case cases[] = {
        {{0.0f, 3.0f, 4.0f}, {0.0f, 0.6f, 0.8f}},  {{1e-4f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{1e-6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {{5e-6f, 5e-6f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(math::Approximately(math::Normalized(c.v), c.expected)) << c.v.x << " " << c.v.y;
    }
}

TEST(MathHelpers, AngleIsUnsignedAndZeroForAZeroVector) {
    struct Case {
        Vec3 a;
        Vec3 b;
        float degrees;
    };
    // For 135 degrees the dot product is -1 and the lengths are 1 and the root of 2, so the cosine
    // is -0.707. The vectors need not be of unit length. A zero vector has no angle to anything,
    // and the agreed answer is 0, not NaN.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 90.0f},    {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 180.0f},
        {{1.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, 0.0f},     {{1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 45.0f},
        {{0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, -1.0f}, 135.0f}, {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        const float angle = math::Angle(c.a, c.b);
        // The tolerance is wide because the arc cosine magnifies float errors near 0 and 180
        // degrees.
        EXPECT_NEAR(angle, c.degrees, 0.05f);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, 180.0f);
    }
    // A positive signed turn about up takes forward to the right.
    EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90.0f, 0.01f);
    EXPECT_NEAR(math::SignedAngle(math::kRight, math::kForward, math::kUp), -90.0f, 0.01f);
}

TEST(MathHelpers, RoundingSendsHalvesToTheEvenNeighbour) {
    // 2.5 goes down to 2 and 3.5 up to 4, where rounding halves away from zero would give 3 and 4.
    // Code that replaces this with std::lround changes results.
    const std::pair<float, int> cases[] = {
        {0.5f, 0},   {1.5f, 2},  {2.5f, 2},  {3.5f, 4},    {-0.5f, 0}, {-1.5f, -2},
        {-2.5f, -2}, {0.49f, 0}, {0.51f, 1}, {-0.51f, -1}, {7.0f, 7},  {-3.7f, -4},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(math::RoundToInt(value), expected) << value;
    }
}

TEST(MathHelpers, LerpClampsItsFactor) {
    const std::pair<float, float> cases[] = {
        {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 2.5f}, {1.0f, 10.0f}, {3.0f, 10.0f}};
    for (const auto& [t, expected] : cases) {
        EXPECT_FLOAT_EQ(math::Lerp(0.0f, 10.0f, t), expected) << t;
        EXPECT_TRUE(math::Approximately(math::Lerp(Vec3(0.0f), Vec3(10.0f, 0.0f, -10.0f), t),
                                        Vec3(expected, 0.0f, -expected)))
            << t;
    }
    // (5 - 2) / (4 - 2) is 1.5, clamped to 1. In the next line the range is empty, and the answer
    // is 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(math::InverseLerp(2.0f, 4.0f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(math::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
}

TEST(MathRotations, PositiveTurnAboutUpTakesForwardToRight) {
    EXPECT_TRUE(math::Approximately(math::AngleAxis(90.0f, math::kUp) * math::kForward, math::kRight));
    EXPECT_TRUE(math::Approximately(math::Euler(0.0f, 90.0f, 0.0f) * math::kForward, math::kRight));
    EXPECT_TRUE(math::Approximately(math::AngleAxis(-90.0f, math::kUp) * math::kForward, -math::kRight));
    // A zero axis defines no turn, so the result leaves vectors as they are.
    EXPECT_TRUE(math::Approximately(math::AngleAxis(90.0f, Vec3(0.0f)) * math::kForward, math::kForward));
}

TEST(MathRotations, LookRotationPointsForwardAlongTheDirectionWithUpKeptUp) {
    // Straight up and straight down are the hard rows: there the direction is parallel to up,
    // their cross product is zero, and the sideways axis has to come from somewhere else. Several
    // rows are not of unit length.
    const Vec3 cases[] = {
        {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f},  {-3.0f, 0.5f, 2.0f}, {0.0f, 0.0f, -1.0f},
        {0.0f, 1.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, {0.3f, -0.9f, 0.1f},
    };
    for (const Vec3& forward : cases) {
        const Quat q = math::LookRotation(forward);
        const Vec3 f = math::Normalized(forward);
        EXPECT_LT(math::Distance(q * math::kForward, f), 1e-5f)
            << forward.x << " " << forward.y << " " << forward.z;
        // The rotated right stays level: up is as close to +y as the direction allows.
        EXPECT_NEAR((q * math::kRight).y, 0.0f, 1e-5f);
        // Looking straight up or down turns the object's up level, with y at 0, so the bound is
        // zero less a little rounding.
        EXPECT_GE((q * math::kUp).y, -1e-5f);
    }
    // Looking right (+x), the object's right is -z: the axes are left-handed.
    EXPECT_LT(math::Distance(math::LookRotation(math::kRight) * math::kRight, Vec3(0.0f, 0.0f, -1.0f)),
              1e-5f);
    EXPECT_TRUE(math::Approximately(math::LookRotation(Vec3(0.0f)) * math::kForward, math::kForward));
}

TEST(MathRotations, EulerAnglesGiveBackTheSameRotation) {
    // Near a pitch of 90 degrees yaw and roll turn about almost the same axis, so many angle
    // triples mean one rotation. The rows at 89 to 90 degrees probe that region from both sides.
    const Vec3 cases[] = {
        {0.0f, 0.0f, 0.0f},    {10.0f, 20.0f, 30.0f},  {-45.0f, 170.0f, -100.0f}, {89.0f, 30.0f, 20.0f},
        {89.5f, 30.0f, 20.0f}, {89.9f, -60.0f, 45.0f}, {90.0f, 15.0f, 0.0f},      {-89.7f, 120.0f, 70.0f},
    };
    for (const Vec3& euler : cases) {
        const Quat q = math::Euler(euler);
        const Quat back = math::Euler(math::EulerAngles(q));
        // Compares what the rotations do to the axes, not the angles or the quaternions: the
        // angles may differ, and q and -q are the same rotation.
        for (const Vec3& axis : {math::kRight, math::kUp, math::kForward}) {
            EXPECT_LT(math::Distance(q * axis, back * axis), 1e-4f)
                << euler.x << " " << euler.y << " " << euler.z;
        }
    }
}

// ---------------------------------------------------------------- random

TEST(RandomSource, IntegersComeFromMinUpToButNotMax) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 5}, {-3, -1}, {10, 11}, {-2, 3}};
    Random::Seed(1234);
    for (const Case& c : cases) {
        std::set<int> seen;
        // The ranges hold at most five values, so 2000 draws leave practically no chance of
        // missing one, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << "every value turns up";
    }
    // An empty or reversed range gives min and does not fail.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7);
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so it must be worked
        // out in a wider or unsigned type.
        const int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(RandomSource, FloatsStayWithinMinAndMax) {
    // Near 1e6 floats lie 0.0625 apart, so the last range has just 17 values and rounding can land
    // on max. That is why max itself is allowed here, unlike for integers.
    const std::pair<float, float> cases[] = {
        {0.0f, 1.0f}, {0.1f, 0.7f}, {-1.0f, 1.0f}, {2.0f, 2.0f}, {1e6f, 1e6f + 1.0f}};
    Random::Seed(99);
    for (const auto& [min, max] : cases) {
        // Started at the opposite ends, so the first draw replaces both.
        float lowest = max;
        float highest = min;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(min, max);
            ASSERT_GE(v, min);
            ASSERT_LE(v, max);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LE(lowest, min + (max - min) * 0.01f);
        EXPECT_GE(highest, max - (max - min) * 0.01f);
    }
    // The first draw after this seed is the very top of the unit range, where
    // min + (max - min) * 1 rounds above max for these two.
    Random::Seed(8280086);
    EXPECT_LE(Random::Range(-56.5686989f, 27.8106308f), 27.8106308f);
    // Seeding again replays the same first draw, to confirm that it really is 1; if the generator
    // changes, this line shows that the check above has lost its point.
    Random::Seed(8280086);
    EXPECT_EQ(Random::Value(), 1.0f);
}

TEST(RandomSource, SameSeedGivesTheSameSequence) {
    auto draw = [](std::uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> values;
        for (int i = 0; i < 32; ++i) {
            // Integer and float draws alternate, so the seed must fix both kinds in any mixture.
            // Values up to 999 are exact as floats, which allows a plain comparison.
            values.push_back(static_cast<float>(Random::Range(0, 1000)));
            values.push_back(Random::Range(-5.0f, 5.0f));
        }
        return values;
    };
    const auto first = draw(42);
    // After 64 draws this still gives the seed that was set, not the generator's advanced state,
    // so it can be stored to repeat a run.
    EXPECT_EQ(Random::CurrentSeed(), 42u);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
}

}  // namespace
}  // namespace ww
