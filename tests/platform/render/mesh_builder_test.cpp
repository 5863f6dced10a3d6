/*
 * Builds each procedural mesh and checks its geometry as plain data: bounds, triangles wound to
 * face outwards and normals of length 1. The shapes are rows of one parameterized test, so a
 * further convex shape needs a MeshCase and no new checking code; a separate test looks at the
 * rounding of the box.
 */
#include "platform/render/mesh_builder.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace ww::render {
namespace {

struct MeshCase {
    std::string name;
    std::function<MeshData()> build;
    Vec3 boundsMin;
    Vec3 boundsMax;
    Vec3 inside{0.0f};  // every face looks away from this point
};
// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class ProceduralMeshTest : public ::testing::TestWithParam<MeshCase> {};

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_P(ProceduralMeshTest, FillsItsBoundsWithOutwardFacingTrianglesAndUnitNormals) {
    const MeshCase& c = GetParam();
    const MeshData mesh = c.build();
    ASSERT_GT(mesh.TriangleCount(), 0u);
    ExpectNear(mesh.BoundsMin(), c.boundsMin, "bounds min");
    ExpectNear(mesh.BoundsMax(), c.boundsMax, "bounds max");
    int inward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position;
        const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec3 d = mesh.vertices[mesh.indices[i + 2]].position;
        // The cross product follows the winding, so a triangle with two corners swapped points the
        // other way and is counted. Slivers of almost no area are passed over, as they have no
        // dependable direction.
        const Vec3 face = glm::cross(b - a, d - a);
        // Every shape is convex, so each face looks away from a point inside it.
        if (glm::length(face) > 1e-7f && glm::dot(face, (a + b + d) / 3.0f - c.inside) <= 0.0f) {
            ++inward;
        }
    }
    EXPECT_EQ(inward, 0);
    for (const MeshVertex& v : mesh.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
}

// The radius of 5 on a unit box has to be cut down, for the bounds must still be 0.5 each way. The
// plane passes through the origin, where the dot product would be 0 and count as inward, so its
// inside point lies 1 below.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ProceduralMeshTest,
    ::testing::Values(MeshCase{"box", [] { return MakeBox(Vec3(2.0f, 1.0f, 4.0f)); }, Vec3(-1, -0.5f, -2),
                               Vec3(1, 0.5f, 2)},
                      MeshCase{"roundedBox", [] { return MakeRoundedBox(Vec3(2.0f, 1.0f, 4.0f), 0.3f, 3); },
                               Vec3(-1, -0.5f, -2), Vec3(1, 0.5f, 2)},
                      MeshCase{"roundedBoxRadiusTooBig", [] { return MakeRoundedBox(Vec3(1.0f), 5.0f, 2); },
                               Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"cylinder", [] { return MakeCylinder(12); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"cone", [] { return MakeCone(12); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"sphere", [] { return MakeSphere(8, 12); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"capsule", [] { return MakeCapsule(3.0f); }, Vec3(-0.5f, -1.5f, -0.5f),
                               Vec3(0.5f, 1.5f, 0.5f)},
                      MeshCase{"plane", [] { return MakePlane(); }, Vec3(-0.5f, 0, -0.5f),
                               Vec3(0.5f, 0, 0.5f), Vec3(0.0f, -1.0f, 0.0f)}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(ProceduralMesh, RoundedBoxKeepsFlatFacesAndRoundsItsCorners) {
    // Half size 1 less radius 0.5 puts the rounding's centre at 0.5 each way, so the corner
    // reaches 0.5 * 1.732 + 0.5 = 1.37 from the middle, against 1.73 for a sharp one.
    const MeshData mesh = MakeRoundedBox(Vec3(2.0f), 0.5f, 3);
    bool flatTop = false;
    for (const MeshVertex& v : mesh.vertices) {
        // The corner point of a sharp box is never reached: it is cut by the round.
        EXPECT_LT(glm::length(v.position), std::sqrt(3.0f) - 0.1f);
        flatTop = flatTop || (std::abs(v.position.y - 1.0f) < 1e-5f && v.normal.y > 0.999f);
    }
    EXPECT_TRUE(flatTop);
}

}  // namespace
}  // namespace ww::render
