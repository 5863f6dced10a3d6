// Drawing between two ticks: a mesh half-way between its two poses is half-way
// along, half-turned the short way and half-grown; jumps and mirrored meshes are
// drawn where they are now.

#include "platform/render/pose_blend.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace ww::render {
namespace {

// The order matters: a point is scaled first, then turned, then moved. The scale therefore runs
// along the mesh's own axes and does not stretch the offset.
Mat4 Pose(const Vec3& at, float degreesAboutUp, const Vec3& scale) {
    return glm::scale(
        glm::translate(Mat4(1.0f), at) * glm::mat4_cast(math::AngleAxis(degreesAboutUp, math::kUp)), scale);
}

// glm matrices are indexed by column first, so a mismatch in column 3 means the position is wrong,
// while columns 0 to 2 hold turn and scale.
void ExpectNear(const Mat4& got, const Mat4& want) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << "column " << c << " row " << r;
        }
    }
}

TEST(PoseBlend, HalfWayIsHalfAlongHalfTurnedAndHalfGrown) {
    const Mat4 from = Pose(Vec3(0.0f), 0.0f, Vec3(1.0f));
    const Mat4 to = Pose(Vec3(1.0f, 0.0f, 2.0f), 90.0f, Vec3(3.0f, 1.0f, 1.0f));
    ExpectNear(BlendModel(from, to, 0.5f), Pose(Vec3(0.5f, 0.0f, 1.0f), 45.0f, Vec3(2.0f, 1.0f, 1.0f)));
    ExpectNear(BlendModel(from, to, 0.0f), from);
    ExpectNear(BlendModel(from, to, 1.0f), to);
}

TEST(PoseBlend, AWheelTurnsTheShortWayRoundAndKeepsItsSize) {
    // The short way from 170 to -170 degrees is 20 degrees through 180. Averaging the angles would
    // give 0, and averaging the matrix entries would shrink the wheel by cos 10, from 0.6 to about
    // 0.591.
    const Mat4 from = Pose(Vec3(0.0f), 170.0f, Vec3(0.6f));
    const Mat4 to = Pose(Vec3(0.0f), -170.0f, Vec3(0.6f));
    ExpectNear(BlendModel(from, to, 0.5f), Pose(Vec3(0.0f), 180.0f, Vec3(0.6f)));
}

TEST(PoseBlend, JumpsAndMirrorsAreDrawnWhereTheyAreNow) {
    const Mat4 from = Pose(Vec3(0.0f), 0.0f, Vec3(1.0f));
    const Mat4 warped = Pose(Vec3(0.0f, 0.0f, kBlendJumpMetres + 0.5f), 0.0f, Vec3(1.0f));
    ExpectNear(BlendModel(from, warped, 0.5f), warped);
    // Moves only 0.1 m, so the mirroring and not the distance has to trigger the jump to the new
    // pose.
    const Mat4 mirrored = Pose(Vec3(0.1f, 0.0f, 0.0f), 0.0f, Vec3(-1.0f, 1.0f, 1.0f));
    ExpectNear(BlendModel(from, mirrored, 0.5f), mirrored);
    // A zero scale leaves a matrix column of zero length, from which no turn can be recovered.
    const Mat4 flat = Pose(Vec3(0.1f, 0.0f, 0.0f), 0.0f, Vec3(1.0f, 0.0f, 1.0f));
    ExpectNear(BlendModel(from, flat, 0.5f), flat);
}

TEST(PoseBlend, TheCameraMovesAndTurnsBetweenTicksButNotAcrossAJump) {
    CameraPose from;
    from.position = Vec3(0.0f, 10.0f, 0.0f);
    CameraPose to = from;
    to.position = Vec3(1.0f, 10.0f, 0.0f);
    to.rotation = math::AngleAxis(20.0f, math::kUp);
    const CameraPose half = BlendCamera(from, to, 0.5f);
    EXPECT_NEAR(half.position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(math::Angle(half.rotation, math::AngleAxis(10.0f, math::kUp)), 0.0f, 0.05f);
    to.position = Vec3(50.0f, 10.0f, 0.0f);
    // Compared exactly: after a 50 m jump the new position must come through untouched, not
    // blended.
    EXPECT_EQ(BlendCamera(from, to, 0.5f).position, to.position);
}

}  // namespace
}  // namespace ww::render
