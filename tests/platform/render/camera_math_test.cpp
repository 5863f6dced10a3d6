#include "platform/render/camera_math.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace ww::render {
namespace {

constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

// The position is off zero on each axis, so a projection that forgot to subtract it would miss the
// centre; the rotation keeps its default, which looks along +z.
CameraPose LookingForward() {
    CameraPose pose;
    pose.position = Vec3(2.0f, 3.0f, -4.0f);
    pose.fieldOfView = 60.0f;
    return pose;
}

TEST(CameraMath, PointStraightAheadIsAtTheCentreWithItsDistanceAsDepth) {
    const CameraPose camera = LookingForward();
    const Vec3 screen = WorldToScreen(camera, camera.position + Vec3(0.0f, 0.0f, 10.0f), kWidth, kHeight);
    EXPECT_NEAR(screen.x, kWidth / 2, 1e-3f);
    EXPECT_NEAR(screen.y, kHeight / 2, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    const Vec3 behind = WorldToScreen(camera, camera.position - Vec3(0.0f, 0.0f, 5.0f), kWidth, kHeight);
    EXPECT_NEAR(behind.z, -5.0f, 1e-4f);
}

TEST(CameraMath, PositiveTurnMovesForwardTowardsTheRightOfTheScreen) {
    const CameraPose camera = LookingForward();
    // Forward turned +30 degrees about up: the game's +z towards +x.
    const Vec3 turned = math::AngleAxis(30.0f, math::kUp) * math::kForward;
    const Vec3 screen = WorldToScreen(camera, camera.position + turned * 10.0f, kWidth, kHeight);
    // With a view 60 degrees high the half-width at distance 1 is tan 30 times 16/9, so a point 30
    // degrees to the right lands 9/16 of the way from centre to edge: 640 + 360 = 1000.
    EXPECT_GT(screen.x, kWidth / 2 + 100.0f);
    EXPECT_NEAR(screen.y, kHeight / 2, 1e-3f);
    // And the camera turned the same way sees that point dead ahead.
    CameraPose turnedCamera = camera;
    turnedCamera.rotation = math::AngleAxis(30.0f, math::kUp);
    const Vec3 ahead = WorldToScreen(turnedCamera, camera.position + turned * 10.0f, kWidth, kHeight);
    EXPECT_NEAR(ahead.x, kWidth / 2, 1e-2f);
    // Up in the world is up on the screen (the origin is the bottom-left).
    EXPECT_GT(WorldToScreen(camera, camera.position + Vec3(0.0f, 1.0f, 10.0f), kWidth, kHeight).y,
              kHeight / 2);
}

TEST(CameraMath, FrustumCornersLandOnTheScreenCorners) {
    const CameraPose camera = LookingForward();
    const float distance = 12.0f;
    // The field of view is the full vertical angle, hence 30 degrees for half of it; at 12 ahead
    // that gives 6.93 up and, by the aspect ratio, 12.32 sideways.
    const float halfHeight = distance * std::tan(30.0f * math::kDegToRad);
    const float halfWidth = halfHeight * kWidth / kHeight;
    struct Case {
        float right;  // -1 left, 1 right
        float up;     // -1 bottom, 1 top
        Vec2 pixel;
    };
    const Case cases[] = {
        {-1.0f, -1.0f, Vec2(0.0f, 0.0f)},
        {1.0f, -1.0f, Vec2(kWidth, 0.0f)},
        {-1.0f, 1.0f, Vec2(0.0f, kHeight)},
        {1.0f, 1.0f, Vec2(kWidth, kHeight)},
    };
    for (const Case& c : cases) {
        const Vec3 world = camera.position + Vec3(c.right * halfWidth, c.up * halfHeight, distance);
        const Vec3 screen = WorldToScreen(camera, world, kWidth, kHeight);
        EXPECT_NEAR(screen.x, c.pixel.x, 0.05f) << "corner " << c.right << "," << c.up;
        EXPECT_NEAR(screen.y, c.pixel.y, 0.05f) << "corner " << c.right << "," << c.up;
    }
}

TEST(CameraMath, RayThroughAPixelProjectsBackOntoThatPixel) {
    CameraPose camera = LookingForward();
    camera.rotation = math::Euler(35.0f, -20.0f, 0.0f);
    for (const Vec2 pixel :
         {Vec2(0.0f, 0.0f), Vec2(640.0f, 360.0f), Vec2(1000.0f, 100.0f), Vec2(50.0f, 700.0f)}) {
        const Ray ray = ScreenPointToRay(camera, pixel, kWidth, kHeight);
        EXPECT_NEAR(math::Magnitude(ray.direction), 1.0f, 1e-4f);
        const Vec3 back = WorldToScreen(camera, ray.GetPoint(20.0f), kWidth, kHeight);
        EXPECT_NEAR(back.x, pixel.x, 0.05f);
        EXPECT_NEAR(back.y, pixel.y, 0.05f);
        // A point on the same line behind the camera would project onto the same pixel; the sign
        // of the depth tells the two apart.
        EXPECT_GT(back.z, 0.0f);
    }
}

// On any screen, what a 16:9 screen shows across at the focus (15 m ahead of a
// camera looking level) still reaches the screen's left and right edges or lies
// inside them; a screen at 16:9 or wider is drawn from the camera's own pose.
TEST(CameraMath, ANarrowScreenKeepsTheWidthOfA16By9View) {
    const CameraPose camera = LookingForward();
    const float halfWidthAt16By9 = 15.0f * std::tan(30.0f * math::kDegToRad) * 16.0f / 9.0f;
    struct Case {
        float width, height;
        bool own;         // the camera's own pose
        bool pulledBack;  // widening alone was not enough
    };
    for (const Case c :
         {Case{1280, 720, true, false}, Case{2560, 1080, true, false}, Case{844, 390, true, false},
          Case{1000, 720, false, false}, Case{720, 720, false, true}, Case{390, 844, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const CameraPose fitted = FitToScreen(camera, c.width, c.height);
        EXPECT_EQ(fitted.fieldOfView == camera.fieldOfView && fitted.position == camera.position, c.own);
        EXPECT_LE(fitted.fieldOfView, kWidestFieldOfView + 1e-3f);
        EXPECT_EQ(fitted.position.z < camera.position.z - 1e-3f, c.pulledBack);
        const Vec3 focus = camera.position + Vec3(0.0f, 0.0f, 15.0f);
        const Vec3 right =
            WorldToScreen(fitted, focus + Vec3(halfWidthAt16By9, 0.0f, 0.0f), c.width, c.height);
        const Vec3 left =
            WorldToScreen(fitted, focus - Vec3(halfWidthAt16By9, 0.0f, 0.0f), c.width, c.height);
        EXPECT_GE(left.x, -0.5f);
        EXPECT_LE(right.x, c.width + 0.5f);
        if (!c.own) {  // and no more than that: the edges of the 16:9 view are the screen's
            EXPECT_NEAR(right.x, c.width, 0.5f);
            EXPECT_NEAR(left.x, 0.0f, 0.5f);
        }
    }
}

class CameraComponentTest : public ::testing::Test {
protected:
    Camera* AddCamera(const char* name, const char* tag = "Untagged") {
        Object* object = world.CreateObject(name);
        object->SetTag(tag);
        return object->AddComponent<Camera>();
    }
    World world;
};

TEST_F(CameraComponentTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = AddCamera("First");
    // The tagged camera is added second, so it can't be picked for its place in the order.
    Camera* tagged = AddCamera("Main", "MainCamera");
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    // The tagged camera still exists but its object is inactive, so with the first one destroyed
    // no camera is left to return.
    world.DestroyImmediate(first->ObjectPtr());
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraComponentTest, WorldToScreenPointUsesTheScreenSizeAndFieldOfView) {
    Camera* camera = AddCamera("Main", "MainCamera");
    camera->GetObject().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    Screen::SetSize(800, 600);
    const Vec3 centre = camera->WorldToScreenPoint(Vec3(0.0f, 5.0f, 10.0f));
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3f);
    const float wide = camera->WorldToScreenPoint(Vec3(1.0f, 5.0f, 10.0f)).x;
    camera->SetFieldOfView(30.0f);
    // At 30 degrees and 600 px high, a point 1 right and 10 ahead lies 300 / tan 15 * 0.1 = 112 px
    // from the centre, at about 512.
    const float narrow = camera->WorldToScreenPoint(Vec3(1.0f, 5.0f, 10.0f)).x;
    EXPECT_GT(narrow, wide);  // a narrower view magnifies
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
}  // namespace ww::render

namespace ww::render {
namespace {

// What may show through a camera looking along +z from (2, 3, -4), 60 degrees
// high, 1280x720, near 0.3 and far 1000: spheres wholly outside one side of the
// view are left out, those that reach into it by a little are kept.
TEST(ViewVolume, KeepsWhatMayShowAndLeavesOutWhatLiesWhollyOutside) {
    const CameraPose camera = LookingForward();
    const ViewVolume volume(ViewProjection(camera, kWidth, kHeight));
    struct Case {
        const char* what;
        Vec3 offset;  // from the camera
        float radius;
        bool kept;
    };
    // The view's half-height at 10 m ahead is 10 tan 30 = 5.77 m, its half-width 10.26 m.
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 10.0f}, 0.5f, true},
        {"behind the camera", {0.0f, 0.0f, -10.0f}, 1.0f, false},
        {"behind, but large enough to reach the near plane", {0.0f, 0.0f, -2.0f}, 3.0f, true},
        {"far to the right", {14.0f, 0.0f, 10.0f}, 1.0f, false},
        {"just off the right edge, reaching in", {11.0f, 0.0f, 10.0f}, 1.0f, true},
        {"above the view", {0.0f, 8.0f, 10.0f}, 1.0f, false},
        {"below the view, reaching in", {0.0f, -6.5f, 10.0f}, 1.0f, true},
        {"beyond the far plane", {0.0f, 0.0f, 1010.0f}, 5.0f, false},
    };
    // What counts is the distance to the slanted side plane, not the sideways gap: 11 m right is
    // 0.74 m over the edge but some 0.5 m from the plane, inside the radius of 1, while 14 m right
    // is about 2.6 m from it.
    for (const Case& c : cases) {
        EXPECT_EQ(volume.MayContain(camera.position + c.offset, c.radius), c.kept) << c.what;
    }
}

}  // namespace
}  // namespace ww::render
