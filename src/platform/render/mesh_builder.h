#pragma once
// Procedural low-poly meshes, built in code (the game ships no model files).
// Every mesh is centred on its origin; triangles wind so that the cross product
// of their first two edges points out of the solid, in the game's axes.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ww::render {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    Vec3 BoundsMin() const;
    Vec3 BoundsMax() const;
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// A box of the given size with flat faces.
MeshData MakeBox(const Vec3& size);
// A box whose edges and corners are rounded with the given radius (clamped to
// half the smallest side); `segments` steps per quarter round.
MeshData MakeRoundedBox(const Vec3& size, float radius, int segments = 3);
// Upright (along y), radius 0.5 and height 1 when unscaled: scale x/z for the width.
MeshData MakeCylinder(int segments = 20);
// Upright cone with its base at y = -0.5 and tip at y = 0.5, base radius 0.5.
MeshData MakeCone(int segments = 20);
// A sphere of radius 0.5.
MeshData MakeSphere(int rings = 10, int segments = 18);
// Upright capsule of diameter 1 and total height `height` (at least 1).
MeshData MakeCapsule(float height, int rings = 4, int segments = 16);
// A flat square of side 1 in the x/z plane facing +y.
MeshData MakePlane();

// Makes every triangle face away from its vertices' normals' side of the solid
// (used by the builders; exposed for tests).
void OrientTriangles(MeshData& mesh);

}  // namespace ww::render
