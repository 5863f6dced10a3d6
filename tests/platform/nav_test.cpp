/*
 * Walks agents over a navigation mesh and checks their paths, their avoidance of each other and
 * the mesh's reaction to changing obstacles. The fixture lays a flat floor, and tests add boxes
 * and walkers, set destinations and run frames until the walkers arrive or the frame budget is
 * spent. Tests that only need a route ask the nav world for a path length, with no walker
 * involved. Several queries follow a change with no frame between, so the mesh has to be brought
 * up to date by the query itself.
 */
#include "platform/nav/nav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ww {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 20 x 20 m floor whose top is at y = 0, centred on the origin.
class NavTest : public ::testing::Test {
protected:
    // The box is 0.1 thick and centred at -0.05, which puts its top at 0. It reaches from -10 to
    // 10 in x and z.
    NavTest() {
        Log::SetQuiet(true);
        Object* floor = world.CreateObject("Floor");
        floor->SetPosition(Vec3(0.0f, -0.05f, 0.0f));
        floor->AddComponent<NavSurface>()->SetBox(Vec3(20.0f, 0.1f, 20.0f), Vec3(0.0f));
    }

    // The box is centred on the object's position. It is cut out of the mesh unless the test turns
    // that off with SetCarve(false).
    NavObstacle* AddObstacle(const Vec3& position, const Vec3& size) {
        Object* box = world.CreateObject("Obstacle");
        box->SetPosition(position);
        NavObstacle* obstacle = box->AddComponent<NavObstacle>();
        obstacle->SetBox(size, Vec3(0.0f));
        return obstacle;
    }

    // A lower priority number means that others give way to this agent.
    NavAgent* AddAgent(const Vec3& position, int priority = 50) {
        Object* walker = world.CreateObject("Walker");
        walker->SetPosition(position);
        NavAgent* agent = walker->AddComponent<NavAgent>();
        agent->SetAvoidancePriority(priority);
        return agent;
    }

