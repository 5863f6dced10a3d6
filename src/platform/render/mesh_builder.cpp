/*
 * Generates primitive meshes, centred on the origin with y up. The makers append vertices with
 * outward normals and triangles through shared helpers for quads, grids, lathes and discs. Those
 * helpers do not care about winding, so the makers finish with OrientTriangles, which settles it
 * from the normals.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ww::render {
namespace {

// Corners go round the edge in order, and the quad is split along the line from the first to the
// third. It gets four vertices of its own, so its flat normal is not shared with neighbours.
void AddQuad(MeshData& mesh, const std::array<Vec3, 4>& corners, const Vec3& normal) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Vec3& corner : corners) {
        mesh.vertices.push_back({corner, normal});
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A grid of (columns + 1) x (rows + 1) vertices, indexed as quads.
void AddGridIndices(MeshData& mesh, std::uint32_t base, int columns, int rows) {
    // Vertices per row, one more than the cells. With base 0 and 2 columns the stride is 3, and
    // the first cell gives triangles 0, 1, 4 and 0, 4, 3.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::uint32_t a =
                base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            const std::uint32_t b = a + 1;
            const std::uint32_t d = a + stride;
            const std::uint32_t e = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    }
}

// Sample positions along one side of a rounded box: dense in the rounds, none
// in the flat middle (which stays one flat quad).
std::vector<float> RoundedSamples(float half, float radius, int segments) {
    std::vector<float> samples;
    // The radius must not exceed half, or the two rounds would overlap. For half 0.5, radius 0.1
    // and 2 segments the samples are about -0.5, -0.471, -0.4, 0.4, 0.471, 0.5.
    const float inner = half - radius;
    for (int i = 0; i <= segments; ++i) {
        const float angle = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        samples.push_back(-inner - radius * std::cos(angle));
    }
    for (int i = segments; i >= 0; --i) {
        const float angle = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        samples.push_back(inner + radius * std::cos(angle));
    }
    return samples;
}

// A ring-and-segment surface of revolution about y: profile points (radius, y)
// with their 2D normals (radial, y).
void AddLathe(MeshData& mesh, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals,
              int segments) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t p = 0; p < profile.size(); ++p) {
        // The last column repeats the first one's position, so the grid closes without wrapping
        // its indices.
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(angle);
            const float cz = std::cos(angle);
            const Vec3 position(profile[p].x * cx, profile[p].y, profile[p].x * cz);
            const Vec3 normal = math::Normalized(Vec3(normals[p].x * cx, normals[p].y, normals[p].x * cz));
            mesh.vertices.push_back({position, normal});
        }
    }
    // Columns run round the axis and rows along the profile, so n profile points give n - 1 bands.
    // Profile and normals need the same length.
    AddGridIndices(mesh, base, segments, static_cast<int>(profile.size()) - 1);
}

void AddDisc(MeshData& mesh, float y, float radius, bool facingUp, int segments) {
    // The disc has its own rim vertices rather than the side's, which keeps the edge between them
    // sharp.
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    mesh.vertices.push_back({Vec3(0.0f, y, 0.0f), normal});
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        mesh.vertices.push_back({Vec3(radius * std::sin(angle), y, radius * std::cos(angle)), normal});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(s);
        // The same order is used for both facings; OrientTriangles later flips the triangles that
        // point the wrong way.
        mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
    }
}

}  // namespace

// Starts from the first vertex, since the origin may lie outside the mesh. An empty mesh gives
// zero here and in BoundsMax.
Vec3 MeshData::BoundsMin() const {
    Vec3 lo(0.0f);
    if (!vertices.empty()) {
        lo = vertices.front().position;
    }
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
    }
    return lo;
}

Vec3 MeshData::BoundsMax() const {
    Vec3 hi(0.0f);
    if (!vertices.empty()) {
        hi = vertices.front().position;
    }
    for (const MeshVertex& v : vertices) {
        hi = glm::max(hi, v.position);
    }
    return hi;
}

// Needs the normals to be set. Afterwards each triangle's cross product points to the same side as
// its normals. Triangles without area give a dot product of 0 and are left as they are.
void OrientTriangles(MeshData& mesh) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) {
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
        }
    }
}

MeshData MakeBox(const Vec3& size) {
    MeshData mesh;
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
    }};
    for (const auto& [n, u, v] : faces) {
        // The products are per component: for size (2, 4, 6) the +x face has centre (1, 0, 0), du
        // (0, 2, 0) and dv (0, 0, 3).
        const Vec3 centre = n * h;
        const Vec3 du = u * h;
        const Vec3 dv = v * h;
        AddQuad(mesh, {centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv}, n);
    }
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeRoundedBox(const Vec3& size, float radius, int segments) {
    // Keeps the half extents above zero for flat or negative sizes.
    const Vec3 h = glm::max(size * 0.5f, Vec3(1e-4f));
    // Staying just under the smallest half extent leaves the inner box some size on every axis.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}) * 0.999f);
    // With almost no radius, the offset that gives the normals below would vanish, so a sharp box
    // is made instead.
    if (r <= 1e-4f) {
        return MakeBox(size);
    }
    segments = std::max(1, segments);
    const Vec3 inner = h - Vec3(r);
    const std::array<std::vector<float>, 3> samples = {
        RoundedSamples(h.x, r, segments), RoundedSamples(h.y, r, segments), RoundedSamples(h.z, r, segments)};
    MeshData mesh;
    // Each face is a grid over its two in-plane axes; every grid point is pushed
    // out from the inner box by the radius, which rounds the edges and corners.
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes in cyclic order: x uses y and z, y uses z and x, z uses x and y.
        const int uAxis = (axis + 1) % 3;
        const int vAxis = (axis + 2) % 3;
        for (const float sign : {1.0f, -1.0f}) {
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            const auto& us = samples[static_cast<std::size_t>(uAxis)];
            const auto& vs = samples[static_cast<std::size_t>(vAxis)];
            for (const float v : vs) {
                for (const float u : us) {
                    Vec3 onBox(0.0f);
                    onBox[axis] = sign * h[axis];
                    onBox[uAxis] = u;
                    onBox[vAxis] = v;
                    // The nearest point of the inner box. For a unit cube with radius 0.1, (0.5,
                    // 0.4, 0.4) has core (0.4, 0.4, 0.4) and normal +x, while the corner (0.5,
                    // 0.5, 0.5) is pulled in to about 0.458 on each axis.
                    const Vec3 core = glm::clamp(onBox, -inner, inner);
                    const Vec3 normal = math::Normalized(onBox - core);
                    mesh.vertices.push_back({core + normal * r, normal});
                }
            }
            // Faces do not share vertices, but their common edges use the same samples and get
            // equal positions and normals, so no seam shows.
            AddGridIndices(mesh, base, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1);
        }
    }
    OrientTriangles(mesh);
    return mesh;
}

// Radius 0.5 and height 1. Fewer than 3 segments are raised to 3, the least that encloses a
// volume.
MeshData MakeCylinder(int segments) {
    segments = std::max(3, segments);
    MeshData mesh;
    AddLathe(mesh, {Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f)}, {Vec2(1, 0), Vec2(1, 0)}, segments);
    AddDisc(mesh, 0.5f, 0.5f, true, segments);
    AddDisc(mesh, -0.5f, 0.5f, false, segments);
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeCone(int segments) {
    segments = std::max(3, segments);
    MeshData mesh;
    // The slope's normal leans up by the cone's half-angle (radius 0.5 over height 1).
    const Vec2 slope = glm::normalize(Vec2(1.0f, 0.5f));
    // The tip is a full row of vertices in one place, each with its own slope normal, so the
    // shading can differ round the cone. One triangle of each cell there has no area.
    AddLathe(mesh, {Vec2(0.5f, -0.5f), Vec2(0.0f, 0.5f)}, {slope, slope}, segments);
    AddDisc(mesh, -0.5f, 0.5f, false, segments);
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeSphere(int rings, int segments) {
    rings = std::max(2, rings);
    std::vector<Vec2> profile;
    std::vector<Vec2> normals;
    for (int i = 0; i <= rings; ++i) {
        const float angle = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        // Runs from the bottom pole at angle 0 to the top pole at pi. As a unit vector it is both
        // the normal and, halved, the point on a sphere of diameter 1.
        const Vec2 n(std::sin(angle), -std::cos(angle));
        profile.push_back(n * 0.5f);
        normals.push_back(n);
    }
    MeshData mesh;
    AddLathe(mesh, profile, normals, std::max(3, segments));
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakeCapsule(float height, int rings, int segments) {
    rings = std::max(1, rings);
    // Height includes both caps, so it cannot be less than the diameter of 1, where the capsule
    // becomes a sphere.
    const float half = std::max(1.0f, height) * 0.5f;
    const float r = 0.5f;
    std::vector<Vec2> profile;
    std::vector<Vec2> normals;
    // Bottom cap from the pole up to the equator, then the top cap on from its equator.
    for (int i = 0; i <= rings; ++i) {
        const float angle = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        const Vec2 n(std::sin(angle), -std::cos(angle));
        profile.push_back(Vec2(0.0f, -(half - r)) + n * r);
        normals.push_back(n);
    }
    for (int i = 0; i <= rings; ++i) {
        const float angle = 0.5f * math::kPi * (1.0f + static_cast<float>(i) / static_cast<float>(rings));
        const Vec2 n(std::sin(angle), -std::cos(angle));
        // Both caps contribute an equator point, and the band between the two is the straight
        // side. At height 2 the caps are centred at y = -0.5 and 0.5, so the side is 1 tall.
        profile.push_back(Vec2(0.0f, half - r) + n * r);
        normals.push_back(n);
    }
    MeshData mesh;
    AddLathe(mesh, profile, normals, std::max(3, segments));
    OrientTriangles(mesh);
    return mesh;
}

MeshData MakePlane() {
    MeshData mesh;
    AddQuad(
        mesh,
        {Vec3(-0.5f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, 0.5f), Vec3(-0.5f, 0.0f, 0.5f)},
        Vec3(0.0f, 1.0f, 0.0f));
    // The corners as listed wind downwards: the first triangle's cross product is (0, -1, 0)
    // against normals of +y, so both triangles are flipped to face up.
    OrientTriangles(mesh);
    return mesh;
}

}  // namespace ww::render
