// Roads: rounding the corners of a road into a polyline, and sampling it by
// travelled distance.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "roads/polyline.h"
#include "roads/waypath.h"
#include "roads/waypoint.h"

namespace {

using ww::Vec3;

// Pins down how road corners become a polyline and how that polyline is read by travelled
// distance. The first tests build a RoadPolyline straight from literal corners and compare its
// points and segment lengths with geometry worked out by hand. The RoadSampling tests then read
// one such road through SampleRoad. The WaypathObject tests go through the scene instead: waypoint
// objects are hung under a Waypath, Init collects them, and only after that are positions and
// directions asked for.
constexpr float kRadius = 2.0f;
// Upper limit for one chord of an arc. A quarter circle of radius 2 is about 3.14 m long, so it
// needs at least 13 chords (3.14 / 0.25 = 12.6).
constexpr float kChord = 0.25f;

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    if (ww::math::Distance(a, b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

bool Contains(const RoadPolyline& road, const Vec3& point) {
    for (const Vec3& p : road.points) {
        if (ww::math::Distance(p, point) < 1e-4f) {
            return true;
        }
    }
    return false;
}

struct CornerCase {
    const char* name;
    Vec3 turnTo;  // the road goes from the origin to (0, 0, 10), then to here
    // The turns are right angles, so the arc leaves each leg one radius from the corner. For
    // "right" it touches (0, 0, 8) and (2, 0, 10), and both are 2 m from (2, 0, 8).
    Vec3 centre;  // where the corner's arc is centred: inside the turn
};
void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundedCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(RoundedCorner, ArcRunsInsideTheTurnFromEndToEnd) {
    const CornerCase& c = GetParam();
    const std::vector<Vec3> corners{{0, 0, 0}, {0, 0, 10}, c.turnTo};
    const RoadPolyline road = BuildRoundedPolyline(corners, kRadius, kChord);

    // Two ends plus the two points where the arc meets the legs make four. Stopping here also
    // keeps front() and the index arithmetic below valid.
    ASSERT_GE(road.points.size(), 4u);
    EXPECT_EQ(road.points.front(), corners.front()) << "the first point is the first waypoint, exactly";
    EXPECT_EQ(road.points.back(), corners.back()) << "the last point is the last waypoint, exactly";
    EXPECT_FALSE(Contains(road, corners[1])) << "the corner itself is cut off";
    // distances[k] is the length from points[k] to points[k + 1], so there is one fewer than there
    // are points.
    ASSERT_EQ(road.distances.size(), road.points.size() - 1);

    float sum = 0.0f;
    for (std::size_t k = 0; k < road.distances.size(); ++k) {
        sum += road.distances[k];
        EXPECT_NEAR(road.distances[k], ww::math::Distance(road.points[k], road.points[k + 1]), 1e-5f);
    }
    // The tolerance is wider than for a single segment because rounding errors add up over the
    // sum.
    EXPECT_NEAR(road.totalDistance, sum, 1e-4f);

    // Every point between the straight parts lies on the arc, chords no longer than asked.
    for (std::size_t k = 1; k + 1 < road.points.size(); ++k) {
        EXPECT_NEAR(ww::math::Distance(road.points[k], c.centre), kRadius, 1e-3f) << "point " << k;
        // Segment 0 and the last segment are the 8 m straights. The loop starts at 1 and this
        // check leaves out the last one, so only arc chords are measured against kChord.
        if (k + 2 < road.points.size()) {
            EXPECT_LE(road.distances[k], kChord + 1e-4f) << "chord " << k;
        }
    }
    // 8 m straight, a quarter circle of radius 2 (chords slightly shorter), 8 m straight.
    const float quarter = 0.5f * ww::math::kPi * kRadius;
    EXPECT_NEAR(road.totalDistance, 16.0f + quarter, 0.01f);
    // A chord is shorter than the arc it spans, so the polyline must come out strictly below 16 +
    // 3.1416 = 19.1416 m.
    EXPECT_LT(road.totalDistance, 16.0f + quarter);
}

INSTANTIATE_TEST_SUITE_P(Roads, RoundedCorner,
                         ::testing::Values(CornerCase{"right", {10, 0, 10}, {2, 0, 8}},
                                           CornerCase{"left", {-10, 0, 10}, {-2, 0, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoadPolyline, StraightThroughWaypointIsAPointOfItsOwn) {
    // There is no turn at the middle waypoint, so nothing is rounded and the point survives
    // exactly; the length is 5 + 7.
    const RoadPolyline road = BuildRoundedPolyline({{0, 0, 0}, {0, 0, 5}, {0, 0, 12}}, kRadius, kChord);
    ASSERT_EQ(road.points.size(), 3u);
    EXPECT_EQ(road.points[1], Vec3(0, 0, 5));
    EXPECT_FLOAT_EQ(road.totalDistance, 12.0f);
}

TEST(RoadPolyline, CoincidentWaypointsAddNothing) {
    const RoadPolyline road = BuildRoundedPolyline(
        {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 5.000001f}, {0, 0, 9}}, kRadius, kChord);
    // The three waypoints around z = 5 merge into one, leaving z = 0, 5 and 9 with segments of 5
    // and 4. 5.000001f is a different float from 5, so dropping only exact duplicates would not be
    // enough.
    ASSERT_EQ(road.points.size(), 3u);
    ASSERT_EQ(road.distances.size(), 2u);
    EXPECT_FLOAT_EQ(road.totalDistance, 9.0f);
}

TEST(RoadPolyline, TangentClampedToTheShorterSegment) {
    // A 2 m radius does not fit a 1 m leg: the arc shrinks to radius 1 and takes
    // the whole shorter leg.
    const RoadPolyline road = BuildRoundedPolyline({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, kRadius, kChord);
    EXPECT_EQ(road.points.front(), Vec3(0, 0, 0));
    EXPECT_EQ(road.points.back(), Vec3(1, 0, 1));
    // With radius 1 the arc is centred at (1, 0, 0). Both end waypoints are 1 m from it, so the
    // whole road is arc and every point must pass.
    for (const Vec3& p : road.points) {
        EXPECT_NEAR(ww::math::Distance(p, Vec3(1, 0, 0)), 1.0f, 1e-4f);
    }
}

TEST(RoadPolyline, CornerLeftWithoutRoomByThePreviousArcKeepsItsPoint) {
    // A U-turn on a 2 m leg: the first arc uses the whole leg, so the second corner
    // gets a tangent of 0 and enters as itself.
    const RoadPolyline road =
        BuildRoundedPolyline({{0, 0, 0}, {0, 0, 10}, {2, 0, 10}, {2, 0, 0}}, kRadius, kChord);
    ASSERT_GE(road.points.size(), 3u);
    // The first arc runs from (0, 0, 8) to (2, 0, 10) and ends right on the second corner, which
    // therefore has to be the last point but one.
    EXPECT_TRUE(Near(road.points[road.points.size() - 2], Vec3(2, 0, 10)));
    EXPECT_EQ(road.points.back(), Vec3(2, 0, 0));
}

// ------------------------------------------------------------------ sampling

class RoadSampling : public ::testing::Test {
protected:
    // Straight to z = 8, an arc to (2, 0, 10), then straight to x = 10: about 19.14 m in all.
    RoadPolyline _road = BuildRoundedPolyline({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, kRadius, kChord);
};

TEST_F(RoadSampling, AtAndBeyondTheEndGivesTheLastPointAndTheLastDirection) {
    // The exact end, a hair past it and far past it must all give the same answer, since a moving
    // car seldom stops on the exact length.
    for (const float distance :
         {_road.totalDistance, _road.totalDistance + 0.001f, _road.totalDistance + 50.0f}) {
        const RoadSample forward = SampleRoad(_road, distance, false);
        EXPECT_TRUE(forward.finish);
        EXPECT_EQ(forward.position, Vec3(10, 0, 10));
        EXPECT_TRUE(Near(forward.forward, Vec3(1, 0, 0)));
        const RoadSample reverse = SampleRoad(_road, distance, true);
        EXPECT_TRUE(reverse.finish);
        EXPECT_EQ(reverse.position, Vec3(10, 0, 10));
        EXPECT_TRUE(Near(reverse.forward, Vec3(-1, 0, 0)));
    }
}

TEST_F(RoadSampling, AlongTheRoad) {
    const RoadSample start = SampleRoad(_road, 0.0f, false);
    EXPECT_FALSE(start.finish);
    EXPECT_EQ(start.position, Vec3(0, 0, 0));
    EXPECT_TRUE(Near(start.forward, Vec3(0, 0, 1)));
    EXPECT_TRUE(Near(SampleRoad(_road, 5.0f, false).position, Vec3(0, 0, 5)));
    // Measured back from the end, 3 m still lies on the last straight, so x = 10 - 3 = 7 whatever
    // the arc's exact length is.
    const RoadSample late = SampleRoad(_road, _road.totalDistance - 3.0f, false);
    EXPECT_FALSE(late.finish);
    EXPECT_TRUE(Near(late.position, Vec3(7, 0, 10), 1e-3f));
    // Before the start the first segment extends backwards.
    EXPECT_TRUE(Near(SampleRoad(_road, -2.0f, false).position, Vec3(0, 0, -2)));
}

TEST_F(RoadSampling, ReverseGearMovesTheSameWayButFacesBackwards) {
    // Runs from before the start to past the end, so the extended first segment, both straights,
    // the arc and the clamped end are all sampled.
    for (float distance = -1.0f; distance < _road.totalDistance + 1.0f; distance += 0.37f) {
        const RoadSample ahead = SampleRoad(_road, distance, false);
        const RoadSample back = SampleRoad(_road, distance, true);
        // Compared exactly: the gear may only turn the facing, never shift the position.
        EXPECT_EQ(ahead.position, back.position) << "at " << distance;
        EXPECT_TRUE(Near(back.forward, -ahead.forward)) << "at " << distance;
        EXPECT_EQ(ahead.finish, back.finish);
    }
}

// ------------------------------------------------------------------ the path object

class WaypathObject : public ::testing::Test {
protected:
    ww::Object* Point(ww::Object* parent, const char* name, const Vec3& position) {
        ww::Object* point = _world.CreateObject(name, parent);
        point->SetPosition(position);
        point->AddComponent<Waypoint>();
        return point;
    }

    // Declared before the world so that it is destroyed after it, members being destroyed in
    // reverse order.
    ww::LogCapture _log;
    ww::World _world;
};

TEST_F(WaypathObject, CollectsWaypointsInHierarchyOrderAndRebuildsTheSame) {
    ww::Object* root = _world.CreateObject("Road");
    root->SetPosition(Vec3(100, 0, 0));  // waypoints are taken in world space
    Waypath* path = root->AddComponent<Waypath>();
    ww::Object* first = Point(root, "A", Vec3(0, 0, 0));
    Point(first, "A1", Vec3(0, 0, 10));  // a child comes before the parent's next sibling
    Point(root, "B", Vec3(10, 0, 10));
    ww::Object* hidden = Point(root, "Hidden", Vec3(50, 0, 50));
    // An inactive waypoint must be skipped. If it were collected, the road would end at (50, 0,
    // 50) and the check on the last point would fail.
    hidden->SetActive(false);

    path->Init(nullptr);
    ASSERT_TRUE(path->IsBuilt());
    // Copies, not references: the second Init rebuilds the path's own vectors, and the comparison
    // needs the earlier contents.
    const std::vector<Vec3> points = path->Points();
    const std::vector<float> distances = path->Distances();
    EXPECT_EQ(points.front(), Vec3(0, 0, 0));
    EXPECT_EQ(points.back(), Vec3(10, 0, 10));

    // A second Init must replace the points rather than append to them.
    path->Init(nullptr);
    EXPECT_EQ(path->Points(), points);
    EXPECT_EQ(path->Distances(), distances);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();

    ww::Vec3 forward;
    bool finish = false;
    EXPECT_EQ(path->GetPosition(path->TotalDistance(), forward, finish), Vec3(10, 0, 10));
    EXPECT_TRUE(finish);
    path->SetReverseGear(true);
    // At 1 m the road runs along +z, so in reverse gear the direction is -z.
    EXPECT_TRUE(Near(path->GetDirection(1.0f), Vec3(0, 0, -1)));
}

TEST_F(WaypathObject, TooFewPointsIsReported) {
    Waypath* path = _world.CreateObject("Stub")->AddComponent<Waypath>();
    Point(&path->GetObject(), "Only", Vec3(1, 0, 1));
    path->Init(nullptr);
    EXPECT_TRUE(_log.Contains(ww::LogLevel::error, "needs at least two distinct waypoints"));
    bool finish = false;
    ww::Vec3 forward;
    // Even without a usable road the lone waypoint is returned with finish set, so the caller gets
    // a defined position and an ended road.
    EXPECT_EQ(path->GetPosition(3.0f, forward, finish), Vec3(1, 0, 1));
    EXPECT_TRUE(finish);
}

}  // namespace