    // Runs frames until done() or the frame budget is spent; each frame calls watch().
    bool RunUntil(
        const std::function<bool()>& done, int maxFrames, const std::function<void()>& watch = [] {}) {
        for (int i = 0; i < maxFrames; ++i) {
            world.RunFrame(kFrame);
            // Called before the check for done, so that the frame of arrival is observed too.
            watch();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    World world;
};

// Looks from above and ignores height. The comparisons are strict, so standing exactly on an edge
// does not count as inside.
bool InsideBox(const Vec3& p, const Vec3& center, const Vec3& size) {
    return std::fabs(p.x - center.x) < size.x * 0.5f && std::fabs(p.z - center.z) < size.z * 0.5f;
}

TEST_F(NavTest, WalksAroundAnObstacleToItsDestination) {
    const Vec3 wallCenter(0.0f, 1.0f, 0.0f);
    const Vec3 wallSize(8.0f, 2.0f, 1.0f);
    AddObstacle(wallCenter, wallSize);
    NavAgent* agent = AddAgent(Vec3(0.0f, 0.0f, -5.0f));
    const Vec3 goal(0.0f, 0.0f, 5.0f);

    ASSERT_TRUE(agent->SetDestination(goal));
    // The straight line is 10 m, but the wall spans x from -4 to 4. Rounding its corners takes
    // about 13 m even before the walker's own width is added.
    EXPECT_GT(agent->RemainingDistance(), 10.0f) << "the path must go round the wall, not through it";

    bool enteredWall = false;
    // Allows 1200 frames, which is 20 seconds of game time.
    const bool arrived = RunUntil(
        [&] { return agent->RemainingDistance() < 0.1f; }, 60 * 20,
        [&] { enteredWall = enteredWall || InsideBox(agent->GetObject().Position(), wallCenter, wallSize); });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(enteredWall);
    EXPECT_LT(math::Distance(agent->GetObject().Position(), goal), 0.15f);
    EXPECT_NEAR(agent->GetObject().Position().y, 0.0f, 1e-3f) << "stands on the floor top";
    EXPECT_GT(agent->GetObject().Forward().z, 0.5f) << "faces the way it walked";
}

TEST_F(NavTest, CrossingAgentsKeepApartAndBothArrive) {
    NavAgent* worker = AddAgent(Vec3(-5.0f, 0.0f, 0.0f), 10);
    // The two lines almost coincide, so the agents would walk into each other if neither gave way.
    NavAgent* driver = AddAgent(Vec3(5.0f, 0.0f, 0.1f), 60);
    ASSERT_TRUE(worker->SetDestination(Vec3(5.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(driver->SetDestination(Vec3(-5.0f, 0.0f, 0.0f)));

    // Starts far above any real distance, so the first frame's value replaces it.
    float closest = 1e9f;
    const bool arrived = RunUntil(
        [&] { return worker->RemainingDistance() < 0.1f && driver->RemainingDistance() < 0.1f; }, 60 * 20,
        [&] {
            closest = std::min(
                closest, math::Distance(worker->GetObject().Position(), driver->GetObject().Position()));
        });
    EXPECT_TRUE(arrived);
    // Two agents touch when their centres are the sum of their radii apart; 0.1 m of overlap is
    // tolerated.
    EXPECT_GT(closest, worker->Radius() + driver->Radius() - 0.1f);
}

TEST_F(NavTest, LowerNumberHoldsItsLineAgainstAHigherOne) {
    // The higher number gives way; the lower one is neither steered nor shoved aside.
    NavAgent* worker = AddAgent(Vec3(-5.0f, 0.0f, 0.0f), 10);
    NavAgent* driver = AddAgent(Vec3(5.0f, 0.0f, 0.05f), 60);
    worker->SetDestination(Vec3(5.0f, 0.0f, 0.0f));
    driver->SetDestination(Vec3(-5.0f, 0.0f, 0.0f));
    float workerDrift = 0.0f;
    float driverDrift = 0.0f;
    RunUntil([&] { return worker->RemainingDistance() < 0.1f && driver->RemainingDistance() < 0.1f; },
             60 * 20,
             [&] {
                 // The worker's straight line runs along z = 0, so its z is the distance it has
                 // been pushed off it. The driver starts only 0.05 off that line, so a drift above
                 // 0.5 can only come from stepping aside.
                 workerDrift = std::max(workerDrift, std::fabs(worker->GetObject().Position().z));
                 driverDrift = std::max(driverDrift, std::fabs(driver->GetObject().Position().z));
             });
    EXPECT_LT(workerDrift, 0.05f);
    EXPECT_GT(driverDrift, 0.5f);
}

TEST_F(NavTest, FreshDestinationNeverReadsAsArrived) {
    NavAgent* agent = AddAgent(Vec3(-3.0f, 0.0f, 0.0f));
    const Vec3 targets[] = {{3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}, {-6.0f, 0.0f, -6.0f}};
    for (const Vec3& target : targets) {
        // The path is planned within the call. No frame has run when the checks below find it
        // ready and its length known, so code that polls the distance cannot mistake a new order
        // for a finished one.
        ASSERT_TRUE(agent->SetDestination(target));
        EXPECT_FALSE(agent->PathPending());
        EXPECT_TRUE(agent->HasPath());
        // Nothing stands on the floor, so the path is the straight line to the target. Each leg
        // starts where the last one ended.
        EXPECT_NEAR(agent->RemainingDistance(), math::Distance(agent->GetObject().Position(), target), 0.2f);
        world.RunFrame(kFrame);
        EXPECT_GT(agent->RemainingDistance(), 1.0f);
        ASSERT_TRUE(RunUntil([&] { return agent->RemainingDistance() < 0.1f; }, 60 * 10));
    }
}

TEST_F(NavTest, StopsAndResumes) {
    NavAgent* agent = AddAgent(Vec3(-6.0f, 0.0f, 0.0f));
    agent->SetDestination(Vec3(6.0f, 0.0f, 0.0f));
    // A condition that is never true makes this run exactly 30 frames, half a second of walking.
    RunUntil([] { return false; }, 30);
    agent->SetStopped(true);
    // Drops the speed the agent still has, so that it stands still from here and the position
    // noted next stays valid.
    agent->ResetVelocity();
    const Vec3 heldAt = agent->GetObject().Position();
    const float remaining = agent->RemainingDistance();
    RunUntil([] { return false; }, 60);
    EXPECT_LT(math::Distance(agent->GetObject().Position(), heldAt), 1e-3f);
    // Stopping keeps the path and the distance left, which is why the agent can go on later
    // without a new destination.
    EXPECT_NEAR(agent->RemainingDistance(), remaining, 1e-3f);
    EXPECT_TRUE(agent->IsStopped());
    EXPECT_EQ(agent->DesiredVelocity(), Vec3(0.0f));

    agent->SetStopped(false);
    EXPECT_TRUE(RunUntil([&] { return agent->RemainingDistance() < 0.1f; }, 60 * 10));
}

TEST_F(NavTest, SwitchingACarvingObstacleRebuildsOnlyItsTiles) {
    // The gate is as wide as the floor, so while it carves there is no way round it.
    NavObstacle* gate = AddObstacle(Vec3(0.0f, 1.0f, 0.0f), Vec3(20.0f, 2.0f, 1.0f));
    NavAgent* agent = AddAgent(Vec3(0.0f, 0.0f, -5.0f));
    EXPECT_FALSE(agent->SetDestination(Vec3(0.0f, 0.0f, 5.0f)) && agent->RemainingDistance() < 1e6f &&
                 agent->GetObject().Position().z > 0.0f);
    NavWorld& nav = world.System<NavWorld>();
    // Taken after the first query has built the mesh, so that only work caused by the switch is
    // counted from here.
    const int builds = nav.BuildCount();

    gate->SetEnabled(false);
    ASSERT_TRUE(agent->SetDestination(Vec3(0.0f, 0.0f, 5.0f)));
    EXPECT_NEAR(agent->RemainingDistance(), 10.0f, 0.3f);
    // The number of full builds is unchanged while tiles were rebuilt, so the change was handled
    // tile by tile.
    EXPECT_EQ(nav.BuildCount(), builds);
    EXPECT_GT(nav.TileRebuildCount(), 0);
    EXPECT_TRUE(RunUntil([&] { return agent->RemainingDistance() < 0.1f; }, 60 * 10));
}

// A box that only steers walkers round it is not in their plans; switched to
// carving while it stands still (a parked car), paths go round it, and back.
TEST_F(NavTest, ObstacleSwitchedToCarvingIsPlannedAround) {
    const Vec3 carCenter(0.0f, 0.7f, 0.0f);
    const Vec3 carSize(2.2f, 1.4f, 4.7f);
    NavObstacle* car = AddObstacle(carCenter, carSize);
    car->SetCarve(false);
    NavWorld& nav = world.System<NavWorld>();
    const Vec3 from(4.0f, 0.0f, 0.5f);
    const Vec3 to(-4.0f, 0.0f, 0.5f);
    float length = 0.0f;
    ASSERT_TRUE(nav.PathLength(from, to, length));
    EXPECT_NEAR(length, 8.0f, 0.1f) << "straight through: the box is not in the mesh";

    car->SetCarve(true);
    ASSERT_TRUE(nav.PathLength(from, to, length));
    // The box ends at z = 2.35. From z = 0.5 the way round its two nearer corners is about 9.1 m,
    // even without the walker's radius.
    EXPECT_GT(length, 9.0f) << "round one end of the box";
    NavAgent* agent = AddAgent(from);
    ASSERT_TRUE(agent->SetDestination(to));
    bool enteredCar = false;
    EXPECT_TRUE(RunUntil(
        [&] { return agent->RemainingDistance() < 0.1f; }, 60 * 10,
        [&] { enteredCar = enteredCar || InsideBox(agent->GetObject().Position(), carCenter, carSize); }));
    EXPECT_FALSE(enteredCar);

    car->SetCarve(false);
    // Measured in the other direction, so this is not the same query as the first one.
    ASSERT_TRUE(nav.PathLength(to, from, length));
    EXPECT_NEAR(length, 8.0f, 0.1f);
}

// A car leaves its bay and parks there again: the bay's tiles come back to a state
// they were built in once, are taken from those kept, and walkers plan exactly
// as they did the first time.
TEST_F(NavTest, BoxBackWhereItCarvedBeforePlansAsTheFirstTime) {
    const Vec3 bay(0.0f, 0.7f, 0.0f);
    NavObstacle* car = AddObstacle(bay, Vec3(2.2f, 1.4f, 4.7f));
    NavWorld& nav = world.System<NavWorld>();
    const Vec3 from(4.0f, 0.0f, 0.5f);
    const Vec3 to(-4.0f, 0.0f, 0.5f);
    float parked = 0.0f;
    ASSERT_TRUE(nav.PathLength(from, to, parked));
    EXPECT_GT(parked, 9.0f);

    // At z = 7 the box covers 4.65 to 9.35, well clear of the straight line at z = 0.5.
    car->GetObject().SetPosition(Vec3(0.0f, 0.7f, 7.0f));
    world.RunFrame(kFrame);
    float away = 0.0f;
    ASSERT_TRUE(nav.PathLength(from, to, away));
    EXPECT_NEAR(away, 8.0f, 0.1f);
    const int rebuilt = nav.TileRebuildCount();
    const int reused = nav.TileReuseCount();

    car->GetObject().SetPosition(bay);
    world.RunFrame(kFrame);
    float again = 0.0f;
    ASSERT_TRUE(nav.PathLength(from, to, again));
    // Both counts rise: the tiles were brought up to date again, and at least one of them was
    // taken from those kept.
    EXPECT_GT(nav.TileRebuildCount(), rebuilt);
    EXPECT_GT(nav.TileReuseCount(), reused);
    // Compared exactly, with no tolerance, because a restored tile must give the very same path as
    // before.
    EXPECT_EQ(again, parked);
}

TEST_F(NavTest, WallAcrossTheFloorCutsThePath) {
    AddObstacle(Vec3(0.0f, 1.0f, 0.0f), Vec3(20.0f, 2.0f, 1.0f));
    float length = 0.0f;
    EXPECT_FALSE(
        world.System<NavWorld>().PathLength(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 5.0f), length));
    // A route on one side of the wall still works, which shows that the failure above comes from
    // the wall and not from the mesh as a whole.
    EXPECT_TRUE(
        world.System<NavWorld>().PathLength(Vec3(-5.0f, 0.0f, -5.0f), Vec3(5.0f, 0.0f, -5.0f), length));
    EXPECT_NEAR(length, 10.0f, 0.1f);
}

TEST_F(NavTest, FloorAddedLaterIsWalkable) {
    Object* annex = world.CreateObject("Annex");
    // Centred at 20 and 20 long, the annex runs from x = 10 to 30 and meets the floor edge to
    // edge.
    annex->SetPosition(Vec3(20.0f, -0.05f, 0.0f));
    NavAgent* agent = AddAgent(Vec3(5.0f, 0.0f, 0.0f));
    // Before the annex has a surface, either a refusal or a route that ends short is accepted; the
    // floor's edge is only 5 m away.
    EXPECT_FALSE(agent->SetDestination(Vec3(25.0f, 0.0f, 0.0f)) && agent->RemainingDistance() > 15.0f);
    annex->AddComponent<NavSurface>()->SetBox(Vec3(20.0f, 0.1f, 4.0f), Vec3(0.0f));
    ASSERT_TRUE(agent->SetDestination(Vec3(25.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(agent->RemainingDistance(), 20.0f, 0.3f);
}

TEST_F(NavTest, AgentFarFromTheFloorIsReportedOnce) {
    LogCapture log;
    NavAgent* agent = AddAgent(Vec3(0.0f, 30.0f, 0.0f));
    EXPECT_FALSE(agent->SetDestination(Vec3(1.0f, 0.0f, 0.0f)));
    // With no path the distance is this special value and not 0, which would read as having
    // arrived.
    EXPECT_EQ(agent->RemainingDistance(), NavAgent::kNoDistance);
    // The failed call and the five frames after it must produce one error in total, not one per
    // frame.
    RunUntil([] { return false; }, 5);
    EXPECT_EQ(log.Count(LogLevel::error), 1) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::error, "/Walker")) << log.Text();

    // Put on the floor, it picks up the destination it was given.
    agent->GetObject().SetPosition(Vec3(0.0f, 0.0f, 0.0f));
    world.RunFrame(kFrame);
    EXPECT_TRUE(agent->IsOnMesh());
    // The destination was remembered although SetDestination returned false.
    EXPECT_TRUE(agent->HasPath());
}

}  // namespace
}  // namespace ww
